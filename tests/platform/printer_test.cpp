// Printing into PDF files, judged by poppler's tools: the pages, their text and their pixels.
#include "platform/printer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/controls.h"
#include "platform/screen_surface.h"
#include "platform/window_system.h"
#include "support/pdf_pages.h"
#include "support/temp_dir.h"

namespace vantora::host {
namespace {

using testing::PdfPageCount;
using Rendered = testing::RenderedPage<Rgb>;

// A page at 30 dots per inch.
Rendered Render(const std::filesystem::path& pdf, int page) { return testing::RenderPdfPage<Rgb>(pdf, page, 30); }

// Drops the top byte, the alpha, and keeps the other three in order: 0xFF0000C8 becomes red 0,
// green 0, blue 200.
Rgb FromArgb(std::uint32_t p) {
  return {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p)};
}

class PrinterTest : public ::testing::Test {
 protected:
  // Qt reads this variable when it starts, so it has to be set before a test makes its first
  // window or page.
  PrinterTest() : platform_("QT_QPA_PLATFORM", "offscreen") {}
  // The window system is shut down while the platform variable and the folder are still there, as
  // members are destroyed after this body.
  ~PrinterTest() override { ShutdownWindowSystem(); }
  // Every printer a test opens writes to this same path, so a second document in one test meets
  // the file of the first.
  std::filesystem::path Pdf() const { return folder_.Path() / "out.pdf"; }
  std::unique_ptr<Printer> Open(const std::string& paper = "A4") {
    return OpenPrinter({.pdfFile = Pdf().string(), .paper = paper});
  }

  testing::TempDir folder_;
  testing::ScopedEnv platform_;
};

TEST_F(PrinterTest, PagesAreMeasuredAtThreeHundredDotsPerInch) {
  struct Case {
    const char* paper;
    PageGeometry page;
  };
  // A4 is 210 mm wide: 210 / 25.4 * 300 gives 2480 dots. Letter is 8.5 inches, so 2550 dots and
  // 215.9 mm, which is reported as 215, cut and not rounded. The dot counts may be off by one, the
  // millimetres must match exactly.
  const Case cases[] = {{"A4", {2480, 3508, 210, 297}}, {"Letter", {2550, 3300, 215, 279}}};
  for (const Case& c : cases) {
    const auto printer = Open(c.paper);
    ASSERT_TRUE(printer) << c.paper;
    const PageGeometry page = printer->Page();
    EXPECT_NEAR(page.width, c.page.width, 1) << c.paper;
    EXPECT_NEAR(page.height, c.page.height, 1) << c.paper;
    EXPECT_EQ(page.widthMm, c.page.widthMm) << c.paper;
    EXPECT_EQ(page.heightMm, c.page.heightMm) << c.paper;
  }
  EXPECT_FALSE(OpenPrinter({.printer = "no-such-queue"}));
}

TEST_F(PrinterTest, PagesCarryWhatWasDrawnAndTheirTextAsText) {
  const auto printer = Open();
  ASSERT_TRUE(printer->BeginDocument("Report"));
  // A page is a surface with a window id, drawn on with the same calls as a window. Zero means
  // that no page was begun.
  const WindowId first = printer->BeginPage();
  ASSERT_NE(first, 0u);
  // A black square an inch wide, an inch from the top-left corner, and a line of text under it.
  FillSurfaceRect(first, {300, 300, 600, 600}, {0, 0, 0});
  SetFont(first, {.face = "Arial", .height = -60});
  SetTextColour(first, {0, 0, 255});
  DrawSurfaceText(first, {300, 700}, "First page");
  const WindowId second = printer->BeginPage();  // sends the first
  ASSERT_NE(second, 0u);
  // The font was set on the first page's surface; the second page is another surface and gets its
  // own.
  SetFont(second, {.face = "Times New Roman", .height = -60});
  DrawSurfaceTextInRect(second, {300, 300, 2000, 600}, "Second page, centred", kTextCentre | kTextWordBreak);
  // Ending the document also sends the page still open, so no EndPage is needed: the count below
  // is 2.
  ASSERT_TRUE(printer->EndDocument());

  EXPECT_EQ(PdfPageCount(Pdf()), 2);
  const std::string text = testing::PdfText(Pdf(), true);
  const std::size_t one = text.find("First page"), two = text.find("Second page, centred");
  ASSERT_NE(one, std::string::npos) << text;
  ASSERT_NE(two, std::string::npos) << text;
  // The text tool ends a page with a form feed. One that stands between the two texts proves they
  // are on different pages.
  EXPECT_NE(text.find('\f', one), std::string::npos);
  EXPECT_LT(text.find('\f', one), two);

  const Rendered page = Render(Pdf(), 1);
  ASSERT_GT(page.width, 0);
  // One pixel here is ten dots of the page, so the square from 300 to 600 covers 30 to 60 and 45
  // is its middle.
  EXPECT_EQ(page.At(45, 45), (Rgb{0, 0, 0}));        // inside the square (30 to 60 at 30 dpi)
  EXPECT_EQ(page.At(20, 20), (Rgb{255, 255, 255}));  // outside it
  // The text shows once, in its own colour: the text set over the picture adds no ink of its own.
  bool blue = false;
  // The text starts at dot (300, 700), which is pixel (30, 70), and its 60 dots of height shrink
  // to 6 pixels.
  for (int x = 30; x < 120; ++x) {
    for (int y = 70; y < 77; ++y) {
      const Rgb c = page.At(x, y);
      // Thin strokes blend with the white paper, so pure blue cannot be expected. Ink covering 60
      // percent gives red 102 and blue 255, which passes; black ink or bare paper does not.
      blue = blue || (c.blue > 200 && c.red < 120);
    }
  }
  EXPECT_TRUE(blue);
}

TEST_F(PrinterTest, AnEmptyPageIsPrintedBlankAndAnAbortedDocumentLeavesNoFile) {
  {
    const auto printer = Open();
    ASSERT_TRUE(printer->BeginDocument("Blank"));
    ASSERT_NE(printer->BeginPage(), 0u);
    ASSERT_TRUE(printer->EndPage());
    // Once its page is ended, the document has no current page until another is begun.
    EXPECT_EQ(printer->CurrentPage(), 0u);
    EXPECT_TRUE(printer->EndDocument());
  }
  EXPECT_EQ(PdfPageCount(Pdf()), 1);
  const Rendered blank = Render(Pdf(), 1);
  ASSERT_GT(blank.width, 0);
  // Three bytes of 0xFF are a white pixel, so finding no other byte means the whole page is blank.
  EXPECT_EQ(blank.rgb.find_first_not_of('\xff'), std::string::npos);

  // The blank document's file has to go first, or the check after the abort would find it.
  std::filesystem::remove(Pdf());
  const auto printer = Open();
  ASSERT_TRUE(printer->BeginDocument("Dropped"));
  FillSurfaceRect(printer->BeginPage(), {0, 0, 100, 100}, {0, 0, 0});
  ASSERT_TRUE(printer->EndPage());
  // The page has already been ended by now, and the abort must still leave nothing behind.
  printer->AbortDocument();
  EXPECT_FALSE(std::filesystem::exists(Pdf()));
  EXPECT_EQ(printer->BeginPage(), 0u);  // outside a document
}

TEST_F(PrinterTest, TheDriverStandsInForTheSystemAndTheDialog) {
  int asked = 0;
  // The driver is asked in place of both the system's default and the dialog, and its flag tells
  // which. It captures the local counter by reference, so it must be removed before the test
  // returns.
  SetPrintTargetDriver([&](bool dialog) -> std::optional<PrintTarget> {
    ++asked;
    if (dialog) return std::nullopt;  // cancelled
    return PrintTarget{.pdfFile = Pdf().string(), .paper = "Letter"};
  });
  const auto printer = DefaultPrinter();
  ASSERT_TRUE(printer);
  EXPECT_EQ(printer->Name(), Pdf().string());
  EXPECT_FALSE(ChoosePrinter(0));
  // One call came from DefaultPrinter and one from ChoosePrinter.
  EXPECT_EQ(asked, 2);
  SetPrintTargetDriver(nullptr);
  // Without a display nobody can answer the dialog.
  EXPECT_FALSE(ChoosePrinter(0));
}

TEST_F(PrinterTest, AWindowIsCapturedAsSeenWithItsControls) {
  const WindowId window = CreateHostWindow({.kind = WindowKind::kFramed, .bounds = {0, 0, 120, 80}, .visible = true});
  ASSERT_NE(window, 0u);
  FillSurfaceRect(window, {0, 0, 120, 80}, {0, 0, 200});
  const WindowId edit =
      CreateControlWindow({.kind = ControlKind::kEdit, .parent = window, .bounds = {20, 20, 100, 40}, .border = true});
  ASSERT_NE(edit, 0u);
  SetControlText(edit, "typed");
  // The capture holds what can be seen, so the check inside the edit box depends on the control
  // being shown.
  ShowHostWindow(edit, ShowCommand::kShow);
  const ArgbImage seen = CaptureWindowAsSeen(window);
  ASSERT_EQ(seen.width, 120);
  ASSERT_EQ(seen.height, 80);
  // Pixels lie row by row without padding: (95, 35) is at 35 * 120 + 95 = 4295. The size checks
  // above keep such an index inside the image.
  auto at = [&seen](int x, int y) { return FromArgb(seen.pixels[static_cast<std::size_t>(y) * seen.width + x]); };
  EXPECT_EQ(at(5, 5), (Rgb{0, 0, 200}));
  EXPECT_NE(at(95, 35), (Rgb{0, 0, 200}));  // inside the edit box, right of its text: the box's own colour
  EXPECT_TRUE(CaptureWindowAsSeen(0).pixels.empty());
}

}  // namespace
}  // namespace vantora::host
