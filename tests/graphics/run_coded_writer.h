// A writer of VDO and WDO test files that keeps its own account of what it encoded: every pixel each record
// paints (with whether a fill or a literal painted it) and the picture that decoding each frame must give. Rows
// are coded from random choices of fills, literals, skips, empty codes, left-out trailing skips and counts that
// end inside the last item, so that one generated file goes through every path of the row coding.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace vantora::testing {

enum class RunKind { kVdo, kWdo565, kWdo555 };

struct PaintedPixel {
  std::int32_t x = 0;  // animation coordinates
  std::int32_t y = 0;
  std::uint16_t value = 0;  // as stored in the file
  bool fill = false;
};

class RunCodedWriter {
 public:
  RunCodedWriter(RunKind kind, std::int32_t width, std::int32_t height, std::int32_t version, std::uint32_t seed)
      : kind_(kind), width_(width), height_(height), version_(version), random_(seed) {
    const char* magic = kind == RunKind::kVdo ? "Kestrel" : "Vantora";
    bytes_.assign(magic, magic + 7);
    bytes_.push_back(0);
    for (std::int32_t v : {version, width, height, kind == RunKind::kWdo565 ? 0 : 1}) Put16(v);
    if (kind == RunKind::kVdo)
      for (std::int32_t i = 0; i < 256; ++i)
        for (std::int32_t c = 0; c < 3; ++c) bytes_.push_back(static_cast<std::uint8_t>(i * (c * 2 + 3) + c * 50));
  }

  bool Words() const { return kind_ != RunKind::kVdo; }

  // A record of the rectangle: each pixel is painted (with one of a few values, so that runs form) or left,
  // as the random source decides. The rectangle may lie partly outside the picture.
  void AddRandomRecord(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    std::vector<std::int32_t> values(static_cast<std::size_t>(w * h));
    const std::uint16_t palette[4] = {Value(), Value(), Value(), Value()};
    for (std::int32_t& v : values) v = Chance(30) ? -1 : palette[Pick(Chance(10) ? 4 : 2)];
    AddRecord(x, y, w, h, values);
  }

  // values row by row, -1 for a pixel the record leaves.
  void AddRecord(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                 const std::vector<std::int32_t>& values) {
    std::vector<std::uint8_t> data;
    std::vector<PaintedPixel> painted;
    for (std::int32_t row = 0; row < h; ++row) {
      const std::int32_t* v = values.data() + static_cast<std::size_t>(row * w);
      std::vector<std::uint8_t> items;
      std::size_t lastItem = 0;
      auto item = [&](std::uint8_t code) {
        lastItem = items.size();
        items.push_back(code);
      };
      std::int32_t i = 0;
      while (i < w) {
        if (Chance(5)) item(static_cast<std::uint8_t>(0xC0 | Pick(64)));
        if (Chance(5)) {
          item(Chance(50) ? 0x40 : 0x00);
          if (items.back() == 0x00) PutValue(items, Value());
        }
        std::int32_t run = 1;
        while (i + run < w && run < 63 && v[i + run] == v[i]) ++run;
        if (v[i] < 0) {
          // Trailing skips may be left out.
          if (i + run < w || Chance(50)) item(static_cast<std::uint8_t>(0x80 | run));
          i += run;
        } else if (run >= 3 || Chance(20)) {
          item(static_cast<std::uint8_t>(run));
          PutValue(items, static_cast<std::uint16_t>(v[i]));
          for (std::int32_t k = 0; k < run; ++k) painted.push_back({x + i + k, y + row, Value16(v[i]), true});
          i += run;
        } else {
          std::int32_t n = 0;
          while (i + n < w && n < 63 && v[i + n] >= 0 && (n == 0 || v[i + n] != v[i + n - 1] || Chance(50))) ++n;
          item(static_cast<std::uint8_t>(0x40 | n));
          for (std::int32_t k = 0; k < n; ++k) {
            PutValue(items, static_cast<std::uint16_t>(v[i + k]));
            painted.push_back({x + i + k, y + row, Value16(v[i + k]), false});
          }
          i += n;
        }
      }
      std::int32_t count = static_cast<std::int32_t>(items.size());
      // A count that ends inside the last item still takes all of it; an empty row may say so with 0 or less.
      if (count > 0 && Chance(30)) count -= Pick(static_cast<std::int32_t>(items.size() - lastItem));
      if (count == 0 && Chance(50)) count = -Pick(5) - 1;
      data.push_back(static_cast<std::uint8_t>(count));
      data.push_back(static_cast<std::uint8_t>(count >> 8));
      data.insert(data.end(), items.begin(), items.end());
    }
    for (std::int32_t word : {x, y, w, h, 0, 0}) Put16(word);
    Put32(static_cast<std::int32_t>(data.size()));
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    records_.push_back(painted);
    // The picture after this frame.
    std::vector<std::uint16_t> picture =
        version_ >= 3 || frames_.empty()
            ? std::vector<std::uint16_t>(static_cast<std::size_t>(width_ * height_), version_ >= 3 ? KeyValue() : 0)
            : frames_.back();
    for (const PaintedPixel& p : painted)
      if (p.x >= 0 && p.x < width_ && p.y >= 0 && p.y < height_)
        picture[static_cast<std::size_t>(p.y * width_ + p.x)] = Decoded(p.value);
    frames_.push_back(picture);
  }

  // A record header with any length and the given data.
  void AddRawRecord(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t length,
                    const std::vector<std::uint8_t>& data) {
    for (std::int32_t word : {x, y, w, h, 0, 0}) Put16(word);
    Put32(length);
    bytes_.insert(bytes_.end(), data.begin(), data.end());
  }

  std::string Bytes() const { return {bytes_.begin(), bytes_.end()}; }
  // The own pixels after decoding frame n: indices, or RGB555 words.
  const std::vector<std::uint16_t>& Frame(std::size_t n) const { return frames_[n]; }
  const std::vector<PaintedPixel>& Painted(std::size_t n) const { return records_[n]; }
  std::size_t Records() const { return records_.size(); }
  std::uint8_t PaletteComponent(std::int32_t index, std::int32_t c) const {
    return bytes_[static_cast<std::size_t>(16 + index * 3 + c)];
  }

  // The file's value as the own pixels hold it.
  std::uint16_t Decoded(std::uint16_t value) const {
    if (kind_ != RunKind::kWdo565) return value;
    return static_cast<std::uint16_t>(((value >> 1) & ~0x1F) | (value & 0x1F));
  }
  std::uint16_t KeyValue() const { return Words() ? 0x03E0 : 255; }

 private:
  std::uint16_t Value() {
    return Words() ? static_cast<std::uint16_t>(random_() & (kind_ == RunKind::kWdo555 ? 0x7FFF : 0xFFFF))
                   : static_cast<std::uint16_t>(random_() % 255);
  }
  std::uint16_t Value16(std::int32_t v) const { return static_cast<std::uint16_t>(v); }
  bool Chance(std::uint32_t percent) { return random_() % 100 < percent; }
  std::int32_t Pick(std::int32_t n) { return static_cast<std::int32_t>(random_() % static_cast<std::uint32_t>(n)); }
  void PutValue(std::vector<std::uint8_t>& out, std::uint16_t v) const {
    out.push_back(static_cast<std::uint8_t>(v));
    if (Words()) out.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void Put16(std::int32_t v) {
    bytes_.push_back(static_cast<std::uint8_t>(v));
    bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void Put32(std::int32_t v) {
    Put16(v);
    Put16(v >> 16);
  }

  RunKind kind_;
  std::int32_t width_;
  std::int32_t height_;
  std::int32_t version_;
  std::mt19937 random_;
  std::vector<std::uint8_t> bytes_;
  std::vector<std::vector<PaintedPixel>> records_;
  std::vector<std::vector<std::uint16_t>> frames_;
};

}  // namespace vantora::testing
