// The HTML element on a presentation window: its scroll bar and the requests the bar sends, and printing a page
// into a PDF file, broken into pages where the page asks.
#include "net/html/html_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "elements/element_fixture.h"
#include "graphics/gif.h"
#include "platform/printer.h"
#include "platform/screen_surface.h"
#include "platform/scroll_bar.h"
#include "platform/window_messages.h"
#include "presentation/display_state.h"
#include "support/pdf_pages.h"

namespace vantora::testing {
namespace {

// Each paragraph starts a line of its own, so the page's height grows with the count: 60 make it
// taller than the 150-pixel element, 3000 take it past kHtmlSmoothHeightLimit.
std::string TallPage(int paragraphs) {
  std::string page = "<BODY>";
  for (int i = 0; i < paragraphs; ++i) page += "<P>Paragraph " + std::to_string(i) + " of the page.";
  return page + "</BODY>";
}

// Puts one HTML element at a time on a 320 x 240 display. A test shows a page, sends it input
// through the scroll bar or Tick, then reads the view's state or the pixels on the screen.
class HtmlViewTest : public ElementTest {
 protected:
  // The display has to be open before its window can be fetched as the current one.
  HtmlViewTest() {
    RegisterHtmlView();
    OpenDisplay(320, 240);
    window_ = GetCurrentGraphicsWindow();
  }
  // The print driver is set through a free function and would outlast the test object; clearing it
  // keeps a later test from printing into this test's file.
  ~HtmlViewTest() override { host::SetPrintTargetDriver({}); }

  // The element covers x 10 to 210 and y 10 to 160, so while the page is unscrolled its point (x,
  // y) appears in the window at (10 + x, 10 + y). The tests below rely on that offset. The bar's
  // mode and the text are written before the element is displayed, so the first layout already
  // knows both.
  HtmlView& Show(const std::string& text, const char* scrollBar) {
    Element& element = Add("HTML", "h", {{"xpos", "10"}, {"ypos", "10"}, {"xlen", "200"}, {"ylen", "150"}});
    element.WriteStringProperty("scroll_bar", scrollBar);
    element.WriteStringProperty("start_text", text);
    GetDisplayState()->DisplayElement(element, nullptr);
    Settle(*window_);
    auto* view = dynamic_cast<HtmlView*>(element.View());
    EXPECT_NE(view, nullptr);
    return *view;
  }
  // Runs the queued messages until none is left. The limit of 1000 ends the loop even if handling
  // messages keeps producing new ones.
  static void Deliver() {
    for (int i = 0; i < 1000; ++i) {
      const auto m = host::PeekHostMessage({}, host::PeekMode::kRemove);
      if (!m) return;
      // The paint request is settled here, before the dispatch, so the loop does not depend on the
      // handler to stop it from coming back.
      if (m->message == host::kWmPaint) host::ValidateWindow(m->window);
      host::DispatchHostMessage(*m);
    }
  }

  GraphicsWindow* window_ = nullptr;
};

TEST_F(HtmlViewTest, AScrollBarComesWhenThePageIsTallerAndScrollsIt) {
  HtmlView& shortView = Show("<P>Short.", "1");
  EXPECT_EQ(shortView.ScrollBarWindow(), 0u);
  // Takes the first element off the window before the next one is shown in the same place.
  shortView.Undisplay(true);

  HtmlView& view = Show(TallPage(60), "1");
  const host::WindowId bar = view.ScrollBarWindow();
  ASSERT_NE(bar, 0u);
  const host::Rect box = host::WindowBounds(bar);
  EXPECT_EQ(box, (host::Rect{210 - host::kVerticalScrollBarWidth, 10, 210, 160}));
  // The steps below go as far as 150, so a limit above 200 makes sure that the end of the page
  // does not cut them short.
  ASSERT_GT(view.MaxScrollPosition(), 200);
  EXPECT_EQ(host::ScrollBarPage(bar), 150) << "the thumb's share is the part in view";
  // The page is laid out beside the bar, not under it.
  for (const HtmlRun& run : view.Document().runs) EXPECT_LE(run.x + run.width, 200 - host::kVerticalScrollBarWidth);

  // Each step starts where the one before it ended. A line is 20 pixels and a page is 150 - 2 x 20
  // = 110, so two lines of the old view stay visible: 20 + 110 = 130, and back to 20. From the
  // thumb position 150 a line up gives 130.
  const struct {
    std::uint16_t code;
    std::int32_t thumb;
    std::int32_t expected;
  } steps[] = {
      {host::kScrollLineDown, 0, 20},  {host::kScrollLineDown, 0, 40},        {host::kScrollLineUp, 0, 20},
      {host::kScrollPageDown, 0, 130}, {host::kScrollPageUp, 0, 20},          {host::kScrollThumbPosition, 150, 150},
      {host::kScrollLineUp, 0, 130},   {host::kScrollThumbPosition, 30000, 0}};  // beyond the page's end: the end
  for (const auto& step : steps) {
    // The end of the page is known only after the layout, so the 0 in the last row is replaced
    // here.
    std::int32_t expected = step.expected;
    if (step.thumb == 30000) expected = view.MaxScrollPosition();
    ASSERT_TRUE(host::PressScrollBar(bar, step.code, step.thumb));
    Deliver();
    EXPECT_EQ(view.ScrollPosition(), expected) << step.code;
    // The view has to move the bar's thumb as well as its own page, and both must agree after each
    // request.
    EXPECT_EQ(host::ScrollBarPosition(bar), expected) << step.code;
  }
}

TEST_F(HtmlViewTest, APageTallerThanTheElementDrawsNothingBelowIt) {
  // The colour is laid down before the element is shown, so that a stray run below the element's
  // bottom edge at y = 160 would change it. All three points checked lie below that edge.
  host::FillSurfaceRect(window_->WindowHandle(), {0, 0, 320, 240}, {0, 0, 200});
  Show(TallPage(60), "1");
  for (const host::Point at : {host::Point{40, 165}, {100, 180}, {150, 230}})
    EXPECT_EQ(OnScreen(*window_, at.x, at.y), (host::Rgb{0, 0, 200})) << at.x << "," << at.y;
}

TEST_F(HtmlViewTest, SmoothModeAlwaysHasABarAndPagesInLineSteps) {
  // Without a document nothing is drawn, not even the page background.
  HtmlView& empty = Show("", "2");
  EXPECT_NE(empty.ScrollBarWindow(), 0u);
  // The point lies inside the element, so seeing the backdrop there means that the empty view
  // painted nothing over it.
  EXPECT_EQ(OnScreen(*window_, 50, 50),
            (host::Rgb{Backdrop(50, 50).red, Backdrop(50, 50).green, Backdrop(50, 50).blue}));
  empty.Undisplay(true);
  HtmlView& view = Show("<P>Short.", "2");
  EXPECT_NE(view.ScrollBarWindow(), 0u);
  EXPECT_NE(OnScreen(*window_, 50, 50),
            (host::Rgb{Backdrop(50, 50).red, Backdrop(50, 50).green, Backdrop(50, 50).blue}));
  view.Undisplay(true);
  HtmlView& tall = Show(TallPage(60), "2");
  host::PressScrollBar(tall.ScrollBarWindow(), host::kScrollPageDown);
  Deliver();
  // 110 / 20 gives 5 whole lines, and 5 x 20 = 100. Drawn directly, the same request moves the
  // full 110.
  EXPECT_EQ(tall.ScrollPosition(), 100);  // five line steps of a 110-pixel page
}

TEST_F(HtmlViewTest, APageTooTallForSmoothScrollingIsDrawnDirectly) {
  SetRunning(true);  // a warning while a project runs
  HtmlView& view = Show(TallPage(3000), "2");
  EXPECT_GT(view.Document().height, kHtmlSmoothHeightLimit);
  // Mode "2" was asked for, but the height decides: above the limit the view falls back to direct
  // drawing and says so in the status log.
  EXPECT_FALSE(view.SmoothScrolling());
  EXPECT_EQ(GetStatusLog().LastMessage(), "Warning: h: HTML too big for smooth scrolling");
  // Still scrolled, by whole pages now, and its runs keep their places.
  EXPECT_GT(view.Document().runs.back().y, kHtmlSmoothHeightLimit);
  host::PressScrollBar(view.ScrollBarWindow(), host::kScrollPageDown);
  Deliver();
  EXPECT_EQ(view.ScrollPosition(), 110);
  // The bar's 16-bit positions cover the whole page.
  host::PressScrollBar(view.ScrollBarWindow(), host::kScrollThumbPosition, 32767);
  Deliver();
  EXPECT_EQ(view.ScrollPosition(), view.MaxScrollPosition());
  // The bar stays at the top of its own scale while the view's position is in page pixels, so on a
  // page this tall the two are compared separately.
  EXPECT_EQ(host::ScrollBarPosition(view.ScrollBarWindow()), 32767);
}

// A GIF file of an 8-bit picture in the rule's colours, those of the key colour transparent when one is given.
std::string WriteGifFile(const std::filesystem::path& file, std::int32_t width, std::int32_t height,
                         const std::function<host::Rgb(std::int32_t, std::int32_t)>& rule,
                         std::optional<host::Rgb> key = std::nullopt) {
  const auto plain = [](host::Rgb c) { return Rgb{c.red, c.green, c.blue}; };
  const Ref<Bitmap> picture = MakeBitmap(width, height, PixelFormat::kIndex8);
  std::vector<Rgb> colours;
  // Collects the distinct colours in the order they are met. The rule may yield at most 256 of
  // them, since each pixel is an 8-bit index into the palette.
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x)
      if (std::find(colours.begin(), colours.end(), plain(rule(x, y))) == colours.end())
        colours.push_back(plain(rule(x, y)));
  // The palette is filled before the pixels, so that every colour of the rule already has its
  // entry when the picture is drawn.
  for (std::size_t i = 0; i < colours.size(); ++i) (*picture->GetPalette())[i] = colours[i];
  Fill(*picture, [&](std::int32_t x, std::int32_t y) { return plain(rule(x, y)); });
  if (key) picture->SetTransparentColor(plain(*key));
  const std::vector<std::uint8_t> bytes = EncodeGif(*picture, 0, 0, false);
  // The stream is a temporary: it is flushed and closed at the end of this statement, so the file
  // is complete before its name is returned.
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The page refers to the file by a path on drive Z:, while the stream above writes to the same
  // path without the drive.
  return "Z:" + file.string();
}

constexpr host::Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0};

TEST_F(HtmlViewTest, ASmoothPageWhileRunningGainsItsPicturesOnePerTick) {
  const std::string red = WriteGifFile(dir_.Path() / "red.gif", 20, 20, [](auto, auto) { return kRed; });
  const std::string blue = WriteGifFile(dir_.Path() / "blue.gif", 20, 20, [](auto, auto) { return kBlue; });
  const std::string page =
      "<BODY BGCOLOR=\"#FFFFFF\">Pictures <IMG SRC=\"" + red + "\"> and <IMG SRC=\"" + blue + "\"></BODY>";
  const host::Rgb white{255, 255, 255};
  // While running, the pictures arrive one per tick; when not running, they are there at once. The
  // second pass leaves the loop after that single check.
  for (const bool running : {true, false}) {
    SetRunning(running);
    HtmlView& view = Show(page, "2");
    ASSERT_TRUE(view.SmoothScrolling());
    std::vector<host::Point> pictures;  // the middle of each on the screen
    // The first 10 is the element's offset in the window, the second is half of the 20-pixel
    // picture.
    for (const HtmlRun& run : view.Document().runs)
      if (run.kind == HtmlRunKind::kImage) pictures.push_back({10 + run.x + 10, 10 + run.y + 10});
    ASSERT_EQ(pictures.size(), 2u);
    // Reads the screen anew at each call, so every check sees the result of the step just before
    // it.
    const auto colours = [&] {
      std::vector<host::Rgb> out;
      for (const host::Point at : pictures) out.push_back(OnScreen(*window_, at.x, at.y));
      return out;
    };
    if (!running) {
      EXPECT_EQ(colours(), (std::vector<host::Rgb>{kRed, kBlue}));  // whole at once
      break;
    }
    // The words are there at once, the pictures one by one.
    EXPECT_EQ(colours(), (std::vector<host::Rgb>{white, white}));
    view.Tick();
    EXPECT_EQ(colours(), (std::vector<host::Rgb>{kRed, white}));
    // A repaint shows what the page holds so far, no more.
    view.Paint(nullptr);
    EXPECT_EQ(colours(), (std::vector<host::Rgb>{kRed, white}));
    view.Tick();
    EXPECT_EQ(colours(), (std::vector<host::Rgb>{kRed, kBlue}));
    // A new page starts over.
    view.SetText(page);
    EXPECT_EQ(colours(), (std::vector<host::Rgb>{white, white}));
    view.Undisplay(true);
  }
}

TEST_F(HtmlViewTest, ATransparentPictureShowsThePageBackgroundThrough) {
  // Green is the picture's transparent colour: its left half.
  const std::string picture = WriteGifFile(
      dir_.Path() / "half.gif", 20, 20, [](std::int32_t x, auto) { return x < 10 ? kGreen : kRed; }, kGreen);
  // A background tile of four colours in 4-pixel squares, so that its grid shows.
  const auto tileColour = [](std::int32_t x, std::int32_t y) {
    // The pattern repeats every 8 pixels: red follows x and blue follows y, which makes four
    // colours.
    return host::Rgb{static_cast<std::uint8_t>(x % 8 < 4 ? 200 : 40), 0,
                     static_cast<std::uint8_t>(y % 8 < 4 ? 200 : 40)};
  };
  const std::string tile = WriteGifFile(dir_.Path() / "tile.gif", 8, 8, tileColour);
  const struct {
    const char* scrollBar;
    std::string body;
    bool tiled;
  } cases[] = {
      {"1", "<BODY BGCOLOR=\"#0000C8\">", false},  // drawn directly
      {"2", "<BODY BGCOLOR=\"#0000C8\">", false},  // smooth
      {"2", "<BODY BGCOLOR=\"#0000C8\" BACKGROUND=\"" + tile + "\">", true},
  };
  for (const auto& c : cases) {
    HtmlView& view = Show(c.body + "Words <IMG SRC=\"" + picture + "\"></BODY>", c.scrollBar);
    const HtmlRun* run = nullptr;
    for (const HtmlRun& r : view.Document().runs)
      if (r.kind == HtmlRunKind::kImage) run = &r;
    ASSERT_NE(run, nullptr);
    // Steps of 3 reach x = 0, 3, 6, 9 in the transparent half and 12, 15, 18 in the red one.
    for (std::int32_t y = 0; y < 20; y += 3)
      for (std::int32_t x = 0; x < 20; x += 3) {
        // The tiles are counted from the page's origin, not from the picture's corner. A picture
        // that brought its own tiling would break the grid wherever it does not stand at a
        // multiple of 8.
        const std::int32_t pageX = run->x + x, pageY = run->y + y;
        host::Rgb expected = kRed;
        if (x < 10) expected = c.tiled ? tileColour(pageX, pageY) : host::Rgb{0, 0, 200};
        ASSERT_EQ(OnScreen(*window_, 10 + pageX, 10 + pageY), expected) << c.body << " at " << x << "," << y;
      }
    view.Undisplay(true);
  }
}

TEST_F(HtmlViewTest, AllCellsOfARowShowWhenTheFirstReachesFarBelowTheElement) {
  // The 200 lines of the first cell come before "Beside" in the runs, and most lie below the
  // element. Drawing that stopped at the first run out of view would never reach the second cell.
  std::string page = "<BODY><TABLE><TR><TD WIDTH=60>";
  for (int i = 0; i < 200; ++i) page += "x<BR>";
  page += "</TD><TD>Beside</TD></TR></TABLE></BODY>";
  HtmlView& view = Show(page, "1");
  ASSERT_GT(view.Document().height, 150 + 2000);
  const HtmlRun* beside = nullptr;
  for (const HtmlRun& run : view.Document().runs)
    if (run.text == "Beside") beside = &run;
  ASSERT_NE(beside, nullptr);
  const host::Rect at = host::Rect::FromSize(10 + beside->x, 10 + beside->y, beside->width, beside->height);
  // An empty box would mean that no black ink of the word was found where the layout put it.
  EXPECT_FALSE(InkBox(*window_, at, {0, 0, 0}).Empty());
}

TEST(HtmlAnimation, FramesGiveWayWhenTheirDelayHasPassed) {
  // A frame gives way once the elapsed time exceeds its delay, and the delay is then subtracted.
  // At 10 the first frame stays; at 11 the second comes with 1 left over. A step of 200 makes 201,
  // which leaves 191 after one change; the next step, of 0 ticks, takes off 50 more and leaves
  // 141.
  HtmlAnimation animation{.delays = {10, 50}};
  const struct {
    std::int64_t ticks;
    std::size_t frame;
    std::int64_t elapsed;
  } steps[] = {{5, 0, 5},     {5, 0, 10},  // not yet more than 10
               {1, 1, 1},                  // the remainder counts towards the second frame
               {49, 1, 50},   {1, 0, 1},   // then the first comes again
               {200, 1, 191},              // one frame per step, however long the step
               {0, 0, 141}};
  for (const auto& step : steps) {
    StepHtmlAnimation(animation, step.ticks);
    EXPECT_EQ(animation.frame, step.frame) << step.ticks;
    EXPECT_EQ(animation.elapsed, step.elapsed) << step.ticks;
  }
  // With a single frame there is nothing to change to, so the step reports no change even long
  // after the delay.
  HtmlAnimation still{.delays = {10}};
  EXPECT_FALSE(StepHtmlAnimation(still, 100));
  EXPECT_EQ(still.frame, 0u);
}

TEST_F(HtmlViewTest, PrintedLinesKeepHalfAnInchFromBothEdgesOfThePaper) {
  const std::string pdf = (dir_.Path() / "wide.pdf").string();
  // The path is captured by value because the driver stays set until the fixture's destructor,
  // when this local string is already gone.
  host::SetPrintTargetDriver([pdf](bool) { return host::PrintTarget{.pdfFile = pdf, .paper = "A4"}; });
  std::string words;
  // Enough words to wrap over many lines, so that some of them come close to the right margin.
  for (int i = 0; i < 400; ++i) words += "MW ";
  Show("<P>" + words, "1").Print();
  // The page at 20 dots per inch: the ink lies between half an inch from each edge, and reaches near both.
  const testing::PdfRaster page = testing::RenderPdfRaster(pdf, 1, 20);
  const int width = page.width;
  // Three bytes per pixel; the loop below indexes the raster on that basis and must not run past
  // its end.
  ASSERT_EQ(page.rgb.size(), static_cast<std::size_t>(width) * page.height * 3);
  // These starting values make a blank page fail: first would stay at the full width and last at
  // -1.
  int first = width, last = -1;
  for (int y = 0; y < page.height; ++y)
    for (int x = 0; x < width; ++x)
      if (static_cast<unsigned char>(page.rgb[(static_cast<std::size_t>(y) * width + x) * 3]) < 128) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  EXPECT_GE(first, 9) << "half an inch is 10 dots";
  EXPECT_LE(first, 11) << "the lines begin half an inch from the paper's edge, not from the page area's";
  EXPECT_LE(last, width - 10);
  // Lines break between words and may end short of the margin, so 14 dots beyond the 10 of the
  // margin are allowed.
  EXPECT_GE(last, width - 24) << "the lines run to near the right margin";
}

TEST_F(HtmlViewTest, PrintingBreaksPagesWhereThePageAsksAndShowsTheScreenAgain) {
  const std::string pdf = (dir_.Path() / "page.pdf").string();
  host::SetPrintTargetDriver([pdf](bool) { return host::PrintTarget{.pdfFile = pdf, .paper = "A4"}; });
  HtmlView& view = Show(
      "<H1>Printed title</H1><P>First page words.<BR><PRINTBREAK>Second page words.<BR>"
      "<PRINTBREAK><P>Third <A HREF=\"x.htm\">linked</A> words.",
      "1");
  // The vertical places of the runs on the screen, kept to compare with the layout after printing,
  // which lays the page out anew for the paper.
  std::vector<std::int32_t> before;
  for (const HtmlRun& run : view.Document().runs) before.push_back(run.y);
  view.Print();
  const std::string text = testing::PdfText(pdf, true);
  ASSERT_FALSE(text.empty());
  std::vector<std::string> pages;
  std::size_t start = 0;
  // Each page's text ends with a form feed, so a piece is taken only when its closing form feed is
  // found.
  for (std::size_t end; (end = text.find('\f', start)) != std::string::npos; start = end + 1)
    pages.push_back(text.substr(start, end - start));
  ASSERT_EQ(pages.size(), 3u) << text;
  EXPECT_NE(pages[0].find("Printed title"), std::string::npos);
  EXPECT_NE(pages[0].find("First page words."), std::string::npos);
  EXPECT_EQ(pages[0].find("Second"), std::string::npos);
  EXPECT_NE(pages[1].find("Second page words."), std::string::npos);
  // The link is a run of its own, yet its words must read on in one line with the text around it.
  EXPECT_NE(pages[2].find("Third linked words."), std::string::npos);
  // The screen's layout is back, at screen size.
  std::vector<std::int32_t> after;
  for (const HtmlRun& run : view.Document().runs) after.push_back(run.y);
  EXPECT_EQ(after, before);

  // No printer chosen: nothing is written.
  std::remove(pdf.c_str());
  // An empty target stands for no printer chosen. The earlier file was removed first, so one found
  // afterwards could come only from this second call.
  host::SetPrintTargetDriver([](bool) { return std::optional<host::PrintTarget>{}; });
  view.Print();
  EXPECT_FALSE(std::ifstream(pdf).good());
}

}  // namespace
}  // namespace vantora::testing
