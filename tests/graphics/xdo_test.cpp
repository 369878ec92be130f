// XDO files made by the test, which keeps the picture each one must draw (-1 where the window shows through):
// drawn into an 8-bit window whole and clipped on every side, played as frames, preloaded by name, and cut.
#include "graphics/xdo.h"

#include <gtest/gtest.h>

#include "core/file_access.h"
#include "core/status_log.h"
#include "graphics/graphics_support.h"
#include "support/status_capture.h"
#include "support/temp_dir.h"

namespace vantora {
namespace {

using Expected = std::vector<std::int32_t>;  // width x height, -1 transparent

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v);
  Put16(out, v >> 16);
}
void Packed(std::vector<std::uint8_t>& out, std::uint32_t v) {
  if (v < 64) {
    out.push_back(static_cast<std::uint8_t>(v));
  } else if (v < 16384) {
    out.push_back(static_cast<std::uint8_t>(0x80 | v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
  } else {
    out.push_back(0x40);
    Put16(out, v);
  }
}
void PutRecord(std::vector<std::uint8_t>& out, std::uint8_t tag, const std::vector<std::uint8_t>& body) {
  out.push_back(tag);
  Put32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
}

// Builds the dictionaries and pictures and keeps the pixels each row entry draws.
struct XdoBuilder {
  std::int32_t width;
  std::int32_t height;
  std::vector<std::uint8_t> spans;
  std::vector<Expected> spanPixels;
  std::vector<std::uint8_t> rows;
  std::vector<Expected> rowPixels;
  std::vector<std::uint8_t> pictures;
  std::vector<Expected> expected;

  // A span of run codes; its pixels as the codes give them.
  std::uint32_t Span(const std::vector<std::uint8_t>& codes) {
    Expected pixels;
    for (std::size_t i = 0; i < codes.size();) {
      const std::uint8_t code = codes[i++];
      const std::int32_t k = code & 63;
      // A crafted span may end inside its last code: only the bytes it has count.
      if (code >> 6 == 0 && i < codes.size()) pixels.insert(pixels.end(), static_cast<std::size_t>(k), codes[i++]);
      if (code >> 6 == 1)
        for (std::int32_t j = 0; j < k && i < codes.size(); ++j) pixels.push_back(codes[i++]);
      if (code >> 6 == 2) pixels.insert(pixels.end(), static_cast<std::size_t>(k), -1);
    }
    Packed(spans, static_cast<std::uint32_t>(pixels.size()));
    Packed(spans, static_cast<std::uint32_t>(codes.size()));
    spans.insert(spans.end(), codes.begin(), codes.end());
    spanPixels.push_back(pixels);
    return static_cast<std::uint32_t>(spanPixels.size() - 1);
  }
  struct Op {
    char kind;  // 'p' pixel, 's' skip, 'f' fill, 'S' span
    std::uint32_t count;
    std::uint8_t index;
  };
  // A row of operations, written in each operand width in turn; padded with skips to the width.
  std::uint32_t Row(const std::vector<Op>& ops) {
    std::vector<std::uint8_t> bytes;
    Expected pixels;
    std::uint8_t previous = 0;
    std::int32_t n = 0;
    for (const Op& op : ops) {
      const std::int32_t wide = n++ % 3;  // 0: 32-bit, 1: 16-bit, 2: 8-bit
      auto operand = [&](std::uint32_t v) {
        if (wide == 0) Put32(bytes, v);
        if (wide == 1) Put16(bytes, v);
        if (wide == 2) bytes.push_back(static_cast<std::uint8_t>(v));
      };
      std::uint8_t kind = 0;
      switch (op.kind) {
        case 'p':
          kind = 0x2;
          bytes.push_back(static_cast<std::uint8_t>(kind << 4 | previous));
          bytes.push_back(op.index);
          pixels.push_back(op.index);
          break;
        case 's':
          kind = static_cast<std::uint8_t>(0x4 + wide);
          bytes.push_back(static_cast<std::uint8_t>(kind << 4 | previous));
          operand(op.count);
          pixels.insert(pixels.end(), op.count, -1);
          break;
        case 'f':
          kind = static_cast<std::uint8_t>(0x8 + wide);
          bytes.push_back(static_cast<std::uint8_t>(kind << 4 | previous));
          operand(op.count);
          bytes.push_back(op.index);
          pixels.insert(pixels.end(), op.count, op.index);
          break;
        case 'S':
          kind = static_cast<std::uint8_t>(0xC + wide);
          bytes.push_back(static_cast<std::uint8_t>(kind << 4 | previous));
          operand(op.count);
          pixels.insert(pixels.end(), spanPixels[op.count].begin(), spanPixels[op.count].end());
          break;
      }
      previous = kind;
    }
    pixels.resize(static_cast<std::size_t>(width), -1);
    Packed(rows, static_cast<std::uint32_t>(bytes.size()));
    rows.insert(rows.end(), bytes.begin(), bytes.end());
    rowPixels.push_back(pixels);
    return static_cast<std::uint32_t>(rowPixels.size() - 1);
  }
  void Picture(const std::vector<std::uint32_t>& rowNumbers, const std::string& name = "") {
    if (!name.empty()) PutRecord(pictures, 7, {name.begin(), name.end()});
    std::vector<std::uint8_t> body;
    Expected pixels;
    for (const std::uint32_t r : rowNumbers) {
      Packed(body, r);
      pixels.insert(pixels.end(), rowPixels[r].begin(), rowPixels[r].end());
    }
    PutRecord(pictures, 6, body);
    expected.push_back(pixels);
  }
  std::vector<std::uint8_t> Bytes() const {
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> header(18, 0);
    header[8] = static_cast<std::uint8_t>(width), header[9] = static_cast<std::uint8_t>(width >> 8);
    header[12] = static_cast<std::uint8_t>(height), header[16] = 1;
    PutRecord(out, 2, header);
    std::vector<std::uint8_t> palette;
    for (std::int32_t i = 0; i < 256; ++i)
      palette.insert(palette.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i / 2), 7});
    PutRecord(out, 3, palette);
    PutRecord(out, 4, spans);
    PutRecord(out, 5, rows);
    out.insert(out.end(), pictures.begin(), pictures.end());
    PutRecord(out, 0, {});
    return out;
  }
};

// A 120 x 6 file of three pictures whose rows use every operation.
XdoBuilder ThreeRows() {
  XdoBuilder b{120, 6, {}, {}, {}, {}, {}, {}};
  const std::uint32_t s0 = b.Span({0x05, 9, 0x43, 1, 2, 3, 0x82, 0xC0, 0x04, 4});
  const std::uint32_t s1 = b.Span({0x7F & 0x48, 10, 11, 12, 13, 14, 15, 16, 17});
  b.Row({{'f', 64, 5}, {'s', 6, 0}, {'p', 0, 77}, {'S', s0, 0}, {'f', 30, 6}});
  b.Row({{'s', 10, 0}, {'f', 20, 8}, {'S', s1, 0}, {'s', 33, 0}, {'S', s0, 0}, {'p', 0, 3}, {'f', 200, 9}});
  b.Row({{'S', s1, 0}, {'S', s1, 0}, {'S', s0, 0}, {'f', 40, 12}, {'S', s1, 0}, {'S', s0, 0}});
  b.Picture({0, 1, 2, 0, 1, 2});
  b.Picture({2, 2, 1, 1, 0, 0}, "second");
  b.Picture({1, 0, 1, 0, 1, 0}, "third");
  return b;
}

constexpr std::uint8_t kGround = 250;

class XdoTest : public ::testing::Test {
 protected:
  // The window (ground kGround) after the picture is drawn at (x, y) from picture column srcX, srcY.
  void ExpectDrawn(const Expected& picture, std::int32_t pw, std::int32_t ph, std::int32_t srcX, std::int32_t srcY,
                   std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, const std::string& what) {
    Bitmap& pixels = window.Picture();
    std::int32_t wrong = 0;
    for (std::int32_t wy = 0; wy < pixels.Height(); ++wy)
      for (std::int32_t wx = 0; wx < pixels.Width(); ++wx) {
        const std::int32_t px = wx - x + srcX, py = wy - y + srcY;
        std::int32_t v = -1;
        if (wx >= x && wx < x + w && wy >= y && wy < y + h && px >= 0 && px < pw && py >= 0 && py < ph)
          v = picture[static_cast<std::size_t>(py * pw + px)];
        wrong += *pixels.PixelAddress(wx, wy) == (v < 0 ? kGround : v) ? 0 : 1;
      }
    EXPECT_EQ(wrong, 0) << what;
  }
  void Clear() {
    const std::span<std::uint8_t> p = window.Picture().Pixels();
    std::fill(p.begin(), p.end(), kGround);
  }

  testing::StatusCapture status;
  testing::FakeWindow window{200, 20, PixelFormat::kIndex8};
};

TEST_F(XdoTest, PicturesDrawAsTheirRowsSayClippedOnEverySide) {
  const XdoBuilder b = ThreeRows();
  const Ref<XdoAnimation> xdo(new XdoAnimation);
  ASSERT_TRUE(xdo->OpenBytes(b.Bytes(), "rows.xdo"));
  EXPECT_EQ(xdo->Width(), 120);
  EXPECT_FALSE(xdo->HasPixels());
  for (std::int32_t f = 0; f < 3; ++f) {
    ASSERT_TRUE(xdo->DecodeFrame(f));
    const Expected& picture = b.expected[static_cast<std::size_t>(f)];
    Clear();
    window.Picture().DrawBitmap(*xdo, 30, 4);
    ExpectDrawn(picture, 120, 6, 0, 0, 30, 4, 120, 6, "whole " + std::to_string(f));
    // Left clips that move right and back give what a fresh drawing gives.
    for (const std::int32_t skip : {50, 10, 80, 3, 119}) {
      Clear();
      window.Picture().DrawBitmap(*xdo, -skip, 2);
      ExpectDrawn(picture, 120, 6, skip, 0, 0, 2, 120 - skip, 6, "left " + std::to_string(skip));
    }
    Clear();
    ASSERT_TRUE(xdo->DrawIntoWindow(7, 1, 100, 15, 20, 9));  // cut by the window at the bottom too
    ExpectDrawn(picture, 120, 6, 7, 1, 100, 15, 20, 5, "rectangle");
    Clear();
    window.Picture().DrawBitmap(*xdo, 150, -3);
    ExpectDrawn(picture, 120, 6, 0, 3, 150, 0, 50, 3, "right and top");
  }
  EXPECT_EQ(status.TakeLast(), "");
  // A picture of no pixels refuses the operations that need them.
  EXPECT_FALSE(xdo->Flip(kFlipX));
  EXPECT_FALSE(xdo->GetPixelRgb(0, 0));
}

TEST_F(XdoTest, FramesPlayInOrderAndRunOut) {
  const XdoBuilder b = ThreeRows();
  const Ref<XdoAnimation> xdo(new XdoAnimation);
  ASSERT_TRUE(xdo->OpenBytes(b.Bytes(), "play.xdo"));
  xdo->SetPosition(10, 3);
  Clear();
  window.invalidated.clear();
  ASSERT_TRUE(xdo->Rewind());
  ExpectDrawn(b.expected[0], 120, 6, 0, 0, 10, 3, 120, 6, "frame 0");
  ASSERT_FALSE(window.invalidated.empty());
  EXPECT_EQ(window.invalidated.back(), (PixelRect{10, 3, 120, 6}));
  // Over a name record, exactly picture 2; what frame 0 covered is put back first.
  ASSERT_TRUE(xdo->ShowFrame(2));
  EXPECT_EQ(xdo->PictureName(), "third");
  ExpectDrawn(b.expected[2], 120, 6, 0, 0, 10, 3, 120, 6, "frame 2");
  EXPECT_TRUE(xdo->ShowFrame(2));
  EXPECT_FALSE(xdo->ShowFrame(-1));

  EXPECT_FALSE(xdo->DecodeFrame(4));
  EXPECT_EQ(status.TakeLast(), "Error: End of XDO file");
  EXPECT_TRUE(xdo->DecodeFrame(3));
  EXPECT_FALSE(xdo->Display());
  EXPECT_EQ(status.TakeLast(), "Error: End of XDO file");

  testing::FakeWindow deep(50, 50, PixelFormat::kBgr24);
  EXPECT_FALSE(xdo->DecodeFrame(0));
  EXPECT_EQ(status.TakeLast(), "Error: XDO requires 256 color graphics window");
}

TEST_F(XdoTest, RemappedColoursAreTranslatedOnce) {
  const XdoBuilder b = ThreeRows();
  const Ref<XdoAnimation> xdo(new XdoAnimation);
  ASSERT_TRUE(xdo->OpenBytes(b.Bytes(), "remap.xdo"));
  RemapTable table{};
  for (std::size_t i = 0; i < 256; ++i) table[i] = static_cast<std::uint8_t>(i + 1);
  xdo->SetRemapTable(table);
  xdo->SetRemapping(true);
  Expected shifted = b.expected[0];
  for (std::int32_t& v : shifted)
    if (v >= 0) v = (v + 1) & 255;
  for (std::int32_t time = 0; time < 3; ++time) {
    ASSERT_TRUE(xdo->DecodeFrame(time == 1 ? 1 : 0));
    ASSERT_TRUE(xdo->DecodeFrame(0));
    Clear();
    window.Picture().DrawBitmap(*xdo, 0, 0);
    ExpectDrawn(shifted, 120, 6, 0, 0, 0, 0, 120, 6, "time " + std::to_string(time));
  }
}

TEST_F(XdoTest, PreloadedPicturesOutliveTheFile) {
  const XdoBuilder b = ThreeRows();
  testing::TempDir dir;
  const std::string path = (dir.Path() / "set.xdo").string();
  const std::vector<std::uint8_t> bytes = b.Bytes();
  ASSERT_TRUE(WriteWholeFile("Z:" + path, bytes, true));
  std::vector<Ref<Bitmap>> pictures;
  ASSERT_TRUE(PreloadXdoFile("Z:" + path, pictures));
  ASSERT_EQ(pictures.size(), 3u);
  EXPECT_EQ(pictures[1]->GetName().View(), "second");
  EXPECT_EQ(pictures[2]->GetName().View(), "third");
  for (std::size_t i = 0; i < 3; ++i) {
    Clear();
    window.Picture().DrawBitmap(*pictures[i], 5, 5);
    ExpectDrawn(b.expected[i], 120, 6, 0, 0, 5, 5, 120, 6, "preloaded " + std::to_string(i));
  }
}

TEST_F(XdoTest, CraftedFilesStayInsideTheirBlocks) {
  const LenientMode lenient;
  XdoBuilder b{40, 3, {}, {}, {}, {}, {}, {}};
  b.Span({0x3F, 0xFF, 0x02, 1, 2});  // a literal of 63 with 3 bytes left
  std::vector<std::uint8_t> bytes = b.Bytes();
  // A row dictionary whose entry claims more bytes than the block has, a fill of 2^32 - 1 pixels, a span number
  // beyond the dictionary and a picture that names rows that do not exist.
  std::vector<std::uint8_t> rows = {0x3F, 0x80, 0xFF, 0xFF, 0xFF, 0xFF, 7, 0xE0, 99, 0xE0, 0, 0xA0};
  std::vector<std::uint8_t> file;
  PutRecord(file, 2, {0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0, 3, 0, 0, 0, 1, 0});
  PutRecord(file, 4, b.spans);
  PutRecord(file, 5, rows);
  PutRecord(file, 6, {0, 0x41, 0xFF, 0x7F, 0x85});
  file.push_back(6);
  Put32(file, 0xFFFFFFF0u);  // a record beyond the data
  const Ref<XdoAnimation> xdo(new XdoAnimation);
  ASSERT_TRUE(xdo->OpenBytes(file, "crafted.xdo"));
  ASSERT_TRUE(xdo->DecodeFrame(0));
  Clear();
  window.Picture().DrawBitmap(*xdo, 190, 0);
  window.Picture().DrawBitmap(*xdo, -5, 18);
  EXPECT_EQ(*window.Picture().PixelAddress(195, 0), 7);
  // The record beyond the data ends the file: just past the last picture there is none to draw.
  EXPECT_TRUE(xdo->DecodeFrame(1));
  EXPECT_FALSE(xdo->RecordAvailable());
  EXPECT_FALSE(xdo->DecodeFrame(2));
  // Every cut of a valid file opens or fails, and draws what it has.
  for (std::size_t cut = 0; cut < bytes.size(); cut += 7) {
    const Ref<XdoAnimation> part(new XdoAnimation);
    if (part->OpenBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)),
                        "cut.xdo") &&
        part->DecodeFrame(0))
      window.Picture().DrawBitmap(*part, 0, 0);
  }
}

}  // namespace
}  // namespace vantora
