/*
 * Turns page restart points into the bytes of a cache file and back. Writing and reading walk the
 * blocks in the same order and with the same field widths, so a change on one side needs the same
 * change on the other. The distances in character states and cell lists are twips in memory and
 * pixels in the file, which is why both directions take the screen device. The reader keeps a
 * lasting failure flag; the parser checks counts before it allocates and the flag once more at the
 * end.
 */
#include "net/hypertext_cache.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/file_name.h"

namespace vantora {

namespace {

// The nine shorts and two longs of WriteChars make 26 bytes; the other 16 are the tabs, two bytes
// for each entry of the array. The parser compares this number with the file, so it must follow a
// change of the record.
constexpr std::int32_t kCharStateSize = 42;
constexpr std::int32_t kParaStateSize = 12;
constexpr std::size_t kMaxStackDepth = 4096;

class Writer {
 public:
  void Long(std::int64_t value) {
    // A value out of range becomes the nearest limit instead of wrapping. The shifts then put the
    // low byte first on any machine: 1440 is 0x5A0 and goes out as A0 05 00 00.
    const auto v = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max())));
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<char>(v >> (8 * i)));
  }
  void Short(std::int64_t value) {
    const auto v =
        static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp<std::int64_t>(value, -32768, 32767)));
    bytes_.push_back(static_cast<char>(v));
    bytes_.push_back(static_cast<char>(v >> 8));
  }
  std::string Take() { return std::move(bytes_); }

 private:
  std::string bytes_;
};

// Once a read runs past the end, ok_ stays false and later reads give 0 without moving on. A
// caller can therefore read a run of fields and ask Ok() once afterwards.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  std::int32_t Long() {
    if (!Has(4)) return 0;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t{static_cast<std::uint8_t>(bytes_[at_ + i])} << (8 * i);
    at_ += 4;
    return static_cast<std::int32_t>(v);
  }
  std::int32_t Short() {
    if (!Has(2)) return 0;
    const auto v = static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes_[at_]) |
                                              (static_cast<std::uint8_t>(bytes_[at_ + 1]) << 8));
    at_ += 2;
    return static_cast<std::int16_t>(v);
  }
  // A count of records of the size, which must fit in what is left.
  std::optional<std::size_t> Count(std::size_t recordSize) {
    const std::int32_t n = Long();
    // Dividing what is left avoids the overflow a multiplication could have, and it bounds what
    // the caller allocates: with 100 bytes left, at most 2 records of 42 bytes are accepted.
    if (!ok_ || n < 0 || static_cast<std::size_t>(n) > (bytes_.size() - at_) / recordSize) {
      ok_ = false;
      return std::nullopt;
    }
    return static_cast<std::size_t>(n);
  }
  bool Ok() const { return ok_; }
  void Fail() { ok_ = false; }
  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  bool Has(std::size_t n) {
    if (ok_ && bytes_.size() - at_ >= n) return true;
    ok_ = false;
    return false;
  }
  std::string_view bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

// Rounded up, so that the twips give the same pixels again.
std::int64_t CeilDivide(std::int64_t num, std::int64_t den) {
  // The divisor must not be zero. Integer division drops the fraction towards zero, which is
  // already upwards for a negative value: 7 / 2 gives 4 and -7 / 2 gives -3.
  if (den < 0) num = -num, den = -den;
  return num >= 0 ? (num + den - 1) / den : num / den;
}

std::int64_t PixelsToTwips(std::int64_t pixels, const RtfDevice& screen) {
  if (screen.printing) return screen.resolution > 0 ? CeilDivide(pixels * 1440, screen.resolution) : 0;
  // At scale 100 a pixel is 144000 / 12000 = 12 twips; with scale 0 the last line makes it 10080 /
  // 720 = 14.
  if (screen.scale != 0) return CeilDivide(pixels * 1440 * 100, std::int64_t{screen.scale} * 120);
  return CeilDivide(pixels * 1440 * 7, 720);
}

std::int32_t Twips(std::int64_t pixels, const RtfDevice& screen) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(PixelsToTwips(pixels, screen), -10'000'000, 10'000'000));
}

void WriteChars(Writer& out, const RtfCharState& s, const RtfDevice& screen) {
  // A placeholder that ReadChars reads and drops; it still counts towards the record size.
  out.Short(0);
  out.Short(s.fontIndex);
  out.Short(s.colourIndex);
  out.Short(s.fontSize);
  out.Short(s.weight);
  out.Short(s.italic ? 1 : 0);
  out.Short(TwipsToPixels(s.defaultTab, screen));
  out.Short(TwipsToPixels(s.indent, screen));
  out.Short(s.tabCount);
  // All slots are written, not just the first tabCount, so that the record keeps its fixed size.
  for (const std::int32_t tab : s.tabs) out.Short(TwipsToPixels(tab, screen));
  out.Long(s.fontTable ? 1 : 0);
  out.Long(s.colourTable ? 1 : 0);
}

RtfCharState ReadChars(Reader& in, const RtfDevice& screen) {
  RtfCharState s;
  in.Short();
  s.fontIndex = in.Short();
  s.colourIndex = in.Short();
  // The limits hold whatever the file says: a failed read gives 0, which becomes size 1, and
  // tabCount further down cannot exceed kRtfMaxTabs.
  s.fontSize = std::clamp(in.Short(), 1, 1638);
  s.weight = in.Short();
  s.italic = in.Short() != 0;
  s.defaultTab = Twips(in.Short(), screen);
  s.indent = Twips(in.Short(), screen);
  s.tabCount = std::clamp(in.Short(), 0, kRtfMaxTabs);
  for (std::int32_t& tab : s.tabs) tab = Twips(in.Short(), screen);
  s.fontTable = in.Long() != 0;
  s.colourTable = in.Long() != 0;
  return s;
}

}  // namespace

std::string FormatHypertextCache(const std::vector<RtfRestartPoint>& pages, const RtfDevice& screen) {
  Writer out;
  const auto n = static_cast<std::int64_t>(pages.size());
  // The count is repeated before each block. No pages give 32 bytes; one page with an empty stack
  // and no cells gives 106.
  out.Long(n);
  for (const RtfRestartPoint& p : pages) out.Long(p.offset);
  out.Long(kCharStateSize);
  out.Long(n);
  for (const RtfRestartPoint& p : pages) WriteChars(out, p.chars, screen);
  out.Long(n);
  for (const RtfRestartPoint& p : pages) out.Long(p.lineHeight);
  out.Long(kParaStateSize);
  out.Long(n);
  for (const RtfRestartPoint& p : pages) {
    out.Long(p.para.centred ? 1 : 0);
    out.Long(p.para.groupJustOpened ? 1 : 0);
    out.Long(p.para.inTable ? 1 : 0);
  }
  out.Long(n);
  for (const RtfRestartPoint& p : pages) {
    const std::vector<RtfCharState> stack = GroupStackToList(p.stack);
    out.Long(kCharStateSize);
    out.Long(static_cast<std::int64_t>(stack.size()));
    for (const RtfCharState& state : stack) WriteChars(out, state, screen);
  }
  out.Long(n);
  for (const RtfRestartPoint& p : pages) {
    out.Long(static_cast<std::int64_t>(p.cells.size()));
    for (const std::int32_t cell : p.cells) out.Long(TwipsToPixels(cell, screen));
  }
  return out.Take();
}

std::optional<std::vector<RtfRestartPoint>> ParseHypertextCache(std::string_view bytes, std::size_t textSize,
                                                                const RtfDevice& screen) {
  Reader in(bytes);
  const std::optional<std::size_t> n = in.Count(4);
  if (!n) return std::nullopt;
  std::vector<RtfRestartPoint> pages(*n);
  for (RtfRestartPoint& p : pages) {
    // Read as unsigned, a negative offset becomes a huge one: -1 turns into 4294967295 and fails
    // the test. An offset equal to the text size passes.
    const std::int64_t offset = static_cast<std::uint32_t>(in.Long());
    if (offset > static_cast<std::int64_t>(textSize)) return std::nullopt;
    p.offset = static_cast<std::uint32_t>(offset);
  }
  // Each block must hold as many records as the first, of the sizes this format has.
  const auto sameCount = [&](std::size_t recordSize) {
    const std::optional<std::size_t> count = in.Count(recordSize);
    return count && *count == *n;
  };
  if (in.Long() != kCharStateSize || !sameCount(kCharStateSize)) return std::nullopt;
  for (RtfRestartPoint& p : pages) p.chars = ReadChars(in, screen);
  if (!sameCount(4)) return std::nullopt;
  for (RtfRestartPoint& p : pages) p.lineHeight = in.Long();
  if (in.Long() != kParaStateSize || !sameCount(kParaStateSize)) return std::nullopt;
  for (RtfRestartPoint& p : pages) {
    p.para.centred = in.Long() != 0;
    p.para.groupJustOpened = in.Long() != 0;
    p.para.inTable = in.Long() != 0;
  }
  // A stack takes at least 8 bytes, its record size and its depth, and a cell list at least the 4
  // of its count, so these are the record sizes to test with.
  if (!sameCount(8)) return std::nullopt;
  for (RtfRestartPoint& p : pages) {
    if (in.Long() != kCharStateSize) return std::nullopt;
    const std::optional<std::size_t> depth = in.Count(kCharStateSize);
    // Tested before the list is allocated, so a file cannot ask for an endlessly deep stack.
    if (!depth || *depth > kMaxStackDepth) return std::nullopt;
    std::vector<RtfCharState> stack(*depth);
    for (RtfCharState& state : stack) state = ReadChars(in, screen);
    p.stack = GroupStackFromList(stack);
  }
  if (!sameCount(4)) return std::nullopt;
  for (RtfRestartPoint& p : pages) {
    const std::optional<std::size_t> cells = in.Count(4);
    if (!cells || *cells > kRtfMaxCells) return std::nullopt;
    for (std::size_t i = 0; i < *cells; ++i) p.cells.push_back(Twips(in.Long(), screen));
  }
  // Catches a file that ended inside a record, where the reads above gave zeros.
  if (!in.Ok()) return std::nullopt;
  return pages;
}

std::string HypertextCacheName(std::string_view documentName) {
  FileName name(documentName);
  name.SetExtension("che");
  return std::string(name.View());
}

}  // namespace vantora
