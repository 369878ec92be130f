/*
 * Plays and decodes generated VDO and WDO files and compares the pixels with the account
 * RunCodedWriter kept while encoding them. A test builds a file in memory, writes it to a
 * temporary directory and opens it with CreateAnimationForFile. DecodeFrame is checked against the
 * animation's own pixels, while Rewind and ShowFrame are checked against a fake window's picture.
 * Hand-coded records cover what the random ones do not: exact colours, refused drawing, damaged
 * headers and lengths that point outside the file. Status messages are taken after the calls that
 * may report, so one left over shows up in a later comparison with the empty string.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "graphics/animation.h"
#include "graphics/graphics_support.h"
#include "graphics/image_files.h"
#include "graphics/run_coded_writer.h"
#include "graphics/vdo.h"
#include "graphics/wdo.h"
#include "support/status_capture.h"
#include "support/temp_dir.h"

namespace vantora {
namespace {

using testing::PaintedPixel;
using testing::RunCodedWriter;
using testing::RunKind;

// Shifting by one moves red into place and drops green's lowest bit; the mask then clears the low
// five bits so that the original blue can be put back. 0xF81F becomes 0x7C1F.
std::uint16_t To555(std::uint16_t v) { return static_cast<std::uint16_t>(((v >> 1) & ~0x1F) | (v & 0x1F)); }

class RunCodedTest : public ::testing::Test {
 protected:
  // Returns the name to open, which is the host path behind a drive prefix, not the bare file
  // name.
  std::string Write(const std::string& name, const std::string& bytes) {
    dir.Write(name, bytes);
    return "Z:" + (dir.Path() / name).string();
  }
  std::string Write(const std::string& name, const RunCodedWriter& file) { return Write(name, file.Bytes()); }

  testing::StatusCapture status;
  testing::TempDir dir;
};

// Lists the pixels row by row, the same order as RunCodedWriter::Frame, so the two vectors compare
// directly. Going through PixelAddress keeps the result independent of how rows are laid out in
// memory.
std::vector<std::uint16_t> OwnPixels(const Bitmap& picture) {
  std::vector<std::uint16_t> out;
  for (std::int32_t y = 0; y < picture.Height(); ++y)
    for (std::int32_t x = 0; x < picture.Width(); ++x) {
      const std::uint8_t* p = picture.PixelAddress(x, y);
      out.push_back(picture.BytesPerPixel() == 1 ? *p : LoadWord(p));
    }
  return out;
}

// The extension selects the reader, so it must agree with the contents. Both WDO kinds share one,
// since the last header word tells RGB565 (0) from RGB555 (1).
std::string Extension(RunKind kind) { return kind == RunKind::kVdo ? ".vdo" : ".wdo"; }

struct DecodeCase {
  RunKind kind;
  std::int32_t version;
};

TEST_F(RunCodedTest, EveryFrameDecodesToWhatTheWriterEncodedForwardsAndBackwards) {
  const DecodeCase cases[] = {{RunKind::kVdo, 1},    {RunKind::kVdo, 3},    {RunKind::kWdo565, 1},
                              {RunKind::kWdo555, 2}, {RunKind::kWdo555, 4}, {RunKind::kWdo565, 3}};
  std::uint32_t seed = 1;
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << static_cast<int>(c.kind) << " version " << c.version);
    // Raising the seed here gives every case different contents, and also a new file name below.
    RunCodedWriter file(c.kind, 37, 23, c.version, seed++);
    // Rectangles inside, across every edge, and of pixel counts beyond one run.
    file.AddRandomRecord(2, 3, 20, 9);
    file.AddRandomRecord(0, 0, 37, 23);
    file.AddRandomRecord(-5, -4, 12, 10);
    // A run code counts at most 63 pixels, so a row of 140 needs several items, most of them
    // beyond the right edge of the picture.
    file.AddRandomRecord(30, 18, 140, 9);
    file.AddRandomRecord(-200, 5, 400, 3);
    file.AddRandomRecord(10, 10, 1, 1);
    const std::string name = Write("a" + std::to_string(seed) + Extension(c.kind), file);
    const Ref<AnimatedBitmap> animation = CreateAnimationForFile(name);
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->Format(), c.kind == RunKind::kVdo ? PixelFormat::kIndex8 : PixelFormat::kRgb555);
    // The order covers stepping on, skipping ahead (2 to 5), repeating a frame and going back.
    // Below version 3 a picture builds on the records before it, so going back from 5 to 3 is
    // right only if the later records leave no trace; from version 3 on each picture starts from
    // the key value.
    for (const std::int32_t frame : {0, 1, 2, 5, 3, 3, 0, 4, 2}) {
      SCOPED_TRACE(frame);
      ASSERT_TRUE(animation->DecodeFrame(frame));
      // The counter stands one past the frame just decoded.
      EXPECT_EQ(animation->CurrentFrame(), frame + 1);
      EXPECT_EQ(OwnPixels(*animation), file.Frame(static_cast<std::size_t>(frame)));
    }
    // Past the last record; running out while skipping to a frame is reported from version 3 on.
    EXPECT_FALSE(animation->DecodeFrame(6));
    // Six records make frames 0 to 5. For 6 the file ends at the wanted record itself, which is
    // silent; for 7 it already ends at a record to be skipped.
    EXPECT_EQ(status.TakeLast(), "");
    EXPECT_FALSE(animation->DecodeFrame(7));
    if (c.version >= 3) {
      EXPECT_EQ(status.TakeLast(), c.kind == RunKind::kVdo ? "Error: End of VDO file" : "Error: End of WDO file");
      if (c.kind == RunKind::kVdo) {
        // The file stores 253, 45, 93 for entry 255, so green shows that the entry was replaced.
        // It is the key index, which the writer's random values, taken modulo 255, never use.
        EXPECT_EQ((*animation->GetPalette())[255], (Rgb{0, 255, 0}));
      }
    }
    EXPECT_EQ(status.TakeLast(), "");

    // As a still picture.
    const Ref<Bitmap> still = OpenImageFile(name, 4);
    ASSERT_TRUE(still);
    EXPECT_EQ(OwnPixels(*still), file.Frame(4));
  }
}

// The window colour of a painted pixel.
Rgb WindowColour(const RunCodedWriter& file, RunKind kind, const PaintedPixel& p) {
  if (kind == RunKind::kVdo)
    return {file.PaletteComponent(p.value, 0), file.PaletteComponent(p.value, 1), file.PaletteComponent(p.value, 2)};
  const Rgb c = kind == RunKind::kWdo565 ? UnpackRgb565(p.value) : UnpackRgb555(p.value);
  // Fills and literals of one value differ in a 24-bit window: RGB565 0xFFFF gives 248, 252, 248
  // as a fill but 255, 255, 255 as a literal.
  if (p.fill) return c;
  // A literal's components are c x 8 + 7, green of RGB565 by its top five bits.
  const std::uint8_t green = kind == RunKind::kWdo565 ? static_cast<std::uint8_t>((p.value >> 6 & 0x1F) << 3) : c.green;
  return {static_cast<std::uint8_t>(c.red | 7), static_cast<std::uint8_t>(green | 7),
          static_cast<std::uint8_t>(c.blue | 7)};
}

std::vector<std::uint32_t> WindowPixels(const Bitmap& window) {
  std::vector<std::uint32_t> out;
  for (std::int32_t y = 0; y < window.Height(); ++y)
    for (std::int32_t x = 0; x < window.Width(); ++x) {
      const std::uint8_t* p = window.PixelAddress(x, y);
      switch (window.BytesPerPixel()) {
        case 1:
          out.push_back(*p);
          break;
        case 2:
          out.push_back(LoadWord(p));
          break;
        default:
          // Blue ends up in the lowest byte, the same packing that PutExpected uses for 24-bit
          // windows.
          out.push_back(p[0] | p[1] << 8 | p[2] << 16);
      }
    }
  return out;
}

// Overwrites one expected window pixel, moved by the animation's position. Nothing is clipped
// here, and the writer also lists painted pixels outside the picture, so callers must use records
// that lie wholly inside the window.
void PutExpected(std::vector<std::uint32_t>& window, std::int32_t windowWidth, PixelFormat format,
                 const RunCodedWriter& file, RunKind kind, const PaintedPixel& p, std::int32_t left, std::int32_t top) {
  const std::size_t at = static_cast<std::size_t>((p.y + top) * windowWidth + p.x + left);
  const Rgb c = WindowColour(file, kind, p);
  switch (format) {
    case PixelFormat::kIndex8:
      window[at] = p.value;
      break;
    case PixelFormat::kRgb555:
      // Word windows make no difference between fills and literals, because the extra low bits of
      // a literal have no place in five-bit components.
      window[at] = kind == RunKind::kVdo ? PackRgb555(c) : kind == RunKind::kWdo565 ? To555(p.value) : p.value;
      break;
    default:
      window[at] = c.blue | c.green << 8 | c.red << 16;
  }
}

struct PlayCase {
  RunKind kind;
  std::int32_t version;
  PixelFormat window;
};

TEST_F(RunCodedTest, PlayingDrawsEachRecordIntoTheWindowInItsOwnFormat) {
  const PlayCase cases[] = {
      {RunKind::kVdo, 1, PixelFormat::kIndex8},    {RunKind::kVdo, 1, PixelFormat::kRgb555},
      {RunKind::kVdo, 2, PixelFormat::kBgr24},     {RunKind::kVdo, 3, PixelFormat::kBgr24},
      {RunKind::kWdo565, 1, PixelFormat::kRgb555}, {RunKind::kWdo565, 1, PixelFormat::kBgr24},
      {RunKind::kWdo555, 1, PixelFormat::kRgb555}, {RunKind::kWdo555, 3, PixelFormat::kBgr24},
  };
  // At 5, 3 the 40 x 25 picture ends at 45, 28, inside the 48 x 30 window, so no record is refused
  // for its position.
  const std::int32_t left = 5, top = 3, windowWidth = 48, windowHeight = 30;
  std::uint32_t seed = 100;
  for (const PlayCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "kind " << static_cast<int>(c.kind) << " version " << c.version << " window "
                                      << FormatCode(c.window));
    RunCodedWriter file(c.kind, 40, 25, c.version, seed++);
    file.AddRandomRecord(0, 0, 40, 25);
    file.AddRandomRecord(3, 4, 20, 11);
    file.AddRandomRecord(30, 20, 10, 5);  // touches the right and bottom edges
    file.AddRandomRecord(7, 1, 13, 2);
    const std::string name = Write("p" + std::to_string(seed) + Extension(c.kind), file);

    testing::FakeWindow window(windowWidth, windowHeight, c.window);
    Bitmap& picture = window.Picture();
    // A varied background makes a pixel that was wrongly painted, or not restored, stand out,
    // which a plain one could hide.
    for (std::size_t i = 0; i < picture.Pixels().size(); ++i) picture.Pixels()[i] = static_cast<std::uint8_t>(i * 7);
    const std::vector<std::uint32_t> background = WindowPixels(picture);
    std::vector<std::uint32_t> expected = background;

    const Ref<AnimatedBitmap> animation = CreateAnimationForFile(name);
    ASSERT_TRUE(animation);
    animation->SetPosition(left, top);
    for (std::size_t n = 0; n < file.Records(); ++n) {
      SCOPED_TRACE(n);
      window.invalidated.clear();
      // Rewind shows the first record, and ShowFrame(-1) then shows the one that follows.
      ASSERT_TRUE(n == 0 ? animation->Rewind() : animation->ShowFrame(-1));
      EXPECT_TRUE(animation->RecordAvailable());
      // Version 3 puts the background back before each record.
      if (c.version == 3) expected = background;
      // Pixels the record skips are absent from this list, so they keep what expected already
      // holds: earlier records, or the background in version 3.
      for (const PaintedPixel& p : file.Painted(n))
        PutExpected(expected, windowWidth, c.window, file, c.kind, p, left, top);
      ASSERT_EQ(WindowPixels(picture), expected);
      ASSERT_FALSE(window.invalidated.empty());
      const PixelRect drawn = window.invalidated.back();
      const auto* record = dynamic_cast<const RunCodedAnimation*>(animation.Get());
      EXPECT_EQ(drawn,
                (PixelRect{static_cast<std::int32_t>(record->Record().x), static_cast<std::int32_t>(record->Record().y),
                           record->Record().width, record->Record().height}));
    }
    // The frame shown last is not read again.
    window.invalidated.clear();
    // Four records were played, so frame 3 is the one on show: the call succeeds without drawing
    // anything.
    EXPECT_TRUE(animation->ShowFrame(3));
    EXPECT_TRUE(window.invalidated.empty());
    // Back to a frame behind.
    EXPECT_TRUE(animation->ShowFrame(1));
    EXPECT_EQ(animation->CurrentFrame(), 2);
    // After frame 1 these two calls show frames 2 and 3. The next one finds no record and fails
    // without a message, in version 3 too, since nothing had to be skipped.
    EXPECT_TRUE(animation->ShowFrame(-1));
    EXPECT_TRUE(animation->ShowFrame(-1));
    EXPECT_FALSE(animation->ShowFrame(-1));
    EXPECT_FALSE(animation->RecordAvailable());
    EXPECT_EQ(status.TakeLast(), "");
  }
}

// A file with one record whose rows are given coded.
std::string OneRecord(RunKind kind, std::int32_t version, std::int32_t w, std::int32_t h, std::int32_t x,
                      std::int32_t y, std::int32_t rw, std::int32_t rh, const std::vector<std::uint8_t>& data) {
  // Raw records are not entered in the writer's account of frames and painted pixels, so tests
  // using this must state the expected pixels themselves. The seed has no effect, as nothing
  // random is drawn.
  RunCodedWriter file(kind, w, h, version, 0);
  file.AddRawRecord(x, y, rw, rh, static_cast<std::int32_t>(data.size()), data);
  return file.Bytes();
}

TEST_F(RunCodedTest, WdoColoursInEachWindowAndAnEightBitWindowRefused) {
  // One row: a fill of 2 pixels, then a literal of 1.
  struct Case {
    RunKind kind;
    std::uint16_t value;
    PixelFormat window;
    std::uint32_t fill, literal;
  };
  const Case cases[] = {
      {RunKind::kWdo565, 0xFFFF, PixelFormat::kRgb555, 0x7FFF, 0x7FFF},
      {RunKind::kWdo565, 0xFFFF, PixelFormat::kBgr24, 248 | 252 << 8 | 248 << 16, 0xFFFFFF},
      {RunKind::kWdo555, 0x7C00, PixelFormat::kRgb555, 0x7C00, 0x7C00},
      {RunKind::kWdo555, 0x7C00, PixelFormat::kBgr24, 248u << 16, 7 | 7 << 8 | 255 << 16},
  };
  for (const Case& c : cases) {
    const auto lo = static_cast<std::uint8_t>(c.value), hi = static_cast<std::uint8_t>(c.value >> 8);
    // The row starts with its byte count, 6, low byte first. Code 0x02 fills two pixels with the
    // word that follows, and 0x41 (0x40 plus a count of 1) takes one literal word.
    const std::string name = Write("c.wdo", OneRecord(c.kind, 1, 3, 1, 0, 0, 3, 1, {6, 0, 0x02, lo, hi, 0x41, lo, hi}));
    // The window is never passed to the animation, yet the animation draws into it, so it has to
    // exist before Rewind.
    testing::FakeWindow window(4, 1, c.window);
    const Ref<AnimatedBitmap> animation = CreateAnimationForFile(name);
    ASSERT_TRUE(animation && animation->Rewind());
    const std::vector<std::uint32_t> pixels = WindowPixels(window.Picture());
    EXPECT_EQ(pixels[0], c.fill);
    EXPECT_EQ(pixels[1], c.fill);
    EXPECT_EQ(pixels[2], c.literal);
    // The record is three pixels wide, so the fourth window pixel must stay as it was.
    EXPECT_EQ(pixels[3], 0u);
  }
  const std::string name = Write("e.wdo", OneRecord(RunKind::kWdo555, 1, 3, 1, 0, 0, 3, 1, {3, 0, 0x03, 0xFF, 0x7F}));
  testing::FakeWindow window(4, 1, PixelFormat::kIndex8);
  const Ref<AnimatedBitmap> animation = CreateAnimationForFile(name);
  ASSERT_TRUE(animation && animation->Rewind());
  EXPECT_EQ(status.TakeLast(), "Error: WDO playback requires a 16 or 24 bit color graphics window");
  EXPECT_EQ(WindowPixels(window.Picture()), (std::vector<std::uint32_t>{0, 0, 0, 0}));
  // The area is still reported once although no pixel changed.
  EXPECT_EQ(window.invalidated.size(), 1u);
}

TEST_F(RunCodedTest, ARecordMustLieInsideTheWindow) {
  struct Case {
    RunKind kind;
    std::int32_t x, y;
    bool drawn;
  };
  // The window is 8 x 6, the record 4 x 2.
  const Case cases[] = {{RunKind::kVdo, 4, 4, true},     {RunKind::kVdo, -1, 0, false},
                        {RunKind::kVdo, 5, 0, false},    {RunKind::kVdo, 0, 5, false},
                        {RunKind::kWdo555, 4, 4, true},  {RunKind::kWdo555, 0, 5, false},
                        {RunKind::kWdo555, 0, -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
    const bool words = c.kind != RunKind::kVdo;
    const std::vector<std::uint8_t> row =
        words ? std::vector<std::uint8_t>{3, 0, 0x04, 0x1F, 0x00} : std::vector<std::uint8_t>{2, 0, 0x04, 9};
    std::vector<std::uint8_t> data = row;
    data.insert(data.end(), row.begin(), row.end());
    const std::string name = Write(words ? "w.wdo" : "v.vdo", OneRecord(c.kind, 1, 4, 2, 0, 0, 4, 2, data));
    testing::FakeWindow window(8, 6, words ? PixelFormat::kRgb555 : PixelFormat::kIndex8);
    const Ref<AnimatedBitmap> animation = CreateAnimationForFile(name);
    ASSERT_TRUE(animation);
    animation->SetPosition(c.x, c.y);
    // Showing still succeeds; only the drawing is refused.
    EXPECT_TRUE(animation->Rewind());
    EXPECT_EQ(status.TakeLast(), c.drawn ? ""
                                 : words ? "Error: WDO can not clip border"
                                         : "Error: VDO must be positioned inside window");
    const std::vector<std::uint32_t> pixels = WindowPixels(window.Picture());
    // Pixel 7, 5 is the window's last one and also the last of a record placed at 4, 4, the
    // furthest position that fits: 4 + 4 = 8 and 4 + 2 = 6.
    EXPECT_EQ(pixels[static_cast<std::size_t>(5 * 8 + 7)], c.drawn ? (words ? 0x1Fu : 9u) : 0u);
  }
}

TEST_F(RunCodedTest, DamagedFilesGiveTheFormatsMessage) {
  const std::string vdo = RunCodedWriter(RunKind::kVdo, 4, 4, 1, 0).Bytes();
  const std::string wdo = RunCodedWriter(RunKind::kWdo555, 4, 4, 1, 0).Bytes();
  std::string nonZero = vdo;
  // Byte 7 ends the magic and must be 0. Version, width and height follow as 16-bit words from
  // byte 8, so bytes 11 and 13 are the high bytes of width and height, and setting their top bit
  // makes them negative.
  nonZero[7] = 1;
  std::string negative = vdo;
  negative[11] = static_cast<char>(0x80);
  std::string wdoNegative = wdo;
  wdoNegative[13] = static_cast<char>(0xFF);
  struct Case {
    std::string bytes;
    const char* extension;
    const char* message;
  };
  // A WDO header takes 16 bytes, so 15 are one too few. A VDO file adds 768 bytes of palette and
  // needs 784 before its first record. Swapping the extensions makes each reader meet the other's
  // magic.
  const Case cases[] = {
      {nonZero, ".vdo", "VDO file format error"},
      {vdo.substr(0, 10), ".vdo", "VDO file format error"},
      {vdo.substr(0, 500), ".vdo", "VDO file format error"},  // the palette cut short
      {negative, ".vdo", "VDO file format error"},
      {wdo, ".vdo", "VDO file format error"},
      {vdo, ".wdo", "WDO file format error"},
      {wdo.substr(0, 15), ".wdo", "WDO file format error"},
      {wdoNegative, ".wdo", "WDO file format error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_FALSE(CreateAnimationForFile(Write(std::string("d") + c.extension, c.bytes)));
    EXPECT_EQ(status.TakeLast(), std::string("Error: ") + c.message);
  }
  // A file without records opens, and has no frame 0.
  const Ref<AnimatedBitmap> empty = CreateAnimationForFile(Write("e.vdo", vdo));
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->DecodeFrame(0));
  EXPECT_EQ(status.TakeLast(), "");
}

TEST_F(RunCodedTest, CraftedRecordsEndTheFileAndRunsStayInsideThePicture) {
  // One fill of 63 pixels with value 7, far longer than the picture's row of 4.
  const std::vector<std::uint8_t> fill = {2, 0, 0x3F, 7};
  struct Case {
    const char* what;
    std::int32_t x, y, w, h, length;
    std::vector<std::uint8_t> data;
    bool decodes;
  };
  // A record whose length is negative or reaches beyond the file counts as the end of the file,
  // with no message. Bad positions, row counts or cut items still decode, limited to the data and
  // picture there are; 32767 + 63 also exceeds 16 bits.
  const Case cases[] = {
      {"a length that goes back", 0, 0, 4, 1, -16, {}, false},
      {"a length that goes far back", 0, 0, 4, 1, -100000, {}, false},
      {"a length beyond the data", 0, 0, 4, 1, 100, fill, false},
      {"a run far right", 32767, 0, 4, 1, 4, fill, true},
      {"a run far left", -32768, 0, 4, 1, 4, fill, true},
      {"a row far below", 0, 32767, 4, 1, 4, fill, true},
      {"more rows than data", 0, 0, 4, 32767, 4, fill, true},
      {"a literal cut by the data", 0, 3, 4, 1, 3, {60, 0, 0x7F}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunCodedWriter file(RunKind::kVdo, 4, 4, 1, 0);
    file.AddRawRecord(c.x, c.y, c.w, c.h, c.length, c.data);
    const Ref<AnimatedBitmap> animation = CreateAnimationForFile(Write("r.vdo", file));
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->DecodeFrame(0), c.decodes);
    if (!c.decodes) continue;
    const std::vector<std::uint16_t> pixels = OwnPixels(*animation);
    const std::int32_t painted = static_cast<std::int32_t>(std::count(pixels.begin(), pixels.end(), 7));
    // Only the records at 0, 0 touch the picture. Exactly 4 shows that the 63-pixel run was cut at
    // the row's end and did not flow into the rows below.
    EXPECT_EQ(painted, c.x == 0 && c.y == 0 ? 4 : 0);
    EXPECT_FALSE(animation->DecodeFrame(1));
  }
  EXPECT_EQ(status.TakeLast(), "");
}

TEST_F(RunCodedTest, ANegativeFrameIsReportedAndStopsStrictScripts) {
  RunCodedWriter vdo(RunKind::kVdo, 4, 4, 1, 0);
  vdo.AddRandomRecord(0, 0, 4, 4);
  const Ref<AnimatedBitmap> a = CreateAnimationForFile(Write("n.vdo", vdo));
  ASSERT_TRUE(a);
  // Outside lenient mode a negative frame fails with a message, in contrast to the silent end of
  // the file.
  EXPECT_FALSE(a->DecodeFrame(-1));
  EXPECT_EQ(status.TakeLast(), "Error: End of file");
  RunCodedWriter wdo(RunKind::kWdo555, 4, 4, 3, 0);
  wdo.AddRandomRecord(0, 0, 4, 4);
  const Ref<AnimatedBitmap> b = CreateAnimationForFile(Write("n.wdo", wdo));
  ASSERT_TRUE(b);
  {
    // Lenient scripts go on with the first record.
    const LenientMode lenient;
    EXPECT_TRUE(b->DecodeFrame(-1));
    EXPECT_EQ(OwnPixels(*b), wdo.Frame(0));
    // The message is logged even though the call succeeded.
    EXPECT_NE(GetStatusLog().LastMessage().find("End of WDO file"), std::string::npos);
  }
  Bitmap frame;
  // Writing an empty file serves to obtain a path in the temporary directory. Only the result of
  // the call is checked, not what was saved.
  EXPECT_TRUE(b->SaveFrame(Write("s.wdo", ""), frame, nullptr, kSaveModeSimple));
}

}  // namespace
}  // namespace vantora
