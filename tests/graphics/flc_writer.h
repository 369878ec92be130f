// A writer of FLC files for the tests and the benchmark: frames given as 8-bit pictures (top row first) become
// a byte-run first frame with the colour table, then word deltas against the frame before, or other chunks on
// request. The frames stay at hand as the picture each frame must decode to.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "graphics/pixel_format.h"

namespace vantora::testing {

// Add encodes each picture through the private chunk builders, wraps the chunks in a frame header
// and appends the result to bytes_, while Bytes returns a copy with the file header filled in.
// Frames must be added in playing order, since a delta is computed against previous_, the last
// picture that was not empty. Multi-byte values are stored low byte first. Sizes and counts that
// are known only at the end are written as placeholders and patched afterwards.
class FlcWriter {
 public:
  enum class Kind { kAuto, kByteRun, kCopy, kEmpty, kDeltaThenStamp };

  // previous_ is sized through Size(), which reads width_ and height_, so those two must stay
  // declared before it. A delta asked for before any picture was added compares against all zeros.
  FlcWriter(std::int32_t width, std::int32_t height, const Palette& palette)
      : width_(width), height_(height), palette_(palette), previous_(Size(), 0) {
    // Room for the file header, which stays zero here until Bytes fills it in on its copy.
    bytes_.resize(128, 0);
  }

  // Appends a frame; kAuto is a byte run for the first frame and a delta after it. kEmpty writes a frame of no
  // chunks (the picture stays as it was).
  void Add(const std::vector<std::uint8_t>& pixels, Kind kind = Kind::kAuto) {
    std::vector<std::vector<std::uint8_t>> chunks;
    // The colours go with the first frame whatever its kind, so even an empty first frame holds
    // one chunk.
    if (frames_ == 0) chunks.push_back(ColorChunk());
    if (kind == Kind::kAuto) kind = frames_ == 0 ? Kind::kByteRun : Kind::kAuto;
    switch (kind) {
      case Kind::kByteRun:
        chunks.push_back(ByteRun(pixels));
        break;
      case Kind::kCopy:
        chunks.push_back(Chunk(16, pixels));
        break;
      case Kind::kEmpty:
        break;
      case Kind::kDeltaThenStamp:
        chunks.push_back(Delta(pixels));
        chunks.push_back(Chunk(18, {1, 2, 3, 4}));
        break;
      case Kind::kAuto:
        chunks.push_back(Delta(pixels));
        break;
    }
    // An empty frame leaves previous_ alone, so the next delta still compares with the picture on
    // show. Otherwise pixels becomes the new reference and must hold width times height bytes,
    // because Delta reads both buffers in full.
    if (kind != Kind::kEmpty) {
      std::vector<std::uint8_t> copy(pixels.begin(), pixels.end());
      previous_.swap(copy);
    }
    std::vector<std::uint8_t> frame;
    // The size counts the 16-byte frame header too: a later empty frame is 16 bytes with a chunk
    // count of 0.
    std::size_t size = 16;
    for (const auto& c : chunks) size += c.size();
    Put32(frame, static_cast<std::uint32_t>(size));
    Put16(frame, 0xF1FA);
    Put16(frame, static_cast<std::uint16_t>(chunks.size()));
    // Eight header bytes are written so far; the rest are zero.
    frame.resize(16, 0);
    for (const auto& c : chunks) frame.insert(frame.end(), c.begin(), c.end());
    bytes_.insert(bytes_.end(), frame.begin(), frame.end());
    ++frames_;
  }

  // The finished file.
  std::vector<std::uint8_t> Bytes() const {
    // Working on a copy leaves bytes_ open for more frames, so Bytes may be called between calls
    // of Add.
    std::vector<std::uint8_t> out = bytes_;
    Set32(out, 0, static_cast<std::uint32_t>(out.size()));
    Set16(out, 4, 0xAF12);
    Set16(out, 6, static_cast<std::uint16_t>(frames_));
    Set16(out, 8, static_cast<std::uint16_t>(width_));
    Set16(out, 10, static_cast<std::uint16_t>(height_));
    Set16(out, 12, 8);    // depth
    Set32(out, 16, 70);   // milliseconds per frame
    Set32(out, 80, 128);  // the first frame
    return out;
  }

  // A chunk of any type and body.
  static std::vector<std::uint8_t> Chunk(std::uint16_t type, const std::vector<std::uint8_t>& body) {
    std::vector<std::uint8_t> out;
    // The stored size includes the six bytes of size and type, so a body of 4 bytes gives 10.
    Put32(out, static_cast<std::uint32_t>(body.size() + 6));
    Put16(out, type);
    out.insert(out.end(), body.begin(), body.end());
    return out;
  }

  // Only the low 16 bits of v are kept, which Put32 relies on: 0x12345678 comes out as 78 56 34
  // 12.
  static void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  static void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v);
    Put16(out, v >> 16);
  }

 private:
  std::size_t Size() const { return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_); }
  // Overwrites bytes in place, so out must already reach past at + 1.
  static void Set16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    out[at] = static_cast<std::uint8_t>(v);
    out[at + 1] = static_cast<std::uint8_t>(v >> 8);
  }
  static void Set32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    Set16(out, at, v);
    Set16(out, at + 2, v >> 16);
  }

  std::vector<std::uint8_t> ColorChunk() const {
    std::vector<std::uint8_t> body;
    // One packet that skips no entries.
    Put16(body, 1);
    body.push_back(0);
    body.push_back(0);  // 256 colours
    for (const Rgb& c : palette_) body.insert(body.end(), {c.red, c.green, c.blue});
    return Chunk(4, body);
  }

  // Each row is coded by itself as runs (positive count, one value) and literals (negative count,
  // then the bytes). The row 5 5 5 5 1 2 becomes 02 04 05 FE 01 02: two packets, four times 5,
  // then two literal bytes.
  std::vector<std::uint8_t> ByteRun(const std::vector<std::uint8_t>& pixels) const {
    std::vector<std::uint8_t> body;
    for (std::int32_t y = 0; y < height_; ++y) {
      const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
      const std::size_t countAt = body.size();
      body.push_back(0);
      std::uint8_t packets = 0;
      for (std::int32_t x = 0; x < width_;) {
        std::int32_t run = 1;
        while (x + run < width_ && run < 127 && row[x + run] == row[x]) ++run;
        if (run >= 3) {
          body.push_back(static_cast<std::uint8_t>(run));
          body.push_back(row[x]);
          x += run;
        } else {
          std::int32_t n = 0;
          // The literal stops where three equal bytes begin, so that they become a run. Here fewer
          // than three equal bytes stand at x, so n ends at 1 or more and the row always advances.
          while (x + n < width_ && n < 128) {
            std::int32_t same = 1;
            while (x + n + same < width_ && same < 3 && row[x + n + same] == row[x + n]) ++same;
            if (same >= 3) break;
            ++n;
          }
          body.push_back(static_cast<std::uint8_t>(-n));
          body.insert(body.end(), row + x, row + x + n);
          x += n;
        }
        ++packets;
      }
      body[countAt] = packets;
    }
    return Chunk(15, body);
  }

  // Word deltas; the width is even.
  std::vector<std::uint8_t> Delta(const std::vector<std::uint8_t>& pixels) const {
    std::vector<std::uint8_t> body;
    Put16(body, 0);
    std::uint16_t lines = 0;
    std::int32_t skipped = 0;
    for (std::int32_t y = 0; y < height_; ++y) {
      const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
      const std::uint8_t* now = pixels.data() + at;
      const std::uint8_t* before = previous_.data() + at;
      // Unchanged rows are only counted, and the count goes out negated before the next changed
      // row: three of them give 0xFFFD. Unchanged rows at the bottom are never written, and a
      // picture equal to the last has a body of just the zero line count.
      if (std::equal(now, now + width_, before)) {
        ++skipped;
        continue;
      }
      if (skipped > 0) Put16(body, static_cast<std::uint16_t>(-skipped));
      skipped = 0;
      const std::size_t countAt = body.size();
      Put16(body, 0);
      std::uint16_t packets = 0;
      std::int32_t column = 0;
      for (std::int32_t x = 0; x < width_; x += 2) {
        if (now[x] == before[x] && now[x + 1] == before[x + 1]) continue;
        // A changed stretch of words, with gaps of one unchanged word taken in.
        std::int32_t end = x + 2;
        // With words changed at x = 0 and x = 4 but not at 2, the stretch runs on to 6, sparing a
        // second packet header. The even width keeps the second byte of each pair inside the row.
        while (end < width_ &&
               (now[end] != before[end] || now[end + 1] != before[end + 1] ||
                (end + 2 < width_ && (now[end + 2] != before[end + 2] || now[end + 3] != before[end + 3]))))
          end += 2;
        // A skip must fit in one byte, so longer ones are split by packets without data. From
        // column 0 to x = 300 this writes 255, 0 and leaves a skip of 45.
        while (x - column > 255) {
          body.push_back(255);
          body.push_back(0);
          column += 255;
          ++packets;
        }
        std::int32_t skip = x - column;
        for (std::int32_t p = x; p < end;) {
          std::int32_t repeats = 1;
          while (p + 2 * repeats < end && repeats < 128 && now[p + 2 * repeats] == now[p] &&
                 now[p + 2 * repeats + 1] == now[p + 1])
            ++repeats;
          body.push_back(static_cast<std::uint8_t>(skip));
          // Further packets of the same stretch follow on directly, so only the first one skips.
          skip = 0;
          // Repeats are looked for only where a packet starts. The words A A A B give a repeat of
          // three and a literal of one, while B A A A goes out as one literal of four.
          if (repeats >= 3) {
            body.push_back(static_cast<std::uint8_t>(-repeats));
            body.push_back(now[p]);
            body.push_back(now[p + 1]);
            p += 2 * repeats;
          } else {
            std::int32_t words = 0;
            while (p + 2 * words < end && words < 127) ++words;
            body.push_back(static_cast<std::uint8_t>(words));
            body.insert(body.end(), now + p, now + p + 2 * words);
            p += 2 * words;
          }
          ++packets;
        }
        column = end;
        // The loop adds 2, so the scan resumes at end.
        x = end - 2;
      }
      body[countAt] = static_cast<std::uint8_t>(packets);
      body[countAt + 1] = static_cast<std::uint8_t>(packets >> 8);
      // Counts changed rows only, not the skipped ones.
      ++lines;
    }
    body[0] = static_cast<std::uint8_t>(lines);
    body[1] = static_cast<std::uint8_t>(lines >> 8);
    return Chunk(7, body);
  }

  std::int32_t width_;
  std::int32_t height_;
  Palette palette_;
  std::vector<std::uint8_t> previous_;
  std::vector<std::uint8_t> bytes_;
  // Empty frames count as well; zero marks the first frame for Add.
  std::int32_t frames_ = 0;
};

}  // namespace vantora::testing
