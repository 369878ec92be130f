#include "platform/mci_sequencer_midi.h"

#include <algorithm>
#include <string_view>

namespace vantora::host {

namespace {

// Ticks and times saturate here, so that crafted delta times cannot overflow the arithmetic below.
constexpr std::uint64_t kMaxTicks = std::uint64_t{1} << 40;
constexpr std::uint64_t kMaxMicroseconds = std::uint64_t{1} << 50;
constexpr std::uint32_t kDefaultTempo = 500000;  // microseconds a quarter note: 120 beats a minute

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool AtEnd() const { return at_ >= bytes_.size(); }
  std::size_t Left() const { return bytes_.size() - at_; }
  std::size_t At() const { return at_; }
  bool Ok() const { return ok_; }
  std::uint8_t U8() {
    if (AtEnd()) {
      ok_ = false;
      return 0;
    }
    return bytes_[at_++];
  }
  std::uint32_t U16() { return (U8() << 8) | U8(); }
  std::uint32_t U32() { return (U16() << 16) | U16(); }
  std::uint32_t U32Le() {
    const std::uint32_t a = U8(), b = U8(), c = U8(), d = U8();
    return a | (b << 8) | (c << 16) | (d << 24);
  }
  // A variable-length number of at most four bytes.
  std::uint32_t Number() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const std::uint8_t byte = U8();
      value = (value << 7) | (byte & 0x7F);
      if (!(byte & 0x80)) return value;
    }
    return value;
  }
  bool Tag(std::string_view tag) {
    if (Left() < tag.size()) return false;
    return std::equal(tag.begin(), tag.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(at_));
  }
  // The next count bytes, or fewer when the file ends first.
  std::span<const std::uint8_t> Take(std::size_t count) {
    const std::size_t n = std::min(count, Left());
    const auto taken = bytes_.subspan(at_, n);
    at_ += n;
    if (n < count) ok_ = false;
    return taken;
  }
  void Skip(std::size_t count) { Take(count); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

struct TimedMessage {
  std::uint64_t tick;
  std::uint32_t offset, size;
};

struct TempoChange {
  std::uint64_t tick;
  std::uint32_t order;
  std::uint32_t microsecondsPerQuarter;
};

struct Tracks {
  std::vector<TimedMessage> messages;
  std::vector<TempoChange> tempos;
  std::vector<std::uint8_t> bytes;
  std::uint64_t endTick = 0;
  std::uint32_t order = 0;
};

// One track's events, up to its end or to what can be read of it.
void ReadTrack(std::span<const std::uint8_t> track, Tracks& out) {
  Reader in(track);
  std::uint64_t tick = 0;
  std::uint8_t running = 0;
  while (!in.AtEnd()) {
    tick = std::min(tick + in.Number(), kMaxTicks);
    if (!in.Ok()) break;
    std::uint8_t status = in.U8();
    if (!in.Ok()) break;
    const std::size_t start = out.bytes.size();
    if (status < 0x80) {
      // Running status: the byte read is the first data byte.
      if (running == 0) break;
      out.bytes.push_back(running);
      out.bytes.push_back(status);
      status = running;
      if ((status & 0xE0) != 0xC0) out.bytes.push_back(in.U8() & 0x7F);
    } else if (status < 0xF0) {
      running = status;
      out.bytes.push_back(status);
      out.bytes.push_back(in.U8() & 0x7F);
      if ((status & 0xE0) != 0xC0) out.bytes.push_back(in.U8() & 0x7F);
    } else if (status == 0xF0 || status == 0xF7) {
      running = 0;
      const auto data = in.Take(in.Number());
      if (!in.Ok()) break;
      // An F7 event carries bytes to be sent as they are, which no synthesiser of ours needs.
      if (status == 0xF7) continue;
      out.bytes.push_back(0xF0);
      out.bytes.insert(out.bytes.end(), data.begin(), data.end());
    } else if (status == 0xFF) {
      running = 0;
      const std::uint8_t type = in.U8();
      const auto data = in.Take(in.Number());
      if (!in.Ok()) break;
      if (type == 0x2F) break;
      if (type == 0x51 && data.size() == 3)
        out.tempos.push_back(
            {tick, out.order++, (std::uint32_t{data[0]} << 16) | (std::uint32_t{data[1]} << 8) | data[2]});
      continue;
    } else {
      break;  // system messages other than these have no place in a file
    }
    if (!in.Ok()) {
      out.bytes.resize(start);
      break;
    }
    out.messages.push_back(
        {tick, static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(out.bytes.size() - start)});
  }
  out.endTick = std::max(out.endTick, tick);
}

// Turns ticks into microseconds by the time base and the tempo changes.
class TempoMap {
 public:
  TempoMap(std::uint16_t division, std::vector<TempoChange> tempos) : division_(division) {
    std::sort(tempos.begin(), tempos.end(), [](const TempoChange& a, const TempoChange& b) {
      return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::uint64_t tick = 0, microseconds = 0;
    std::uint32_t tempo = kDefaultTempo;
    for (const TempoChange& change : tempos) {
      microseconds = Advance(microseconds, change.tick - tick, tempo);
      tick = change.tick;
      tempo = change.microsecondsPerQuarter;
      segments_.push_back({tick, microseconds, tempo});
    }
  }

  std::uint64_t Microseconds(std::uint64_t tick) const {
    if (division_ & 0x8000) {
      // Frames a second (24, 25, 29 for 29.97 or 30) and ticks a frame; tempo changes do not count.
      const int frames = -static_cast<std::int8_t>(division_ >> 8);
      const std::uint64_t perFrame = division_ & 0xFF;
      const std::uint64_t hundredths = frames == 29 ? 2997 : static_cast<std::uint64_t>(frames) * 100;
      if (hundredths == 0 || perFrame == 0) return 0;
      const std::uint64_t divisor = hundredths * perFrame;
      return std::min(tick / divisor * 100'000'000 + tick % divisor * 100'000'000 / divisor, kMaxMicroseconds);
    }
    auto after = std::upper_bound(segments_.begin(), segments_.end(), tick,
                                  [](std::uint64_t t, const Segment& s) { return t < s.tick; });
    if (after == segments_.begin()) return Advance(0, tick, kDefaultTempo);
    const Segment& segment = *(after - 1);
    return Advance(segment.microseconds, tick - segment.tick, segment.tempo);
  }

 private:
  struct Segment {
    std::uint64_t tick, microseconds;
    std::uint32_t tempo;
  };
  std::uint64_t Advance(std::uint64_t microseconds, std::uint64_t ticks, std::uint32_t tempo) const {
    // Ticks stay below 2^40 and tempos below 2^24, so the product fits.
    return std::min(microseconds + ticks * tempo / division_, kMaxMicroseconds);
  }

  std::uint16_t division_;
  std::vector<Segment> segments_;
};

// The standard MIDI file inside a RIFF "RMID" file: its "data" chunk.
std::span<const std::uint8_t> UnwrapRiff(std::span<const std::uint8_t> file) {
  Reader in(file);
  if (!in.Tag("RIFF") || file.size() < 12) return file;
  in.Skip(8);
  if (!in.Tag("RMID")) return file;
  in.Skip(4);
  while (in.Left() >= 8) {
    const bool isData = in.Tag("data");
    in.Skip(4);
    const std::uint32_t size = in.U32Le();
    if (isData) return file.subspan(in.At(), std::min<std::size_t>(size, in.Left()));
    in.Skip(size + (size & 1));
  }
  return {};
}

}  // namespace

std::optional<MidiSequence> ReadMidiFile(std::span<const std::uint8_t> file) {
  Reader in(UnwrapRiff(file));
  if (!in.Tag("MThd")) return std::nullopt;
  in.Skip(4);
  const std::uint32_t headerSize = in.U32();
  if (headerSize < 6) return std::nullopt;
  in.U16();  // format: tracks of format 2 are played together like the others
  in.U16();  // the number of tracks, which the chunks themselves tell
  const std::uint16_t division = static_cast<std::uint16_t>(in.U16());
  if (!in.Ok() || division == 0) return std::nullopt;
  in.Skip(headerSize - 6);

  Tracks tracks;
  while (in.Left() >= 8) {
    const bool isTrack = in.Tag("MTrk");
    in.Skip(4);
    const std::uint32_t size = in.U32();
    const auto chunk = in.Take(size);
    if (isTrack) ReadTrack(chunk, tracks);
  }
  // Messages of the same tick keep the file's order, earlier tracks first.
  std::stable_sort(tracks.messages.begin(), tracks.messages.end(),
                   [](const TimedMessage& a, const TimedMessage& b) { return a.tick < b.tick; });
  const TempoMap tempo(division, std::move(tracks.tempos));
  MidiSequence sequence;
  sequence.bytes = std::move(tracks.bytes);
  sequence.messages.reserve(tracks.messages.size());
  for (const TimedMessage& message : tracks.messages)
    sequence.messages.push_back({tempo.Microseconds(message.tick), message.offset, message.size});
  sequence.lengthMicroseconds = tempo.Microseconds(tracks.endTick);
  return sequence;
}

}  // namespace vantora::host
