// The Hypertext element in a real window off-screen: its page drawn on the screen surface, links as hot areas
// that jump when clicked, unknown links, scrolling by lines (the copying mode gives the same picture as a full
// redraw), printing onto pages of a stand-in printer, and the layout cache file read and written.
#include "net/hypertext_view.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "elements/element_fixture.h"
#include "net/hypertext_cache.h"
#include "platform/dialog_window.h"
#include "platform/host_files.h"
#include "platform/printer.h"
#include "platform/scroll_bar.h"
#include "presentation/play_state.h"
#include "script/runtime/language.h"
#include "script/runtime/script.h"
#include "script/statements/statements.h"
#include "support/pdf_pages.h"
#include "support/status_capture.h"

namespace vantora {
namespace {

const std::string kDocument =
    "{\\rtf1\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red0\\green0\\blue0;\\red0\\green128\\blue0;}\n"
    "#{\\footnote contents}${\\footnote Contents}K{\\footnote K garden}\\pard\\plain Go to {\\cf2\\strike the "
    "garden}{\\v garden} now.\\par\n"
    "one\\par two\\par three\\par four\\par five\\par six\\par seven\\par\\page\n"
    "#{\\footnote garden}${\\footnote Garden}K{\\footnote K garden; roses}\\pard\\plain Roses and tulips.\\par\\page\n"
    "\\pard\\plain Last page.}";

class HypertextTest : public testing::ElementTest {
 protected:
  HypertextTest() { RegisterHypertextView(); }

  HypertextView* Show(DisplayState& display, std::string_view scrollBar = "0", std::string_view height = "60",
                      const std::string& document = kDocument) {
    const std::string file = "Z:" + dir_.Write("guide.rtf", document).string();
    Element& element = Add("Hypertext", "help",
                           {{"filename", file},
                            {"xpos", "4"},
                            {"ypos", "4"},
                            {"xlen", "150"},
                            {"ylen", height},
                            {"scale", "86"},
                            {"scroll_bar", scrollBar},
                            {"enable_cache", "1"}});
    EXPECT_NE(display.DisplayElement(element, nullptr), 0);
    return dynamic_cast<HypertextView*>(display.FindViewByName("help", "Hypertext"));
  }

  testing::TempDir dir_;
};

TEST_F(HypertextTest, ShowsAPageAndFollowsItsLinks) {
  DisplayState& display = OpenDisplay(200, 120);
  testing::StatusCapture status;
  HypertextView* view = Show(display);
  ASSERT_NE(view, nullptr);
  GraphicsWindow& window = *GetCurrentGraphicsWindow();
  EXPECT_EQ(view->CurrentPage(), 0);
  EXPECT_FALSE(view->PageEnd());  // seven short lines do not fit 60 pixels
  // Black text in the area, green link text, nothing drawn outside the rectangle.
  EXPECT_FALSE(InkBox(window, {4, 4, 154, 64}, {0, 0, 0}).Empty());
  const host::Rect link = InkBox(window, {4, 4, 154, 64}, {0, 128, 0});
  ASSERT_FALSE(link.Empty());
  EXPECT_TRUE(InkBox(window, {0, 64, 200, 120}, {0, 0, 0}).Empty());
  ASSERT_EQ(view->HotAreaCount(), 1u);
  const Element& area = *view->HotArea(0);
  EXPECT_EQ(const_cast<Element&>(area).ReadStringProperty("action")->View(), "garden");

  Click(display, link.left + 2, link.top + 2);
  EXPECT_EQ(view->CurrentPage(), 1);
  EXPECT_EQ(view->HotAreaCount(), 0u);
  EXPECT_TRUE(InkBox(window, {4, 4, 154, 64}, {0, 128, 0}).Empty());

  view->FollowLink("nowhere");
  EXPECT_EQ(status.TakeLast(), "Error: Hyperlink \"nowhere\" not found");
  EXPECT_EQ(view->CurrentPage(), 1);
  view->GoToPage(-3);
  EXPECT_EQ(view->CurrentPage(), 0);
}

TEST_F(HypertextTest, ScrollsByLinesAndCopyingGivesTheSamePicture) {
  DisplayState& display = OpenDisplay(200, 120);
  // On a plain background, since the copy moves what lies under the text too.
  GraphicsWindow& window = *GetCurrentGraphicsWindow();
  testing::Fill(window, [](std::int32_t, std::int32_t) { return Rgb{255, 255, 255}; });
  window.PaintArea(0, 0, 200, 120, false);
  HypertextView* view = Show(display, "2");
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->ScrollBarWindow(), 0);
  EXPECT_EQ(host::WindowBounds(view->ScrollBarWindow()).left, 154 - host::kVerticalScrollBarWidth);
  view->Scroll(host::kScrollLineDown, 0);
  EXPECT_EQ(view->TopLine(), 1);
  const std::vector<host::Rgb> copied = host::ReadSurface(window.WindowHandle(), {4, 4, 138, 64});
  view->ScrollToLine(3);
  view->ScrollToLine(1);  // two lines at once: drawn whole
  EXPECT_EQ(host::ReadSurface(window.WindowHandle(), {4, 4, 138, 64}), copied);
  view->Scroll(host::kScrollLineUp, 0);
  EXPECT_EQ(view->TopLine(), 0);
  // Down to the end of the page, where a line further does nothing.
  for (int i = 0; i < 20; ++i) view->Scroll(host::kScrollPageDown, 0);
  EXPECT_TRUE(view->PageEnd());
  const std::int32_t top = view->TopLine();
  view->Scroll(host::kScrollLineDown, 0);
  EXPECT_EQ(view->TopLine(), top);
  EXPECT_EQ(host::ScrollBarPosition(view->ScrollBarWindow()), top);
  EXPECT_EQ(host::ScrollBarMaximum(view->ScrollBarWindow()), top);
  // The thumb stands for the lines in view.
  EXPECT_GT(view->LastLine() - top, 1);
  EXPECT_EQ(host::ScrollBarPage(view->ScrollBarWindow()), view->LastLine() - top);
}

// Answers the dialogs as they open, one step each, noting their names by the controls they have.
class DialogSteps {
 public:
  using Step = std::function<void(host::WindowId)>;
  explicit DialogSteps(std::vector<Step> steps) : steps_(std::move(steps)) {
    host::SetDialogDriver([this](host::WindowId dialog) {
      if (next_ < steps_.size()) steps_[next_++](dialog);
    });
  }
  ~DialogSteps() { host::SetDialogDriver({}); }
  std::size_t Taken() const { return next_; }

 private:
  std::vector<Step> steps_;
  std::size_t next_ = 0;
};

TEST_F(HypertextTest, SearchesTextAndKeywords) {
  DisplayState& display = OpenDisplay(200, 120);
  HypertextView* view = Show(display);
  ASSERT_NE(view, nullptr);
  const auto type = [](std::string text, std::int32_t button) {
    return [text, button](host::WindowId dialog) {
      host::SetDialogItemText(dialog, 1040, text);
      host::ClickDialogItem(dialog, button);
    };
  };
  {
    // Text found on one page goes straight there.
    DialogSteps steps({type("TULIPS", 1320)});
    view->Search();
    EXPECT_EQ(view->CurrentPage(), 1);
  }
  {
    // A keyword of two pages offers both; the first is chosen.
    std::vector<std::string> offered;
    DialogSteps steps({type("garden", 1160), [&offered](host::WindowId dialog) {
                         for (std::int32_t i = 0; i < host::DialogListCount(dialog, 1030); ++i)
                           offered.push_back(std::to_string(i));
                         host::SelectDialogListItem(dialog, 1030, 0);
                         host::ClickDialogItem(dialog, 1);
                       }});
    view->Search();
    EXPECT_EQ(steps.Taken(), 2u);
    EXPECT_EQ(offered.size(), 2u);
    EXPECT_EQ(view->CurrentPage(), 0);
  }
  {
    // Nothing found: the text is shown, and the page stays.
    std::optional<std::string> shown;
    DialogSteps steps({type("zebra", 1320), [&shown](host::WindowId dialog) {
                         shown = host::DialogItemText(dialog, 1001);
                         host::ClickDialogItem(dialog, 1);
                       }});
    view->Search();
    EXPECT_EQ(shown, "zebra");
    EXPECT_EQ(view->CurrentPage(), 0);
  }
  {
    // "par" is found on every page, since control words are searched too.
    DialogSteps steps({type("par", 1320), [](host::WindowId dialog) {
                         EXPECT_EQ(host::DialogListCount(dialog, 1030), 3);
                         host::ClickDialogItem(dialog, 2);
                       }});
    view->Search();
    EXPECT_EQ(steps.Taken(), 2u);
  }
}

// What the page-change procedure was given.
std::vector<std::string>& Seen() {
  static std::vector<std::string> seen;
  return seen;
}

void CmdSeen(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  std::string line;
  for (const String& text : frame.strings) line += text.Std() + "|";
  for (const float number : frame.numbers) line += std::to_string(static_cast<int>(number));
  Seen().push_back(line);
}

TEST_F(HypertextTest, TellsItsProcedureOfEveryPageChange) {
  testing::StatusCapture status;
  auto language = std::make_shared<LanguageTables>();
  language->RegisterCommand("", nullptr, nullptr, nullptr, nullptr);
  language->RegisterCommand("@procedure: {@<,@>}", CmdProcedure, nullptr, CmdProcedureEntry, nullptr);
  language->RegisterCommand("seen {*}", nullptr, EvaluateArgumentsStep, CmdSeen, nullptr);
  language->RegisterCommand("return {*}", nullptr, EvaluateArgumentsStep, CmdReturn, nullptr);
  ASSERT_TRUE(
      CreateGlobalScript(language, host::ToDosPath(dir_.Write("main.sxt",
                                                              "changed: name, title, link, page\n\tseen $name, $title, "
                                                              "$link, page\n")
                                                       .string())))
      << status.TakeLast();
  Seen().clear();
  SetRunning(true);
  DisplayState& display = OpenDisplay(200, 120);
  const std::string file = "Z:" + dir_.Write("guide.rtf", kDocument).string();
  Element& element =
      Add("Hypertext", "help", {{"filename", file}, {"xlen", "150"}, {"ylen", "60"}, {"procedure", "changed"}});
  ASSERT_NE(display.DisplayElement(element, nullptr), 0);
  auto* view = dynamic_cast<HypertextView*>(display.FindViewByName("help", "Hypertext"));
  ASSERT_NE(view, nullptr);
  view->GoToPage(2);
  view->GoToPage(2);  // the same page again tells nothing
  view->FollowLink("garden");
  // The stand-in command takes its arguments as one joined text: name, title, link name and page.
  EXPECT_EQ(Seen(),
            (std::vector<std::string>{"helpContentscontents0|", "helpNo topicNo hyperlink2|", "helpGardengarden1|"}));
  display.UndisplayAll(true, true);
  DestroyGlobalScript();
}

class PaperPrinter : public HypertextPrinter {
 public:
  explicit PaperPrinter(std::vector<std::vector<std::string>>& pages) : pages_(pages) {}
  bool Choose() override { return true; }
  std::int32_t Resolution() const override { return 96; }
  host::Rect PageArea(std::int32_t /*marginMm*/) const override { return {10, 10, 300, 60}; }
  bool StartDocument(std::string_view /*name*/) override { return true; }
  host::WindowId StartPage() override {
    page_ = host::CreateHostWindow({.kind = host::WindowKind::kFramed, .bounds = {0, 0, 320, 80}});
    host::FillSurfaceRect(page_, {0, 0, 320, 80}, {255, 255, 255});
    return page_;
  }
  bool EndPage() override {
    pages_.push_back({});
    const bool inked = !host::ReadSurface(page_, {0, 0, 320, 80}).empty();
    std::vector<host::Rgb> pixels = host::ReadSurface(page_, {20, 10, 300, 60});
    std::int32_t dark = 0;
    for (const host::Rgb& p : pixels) dark += p.red < 128 ? 1 : 0;
    pages_.back().push_back(inked && dark > 0 ? "ink" : "blank");
    host::DestroyHostWindow(page_);
    return pages_.size() < 50;
  }
  void EndDocument() override {}

 private:
  std::vector<std::vector<std::string>>& pages_;
  host::WindowId page_ = 0;
};

TEST_F(HypertextTest, PrintsEveryPageOnAsManySheetsAsItNeeds) {
  DisplayState& display = OpenDisplay(200, 120);
  HypertextView* view = Show(display);
  ASSERT_NE(view, nullptr);
  std::vector<std::vector<std::string>> sheets;
  SetHypertextPrinters([&sheets] { return std::make_unique<PaperPrinter>(sheets); });
  // The first page's eight lines take several sheets of 50 pixels; the others one each.
  view->Print(-1);
  EXPECT_GE(sheets.size(), 5u);
  EXPECT_LE(sheets.size(), 10u);
  for (const auto& sheet : sheets) EXPECT_EQ(sheet, (std::vector<std::string>{"ink"}));
  sheets.clear();
  view->Print(2);
  EXPECT_EQ(sheets.size(), 1u);
  SetHypertextPrinters({});
  // The screen keeps its own lines.
  EXPECT_EQ(view->CurrentPage(), 0);
  EXPECT_EQ(view->Restarts().linesPage, 0);
  EXPECT_EQ(view->Restarts().lines.size(), static_cast<std::size_t>(view->LastLine()) + 1);
}

// Through the system's print job into a PDF file: one sheet for each short page.
TEST_F(HypertextTest, PrintsThroughThePrintJobIntoAFile) {
  DisplayState& display = OpenDisplay(200, 120);
  HypertextView* view = Show(display);
  ASSERT_NE(view, nullptr);
  const std::filesystem::path pdf = dir_.Path() / "guide.pdf";
  host::SetPrintTargetDriver([&pdf](bool) {
    return std::optional<host::PrintTarget>({.printer = {}, .pdfFile = pdf.string(), .paper = "A4"});
  });
  view->Print(-1);
  host::SetPrintTargetDriver({});
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_EQ(testing::PdfPageCount(pdf), 3);
}

TEST_F(HypertextTest, TheCacheFileGivesThePagesAndIsWrittenWhenPagesWereAdded) {
  DisplayState& display = OpenDisplay(200, 120);
  HypertextView* first = Show(display);
  ASSERT_NE(first, nullptr);
  first->GoToPage(2);
  EXPECT_EQ(first->Restarts().pages.size(), 3u);
  EXPECT_TRUE(first->SaveCache());
  EXPECT_FALSE(first->SaveCache());  // nothing new
  const std::string cache = dir_.Read("guide.che");
  EXPECT_FALSE(cache.empty());

  // While a project runs, a view of an element with "enable_cache" starts from the file.
  display.UndisplayAll(true, true);
  SetRunning(true);
  HypertextView* second = Show(display);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->Restarts().pages.size(), 3u);
  EXPECT_FALSE(second->Restarts().cacheChanged);
}

// Lines of several sizes, in areas that do not end at a line's end: a one-line step that copies the picture
// shows what drawing it whole shows, also after the page was printed.
TEST_F(HypertextTest, CopyingOneLineShowsWhatDrawingItWholeShows) {
  const std::string mixed =
      "{\\rtf1\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n\\pard\\plain one\\par\\fs40 big\\par\\plain two\\par "
      "{\\fs32 three} x\\par four\\par five\\par six\\par seven\\par eight\\par nine\\par}";
  DisplayState& display = OpenDisplay(200, 120);
  GraphicsWindow& window = *GetCurrentGraphicsWindow();
  testing::Fill(window, [](std::int32_t, std::int32_t) { return Rgb{255, 255, 255}; });
  window.PaintArea(0, 0, 200, 120, false);
  std::vector<std::vector<std::string>> sheets;
  SetHypertextPrinters([&sheets] { return std::make_unique<PaperPrinter>(sheets); });
  for (const char* height : {"60", "75", "101"}) {
    HypertextView* view = Show(display, "2", height, mixed);
    ASSERT_NE(view, nullptr);
    const host::Rect area{4, 4, 138, 110};
    for (const std::int32_t line : {1, 2, 3, 4, 3, 2, 1, 0}) {
      if (line == 3) view->Print(-1);  // the printer's lines are its own
      view->ScrollToLine(line);
      const std::vector<host::Rgb> copied = host::ReadSurface(window.WindowHandle(), area);
      view->ScrollToLine(line + 2);
      view->ScrollToLine(line);
      EXPECT_TRUE(host::ReadSurface(window.WindowHandle(), area) == copied) << height << " at line " << line;
    }
    display.UndisplayAll(true, true);
  }
  SetHypertextPrinters({});
}

TEST_F(HypertextTest, ALinkFromTheWebAsksBeforeItStartsAProgram) {
  DisplayState& display = OpenDisplay(200, 120);
  HypertextView* view = Show(display);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(HotAreaAction("execute \"notepad\"", false), "execute \"notepad\"");
  // Any word of the string may start the program; quoted text and longer words do not.
  for (const auto& [target, guarded] : std::vector<std::pair<std::string, bool>>{{"guide_keys", false},
                                                                                 {"call show", false},
                                                                                 {"next execute \"notepad\"", true},
                                                                                 {"back, Execute notepad", true},
                                                                                 {"let v = \"execute\"", false},
                                                                                 {"call executed", false}})
    EXPECT_EQ(HotAreaAction(target, true) != target, guarded) << target;
  const std::string guarded = HotAreaAction("  EXECUTE \"touch " + (dir_.Path() / "ran").string() + "\"", true);
  ASSERT_NE(guarded.find("EXECUTE"), std::string::npos);
  EXPECT_NE(guarded.rfind("  EXECUTE", 0), 0u);
  // Without a display the question is refused, so nothing runs; the page stays.
  view->DoAction(guarded);
  EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "ran"));
  EXPECT_EQ(view->CurrentPage(), 0);
}

}  // namespace
}  // namespace vantora
