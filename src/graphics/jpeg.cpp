#include "graphics/jpeg.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "core/file_access.h"
#include "core/memory.h"
#include "core/status_log.h"
#include "graphics/byte_reader.h"
#include "graphics/progress.h"

namespace vantora {

namespace {

constexpr std::string_view kFileError = "Jpeg file error";
constexpr std::string_view kUnsupported = "Unsupported JPEG format";

enum Marker : std::uint8_t {
  kSof0 = 0xC0,
  kDht = 0xC4,
  kRst0 = 0xD0,
  kRst7 = 0xD7,
  kSoi = 0xD8,
  kEoi = 0xD9,
  kSos = 0xDA,
  kDqt = 0xDB,
  kDri = 0xDD,
  kTem = 0x01,
};

// The position in the block of the k-th coefficient in the file's zig-zag order.
constexpr std::array<std::uint8_t, 64> kNatural = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                                   12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                                   35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                                   58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// The colour tables: entry i is floor(64 k (i - 127)), centred on 127 as projects have always seen them.
struct ColorTables {
  std::array<std::int32_t, 256> redFromCr{};
  std::array<std::int32_t, 256> greenFromCb{};
  std::array<std::int32_t, 256> greenFromCr{};
  std::array<std::int32_t, 256> blueFromCb{};
};

const ColorTables& GetColorTables() {
  static const ColorTables tables = [] {
    ColorTables t;
    const auto entry = [](double k, int i) { return static_cast<std::int32_t>(std::floor(64.0 * k * (i - 127))); };
    for (int i = 0; i < 256; ++i) {
      t.redFromCr[i] = entry(1.402, i);
      t.greenFromCb[i] = entry(0.34414, i);
      t.greenFromCr[i] = entry(0.71414, i);
      t.blueFromCb[i] = entry(1.772, i);
    }
    return t;
  }();
  return tables;
}

// The scale factors of the fast inverse DCT, 16384 x s[row] x s[column] with s[0] = 1 and s[k] = cos(k pi / 16) x
// sqrt 2, in natural order.
const std::array<std::int32_t, 64>& GetIdctScales() {
  static const std::array<std::int32_t, 64> scales = [] {
    std::array<std::int32_t, 64> a{};
    const double pi = std::acos(-1.0);
    const auto s = [&](int k) { return k == 0 ? 1.0 : std::cos(k * pi / 16) * std::sqrt(2.0); };
    for (int row = 0; row < 8; ++row)
      for (int column = 0; column < 8; ++column)
        a[static_cast<std::size_t>(row * 8 + column)] =
            static_cast<std::int32_t>(std::lround(16384 * s(row) * s(column)));
    return a;
  }();
  return scales;
}

inline std::int16_t W(std::int32_t x) { return static_cast<std::int16_t>(x); }

inline std::uint8_t Clamp255(std::int32_t x) { return static_cast<std::uint8_t>(x < 0 ? 0 : x > 255 ? 255 : x); }

// Eight 16-bit lanes: the fast transform runs on eight columns or rows at once. Sums and products wrap, as
// the arithmetic asks, so they are formed unsigned; shifts and comparisons look at the lanes as signed.
using U16 = std::uint16_t __attribute__((vector_size(16)));
using V16 = std::int16_t __attribute__((vector_size(16)));
using V32 = std::int32_t __attribute__((vector_size(32)));
using U8x8 = std::uint8_t __attribute__((vector_size(8)));

inline U16 Load(const std::int16_t* p) {
  U16 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// (x c) >> 8, kept to 16 bits.
inline U16 Multiply(U16 x, std::int32_t c) {
  return reinterpret_cast<U16>(
      __builtin_convertvector((__builtin_convertvector(reinterpret_cast<V16>(x), V32) * c) >> 8, V16));
}

// One 1-D pass of the fast transform on m[0..7], in place.
inline void Butterflies(U16 (&m)[8]) {
  // Even part.
  U16 tmp10 = m[0] + m[4];
  U16 tmp11 = m[0] - m[4];
  const U16 tmp13 = m[2] + m[6];
  U16 tmp12 = Multiply(m[2] - m[6], 362) - tmp13;
  const U16 tmp0 = tmp10 + tmp13;
  const U16 tmp3 = tmp10 - tmp13;
  const U16 tmp1 = tmp11 + tmp12;
  const U16 tmp2 = tmp11 - tmp12;
  // Odd part.
  const U16 z13 = m[5] + m[3];
  const U16 z10 = m[5] - m[3];
  const U16 z11 = m[1] + m[7];
  const U16 z12 = m[1] - m[7];
  const U16 tmp7 = z11 + z13;
  tmp11 = Multiply(z11 - z13, 362);
  const U16 z5 = Multiply(z10 + z12, 473);
  tmp10 = Multiply(z12, 277) - z5;
  tmp12 = Multiply(z10, -669) + z5;
  const U16 tmp6 = tmp12 - tmp7;
  const U16 tmp5 = tmp11 - tmp6;
  const U16 tmp4 = tmp10 + tmp5;
  m[0] = tmp0 + tmp7;
  m[1] = tmp1 + tmp6;
  m[2] = tmp2 + tmp5;
  m[3] = tmp3 - tmp4;
  m[4] = tmp3 + tmp4;
  m[5] = tmp2 - tmp5;
  m[6] = tmp1 - tmp6;
  m[7] = tmp0 - tmp7;
}

// Rows become columns.
inline void Transpose(U16 (&m)[8]) {
  const auto lo16 = [](U16 a, U16 b) { return __builtin_shufflevector(a, b, 0, 8, 1, 9, 2, 10, 3, 11); };
  const auto hi16 = [](U16 a, U16 b) { return __builtin_shufflevector(a, b, 4, 12, 5, 13, 6, 14, 7, 15); };
  const auto lo32 = [](U16 a, U16 b) { return __builtin_shufflevector(a, b, 0, 1, 8, 9, 2, 3, 10, 11); };
  const auto hi32 = [](U16 a, U16 b) { return __builtin_shufflevector(a, b, 4, 5, 12, 13, 6, 7, 14, 15); };
  const auto lo64 = [](U16 a, U16 b) { return __builtin_shufflevector(a, b, 0, 1, 2, 3, 8, 9, 10, 11); };
  const auto hi64 = [](U16 a, U16 b) { return __builtin_shufflevector(a, b, 4, 5, 6, 7, 12, 13, 14, 15); };
  const U16 a0 = lo16(m[0], m[1]), a1 = hi16(m[0], m[1]), a2 = lo16(m[2], m[3]), a3 = hi16(m[2], m[3]);
  const U16 a4 = lo16(m[4], m[5]), a5 = hi16(m[4], m[5]), a6 = lo16(m[6], m[7]), a7 = hi16(m[6], m[7]);
  const U16 b0 = lo32(a0, a2), b1 = hi32(a0, a2), b2 = lo32(a1, a3), b3 = hi32(a1, a3);
  const U16 b4 = lo32(a4, a6), b5 = hi32(a4, a6), b6 = lo32(a5, a7), b7 = hi32(a5, a7);
  m[0] = lo64(b0, b4);
  m[1] = hi64(b0, b4);
  m[2] = lo64(b1, b5);
  m[3] = hi64(b1, b5);
  m[4] = lo64(b2, b6);
  m[5] = hi64(b2, b6);
  m[6] = lo64(b3, b7);
  m[7] = hi64(b3, b7);
}

// (x + 4096) >> 5 formed in 16 bits, limited to 0..255: the level shift is included, and there is no
// rounding term.
inline std::uint8_t RangeLimit(std::int16_t x) {
  const std::int16_t sum = W(x + 4096);
  return sum < 0 ? 0 : Clamp255(sum >> 5);
}

// The transform of one block; with acZero (a block of DC alone, common in flat areas) the one value that the
// full transform would give everywhere.
void InverseDct(const std::int16_t* q, const std::int16_t* c, std::uint8_t* out, std::int32_t stride, bool acZero) {
  if (acZero) {
    const std::uint8_t value = RangeLimit(W(c[0] * q[0]));
    for (std::int32_t row = 0; row < 8; ++row, out += stride) std::memset(out, value, 8);
    return;
  }
  // Both passes run on all eight columns (then rows) at once, in 16-bit lanes that wrap as the arithmetic
  // asks; skipping the all-zero columns and rows would give the same values.
  U16 m[8];
  for (std::int32_t row = 0; row < 8; ++row) m[row] = Load(c + 8 * row) * Load(q + 8 * row);
  Butterflies(m);
  Transpose(m);
  Butterflies(m);
  for (U16& u : m) {
    V16 v = reinterpret_cast<V16>(static_cast<U16>(u + 4096)) >> 5;
    v = v < 0 ? V16{} : v;
    v = v > 255 ? V16{} + 255 : v;
    u = reinterpret_cast<U16>(v);
  }
  Transpose(m);
  for (std::int32_t row = 0; row < 8; ++row, out += stride) {
    const U8x8 samples = __builtin_convertvector(m[row], U8x8);
    std::memcpy(out, &samples, 8);
  }
}

// A Huffman table as the file gives it, and the tables that decode it.
struct HuffmanTable {
  bool defined = false;
  std::array<std::uint8_t, 17> counts{};  // counts[l]: codes of length l
  std::array<std::uint8_t, 256> symbols{};
  std::int32_t symbolCount = 0;
  // Built for a scan.
  std::array<std::int32_t, 18> largest{};  // -1 when no code has that length
  std::array<std::int32_t, 17> smallest{};
  std::array<std::int32_t, 17> firstIndex{};
  // For each value of the next 8 bits: the length of the code they start (0: longer than 8) and its symbol.
  std::array<std::uint8_t, 256> lookLength{};
  std::array<std::uint8_t, 256> lookSymbol{};

  // False for a table whose codes do not fit their lengths.
  bool Build() {
    std::int32_t code = 0;
    std::int32_t index = 0;
    lookLength.fill(0);
    for (std::int32_t length = 1; length <= 16; ++length) {
      const std::int32_t count = counts[static_cast<std::size_t>(length)];
      if (count == 0) {
        largest[static_cast<std::size_t>(length)] = -1;
      } else {
        firstIndex[static_cast<std::size_t>(length)] = index;
        smallest[static_cast<std::size_t>(length)] = code;
        if (code + count > (1 << length)) return false;
        for (std::int32_t i = 0; i < count; ++i, ++code, ++index) {
          if (length > 8) continue;
          const std::int32_t shift = 8 - length;
          for (std::int32_t p = code << shift; p < (code + 1) << shift; ++p) {
            lookLength[static_cast<std::size_t>(p)] = static_cast<std::uint8_t>(length);
            lookSymbol[static_cast<std::size_t>(p)] = symbols[static_cast<std::size_t>(index)];
          }
        }
        largest[static_cast<std::size_t>(length)] = code - 1;
      }
      code <<= 1;
    }
    largest[17] = -1;
    return true;
  }
};

struct FrameComponent {
  std::uint8_t id = 0;
  std::int32_t h = 1;
  std::int32_t v = 1;
  std::int32_t quantTable = 0;
};

struct ScanComponent {
  std::int32_t frameIndex = 0;
  std::int32_t dcTable = 0;
  std::int32_t acTable = 0;
};

// The entropy-coded bits, most significant first. Stuffed zero bytes after 0xFF are dropped; at a marker (or
// the end of the data) loading stops and one-bits stand in for what follows. A marker counts as met only once
// such a stand-in bit is taken, so a lookahead that merely reaches it changes nothing.
class BitReader {
 public:
  BitReader(std::span<const std::uint8_t> data, std::size_t position) : data_(data), position_(position) {}

  std::size_t Position() const { return position_; }
  bool AtMarker() const { return atMarker_; }
  bool MarkerMet() const { return markerMet_; }
  void ClearMarkerMet() { markerMet_ = false; }
  std::int32_t RealBits() const { return bits_ - padding_; }

  void Fill() {
    while (bits_ <= 56) {
      std::uint32_t byte = 0xFF;
      if (atMarker_) {
        padding_ += 8;
      } else if (position_ >= data_.size()) {
        atMarker_ = true;
        continue;
      } else {
        byte = data_[position_];
        if (byte == 0xFF) {
          const std::uint32_t next = position_ + 1 < data_.size() ? data_[position_ + 1] : 0xFF;
          if (next != 0) {
            atMarker_ = true;
            continue;
          }
          position_ += 2;
        } else {
          position_ += 1;
        }
      }
      buffer_ = buffer_ << 8 | byte;
      bits_ += 8;
    }
  }
  // At least 32 bits are buffered: one code and its value.
  void Ensure() {
    if (bits_ >= 32) return;
    // Most of the time the next bytes hold no 0xFF and go in at once.
    if (!atMarker_ && position_ + 8 <= data_.size()) {
      std::uint64_t word = 0;
      std::memcpy(&word, data_.data() + position_, 8);
      const std::uint64_t inverse = ~word;
      if (((inverse - 0x0101010101010101u) & ~inverse & 0x8080808080808080u) == 0) {
        if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
        const std::int32_t count = (63 - bits_) / 8;
        buffer_ = buffer_ << (8 * count) | word >> (64 - 8 * count);
        bits_ += 8 * count;
        position_ += static_cast<std::size_t>(count);
        return;
      }
    }
    Fill();
  }
  std::uint32_t Peek(std::int32_t count) const {
    return static_cast<std::uint32_t>(buffer_ >> (bits_ - count)) & ((1u << count) - 1);
  }
  void Skip(std::int32_t count) {
    bits_ -= count;
    if (bits_ < padding_) {
      markerMet_ = true;
      padding_ = bits_;
    }
  }
  std::uint32_t Take(std::int32_t count) {
    const std::uint32_t value = Peek(count);
    Skip(count);
    return value;
  }

  std::uint8_t Decode(const HuffmanTable& table) {
    const std::uint32_t look = Peek(8);
    if (const std::int32_t length = table.lookLength[look]) {
      Skip(length);
      return table.lookSymbol[look];
    }
    for (std::int32_t length = 9; length <= 16; ++length) {
      const auto code = static_cast<std::int32_t>(Peek(length));
      if (code <= table.largest[static_cast<std::size_t>(length)]) {
        Skip(length);
        const std::int32_t index = table.firstIndex[static_cast<std::size_t>(length)] + code -
                                   table.smallest[static_cast<std::size_t>(length)];
        return index < table.symbolCount ? table.symbols[static_cast<std::size_t>(index)] : 0;
      }
    }
    // No code of 16 bits or less: a damaged scan.
    Skip(16);
    return 0;
  }

  // Only the last bits before the marker are left, all of them ones: the padding of a finished interval.
  bool OnlyPaddingBeforeMarker() {
    if (RealBits() >= 8) return false;
    Fill();
    const std::int32_t real = RealBits();
    if (!atMarker_ || real >= 8) return false;
    if (real == 0) return true;
    const auto mask = static_cast<std::uint32_t>((1u << real) - 1);
    return (static_cast<std::uint32_t>(buffer_ >> padding_) & mask) == mask;
  }
  // Drops what is buffered and finds the next marker, passing over whatever bytes lie before it.
  void SeekMarker() {
    Restart(position_);
    while (position_ < data_.size()) {
      if (data_[position_] == 0xFF && position_ + 1 < data_.size() && data_[position_ + 1] != 0 &&
          data_[position_ + 1] != 0xFF)
        break;
      ++position_;
    }
    atMarker_ = true;
  }
  // The marker's code, past 0xFF fill bytes; nothing at the end of the data.
  std::optional<std::uint8_t> MarkerCode() {
    while (position_ + 1 < data_.size() && data_[position_] == 0xFF && data_[position_ + 1] == 0xFF) ++position_;
    if (position_ + 1 >= data_.size()) return std::nullopt;
    return data_[position_ + 1];
  }
  void Restart(std::size_t position) {
    position_ = position;
    buffer_ = 0;
    bits_ = 0;
    padding_ = 0;
    atMarker_ = false;
    markerMet_ = false;
  }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t position_;
  std::uint64_t buffer_ = 0;
  std::int32_t bits_ = 0;
  std::int32_t padding_ = 0;  // stand-in bits at the low end of the buffer
  bool atMarker_ = false;
  bool markerMet_ = false;
};

// ITU T.81 EXTEND: the value of count bits.
inline std::int32_t Extend(std::uint32_t bits, std::int32_t count) {
  const auto value = static_cast<std::int32_t>(bits);
  return value < (1 << (count - 1)) ? value + 1 - (1 << count) : value;
}

// One row of pixels from luma and the chroma terms that cover each pixel, each as blue, green, red and a spare
// byte in one word.
void ConvertRow(const std::uint8_t* __restrict luma, const std::int16_t* __restrict blueTerm,
                const std::int16_t* __restrict greenTerm, const std::int16_t* __restrict redTerm,
                std::uint32_t* __restrict packed, std::int32_t width) {
  const auto limit = [](std::int16_t v) {
    v = static_cast<std::int16_t>(v >> 6);
    return static_cast<std::uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v);
  };
  for (std::int32_t x = 0; x < width; ++x) {
    const auto luma64 = static_cast<std::int16_t>(luma[x] << 6);
    packed[x] = limit(static_cast<std::int16_t>(luma64 + blueTerm[x])) |
                limit(static_cast<std::int16_t>(luma64 - greenTerm[x])) << 8 |
                limit(static_cast<std::int16_t>(luma64 + redTerm[x])) << 16;
  }
}

// The words as 3-byte pixels; each is one 4-byte store that the next one partly overwrites.
void InterleaveRow(const std::uint32_t* __restrict packed, std::uint8_t* __restrict out, std::int32_t width) {
  std::int32_t x = 0;
  for (; x + 1 < width; ++x) std::memcpy(out + 3 * x, packed + x, 4);
  if (x < width) {
    out[3 * x] = static_cast<std::uint8_t>(packed[x]);
    out[3 * x + 1] = static_cast<std::uint8_t>(packed[x] >> 8);
    out[3 * x + 2] = static_cast<std::uint8_t>(packed[x] >> 16);
  }
}

// Each chroma term for the two pixels it covers.
void DoubleRow(const std::int16_t* __restrict in, std::int16_t* __restrict out, std::int32_t width) {
  for (std::int32_t x = 0; x < width / 2; ++x) out[2 * x] = out[2 * x + 1] = in[x];
  if (width % 2) out[width - 1] = in[width / 2];
}

class JpegDecoder {
 public:
  explicit JpegDecoder(std::span<const std::uint8_t> data) : data_(data) {}

  bool Decode(Bitmap& bitmap);

 private:
  std::optional<std::uint8_t> NextMarker();
  bool ReadMarkers();
  bool ReadFrameHeader(ByteReader segment);
  bool ReadScanHeader(ByteReader segment);
  bool ReadQuantTables(ByteReader segment);
  bool ReadHuffmanTables(ByteReader segment);
  bool PrepareLayout();
  void DecodeScan();
  // False when the block holds no AC coefficient.
  bool DecodeBlock(BitReader& in, std::int32_t scanIndex, std::int16_t* block);
  bool ToRgb(Bitmap& bitmap) const;

  std::span<const std::uint8_t> data_;
  std::size_t position_ = 0;

  bool frameRead_ = false;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  std::vector<FrameComponent> frame_;
  std::vector<ScanComponent> scan_;
  std::int32_t restartInterval_ = 0;

  std::array<std::array<std::uint16_t, 64>, 4> quant_{};
  std::array<bool, 4> quantDefined_{};
  std::array<std::array<std::int16_t, 64>, 4> scaled_{};
  std::array<HuffmanTable, 4> dc_{};
  std::array<HuffmanTable, 4> ac_{};
  std::array<std::int16_t, 4> predictor_{};

  std::int32_t maxH_ = 1;
  std::int32_t maxV_ = 1;
  std::int32_t mcusAcross_ = 0;
  std::int32_t mcusDown_ = 0;
  struct BlockPlace {
    std::int32_t scanIndex;
    std::int32_t plane;
    std::int32_t column;  // block column and row inside the MCU
    std::int32_t row;
  };
  std::vector<BlockPlace> mcuBlocks_;
  std::array<std::vector<std::uint8_t>, 3> planes_;
  std::array<std::int32_t, 3> planeWidth_{};
};

// Past 0xFF fill bytes (and anything else before a marker) to the next marker's code.
std::optional<std::uint8_t> JpegDecoder::NextMarker() {
  while (position_ + 1 < data_.size()) {
    if (data_[position_] == 0xFF && data_[position_ + 1] != 0 && data_[position_ + 1] != 0xFF) {
      const std::uint8_t code = data_[position_ + 1];
      position_ += 2;
      return code;
    }
    ++position_;
  }
  position_ = data_.size();
  return std::nullopt;
}

bool JpegDecoder::ReadMarkers() {
  for (;;) {
    const std::optional<std::uint8_t> code = NextMarker();
    if (!code || *code == kEoi) {
      ReportError(kFileError);
      return false;
    }
    // Markers without a segment.
    if ((*code >= kRst0 && *code <= kRst7) || *code == kSoi || *code == kTem) continue;
    ByteReader in(data_);
    in.Seek(position_);
    const std::size_t length = in.U16Be();
    if (!in.Ok() || length < 2 || length - 2 > in.Remaining()) {
      ReportError(kFileError);
      return false;
    }
    const ByteReader segment(in.Take(length - 2));
    position_ += length;
    bool ok = true;
    switch (*code) {
      case kSof0:
        ok = ReadFrameHeader(segment);
        break;
      case kDht:
        ok = ReadHuffmanTables(segment);
        break;
      case kDqt:
        ok = ReadQuantTables(segment);
        break;
      case kDri: {
        ByteReader interval = segment;
        restartInterval_ = interval.U16Be();
        if (!interval.Ok()) {
          ReportError(kFileError);
          return false;
        }
        break;
      }
      case kSos:
        // Progressive, lossless, extended and arithmetic frames have no SOF0.
        if (!frameRead_) {
          ReportError(kUnsupported);
          return false;
        }
        return ReadScanHeader(segment);
      default:
        // Application data, comments, profiles and thumbnails: passed over by their length.
        break;
    }
    if (!ok) return false;
  }
}

bool JpegDecoder::ReadFrameHeader(ByteReader in) {
  const std::int32_t precision = in.U8();
  height_ = in.U16Be();
  width_ = in.U16Be();
  const std::int32_t count = in.U8();
  frame_.clear();
  for (std::int32_t i = 0; i < count && in.Ok(); ++i) {
    const std::uint8_t id = in.U8();
    const std::uint8_t sampling = in.U8();
    frame_.push_back({.id = id, .h = sampling >> 4, .v = sampling & 15, .quantTable = in.U8()});
    const FrameComponent& component = frame_.back();
    if (component.h == 0 || component.v == 0 || component.quantTable > 3) {
      ReportError(kFileError);
      return false;
    }
  }
  if (!in.Ok() || width_ == 0 || height_ == 0 || width_ > 32767 || height_ > 32767) {
    ReportError(kFileError);
    return false;
  }
  // Only grey and Y Cb Cr; an RGB file names its components 'R', 'G', 'B'.
  const bool rgb = count == 3 && frame_[0].id == 'R' && frame_[1].id == 'G' && frame_[2].id == 'B';
  if (precision != 8 || (count != 1 && count != 3) || rgb) {
    ReportError(kUnsupported);
    return false;
  }
  // One component alone is one block per MCU whatever its factors.
  if (count == 1) frame_[0].h = frame_[0].v = 1;
  frameRead_ = true;
  return true;
}

bool JpegDecoder::ReadScanHeader(ByteReader in) {
  const std::size_t count = in.U8();
  scan_.clear();
  std::array<bool, 4> present{};
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t id = in.U8();
    const std::uint8_t tables = in.U8();
    const auto found = std::find_if(frame_.begin(), frame_.end(), [&](const auto& c) { return c.id == id; });
    if (!in.Ok() || found == frame_.end() || (tables >> 4) > 3 || (tables & 15) > 3) {
      ReportError(kFileError);
      return false;
    }
    const auto index = static_cast<std::size_t>(found - frame_.begin());
    if (present[index]) {
      ReportError(kFileError);
      return false;
    }
    present[index] = true;
    scan_.push_back({.frameIndex = static_cast<std::int32_t>(index), .dcTable = tables >> 4, .acTable = tables & 15});
  }
  if (!in.Ok()) {
    ReportError(kFileError);
    return false;
  }
  // A first scan of some components only (a file of several scans) is not read.
  if (scan_.size() != frame_.size()) {
    ReportError(kUnsupported);
    return false;
  }
  return true;
}

bool JpegDecoder::ReadQuantTables(ByteReader in) {
  while (!in.AtEnd()) {
    const std::uint8_t head = in.U8();
    const std::size_t number = head & 15;
    const bool wide = (head >> 4) != 0;
    if (number > 3) {
      ReportError(kFileError);
      return false;
    }
    auto& table = quant_[number];
    for (std::uint16_t& entry : table) entry = wide ? in.U16Be() : in.U8();
    if (!in.Ok()) {
      ReportError(kFileError);
      return false;
    }
    quantDefined_[number] = true;
  }
  return true;
}

bool JpegDecoder::ReadHuffmanTables(ByteReader in) {
  while (!in.AtEnd()) {
    const std::uint8_t head = in.U8();
    const std::int32_t tableClass = head >> 4;
    const std::size_t number = head & 15;
    if (tableClass > 1 || number > 3) {
      ReportError(kFileError);
      return false;
    }
    HuffmanTable& table = (tableClass == 0 ? dc_ : ac_)[number];
    std::int32_t total = 0;
    table.counts[0] = 0;
    for (std::size_t l = 1; l <= 16; ++l) total += table.counts[l] = in.U8();
    if (total > 256) {
      ReportError(kFileError);
      return false;
    }
    in.Read(std::span(table.symbols).first(static_cast<std::size_t>(total)));
    if (!in.Ok()) {
      ReportError(kFileError);
      return false;
    }
    table.symbolCount = total;
    table.defined = true;
  }
  return true;
}

bool JpegDecoder::PrepareLayout() {
  maxH_ = maxV_ = 1;
  for (const FrameComponent& component : frame_) {
    maxH_ = std::max(maxH_, component.h);
    maxV_ = std::max(maxV_, component.v);
  }
  if (maxH_ > 2 || maxV_ > 2 || frame_[0].h != maxH_ || frame_[0].v != maxV_) {
    ReportError(kUnsupported);
    return false;
  }
  mcusAcross_ = (width_ + 8 * maxH_ - 1) / (8 * maxH_);
  mcusDown_ = (height_ + 8 * maxV_ - 1) / (8 * maxV_);
  mcuBlocks_.clear();
  for (std::size_t i = 0; i < scan_.size(); ++i) {
    const FrameComponent& component = frame_[static_cast<std::size_t>(scan_[i].frameIndex)];
    for (std::int32_t row = 0; row < component.v; ++row)
      for (std::int32_t column = 0; column < component.h; ++column)
        mcuBlocks_.push_back({static_cast<std::int32_t>(i), scan_[i].frameIndex, column, row});
  }
  for (const ScanComponent& component : scan_) {
    HuffmanTable& dc = dc_[static_cast<std::size_t>(component.dcTable)];
    HuffmanTable& ac = ac_[static_cast<std::size_t>(component.acTable)];
    const std::int32_t quant = frame_[static_cast<std::size_t>(component.frameIndex)].quantTable;
    if (!dc.defined || !ac.defined || !quantDefined_[static_cast<std::size_t>(quant)] || !dc.Build() || !ac.Build()) {
      ReportError(kFileError);
      return false;
    }
  }
  for (std::size_t number = 0; number < 4; ++number)
    if (quantDefined_[number]) JpegScaleQuantTable(quant_[number].data(), scaled_[number].data());
  for (std::size_t c = 0; c < frame_.size(); ++c) {
    planeWidth_[c] = frame_[c].h * mcusAcross_ * 8;
    const std::int64_t planeHeight = std::int64_t{frame_[c].v} * mcusDown_ * 8;
    if (!ResizeBlock(planes_[c], std::int64_t{planeWidth_[c]} * planeHeight)) return false;
  }
  return true;
}

bool JpegDecoder::DecodeBlock(BitReader& in, std::int32_t scanIndex, std::int16_t* block) {
  const ScanComponent& component = scan_[static_cast<std::size_t>(scanIndex)];
  const HuffmanTable& dc = dc_[static_cast<std::size_t>(component.dcTable)];
  const HuffmanTable& ac = ac_[static_cast<std::size_t>(component.acTable)];
  in.ClearMarkerMet();
  in.Ensure();
  const std::int32_t size = in.Decode(dc);
  std::int32_t diff = 0;
  if (size > 16) return false;
  if (size > 0) diff = Extend(in.Take(size), size);
  // A block whose DC code ran into a marker stays empty: level 128.
  if (in.MarkerMet()) return false;
  std::int16_t& predictor = predictor_[static_cast<std::size_t>(scanIndex)];
  predictor = W(predictor + diff);
  block[0] = predictor;
  bool hasAc = false;
  for (std::int32_t k = 1; k < 64;) {
    in.Ensure();
    const std::int32_t symbol = in.Decode(ac);
    const std::int32_t run = symbol >> 4;
    const std::int32_t bits = symbol & 15;
    if (bits > 0) {
      k += run;
      if (k > 63) return hasAc;
      block[kNatural[static_cast<std::size_t>(k)]] = W(Extend(in.Take(bits), bits));
      hasAc = true;
      ++k;
    } else if (run == 15) {
      k += 16;
    } else {
      return hasAc;
    }
  }
  return hasAc;
}

void JpegDecoder::DecodeScan() {
  BitReader in(data_, position_);
  ProgressReporter* progress = GetProgressReporter();
  const std::int64_t total = std::int64_t{mcusAcross_} * mcusDown_ * static_cast<std::int64_t>(mcuBlocks_.size());
  const auto reportTotal =
      static_cast<std::int32_t>(std::min<std::int64_t>(total, std::numeric_limits<std::int32_t>::max()));
  std::int64_t done = 0;
  std::int32_t inInterval = 0;
  alignas(16) std::array<std::int16_t, 64> block{};
  const V16 kZeroRow{};
  for (std::int32_t mcuRow = 0; mcuRow < mcusDown_; ++mcuRow) {
    for (std::int32_t mcuColumn = 0; mcuColumn < mcusAcross_; ++mcuColumn) {
      for (const BlockPlace& place : mcuBlocks_) {
        if (progress)
          progress->ReportProgress(
              static_cast<std::int32_t>(std::min<std::int64_t>(done, std::numeric_limits<std::int32_t>::max())),
              reportTotal);
        ++done;
        // Eight vector stores; a string store is slow to start for so few bytes.
        for (std::size_t row = 0; row < 64; row += 8) std::memcpy(block.data() + row, &kZeroRow, sizeof kZeroRow);
        const bool ac = DecodeBlock(in, place.scanIndex, block.data());
        const FrameComponent& component = frame_[static_cast<std::size_t>(place.plane)];
        const std::int32_t stride = planeWidth_[static_cast<std::size_t>(place.plane)];
        const std::int64_t x = (std::int64_t{component.h} * mcuColumn + place.column) * 8;
        const std::int64_t y = (std::int64_t{component.v} * mcuRow + place.row) * 8;
        InverseDct(scaled_[static_cast<std::size_t>(component.quantTable)].data(), block.data(),
                   planes_[static_cast<std::size_t>(place.plane)].data() + y * stride + x, stride, !ac);
      }
      // A marker between MCUs is acted on only when nothing but padding lies before it, or when the restart
      // interval is complete, whatever lies before it.
      ++inInterval;
      bool atMarker = false;
      if (restartInterval_ > 0 && inInterval == restartInterval_) {
        in.SeekMarker();
        atMarker = true;
      } else {
        atMarker = in.OnlyPaddingBeforeMarker();
      }
      if (!atMarker) continue;
      const std::optional<std::uint8_t> code = in.MarkerCode();
      if (!code) continue;  // the data ends: what follows reads as markers met
      if (*code == kEoi) return;
      in.Restart(in.Position() + 2);
      predictor_.fill(0);
      inInterval = 0;
    }
  }
}

bool JpegDecoder::ToRgb(Bitmap& bitmap) const {
  std::span<std::uint8_t> pixels = bitmap.Pixels();
  const std::int32_t width = width_;
  if (frame_.size() == 1) {
    for (std::int32_t y = 0; y < height_; ++y) {
      const std::uint8_t* __restrict luma = planes_[0].data() + std::int64_t{y} * planeWidth_[0];
      std::uint8_t* __restrict out = pixels.data() + bitmap.RowOffset(y);
      for (std::int32_t x = 0; x < width; ++x) out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = luma[x];
    }
    return true;
  }
  // Chroma is replicated: each sample covers hratio x vratio pixels. The chroma terms of a row are looked up
  // once, for every pixel they cover; the rest is the same few steps for each pixel, in 16 bits, which
  // cannot overflow: 64 x 255 + 14515 at most.
  const ColorTables& t = GetColorTables();
  const std::int32_t vRatio1 = frame_[0].v / frame_[1].v, vRatio2 = frame_[0].v / frame_[2].v;
  const std::int32_t hShift1 = frame_[0].h / frame_[1].h == 2 ? 1 : 0;
  const std::int32_t hShift2 = frame_[0].h / frame_[2].h == 2 ? 1 : 0;
  // Terms per chroma sample, then per pixel.
  std::vector<std::int16_t> sampleTerms;
  std::vector<std::int16_t> terms;
  std::vector<std::uint32_t> packed;
  if (!ResizeBlock(sampleTerms, 3 * std::int64_t{width}) || !ResizeBlock(terms, 3 * std::int64_t{width}) ||
      !ResizeBlock(packed, width))
    return false;
  std::int16_t* const pixelTerms[3] = {terms.data(), terms.data() + width, terms.data() + 2 * width};
  std::int16_t* const chromaTerms[3] = {sampleTerms.data(), sampleTerms.data() + width, sampleTerms.data() + 2 * width};
  const bool together = hShift1 == hShift2;
  std::int32_t cbRow = -1, crRow = -1;
  for (std::int32_t y = 0; y < height_; ++y) {
    if (y / vRatio1 != cbRow || y / vRatio2 != crRow) {
      cbRow = y / vRatio1;
      crRow = y / vRatio2;
      const std::uint8_t* cb = planes_[1].data() + std::int64_t{cbRow} * planeWidth_[1];
      const std::uint8_t* cr = planes_[2].data() + std::int64_t{crRow} * planeWidth_[2];
      if (together) {
        const std::int32_t samples = (width + hShift1) >> hShift1;
        for (std::int32_t i = 0; i < samples; ++i) {
          const std::uint8_t b = cb[i], r = cr[i];
          chromaTerms[0][i] = static_cast<std::int16_t>(t.blueFromCb[b]);
          chromaTerms[1][i] = static_cast<std::int16_t>(t.greenFromCb[b] + t.greenFromCr[r]);
          chromaTerms[2][i] = static_cast<std::int16_t>(t.redFromCr[r]);
        }
        for (std::int32_t k = 0; k < 3; ++k) {
          if (hShift1)
            DoubleRow(chromaTerms[k], pixelTerms[k], width);
          else
            std::memcpy(pixelTerms[k], chromaTerms[k], sizeof(std::int16_t) * static_cast<std::size_t>(width));
        }
      } else {
        for (std::int32_t x = 0; x < width; ++x) {
          const std::uint8_t b = cb[x >> hShift1], r = cr[x >> hShift2];
          pixelTerms[0][x] = static_cast<std::int16_t>(t.blueFromCb[b]);
          pixelTerms[1][x] = static_cast<std::int16_t>(t.greenFromCb[b] + t.greenFromCr[r]);
          pixelTerms[2][x] = static_cast<std::int16_t>(t.redFromCr[r]);
        }
      }
    }
    ConvertRow(planes_[0].data() + std::int64_t{y} * planeWidth_[0], pixelTerms[0], pixelTerms[1], pixelTerms[2],
               packed.data(), width);
    InterleaveRow(packed.data(), pixels.data() + bitmap.RowOffset(y), width);
  }
  return true;
}

bool JpegDecoder::Decode(Bitmap& bitmap) {
  // The first marker must be SOI.
  if (NextMarker() != kSoi) {
    ReportError(kFileError);
    return false;
  }
  if (!ReadMarkers() || !PrepareLayout()) return false;
  DecodeScan();
  bitmap.FreeBuffers();
  if (!bitmap.SetGeometry(width_, height_, PixelFormat::kBgr24) || !bitmap.AllocPixels()) return false;
  return ToRgb(bitmap);
}

}  // namespace

std::uint8_t JpegRangeLimit(std::int32_t x) { return RangeLimit(W(x)); }

void JpegScaleQuantTable(const std::uint16_t* zigzagTable, std::int16_t* scaledTable) {
  const std::array<std::int32_t, 64>& scales = GetIdctScales();
  for (std::size_t k = 0; k < 64; ++k) {
    const std::size_t i = kNatural[k];
    scaledTable[i] = W(static_cast<std::int32_t>(
        (std::uint32_t{zigzagTable[k]} * static_cast<std::uint32_t>(scales[i]) + 2048) >> 12));
  }
}

void JpegInverseDct(const std::int16_t* q, const std::int16_t* c, std::uint8_t* out, std::int32_t stride) {
  bool acZero = true;
  for (std::int32_t i = 1; i < 64 && acZero; ++i) acZero = c[i] == 0;
  InverseDct(q, c, out, stride, acZero);
}

bool DecodeJpegBytes(Bitmap& bitmap, std::span<const std::uint8_t> bytes) {
  JpegDecoder decoder(bytes);
  return decoder.Decode(bitmap);
}

bool ReadJpeg(Bitmap& bitmap, std::string_view name, std::int32_t frame) {
  if (frame != 0) {
    ReportError("Single frame format");
    return false;
  }
  const std::optional<WholeFile> file = ReadWholeFile(name);
  if (!file) return false;
  const ProgressStatus busy("Reading JPEG...");
  return DecodeJpegBytes(bitmap, file->Bytes());
}

}  // namespace vantora
