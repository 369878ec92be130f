// Printing from scripts: the Printer object's pages, "print window", the page values and the "Please wait ..."
// box, printed into PDF files that poppler's tools read back.
#include <algorithm>
#include <array>
#include <filesystem>

#include "dialogs/dialog_engine.h"
#include "dialogs/dialog_host.h"
#include "graphics/graphics_window.h"
#include "platform/dialog_window.h"
#include "platform/printer.h"
#include "platform/screen_surface.h"
#include "presentation/presentation_dialogs.h"
#include "support/pdf_pages.h"
#include "system/print_job.h"
#include "system/printer_object.h"
#include "system_fixture.h"

namespace vantora {
namespace {

using testing::PdfPageCount;
// A Letter page is 85 x 110 at 10 dots per inch.
using Rendered = testing::RenderedPage<Rgb>;

Rendered Render(const std::filesystem::path& pdf, int page, int dpi = 10) {
  return testing::RenderPdfPage<Rgb>(pdf, page, dpi);
}

class PrintCommands : public SystemFixture {
 protected:
  PrintCommands() {
    InstallPresentationDialogHost();
    host::SetPrintTargetDriver([this](bool dialog) -> std::optional<host::PrintTarget> {
      ++asked_[dialog ? 1 : 0];
      if (!hasPrinter_) return std::nullopt;
      return host::PrintTarget{.pdfFile = Pdf().string(), .paper = "Letter"};
    });
  }
  ~PrintCommands() override {
    host::SetPrintTargetDriver(nullptr);
    SetDialogHost(nullptr);
  }
  std::filesystem::path Pdf() const { return folder_.Path() / "printed.pdf"; }

  bool hasPrinter_ = true;
  std::array<int, 2> asked_{};
};

TEST_F(PrintCommands, AScriptComposesPagesInMillimetres) {
  ASSERT_TRUE(
      Run("p = new printer\n"
          "xres = PRINTER_XRES\n"
          "yres = PRINTER_YRES\n"
          "printer p area 10,10,50,20\n"
          "printer p frame\n"
          "printer p font \"Times New Roman\" size 6, PRINT_BOLD\n"
          "printer p print \"Annual report\" mode PRINT_CENTRE\n"
          "printer p line 10,40 to 190,40 pen_width 5\n"
          "printer p page\n"
          "printer p print \"Second sheet\"\n"))
      << host_.shown;
  // Letter paper: 215.9 by 279.4 millimetres, 2550 by 3300 pixels.
  EXPECT_EQ(Number("xres"), 215);
  EXPECT_EQ(Number("yres"), 279);
  auto* printer = dynamic_cast<Printer*>(script_->Table().GetObject(script_->Table().FindSymbol("p"), "Printer"));
  ASSERT_NE(printer, nullptr);
  EXPECT_EQ(printer->Area().left, 10 * 2550 / 215);
  EXPECT_EQ(printer->Area().right, 60 * 2550 / 215);
  EXPECT_EQ(printer->Area().bottom, 30 * 3300 / 279);
  EXPECT_EQ(asked_[0], 3);  // the printer and the two values; no dialog
  EXPECT_EQ(asked_[1], 0);
  script_.Reset();  // releasing the Printer sends the last page and ends the document

  EXPECT_EQ(PdfPageCount(Pdf()), 2);
  const std::string text = testing::PdfText(Pdf());
  const std::size_t first = text.find("Annual report"), second = text.find("Second sheet");
  ASSERT_NE(first, std::string::npos) << text;
  ASSERT_NE(second, std::string::npos) << text;
  EXPECT_LT(text.find('\f'), second);
  // The line at 40 mm is one pixel of the stock pen, whatever width was asked: a third of a pixel at 100 dpi.
  const Rendered page = Render(Pdf(), 1, 100);
  ASSERT_EQ(page.width, 850);
  int darkest = 255, dark = 0;
  for (int y = 150; y < 166; ++y) {
    darkest = std::min<int>(darkest, page.At(400, y).red);
    dark += page.At(400, y).red < 250 ? 1 : 0;
  }
  EXPECT_LT(darkest, 230);
  EXPECT_LE(dark, 2);
  EXPECT_TRUE(page.Is(400, 300, {255, 255, 255}));
}

TEST_F(PrintCommands, APageWithNothingOnItIsPrintedEmpty) {
  ASSERT_TRUE(Run("p = new printer dialog\nprinter p page")) << host_.shown;
  EXPECT_EQ(asked_[1], 1);
  script_.Reset();
  EXPECT_EQ(PdfPageCount(Pdf()), 1);
  const Rendered page = Render(Pdf(), 1);
  ASSERT_GT(page.width, 0);
  EXPECT_EQ(page.rgb.find_first_not_of('\xff'), std::string::npos);
}

TEST_F(PrintCommands, WithoutAPrinterEveryCommandDoesNothing) {
  hasPrinter_ = false;
  ASSERT_TRUE(
      Run("p = new printer\n"
          "printer p area 10,10,50,20\n"
          "printer p print \"lost\"\n"
          "printer p page\n"
          "x = PRINTER_XRES\n"
          "open window \"w\" size 64,48 mode 3\n"
          "print window\n"
          "print window dialog\n"))
      << host_.shown;
  EXPECT_EQ(Number("x"), 0);
  EXPECT_FALSE(std::filesystem::exists(Pdf()));
  // A variable holding something else is the object layer's error.
  EXPECT_FALSE(Run("q = 3\nprinter q page"));
}

TEST_F(PrintCommands, PrintWindowScalesTheWindowAsSeenOntoOnePage) {
  // Twice as wide as high: on a Letter page less 10 mm margins it keeps the full width.
  ASSERT_TRUE(
      Run("open window \"w\" size 200,100 mode 3\n"
          "clear window color 255,0,0\n"
          "update window\n"
          "print window\n"))
      << host_.shown;
  EXPECT_EQ(PdfPageCount(Pdf()), 1);
  const Rendered page = Render(Pdf(), 1);
  ASSERT_EQ(page.width, 85);
  // 10 mm is 4 pixels at 10 dpi; the picture then reaches 81 pixels across and (81 - 4) / 2 down.
  EXPECT_TRUE(page.Is(2, 2, {255, 255, 255}));
  EXPECT_TRUE(page.Is(6, 6, {255, 0, 0}));
  EXPECT_TRUE(page.Is(78, 40, {255, 0, 0}));
  EXPECT_TRUE(page.Is(40, 46, {255, 255, 255}));
  EXPECT_TRUE(page.Is(83, 20, {255, 255, 255}));
}

TEST_F(PrintCommands, CancelInTheWaitBoxFailsLaterPagesAndTheWindowComesBack) {
  ASSERT_TRUE(Run("open window \"w\" size 64,48 mode 3\np = new printer\n")) << host_.shown;
  const host::WindowId window = GetCurrentGraphicsWindow()->WindowHandle();
  EXPECT_FALSE(host::IsWindowEnabled(window));  // disabled while the document is open
  {
    PrintJob job;
    ASSERT_TRUE(job.GetDefaultPrinter());
    ASSERT_TRUE(job.StartDocument("Cancelled"));
    job.StartPage();
    EXPECT_TRUE(job.EndPage());
    const host::WindowId box = PrintWaitBox();
    ASSERT_NE(box, 0u);
    EXPECT_EQ(host::DialogItemText(box, 1120), "Printing ... please wait");
    ASSERT_TRUE(host::ClickDialogItem(box, 1347));
    job.StartPage();
    EXPECT_FALSE(job.EndPage());  // dispatches the press first
    EXPECT_FALSE(PrintingAllowed());
    EXPECT_EQ(PrintWaitBox(), 0u);
    EXPECT_FALSE(host::IsHostWindow(box));
    job.Close();
  }
  // A new job prints again and shows a box of its own; closing it forgets the box.
  {
    PrintJob job;
    EXPECT_TRUE(PrintingAllowed());
    ASSERT_TRUE(job.GetDefaultPrinter());
    ASSERT_TRUE(job.StartDocument("Again"));
    job.StartPage();
    EXPECT_TRUE(job.EndPage());
    const host::WindowId box = PrintWaitBox();
    ASSERT_NE(box, 0u);
    job.Close();
    EXPECT_EQ(PrintWaitBox(), 0u);
    EXPECT_FALSE(host::IsHostWindow(box));
  }
  // The window is enabled once the script's Printer goes.
  script_.Reset();
  EXPECT_TRUE(host::IsWindowEnabled(window));
}

}  // namespace
}  // namespace vantora
