/*
 * Shows a hypertext document page by page, with links, scrolling, search and printing. The
 * constructor loads and indexes the text; after that, page jumps and scrolling end in ShowPage,
 * which lays out one page from a given line, draws it and replaces the hot areas. The restart
 * points are shared state: the layout uses them to begin at a page or line, scrolling reads line
 * heights from them, and the page points go to the cache file. Scripts and dialogs run in the
 * middle of several methods and may remove the view, so these hold a reference to it and check its
 * state again afterwards.
 */
#include "net/hypertext_view.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "core/lists.h"
#include "core/number.h"
#include "core/status_log.h"
#include "dialogs/dialog_engine.h"
#include "dialogs/web_action_question.h"
#include "graphics/graphics_window.h"
#include "graphics/presentation_windows.h"
#include "net/browser_commands.h"
#include "net/hypertext_cache.h"
#include "platform/printer.h"
#include "platform/screen_surface.h"
#include "platform/scroll_bar.h"
#include "platform/window_messages.h"
#include "presentation/actions.h"
#include "presentation/display_state.h"
#include "presentation/element.h"
#include "presentation/play_state.h"
#include "script/runtime/script.h"
#include "system/print_job.h"

namespace vantora {

namespace {

constexpr std::int32_t kScreenResolution = 96;

// The system's print jobs: the print set-up, pages at 300 dots per inch, and the "Please wait ..." box.
class JobPrinter : public HypertextPrinter {
 public:
  // Closes the job on every way out of Print, also when the choice of printer was cancelled or the
  // document did not start.
  ~JobPrinter() override { job_.Close(); }
  bool Choose() override { return job_.ChoosePrinter(); }
  std::int32_t Resolution() const override { return host::kPrinterDotsPerInch; }
  host::Rect PageArea(std::int32_t marginMm) const override {
    const Rect area = job_.GetPageArea(marginMm);
    return {area.left, area.top, area.right, area.bottom};
  }
  bool StartDocument(std::string_view name) override { return job_.StartDocument(name); }
  host::WindowId StartPage() override { return job_.StartPage(); }
  bool EndPage() override { return job_.EndPage(); }
  void EndDocument() override { job_.EndDocument(); }

 private:
  PrintJob job_;
};

std::unique_ptr<HypertextPrinter> MakeJobPrinter() { return std::make_unique<JobPrinter>(); }

HypertextPrinterFactory& Printers() {
  // Allocated once and never deleted, so it stays usable while other static objects are destroyed
  // at exit.
  static auto* factory = new HypertextPrinterFactory(MakeJobPrinter);
  return *factory;
}

// A link of a document from the web that would start a program goes through the view, which asks first.
constexpr std::string_view kGuardedLink = "hypertext_guarded_link ";

bool IsWebName(std::string_view name) {
  const auto starts = [name](std::string_view prefix) {
    if (name.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(name[i])) != prefix[i]) return false;
    return true;
  };
  return starts("http:") || starts("ftp:");
}

bool IsWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// Whether "execute" stands among the words of an action string, outside quoted text: an action string runs
// its words one after another, so a program may be started by any of them.
bool NamesExecute(std::string_view action) {
  bool quoted = false;
  for (std::size_t at = 0; at < action.size();) {
    // A quote only switches the state and is then passed over like other non-word characters.
    // Underscores belong to words, so "my_execute" is one word of ten characters and does not
    // match.
    if (action[at] == '"') quoted = !quoted;
    if (quoted || !IsWordCharacter(action[at])) {
      ++at;
      continue;
    }
    const std::size_t begin = at;
    while (at < action.size() && IsWordCharacter(action[at])) ++at;
    const std::string_view word = action.substr(begin, at - begin);
    if (word.size() == 7 && std::equal(word.begin(), word.end(), "execute",
                                       [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; }))
      return true;
  }
  return false;
}

// What the question shows: the program when the link does nothing but start it, else the whole link.
std::string_view QuestionText(std::string_view target) {
  // A target of blanks finds nothing; the minimum turns that result into the size, so that substr
  // stays in range.
  const std::size_t first = std::min(target.find_first_not_of(' '), target.size());
  const std::string_view rest = target.substr(std::min(first + 7, target.size()));
  // Seven is the length of "execute". "execute calc.exe" shows "calc.exe", while "execute a
  // execute b" shows the whole text, because the rest names the word again.
  const bool onlyStart =
      NamesExecute(target.substr(first, 7)) && (rest.empty() || !IsWordCharacter(rest.front())) && !NamesExecute(rest);
  if (!onlyStart) return target;
  return rest.substr(std::min(rest.find_first_not_of(' '), rest.size()));
}

std::int32_t ReadInteger(Element& element, std::string_view name) {
  return TruncateToInt32(element.ReadNumberProperty(name));
}

std::string ReadText(Element& element, std::string_view name) {
  return std::string(element.ReadStringProperty(name)->View());
}

}  // namespace

std::string HotAreaAction(std::string_view target, bool fromWeb) {
  // A page from the web may not start a program without asking, even in a local project.
  if (fromWeb && NamesExecute(target)) return std::string(kGuardedLink) + std::string(target);
  return std::string(target);
}

void SetHypertextPrinters(HypertextPrinterFactory factory) {
  // An empty factory brings back the system's print jobs.
  Printers() = factory ? std::move(factory) : HypertextPrinterFactory(MakeJobPrinter);
}

std::int32_t SurfaceMeasurer::Width(const host::FontSpec& font, std::string_view text) const {
  return host::MeasureText(font, text).x;
}

std::int32_t SurfaceMeasurer::LineHeight(const host::FontSpec& font) const {
  const host::FontMetrics metrics = host::MetricsOf(font);
  return metrics.height + metrics.externalLeading;
}

void DrawDisplayList(host::WindowId surface, const std::vector<RtfDisplayItem>& items, const host::Rect& clip) {
  host::SetTextBackground(surface, {}, false);
  for (const RtfDisplayItem& item : items) {
    // Only text is skipped as a whole here; a frame goes on, since its edges are cut one by one
    // below.
    if (item.box.Intersect(clip).Empty() && item.kind == RtfDisplayItem::Kind::kText) continue;
    if (item.kind == RtfDisplayItem::Kind::kText) {
      host::SetFont(surface, item.font);
      host::SetTextColour(surface, item.colour);
      // Cut at the clip's right and bottom; a run never begins above or left of its area.
      host::DrawSurfaceTextInRect(surface, {item.box.left, item.box.top, clip.right, clip.bottom}, item.text,
                                  host::kTextLeft | host::kTextSingleLine);
      continue;
    }
    const host::Rect& b = item.box;
    // Frames are four strips one pixel thick inside the box, right and bottom being exclusive: a
    // box from 10 to 30 downwards has its lower edge in row 29.
    const host::Rect edges[] = {{b.left, b.top, b.right, b.top + 1},
                                {b.left, b.bottom - 1, b.right, b.bottom},
                                {b.left, b.top, b.left + 1, b.bottom},
                                {b.right - 1, b.top, b.right, b.bottom}};
    for (const host::Rect& edge : edges) {
      const host::Rect cut = edge.Intersect(clip);
      if (!cut.Empty()) host::FillSurfaceRect(surface, cut, item.colour);
    }
  }
}

HypertextView::HypertextView(Element& element) : ElementView(element) {
  FixRect();
  scale_ = ReadInteger(element, "scale");
  resolution_ = kScreenResolution;
  const String name = element.GetFileName();
  fromWeb_ = IsWebName(name.View());
  std::optional<WholeFile> file = ReadWholeFile(name.View());
  // An unreadable document leaves loaded_ false. The view still exists, but ShowPage, Search,
  // Print and SaveCache then do nothing.
  if (!file) return;
  std::string_view text = file->View();
  // The text ends at its first zero byte; without one, find gives npos and substr keeps
  // everything. The cache offsets are later checked against this shortened size.
  text = text.substr(0, text.find('\0'));
  // An owned copy: the file's bytes may be shared with the preload store.
  document_ = std::make_shared<const std::string>(text);
  loaded_ = true;
  index_ = ReadIndex(*document_);
  cacheName_ = HypertextCacheName(name.View());
  if (IsRunning() && ReadInteger(element, "enable_cache") != 0) {
    // A missing file is reported by the file layer; one that does not fit the document is passed over.
    if (std::optional<WholeFile> cache = ReadWholeFile(cacheName_)) {
      if (auto pages = ParseHypertextCache(cache->View(), document_->size(), ScreenDevice()))
        restarts_.pages = std::move(*pages);
    }
  }
}

HypertextView::~HypertextView() {
  // Undisplay sets the handle to 0 after destroying the bar, so it is not destroyed twice.
  if (scrollBar_ != 0) host::DestroyHostWindow(scrollBar_);
}

host::Rect HypertextView::DrawingRect() {
  host::Rect rect = GetRect();
  // The bar takes its width from the right of the element; ShowPage places it from this reduced
  // right edge on.
  if (ReadInteger(GetElement(), "scroll_bar") != 0) rect.right -= host::kVerticalScrollBarWidth;
  return rect;
}

std::int32_t HypertextView::Display() {
  ShowPage(ReadInteger(GetElement(), "page"), 0, nullptr, true);
  return 1;
}

std::int32_t HypertextView::Paint(const host::Rect* /*area*/) {
  // Either value is -1 while the old content is being cleared, and then nothing is redrawn.
  // Otherwise the whole page part is drawn again without notify, so hot areas and the scroll state
  // stay as they are.
  if (currentPage_ >= 0 && topLine_ >= 0) ShowPage(currentPage_, topLine_, nullptr, false);
  return 1;
}

std::int32_t HypertextView::DoAction(std::string_view action) {
  // The click that brought the action came to a hot area; the jump may remove this view too.
  const auto keep = KeepAlive();
  // The prefix was put there by HotAreaAction. The link runs only after a yes; a refusal also
  // returns 1, as the action has been dealt with. Anything without the prefix is taken as a link
  // name.
  if (action.starts_with(kGuardedLink)) {
    const std::string target(action.substr(kGuardedLink.size()));
    if (ConfirmWebAction("execute", QuestionText(target), true)) RunActions(&GetElement(), target, this);
    return 1;
  }
  return FollowLink(action);
}

void HypertextView::Undisplay(bool erase) {
  ElementView::Undisplay(erase);
  RemoveHotAreas();
  if (scrollBar_ != 0) {
    host::DestroyHostWindow(scrollBar_);
    scrollBar_ = 0;
  }
}

void HypertextView::NotifyPageChange(std::int32_t page) {
  Element& element = GetElement();
  const std::string procedure = ReadText(element, "procedure");
  Script* script = GetActiveScript();
  if (!script || procedure.empty()) return;
  // Names and pages run in parallel, and the first entry on the page wins; the last argument
  // stands in when the page has none.
  const auto find = [page](const std::vector<std::string>& names, const std::vector<std::int32_t>& pages,
                           std::string_view none) {
    for (std::size_t i = 0; i < names.size(); ++i)
      if (pages[i] == page) return names[i];
    return std::string(none);
  };
  // The procedure may drop the last other reference to the script or the element, and both are
  // still needed after the call.
  const Ref<Script> hold(script);
  const Ref<Element> holdElement(&element);
  // The procedure gets the element name, the topic title, the link name and the page number, in
  // this order. Clearing before and after keeps arguments of other calls out of it and these out
  // of later ones.
  script->ClearArguments();
  script->PushStringArgument(element.GetName().View());
  script->PushStringArgument(find(index_.titles, index_.titlePages, "No topic"));
  script->PushStringArgument(find(index_.linkNames, index_.linkPages, "No hyperlink"));
  script->PushNumberArgument(static_cast<float>(page));
  script->CallProcedure(procedure);
  script->ClearArguments();
}

// With notify the page position changes: the procedure may run, the state is stored and the hot
// areas are rebuilt. Without it this is a plain redraw. The clip narrows the drawing, not the
// layout, so the line results are complete either way.
std::int32_t HypertextView::ShowPage(std::int32_t page, std::int32_t topLine, const host::Rect* clip, bool notify) {
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  if (!window) return 0;
  if (!loaded_ || Undisplayed()) return 1;
  const auto keep = KeepAlive();
  const Ref<GraphicsWindow> holdWindow(window);
  const host::Rect rect = DrawingRect();
  // Runs before the window or the view's state is touched, so stopping after the procedure leaves
  // nothing half done.
  if (notify && page != currentPage_) {
    NotifyPageChange(page);
    // The procedure may have removed the view, closed the window or shown another page.
    if (Undisplayed() || GetCurrentGraphicsWindow() != window || ScriptsMustStop()) return 1;
  }
  const bool bar = ReadInteger(GetElement(), "scroll_bar") != 0;
  if (bar && scrollBar_ == 0) {
    // The bar's handler holds a weak pointer, so it does not keep the view alive, and a late
    // message finds nothing to scroll.
    std::weak_ptr<ElementView> weak = weak_from_this();
    scrollBar_ = host::CreateScrollBar(window->WindowHandle(),
                                       {rect.right, rect.top, rect.right + host::kVerticalScrollBarWidth, rect.bottom},
                                       [weak](const host::Message& message) -> std::int64_t {
                                         if (message.message != host::kWmVScroll)
                                           return host::DefaultWindowProc(message);
                                         if (auto view = weak.lock(); view && !view->Undisplayed())
                                           view->Scroll(static_cast<std::int16_t>(host::LowWord(message.wParam)),
                                                        static_cast<std::int16_t>(host::HighWord(message.wParam)));
                                         return 0;
                                       });
  }
  if (notify) RemoveHotAreas();  // the links of the lines drawn now replace any shown before
  const SurfaceMeasurer measurer;
  const RtfLayoutResult result = LayoutPage(*document_, index_, restarts_, measurer, ScreenDevice(),
                                            {.area = rect, .page = page, .firstLine = topLine, .notify = notify});
  ++layouts_;
  // A redraw must leave these alone, since scrolling works out the next line from them.
  if (notify) {
    currentPage_ = std::max(page, 0);
    topLine_ = std::max(topLine, 0);
    lastLine_ = result.lastLine;
    pageEnd_ = result.pageEnd;
    drawnBottom_ = result.bottom;
  }
  const host::Rect area = clip ? rect.Intersect(*clip) : rect;
  if (!area.Empty()) DrawDisplayList(window->WindowHandle(), result.items, area);
  if (notify) MakeHotAreas(result.hotSpots);
  if (scrollBar_ != 0) {
    // At the page's end the top line is the highest position, which puts the thumb at the bottom.
    // Before that, the number of line points known so far is the range, and it grows as more lines
    // are laid out.
    host::SetScrollBarRange(scrollBar_, 0, pageEnd_ ? topLine_ : static_cast<std::int32_t>(restarts_.lines.size()));
    host::SetScrollBarPosition(scrollBar_, topLine_);
    // The lines in view make the thumb's share of the track.
    host::SetScrollBarPage(scrollBar_, lastLine_ - topLine_);
  }
  return 1;
}

void HypertextView::MakeHotAreas(const std::vector<RtfHotSpot>& spots) {
  for (const RtfHotSpot& spot : spots) {
    const host::Rect& box = spot.box;
    hotAreas_.push_back(
        CreateHotAreaObject(this, {box.left, box.top, box.right, box.bottom}, HotAreaAction(spot.target, fromWeb_)));
  }
}

void HypertextView::RemoveHotAreas() {
  // The list is emptied before any area is undisplayed, so a call that comes back here finds
  // nothing to remove twice.
  std::vector<Ref<Element>> areas = std::move(hotAreas_);
  hotAreas_.clear();
  DisplayState* display = GetDisplayState();
  if (!display) return;
  // Hot areas draw nothing, so nothing is put back: that would take the page's text with it.
  for (const Ref<Element>& area : areas) display->UndisplayElement(*area, false);
}

void HypertextView::EraseArea(const host::Rect& area) {
  if (GraphicsWindow* window = GetCurrentGraphicsWindow()) window->BlitRectToScreen(area, false);
}

std::int32_t HypertextView::GoToPage(std::int32_t page) {
  page = std::max(page, 0);
  // The page already shown is neither redrawn nor reported to the procedure again.
  if (page == currentPage_) return 1;
  // Line points belong to one page and must go before another is laid out; the page points stay
  // valid.
  restarts_.ClearLines();
  // This makes ShowPage see a change, which calls the procedure, and stops Paint from bringing
  // back the old page meanwhile.
  currentPage_ = -1;
  topLine_ = 0;
  pageEnd_ = false;
  RemoveHotAreas();
  EraseArea(DrawingRect());
  ShowPage(page, 0, nullptr, true);
  return 1;
}

std::int32_t HypertextView::FollowLink(std::string_view name) {
  const std::optional<std::int32_t> page = index_.PageOfLink(name);
  if (!page) {
    // An unknown link is reported and the current page stays.
    ReportError("Hyperlink \"" + std::string(name) + "\" not found");
    return 1;
  }
  return GoToPage(*page);
}

std::int32_t HypertextView::LineHeightAt(std::int32_t line) const {
  const auto at = static_cast<std::size_t>(line);
  // A line not laid out yet has height 0, which ScrollToLine takes as a reason to redraw
  // everything.
  if (line < 0 || at >= restarts_.lines.size()) return 0;
  const RtfRestartPoint& point = restarts_.lines[at];
  return point.fullHeight > 0 ? point.fullHeight : point.lineHeight;
}

std::int32_t HypertextView::ScrollToLine(std::int32_t line) {
  line = std::max(line, 0);
  if (line == topLine_) return 1;
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  if (!window) return 0;
  const host::Rect rect = DrawingRect();
  const host::WindowId surface = window->WindowHandle();
  const bool copy = ReadInteger(GetElement(), "scroll_bar") == 2;
  // Going down, the old top line leaves, so its height is the distance; going up, it is that of
  // the line coming in.
  const std::int32_t height = LineHeightAt(line == topLine_ + 1 ? topLine_ : line);
  // Moving the picture works for a step of one line with "scroll_bar" set to 2, and only if part
  // of the old picture remains. Other moves clear and redraw the whole area.
  if (copy && (line == topLine_ + 1 || line == topLine_ - 1) && height > 0 && height < rect.Height()) {
    const bool down = line == topLine_ + 1;
    host::Rect strip;
    if (down) {
      // With an area from 100 to 500, text drawn down to 490 and a line of 20, rows 120 to 500
      // move up to 100 and the strip to redraw runs from 470 to 500. Going up, rows 100 to 480
      // move down by 20 and the strip is 100 to 120.
      host::CopySurfaceArea(surface, {rect.left, rect.top}, surface,
                            {rect.left, rect.top + height, rect.right, rect.bottom});
      // What was left empty below the last whole line moved up with the rest, and a line may now fit there.
      strip = {rect.left, std::clamp(std::min(rect.bottom, drawnBottom_) - height, rect.top, rect.bottom), rect.right,
               rect.bottom};
    } else {
      host::CopySurfaceArea(surface, {rect.left, rect.top + height}, surface,
                            {rect.left, rect.top, rect.right, rect.bottom - height});
      strip = {rect.left, rect.top, rect.right, rect.top + height};
    }
    // The old areas lie where the links were before the move; ShowPage makes new ones for all
    // lines in view, not just for the strip.
    RemoveHotAreas();
    EraseArea(strip);
    ShowPage(currentPage_, line, &strip, true);
    // Moved down, the last line may no longer fit; a full drawing would leave its place empty.
    if (!down && drawnBottom_ < rect.bottom)
      EraseArea({rect.left, std::max(drawnBottom_, rect.top), rect.right, rect.bottom});
    return 1;
  }
  topLine_ = -1;  // no repaint of the old lines while the area is cleared
  RemoveHotAreas();
  EraseArea(rect);
  ShowPage(currentPage_, line, nullptr, true);
  return 1;
}

std::int32_t HypertextView::Scroll(std::int32_t code, std::int32_t position) {
  std::int32_t line = topLine_;
  switch (code) {
    case host::kScrollLineUp:
      if (topLine_ > 0) line = topLine_ - 1;
      break;
    case host::kScrollLineDown:
      // Stops when the next line would not be in view yet, so a step down never skips lines.
      if (!pageEnd_ && topLine_ + 1 < lastLine_) line = topLine_ + 1;
      break;
    case host::kScrollPageUp: {
      std::int64_t budget = std::int64_t{ReadInteger(GetElement(), "ylen")} - LineHeightAt(topLine_);
      line = topLine_;
      while (line > 0) {
        budget -= LineHeightAt(line);
        if (budget <= 0) break;
        --line;
      }
      break;
    }
    case host::kScrollPageDown:
      // lastLine_ is the first line after those shown, so the next screenful follows on directly.
      if (!pageEnd_) line = lastLine_;
      break;
    case host::kScrollThumbPosition:
      line = position;
      break;
    // Other codes, such as those sent while the thumb is being dragged, are ignored; the move
    // follows when it is let go.
    default:
      return 1;
  }
  ScrollToLine(line);
  return 1;
}

void HypertextView::Search() {
  if (!loaded_) return;
  const auto keep = KeepAlive();
  String text;
  StringList keywords;
  for (const RtfKeyword& keyword : index_.keywords) keywords.Append(std::string_view(keyword.word));
  auto search = std::make_unique<DialogClass>();
  search->BindComboBox(1040, 1160, &keywords, &text);
  search->BindButton(1320, nullptr, {}, nullptr, -1);
  search->BindButton(1160, nullptr, {}, nullptr, -1);
  const std::int32_t answer = RunModalDialog("HYPERTEXT_SEARCH", 0, std::move(search));
  if (answer != 1320 && answer != 1160) return;

  std::vector<std::string> titles;
  std::vector<std::int32_t> pages;
  // Button 1320 searches the text and yields titles alone; 1160 looks up a keyword, whose pages
  // run parallel to its titles. Closing the dialog any other way ends the search.
  if (answer == 1320) {
    titles = SearchText(*document_, text.View());
  } else if (const RtfKeyword* keyword = index_.FindKeyword(text.View())) {
    titles = keyword->titles;
    pages = keyword->pages;
  }
  if (titles.empty()) {
    auto none = std::make_unique<DialogClass>();
    none->BindStaticText(1001, text.View());
    RunModalDialog("HYPERTEXT_NOT_FOUND", 0, std::move(none));
    return;
  }
  std::size_t chosen = 0;
  // A single hit is opened at once; the list appears only when there is something to choose.
  if (titles.size() > 1) {
    StringList list;
    for (const std::string& title : titles) list.Append(std::string_view(title));
    String selected;
    std::int32_t position = -1;
    auto topics = std::make_unique<DialogClass>();
    topics->BindListBox(1030, &list, 1, &selected, &position, kListDoubleClickPressesDefault);
    topics->BindButton(1, nullptr, {}, nullptr, -1);
    if (RunModalDialog("HYPERTEXT_TOPICS", 0, std::move(topics)) != 1) return;
    if (position < 0 || static_cast<std::size_t>(position) >= titles.size()) return;
    chosen = static_cast<std::size_t>(position);
  }
  // The dialogs let other events run, and one of them may have taken the view off the screen.
  if (Undisplayed()) return;
  std::optional<std::int32_t> page;
  // A page stored with the keyword comes first, as a title alone may not tell which page is meant;
  // then the title index is asked.
  if (chosen < pages.size()) page = pages[chosen];
  if (!page) page = index_.PageOfTitle(titles[chosen]);
  if (!page) {
    // A default title: "Page " and the number.
    const std::string& title = titles[chosen];
    // "Page 12" gives 12 from its sixth character on. Text that is no number leaves 0, the first
    // page.
    std::int32_t number = 0;
    if (title.size() > 5) std::from_chars(title.data() + 5, title.data() + title.size(), number);
    page = number;
  }
  GoToPage(*page);
}

void HypertextView::Print(std::int32_t page) {
  if (!loaded_ || !Printers()) return;
  const auto keep = KeepAlive();
  std::unique_ptr<HypertextPrinter> printer = Printers()();
  if (!printer || !printer->Choose()) return;
  const RtfDevice device{.printing = true, .resolution = printer->Resolution(), .scale = 0};
  host::Rect area = printer->PageArea(10);
  // Doubles the left offset only, so the text lines become shorter by that amount.
  area.left *= 2;
  // The printer's lines are not the screen's: it keeps line points of its own, so that the screen still knows
  // the lines in view (and may repaint meanwhile). The page points serve both.
  RtfRestarts printed;
  // Starting from a copy lets printing begin late pages directly and keeps the indexes equal to
  // the screen's list.
  printed.pages = restarts_.pages;
  const SurfaceMeasurer measurer;
  if (printer->StartDocument(GetElement().GetName().View())) {
    // A negative page prints the whole document, a page number just that page.
    const std::int32_t first = page < 0 ? 0 : page;
    const std::int32_t last = page < 0 ? index_.pageCount - 1 : page;
    bool going = true;
    for (std::int32_t p = first; going && p <= last; ++p) {
      std::int32_t line = 0;
      // One document page may need several sheets: each next sheet starts at the line where the
      // last one stopped. A sheet that cannot be started or ended stops the whole job.
      for (;;) {
        const host::WindowId surface = printer->StartPage();
        if (surface == 0) {
          going = false;
          break;
        }
        const RtfLayoutResult result = LayoutPage(*document_, index_, printed, measurer, device,
                                                  {.area = area, .page = p, .firstLine = line, .notify = false});
        ++layouts_;
        DrawDisplayList(surface, result.items, area);
        if (!printer->EndPage()) {
          going = false;
          break;
        }
        // Every printed page takes at least one line, so this ends.
        if (!result.filled || result.lastLine <= line) break;
        line = result.lastLine;
      }
    }
    printer->EndDocument();
  }
  // Both lists are indexed by page, so the entries beyond the screen's own are the pages first
  // reached while printing. They are kept and marked for the cache file.
  for (std::size_t i = restarts_.pages.size(); i < printed.pages.size(); ++i) {
    restarts_.pages.push_back(printed.pages[i]);
    restarts_.cacheChanged = true;
  }
}

bool HypertextView::SaveCache() {
  if (!loaded_ || !restarts_.cacheChanged || cacheName_.empty()) return false;
  const std::string bytes = FormatHypertextCache(restarts_.pages, ScreenDevice());
  // The flag is cleared only after a successful write, so a failed save can be tried again.
  if (!WriteWholeFile(cacheName_, bytes, true)) return false;
  restarts_.cacheChanged = false;
  return true;
}

void RegisterHypertextView() {
  RegisterViewType("Hypertext", [](Element& element) -> std::unique_ptr<ElementView> {
    return std::make_unique<HypertextView>(element);
  });
}

}  // namespace vantora
