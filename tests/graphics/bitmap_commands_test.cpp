// The bitmap and palette commands on a real graphics window off-screen: what they assign, draw and report, and
// what they leave alone when their arguments are wrong.
#include "graphics/bitmap_commands.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "graphics/bmp.h"
#include "graphics/graphics_window.h"
#include "graphics/palette_commands.h"
#include "graphics/presentation_windows.h"
#include "graphics_support.h"
#include "platform/window_system.h"
#include "script/objects/arrays.h"
#include "script/runtime/language.h"
#include "script/runtime/script.h"
#include "script/runtime/symbol_table.h"
#include "support/status_capture.h"
#include "support/temp_dir.h"

namespace vantora {
namespace {

using testing::Fill;
using testing::MakeBitmap;

// Pure channels, so that red and blue read back swapped if the order of the bytes is mixed up.
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
// Three different channel values; cut to five bits each they become 8, 16 and 24, which the
// optimiser test expects in the installed palette.
constexpr Rgb kGrey{10, 20, 30};

// The arguments of one command, sorted by kind. Only the order within a list reaches the handler;
// the order between lists is not kept.
struct Args {
  std::vector<float> numbers;
  std::vector<std::string> strings;
  std::vector<Ref<Object>> objects;
  std::vector<std::string> variables;
};

// Calls the command handlers directly with a frame filled by hand, so no script text is parsed.
// Each test opens its own window, and results are read back from the script's variables, the
// window's pixels and the captured status messages.
class BitmapCommands : public ::testing::Test {
 protected:
  // The script is made while no window is open, so it starts without a palette client; the
  // composing test depends on that.
  BitmapCommands()
      : platform_("QT_QPA_PLATFORM", "offscreen"), script_(new Script(std::make_shared<LanguageTables>())) {}
  ~BitmapCommands() override {
    // The script goes first: its variables may hold the window itself, and its palette client
    // belongs to the window's palette.
    script_.Reset();
    ClosePresentationWindow();
    host::ShutdownWindowSystem();
  }

  // Opens a 16 x 8 window filled with kGrey. Mode 3 gives 24-bit pixels and mode 1 gives a window
  // whose palette has slots. The reference stays good until the window is closed.
  GraphicsWindow& Open(std::int32_t mode) {
    EXPECT_NE(OpenPresentationWindow("Test", 16, 8, mode, false, false), 0);
    GraphicsWindow& window = *GetCurrentGraphicsWindow();
    // A width and height of 0 mean the whole window, so any pixel a command leaves alone reads
    // kGrey.
    FillRectRgb(window, 0, 0, 0, 0, kGrey);
    return window;
  }

  // Fills a fresh frame and calls the handler on it. Lists left out of args stay empty, which is
  // how the tests express a missing transition name or background.
  void Run(void (*handler)(Script&), const Args& args) {
    ArgumentFrame& frame = script_->FreshFrame();
    frame.Reset();
    frame.MarkRareLists();
    frame.numbers = args.numbers;
    for (const std::string& s : args.strings) frame.strings.emplace_back(s);
    frame.objects = args.objects;
    // Variables travel as symbols, not as text. Adding a name that is already in the table must
    // answer the same symbol, since Held looks results up by adding the name again.
    for (const std::string& v : args.variables) frame.variables.push_back(script_->Table().AddSymbol(v));
    handler(*script_);
  }

  // The object a variable holds, or null.
  Object* Held(const std::string& name) {
    const SymbolTable::Entry* entry = script_->Table().Resolve(script_->Table().AddSymbol(name));
    return entry && entry->kind == SymbolKind::kObject ? entry->object.Get() : nullptr;
  }
  // Null also when the variable holds an object of another class. The pointer is borrowed from the
  // variable, so a command that assigns the variable anew may end the object's life.
  Bitmap* HeldBitmap(const std::string& name) { return dynamic_cast<Bitmap*>(Held(name)); }

  // TakeLast hands out the last message and clears it, so an expected "" after an earlier error
  // means that nothing new was reported.
  testing::StatusCapture status_;
  // Declared ahead of script_, so the platform is chosen before the script is made and long before
  // a window opens.
  vantora::testing::ScopedEnv platform_;
  Ref<Script> script_;
};

TEST_F(BitmapCommands, CaptureTakesTheWindowOrAnAreaInTheFormatAsked) {
  GraphicsWindow& window = Open(3);
  // One blue pixel in the bottom right corner shows whether a capture is shifted or turned upside
  // down.
  FillRectRgb(window, 15, 7, 1, 1, kBlue);

  // The numbers are x, y, width, height and mode. Width and height 0 take the whole window, and
  // mode 0 gives this window's own 24-bit format.
  Run(CmdCaptureBitmap, {.numbers = {0, 0, 0, 0, 0}, .variables = {"whole"}});
  const Bitmap* whole = HeldBitmap("whole");
  ASSERT_NE(whole, nullptr);
  EXPECT_EQ(whole->Width(), 16);
  EXPECT_EQ(whole->Height(), 8);
  EXPECT_EQ(whole->Format(), PixelFormat::kBgr24);
  // A captured 24-bit picture carries a palette too, although its pixels do not need one.
  EXPECT_TRUE(whole->HasPalette());
  EXPECT_EQ(whole->GetPixelRgb(15, 7), kBlue);
  EXPECT_EQ(whole->GetPixelRgb(3, 3), kGrey);

  // The area starts at (14, 6) and runs two columns and two rows past the window, yet the picture
  // keeps the size asked for. Window pixel (15, 7) lands at (15 - 14, 7 - 6) = (1, 1).
  Run(CmdCaptureBitmap, {.numbers = {14, 6, 4, 4, 2}, .variables = {"area"}});
  const Bitmap* area = HeldBitmap("area");
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->Format(), PixelFormat::kRgb555);
  EXPECT_EQ(area->Width(), 4);
  // Mode 2 stores five bits per channel: 255 becomes 31, which reads back as 31 * 8 = 248.
  EXPECT_EQ(area->GetPixelRgb(1, 1), (Rgb{0, 0, 248}));
  EXPECT_EQ(status_.reports(), 0u);

  // Modes beyond the formats, negative and oversized sizes leave the variable as it was.
  const struct {
    // A bad mode is reported, while a bad size is refused without a message; 70000 lies above the
    // largest side a bitmap accepts, 32767.
    std::vector<float> numbers;
    const char* message;
  } refused[] = {{{0, 0, 0, 0, 5}, "Error: Color format not acceptable"},
                 {{0, 0, 0, 0, -1}, "Error: Color format not acceptable"},
                 {{0, 0, -4, 4, 0}, ""},
                 {{0, 0, 4, 70000, 0}, ""}};
  for (const auto& c : refused) {
    Run(CmdCaptureBitmap, {.numbers = c.numbers, .variables = {"whole"}});
    EXPECT_EQ(status_.TakeLast(), c.message);
    // Compared by address: the variable must still hold the very object captured first, not an
    // equal new one.
    EXPECT_EQ(HeldBitmap("whole"), whole);
  }
}

TEST_F(BitmapCommands, DisplayModesFlipsAndTransparency) {
  GraphicsWindow& window = Open(3);
  Ref<Bitmap> picture = MakeBitmap(4, 2, PixelFormat::kBgr24);
  // Column 0 is red and columns 1 to 3 are blue, so a horizontal flip can be seen from one pixel.
  Fill(*picture, [](std::int32_t x, std::int32_t) { return x == 0 ? kRed : kBlue; });

  // The numbers are x, y and mode. An unknown mode draws nothing and reports nothing, as the count
  // of reports further down confirms.
  Run(CmdDisplayBitmap, {.numbers = {2, 2, 3}, .objects = {picture}});  // no such mode
  EXPECT_EQ(window.GetPixelRgb(2, 2), kGrey);
  Run(CmdDisplayBitmap, {.numbers = {2, 2, 0}, .objects = {picture}});
  EXPECT_EQ(window.GetPixelRgb(2, 2), kRed);
  // The last pixel (3, 1) of the 4 x 2 picture, drawn at (2, 2), lands at (5, 3).
  EXPECT_EQ(window.GetPixelRgb(5, 3), kBlue);

  Run(CmdFlipBitmap, {.numbers = {5}, .objects = {picture}});  // no such axis
  EXPECT_EQ(picture->GetPixelRgb(0, 0), kRed);
  // Axis 0 mirrors left to right, moving the red column from 0 to 3. The transparency steps below
  // rely on this flipped state.
  Run(CmdFlipBitmap, {.numbers = {0}, .objects = {picture}});
  EXPECT_EQ(picture->GetPixelRgb(3, 0), kRed);

  Run(CmdBitmapTransparency, {.numbers = {0, 0, 255}, .objects = {picture}});
  EXPECT_TRUE(picture->Transparent());
  // Mode 2 leaves out pixels of the transparent colour. After the flip, columns 0 to 2 are blue
  // and let the grey through at x = 8, while red column 3 is drawn at x = 8 + 3 = 11.
  Run(CmdDisplayBitmap, {.numbers = {8, 0, 2}, .objects = {picture}});
  EXPECT_EQ(window.GetPixelRgb(8, 0), kGrey);
  EXPECT_EQ(window.GetPixelRgb(11, 1), kRed);
  EXPECT_EQ(status_.reports(), 0u);

  // The wrong kind of object is refused by name, and so is one that only carries the type name.
  Ref<Object> array(new ByteArray);
  Run(CmdDisplayBitmap, {.numbers = {0, 0, 0}, .objects = {array}});
  EXPECT_EQ(status_.TakeLast(), "Error: Object type Byte Array was given where Bitmap was expected");
  Ref<Object> named(new Object);
  // The check goes by the object's class, but the message prints the type name it carries, hence
  // the same word twice in the expected text.
  named->AddTypeName("Bitmap");
  Run(CmdFlipBitmap, {.numbers = {0}, .objects = {named}});
  EXPECT_EQ(status_.TakeLast(), "Error: Object type Bitmap was given where Bitmap was expected");
}

// The command hands out the window object and makes no copy, so drawing into the variable's bitmap
// draws into the window. The variable then holds a reference to the window until the script is
// released.
TEST_F(BitmapCommands, TheWindowBitmapIsTheWindowItself) {
  GraphicsWindow& window = Open(3);
  Run(CmdWindowBitmap, {.variables = {"w"}});
  EXPECT_EQ(Held("w"), &window);
}

TEST_F(BitmapCommands, ProjectingUsesTheNamedTransitionOrSnapOn) {
  GraphicsWindow& window = Open(3);
  std::vector<std::string> names;
  // The shower answers whether it has dealt with the picture. On false the command draws the
  // picture itself, so the two projections below take both paths.
  SetTransitionShower([&](GraphicsWindow& shown, Bitmap&, std::int32_t, std::int32_t, std::string_view name) {
    EXPECT_EQ(&shown, &window);
    names.emplace_back(name);
    return name != "Snap on";  // "Snap on" is drawn plainly
  });
  Ref<Bitmap> picture = MakeBitmap(4, 2, PixelFormat::kBgr24);
  Fill(*picture, [](std::int32_t, std::int32_t) { return kRed; });
  Run(CmdProjectBitmap, {.numbers = {1, 1}, .strings = {"Wipe left"}, .objects = {picture}});
  EXPECT_EQ(window.GetPixelRgb(1, 1), kGrey);  // the recording shower drew nothing
  // Without a string the command passes "Snap on" as the name; the shower declines it and the
  // picture is drawn plainly at (1, 1).
  Run(CmdProjectBitmap, {.numbers = {1, 1}, .objects = {picture}});
  EXPECT_EQ(window.GetPixelRgb(1, 1), kRed);
  // The shower refers to locals of this test and is kept outside it, so it must be taken out
  // before they go.
  SetTransitionShower(nullptr);
  EXPECT_EQ(names, (std::vector<std::string>{"Wipe left", "Snap on"}));
}

TEST_F(BitmapCommands, SubtractingTurnsEqualPixelsIntoTheColour) {
  GraphicsWindow& window = Open(3);
  // Of the two window pixels under the picture, (0, 0) stays grey and equals the picture while (1,
  // 0) differs.
  FillRectRgb(window, 1, 0, 1, 1, kRed);
  Ref<Bitmap> picture = MakeBitmap(2, 1, PixelFormat::kBgr24);
  Fill(*picture, [](std::int32_t, std::int32_t) { return kGrey; });
  // The numbers are the colour's red, green and blue, then x and y. Where window and picture agree
  // the colour is written; where they differ the window keeps its own pixel, so (1, 0) stays red.
  // (2, 0) lies beyond the two-pixel picture.
  Run(CmdSubtractBitmap, {.numbers = {1, 2, 3, 0, 0}, .objects = {picture}});
  EXPECT_EQ(window.GetPixelRgb(0, 0), (Rgb{1, 2, 3}));
  EXPECT_EQ(window.GetPixelRgb(1, 0), kRed);
  EXPECT_EQ(window.GetPixelRgb(2, 0), kGrey);
}

TEST_F(BitmapCommands, SavingChecksTheBackgroundAndTheName) {
  Open(3);
  Ref<Bitmap> picture = MakeBitmap(4, 2, PixelFormat::kBgr24);
  // One row more than picture, enough to fail the comparison of sizes.
  Ref<Bitmap> other = MakeBitmap(4, 3, PixelFormat::kBgr24);
  Ref<Object> array(new ByteArray);
  // Modes 2 and 3 want a second bitmap of the same size as background, modes 0 and 1 do not. The
  // file's extension decides whether the name is accepted at all.
  const struct {
    Args args;
    const char* message;
  } cases[] = {
      {{.numbers = {0}, .strings = {"a.flc"}, .objects = {picture}}, ""},
      {{.numbers = {1}, .strings = {"a.vdo"}, .objects = {picture}}, ""},
      {{.numbers = {2}, .strings = {"a.flc"}, .objects = {picture}}, "Error: Mode requires background array"},
      {{.numbers = {3}, .strings = {"a.flc"}, .objects = {picture, other}},
       "Error: Bitmap and background arrays not the same resolution"},
      {{.numbers = {2}, .strings = {"a.flc"}, .objects = {picture, picture}}, ""},
      {{.numbers = {0}, .strings = {"a.gif"}, .objects = {picture}}, "Error: Not supported in player"},
      {{.numbers = {0}, .strings = {"a.bmp"}, .objects = {picture}}, "Error: Not supported in player"},
      {{.numbers = {0}, .strings = {"a.flc"}, .objects = {array}},
       "Error: Object type Byte Array was given where Bitmap was expected"},
  };
  for (const auto& c : cases) {
    Run(CmdSaveBitmap, c.args);
    EXPECT_EQ(status_.TakeLast(), c.message) << c.args.strings[0] << " " << c.args.numbers[0];
  }
  // With a transparent colour set, mode 2 is accepted without a background. This comes after the
  // table because the setting stays on picture and would change the result of the missing
  // background case.
  picture->SetTransparentColor(kRed);
  Run(CmdSaveBitmap, {.numbers = {2}, .strings = {"a.flc"}, .objects = {picture}});
  EXPECT_EQ(status_.TakeLast(), "");

  // Naming a.avi makes it the current file, so a.flc in the next call counts as a new file and is
  // judged by this command's own formats, which do not include .flc.
  Run(CmdSaveBitmapSound, {.strings = {"a.avi"}, .objects = {picture}});
  EXPECT_EQ(status_.TakeLast(), "");
  Run(CmdSaveBitmapSound, {.strings = {"a.flc"}, .objects = {picture}});
  EXPECT_EQ(status_.TakeLast(), "Error: Video file format not supported: a.flc");
  // The optional second object is the sound; a second bitmap, which the other command takes as
  // background, is refused here.
  Run(CmdSaveBitmapSound, {.strings = {"a.avi"}, .objects = {picture, other}});
  EXPECT_EQ(status_.TakeLast(), "Error: Object type Bitmap was given where Sound was expected");

  // The writer chosen for a file takes the frames of either command until another file is named or play ends.
  Run(CmdSaveBitmap, {.numbers = {0}, .strings = {"b.flc"}, .objects = {picture}});
  // This command would refuse an .flc file of its own choosing, but b.flc is already open from the
  // command before and takes the frame. After CloseAnimationSave the same call is refused.
  Run(CmdSaveBitmapSound, {.strings = {"b.flc"}, .objects = {picture}});
  EXPECT_EQ(status_.TakeLast(), "");
  CloseAnimationSave();
  Run(CmdSaveBitmapSound, {.strings = {"b.flc"}, .objects = {picture}});
  EXPECT_EQ(status_.TakeLast(), "Error: Video file format not supported: b.flc");
}

TEST_F(BitmapCommands, LoadingBitmapsAndPalettesFromFiles) {
  Open(3);
  vantora::testing::TempDir dir;
  // Writes the picture as a BMP file and answers its name in the program's form. The stream is a
  // temporary that closes at the end of its statement, so the file is complete before a command
  // reads it.
  auto write = [&](const std::string& file, const Bitmap& bitmap) {
    const std::vector<std::uint8_t> bytes = EncodeBmp(bitmap);
    std::ofstream(dir.Path() / file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return "Z:" + (dir.Path() / file).string();
  };
  Ref<Bitmap> indexed = MakeBitmap(4, 2, PixelFormat::kIndex8);
  (*indexed->GetPalette())[7] = {1, 2, 3};
  const std::string indexedName = write("indexed.bmp", *indexed);
  const std::string trueName = write("true.bmp", *MakeBitmap(4, 2, PixelFormat::kBgr24));

  // Mode 0 keeps the format of the file, here eight bits per pixel.
  Run(CmdLoadBitmap, {.numbers = {0}, .strings = {indexedName}, .variables = {"b"}});
  ASSERT_NE(HeldBitmap("b"), nullptr);
  EXPECT_EQ(HeldBitmap("b")->Format(), PixelFormat::kIndex8);
  Bitmap* loaded = HeldBitmap("b");
  // A failed load reports and leaves the variable with the bitmap it had, both for a missing file
  // and for an unknown extension.
  Run(CmdLoadBitmap, {.numbers = {0}, .strings = {"Z:" + (dir.Path() / "none.bmp").string()}, .variables = {"b"}});
  EXPECT_NE(status_.TakeLast(), "");
  EXPECT_EQ(HeldBitmap("b"), loaded);
  Run(CmdLoadBitmap, {.numbers = {0}, .strings = {"picture.xyz"}, .variables = {"b"}});
  EXPECT_EQ(status_.TakeLast(), "Error: Unknown file format: picture.xyz");
  EXPECT_EQ(HeldBitmap("b"), loaded);

  Run(CmdLoadPalette, {.strings = {indexedName}, .variables = {"p"}});
  auto* palette = dynamic_cast<ByteArray*>(Held("p"));
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(palette->Dimensions(), (std::vector<std::int32_t>{256, 3}));
  // The palette arrives as 256 rows of red, green and blue. Colour 7 starts at 7 * 3 = 21, so its
  // blue is byte 23.
  EXPECT_EQ(palette->Data()[7 * 3 + 2], 3);
  Run(CmdLoadPalette, {.strings = {trueName}, .variables = {"p"}});
  EXPECT_EQ(status_.TakeLast(), "Error: Bitmap has no palette: " + trueName);
  EXPECT_EQ(Held("p"), palette);
}

TEST_F(BitmapCommands, PalettesGoToAndComeFromTheWindow) {
  GraphicsWindow& window = Open(1);
  Ref<ByteArray> palette(new ByteArray);
  const std::int32_t sizes[] = {256, 3};
  ASSERT_TRUE(palette->SetDimensions(sizes));
  // Colour n becomes the grey 255 - n, except colour 0, which is black. Bytes 3 to 5 belong to
  // colour 1 and hold 255 - 1 = 254.
  for (int i = 0; i < 768; ++i) palette->Data()[i] = static_cast<std::uint8_t>(i < 3 ? 0 : 255 - i / 3);
  Run(CmdDisplayPalette, {.objects = {palette}});
  EXPECT_EQ((*window.GetPalette())[1], (Rgb{254, 254, 254}));
  Run(CmdCapturePalette, {.variables = {"p"}});
  auto* captured = dynamic_cast<ByteArray*>(Held("p"));
  ASSERT_NE(captured, nullptr);
  EXPECT_EQ(captured->Dimensions(), (std::vector<std::int32_t>{256, 3}));
  EXPECT_EQ(captured->Data()[3], 254);

  Ref<ByteArray> small(new ByteArray);
  // Ten elements are fewer than the 768 bytes of a full palette, so the array is refused.
  const std::int32_t few[] = {10};
  ASSERT_TRUE(small->SetDimensions(few));
  Run(CmdDisplayPalette, {.objects = {small}});
  EXPECT_EQ(status_.TakeLast(), "Error: Array too small");
}

TEST_F(BitmapCommands, ComposingNeedsThePaletteClientOfTheScript) {
  GraphicsWindow& window = Open(1);
  PaletteSlotTable& slots = *window.Palettes()->Slots();
  Ref<ByteArray> palette(new ByteArray);
  const std::int32_t sizes[] = {256, 3};
  ASSERT_TRUE(palette->SetDimensions(sizes));
  palette->Data()[3] = 200;  // entry 1 is red 200
  // Sums the references over all 256 entries, so the test can follow what clients take and give
  // back without knowing which entries are used.
  auto referenced = [&] {
    std::int32_t total = 0;
    for (int i = 0; i < 256; ++i) total += slots.ReferenceCount(static_cast<std::uint8_t>(i));
    return total;
  };
  const std::int32_t before = referenced();

  // A script made before its window has no client: nothing is composed.
  Run(CmdComposeColor, {.numbers = {200, 0, 0}});
  Run(CmdComposePalette, {.objects = {palette}});
  EXPECT_EQ(referenced(), before);

  // Play attaches the script to the window's palette once the window is open.
  InstallScriptPalettes();
  // Attaching gives the script its client number; 0 stands for none.
  script_->AttachPalette();
  ASSERT_NE(script_->PaletteClient(), 0);
  Run(CmdComposeColor, {.numbers = {200, 0, 0}});
  EXPECT_EQ(referenced(), before + 1);
  // Of the palette's two colours, the client holds red already; black takes one more entry.
  Run(CmdComposePalette, {.objects = {palette}});
  EXPECT_EQ(referenced(), before + 2);
  // Gives back both references the script's client has taken, the red and the black.
  Run(CmdDecompose, {});
  EXPECT_EQ(referenced(), before);

  // A script made while the window is open has a client of its own, and its colours go with it.
  {
    // With the script palettes installed and a window open, the constructor attaches the script by
    // itself. The inner scope ends the script, and its blue must leave the table with it.
    const Ref<Script> other(new Script(std::make_shared<LanguageTables>()));
    ASSERT_NE(other->PaletteClient(), 0);
    EXPECT_NE(other->PaletteClient(), script_->PaletteClient());
    window.Palettes()->AllocSharedColor(other->PaletteClient(), kBlue);
    EXPECT_EQ(referenced(), before + 1);
  }
  EXPECT_EQ(referenced(), before);
  // The installed palettes are shared state, so they are taken out again before another test makes
  // its script.
  SetScriptPalettes(nullptr);
  EXPECT_EQ(status_.reports(), 0u);
}

TEST_F(BitmapCommands, AnalysisOptimisationAndAntidithering) {
  GraphicsWindow& window = Open(3);
  // Optimising works on the counts left by an analysis, and none has run on this window yet.
  Run(CmdOptimize, {.numbers = {10, 0}});
  EXPECT_EQ(status_.TakeLast(), "Error: Optimization requires analysis information");

  FillRectRgb(window, 0, 0, 4, 8, kRed);
  FillRectRgb(window, 4, 0, 2, 8, kBlue);
  // Bias 0: every pixel counts once.
  Run(CmdAnalyze, {.numbers = {0, 0, 0, 0, 0, 255, 255, 255}});
  EXPECT_EQ(window.Optimiser().Settings().bias, 0);
  ASSERT_NE(window.Optimiser().Analysis(), nullptr);
  // The counters are indexed by the packed RGB555 colour. The red block is 4 * 8 = 32 pixels, each
  // counted once.
  EXPECT_EQ(window.Optimiser().Analysis()->counters[PackRgb555(kRed)], 32u);
  Run(CmdOptimize, {.numbers = {3, 1}});
  // Optimising uses the analysis up, so a second run would need a new one.
  EXPECT_EQ(window.Optimiser().Analysis(), nullptr);
  const Palette& installed = *window.GetPalette();
  // No more colours than asked for: they stay in RGB555 order.
  EXPECT_EQ(installed[0], (Rgb{0, 0, 248}));
  // The packed values are 31 for blue, 1091 for grey and 31744 for red, so grey comes second
  // although it fills the most pixels. Its channels 10, 20 and 30 lose their low three bits.
  EXPECT_EQ(installed[1], (Rgb{8, 16, 24}));
  EXPECT_EQ(installed[2], (Rgb{248, 0, 0}));
  EXPECT_EQ(installed[3], Rgb{});

  // A dithered row of two close colours becomes its mean.
  for (std::int32_t x = 0; x < 16; ++x)
    FillRectRgb(window, x, 0, 1, 1, x % 2 ? Rgb{100, 100, 100} : Rgb{102, 102, 102});
  // The last four numbers give the area: row 0, all 16 columns. Colours 102 and 100 alternate
  // there, so their mean is 101, and row 1 keeps its red.
  Run(CmdAntidither, {.numbers = {4, 0, 0, 16, 1}});
  EXPECT_EQ(window.GetPixelRgb(0, 0), (Rgb{101, 101, 101}));
  // The end columns have a neighbour on one side only and must still come out as the mean.
  EXPECT_EQ(window.GetPixelRgb(15, 0), (Rgb{101, 101, 101}));
  EXPECT_EQ(window.GetPixelRgb(0, 1), kRed);
  EXPECT_EQ(status_.reports(), 0u);
}

}  // namespace
}  // namespace vantora
