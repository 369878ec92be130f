/*
 * Shows an HTML page inside a presentation element: fetches the text from the web, a file or the
 * element itself, has LayOutHtml turn it into runs, and draws, scrolls, prints and hit-tests those
 * runs. New text reaches the screen through LayOut, which rebuilds document_, the hit boxes and
 * the scroll limit, and then Refresh, which paints at a scroll position. Runs and hit boxes stay
 * in page coordinates; drawing subtracts scroll_ and the mouse handlers add it. Clicks go through
 * RunLink, which either loads another page with FollowLink or runs the link as an action string.
 * Element procedures called on the way may undisplay the view, so several methods hold it with
 * KeepAlive and test Undisplayed afterwards. Whatever replaces document_ raises generation_, by
 * which loops over the runs notice that their list is gone.
 */
#include "net/html/html_view.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "core/file_access.h"
#include "core/file_name.h"
#include "core/status_log.h"
#include "dialogs/web_action_question.h"
#include "elements/element_reads.h"
#include "elements/text/screen_text.h"
#include "graphics/bitmap.h"
#include "graphics/gif.h"
#include "graphics/graphics_window.h"
#include "graphics/image_files.h"
#include "graphics/presentation_windows.h"
#include "net/html/screen_measurer.h"
#include "net/web_files.h"
#include "platform/screen_surface.h"
#include "platform/scroll_bar.h"
#include "platform/window_messages.h"
#include "presentation/actions.h"
#include "presentation/display_state.h"
#include "presentation/element.h"
#include "presentation/play_state.h"
#include "presentation/resource_cache.h"
#include "presentation/timer_service.h"
#include "script/runtime/script.h"
#include "system/print_job.h"

namespace vantora {

namespace {

// Pixels moved by one line step of the scroll bar; also the smallest page step and the stride of a
// smooth page glide.
constexpr std::int32_t kLineStep = 20;
// The one refresh in progress, program-wide.
bool gRefreshing = false;

// The empty extension counts as a page, so an address that ends in a directory or a bare name is
// loaded too.
bool IsPageExtension(std::string_view extension) {
  for (const std::string_view page : {"", "htm", "html", "cgi", "idc", "asp"})
    if (TextsEqualNoCase(extension, page)) return true;
  return false;
}

// The first word of a link, and whether it reads as the start of an address rather than an action word:
// "next.htm", "exit/", "set?x", "back#top", "go-on".
bool LooksLikeAddress(std::string_view link) {
  std::size_t end = 0;
  while (end < link.size() && std::isalpha(static_cast<unsigned char>(link[end]))) ++end;
  // A link that is one whole word, such as "exit", ends here and is left to be run as an action;
  // so does one that does not begin with a letter.
  if (end == 0 || end >= link.size()) return false;
  const char next = link[end];
  if (next == '.' || next == '/' || next == '\\' || next == '?' || next == '#') return true;
  // A hyphen counts only between letters: "go-on" is an address, "go -1" and "go-1" are not.
  return next == '-' && end + 1 < link.size() && std::isalpha(static_cast<unsigned char>(link[end + 1]));
}

// Whether the action string holds the word anywhere as a word of its own (ignoring case): "execute" may follow
// other actions of the same string.
bool HoldsWord(std::string_view text, std::string_view word) {
  // The underscore belongs to a word, so "execute" is not found in "pre_execute" or "executes",
  // but is found in "beep;execute x".
  const auto isWordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
    if (!TextsEqualNoCase(text.substr(at, word.size()), word)) continue;
    const bool startsWord = at == 0 || !isWordChar(text[at - 1]);
    const bool endsWord = at + word.size() == text.size() || !isWordChar(text[at + word.size()]);
    if (startsWord && endsWord) return true;
  }
  return false;
}

bool IsWebAddress(std::string_view address) { return IsHttpUrl(address) || IsFtpUrl(address); }

}  // namespace

// Advances at most one frame per call, and only once more time than the delay has passed. The
// surplus stays in elapsed: with a delay of 100 and 250 ticks gathered, the frame moves on by one
// and 150 remain for the next call. Pictures with fewer than two frames never change.
bool StepHtmlAnimation(HtmlAnimation& animation, std::int64_t ticks) {
  if (animation.delays.size() < 2) return false;
  animation.elapsed += ticks;
  const std::int32_t delay = animation.delays[animation.frame % animation.delays.size()];
  if (!(delay < animation.elapsed)) return false;
  animation.elapsed -= delay;
  animation.frame = (animation.frame + 1) % animation.delays.size();
  return true;
}

// Sources are tried in order: the "url" while a project runs, otherwise the start text, and the
// element's own file if neither gave a text. A "url" that fails goes on to the file, not to the
// start text.
HtmlView::HtmlView(Element& element) : ElementView(element) {
  FixRect();
  smooth_ = ReadInteger(element, "scroll_bar") == 2;
  const String url = ReadText(element, "url");
  const String start = ReadText(element, "start_text");
  std::optional<std::string> text;
  if (IsRunning() && !url.Empty()) {
    const std::string name = ResolveProjectPath(url.View());
    text = ReadDocument(name);
    // Only a page that came marks the view as browsing the web.
    fromWeb_ = IsHttpUrl(name) && text.has_value();
    TakeAddress(name);
  } else if (!start.Empty()) {
    text = std::string(start.View());
  }
  if (!text) {
    const std::string name = ResolveProjectPath(element.GetFileName().View());
    // Only a name with a dot somewhere in its path is tried as a file.
    if (name.find('.') != std::string::npos) {
      text = ReadDocument(name);
      if (text) TakeAddress(name);
    }
  }
  if (text) {
    // TakeAddress has run by now for a page with an address; layout needs its directory_ to find
    // the pictures.
    text_ = std::move(*text);
    LayOut();
    loaded_ = true;
  }
}

// The bar's message handler captures this view, so the bar must not outlast it.
HtmlView::~HtmlView() {
  if (scrollBar_ != 0) host::DestroyHostWindow(scrollBar_);
}

// Gives nothing when the page cannot be read. A query is cut off for a local file only, since a
// server needs it to choose its answer.
std::optional<std::string> HtmlView::ReadDocument(const std::string& address) {
  if (IsHttpUrl(address)) return DownloadUrl(UrlName(address).Std(), true);
  const std::optional<WholeFile> file = ReadWholeFile(FileName(address).GetPathWithoutQuery().View());
  if (!file) return std::nullopt;
  return std::string(file->View());
}

// Makes the address the current one and adds it to the history without loading anything. Call it
// before LayOut: relative picture names are resolved against directory_ while the layout runs.
void HtmlView::TakeAddress(const std::string& address) {
  UrlName name(address);
  name.NormalizeSeparators();
  address_ = name.Std();
  directory_ = GetPathDirectory(address_).Std();
  fragment_ = GetUrlFragment(address_).Std();
  history_.push_back(address_);
}

// Read from the element at each call, so a moved or resized element is followed without telling
// the view. Negative lengths become 0.
host::Rect HtmlView::DrawingRect() {
  Element& element = GetElement();
  const std::int32_t x = ReadInteger(element, "xpos"), y = ReadInteger(element, "ypos");
  return host::Rect::FromSize(x, y, std::max(0, ReadInteger(element, "xlen")),
                              std::max(0, ReadInteger(element, "ylen")));
}

// The bar's width is taken off whenever the element allows a bar, even if none is shown. The line
// width therefore does not depend on the page height, which is known only after the layout.
host::Rect HtmlView::PageRect() {
  host::Rect rect = DrawingRect();
  if (ReadInteger(GetElement(), "scroll_bar") != 0)
    rect.right = std::max(rect.left, rect.right - host::kVerticalScrollBarWidth);
  return rect;
}

// Mode 2 shows the bar at all times; other non-zero modes only when the page is taller than its
// rectangle. It needs the height from a finished layout.
bool HtmlView::WantsScrollBar() {
  const std::int32_t mode = ReadInteger(GetElement(), "scroll_bar");
  return mode == 2 || (mode != 0 && DrawingRect().Height() < document_.height);
}

namespace {

// The bar speaks 16-bit positions; a longer page maps its positions onto the bar's range.
constexpr std::int32_t kBarRange = 32767;

// With a maximum of 65534, position 1000 becomes 500 on the bar. The product is formed in 64 bits
// because a long page would overflow 32.
std::int32_t BarPosition(std::int32_t position, std::int32_t maximum) {
  if (maximum <= kBarRange) return position;
  return static_cast<std::int32_t>(std::int64_t{position} * kBarRange / maximum);
}

// The reverse of BarPosition, up to rounding: with a maximum of 100000, page position 50000 goes
// to 16383 on the bar and comes back as 49998.
std::int32_t PagePosition(std::int32_t barPosition, std::int32_t maximum) {
  if (maximum <= kBarRange) return barPosition;
  return static_cast<std::int32_t>(std::int64_t{barPosition} * maximum / kBarRange);
}

}  // namespace

// Creates the bar on the first refresh that wants one and from then on only updates it; a later
// page that needs no scrolling does not remove it here.
void HtmlView::UpdateScrollBar(host::WindowId parent) {
  if (scrollBar_ == 0 && WantsScrollBar()) {
    const host::Rect page = PageRect();
    const host::Rect rect = DrawingRect();
    // The bar goes with the view (its destructor), so a request queued for it never outlives the view.
    scrollBar_ = host::CreateScrollBar(
        parent, {page.right, rect.top, page.right + host::kVerticalScrollBarWidth, rect.bottom},
        [this](const host::Message& message) {
          // Low word is the scroll code, high word the 16-bit thumb position, which must go back
          // to page units before Scroll sees it. The view is held because scrolling can call the
          // element's display procedure.
          if (message.message != host::kWmVScroll) return host::DefaultWindowProc(message);
          const auto keep = KeepAlive();
          Scroll(static_cast<std::int32_t>(host::LowWord(message.wParam)),
                 PagePosition(static_cast<std::int32_t>(host::HighWord(message.wParam)), maxScroll_));
          return std::int64_t{0};
        });
  }
  if (scrollBar_ == 0) return;
  host::SetScrollBarRange(scrollBar_, 0, std::min(maxScroll_, kBarRange));
  host::SetScrollBarPosition(scrollBar_, BarPosition(scroll_, maxScroll_));
  // The thumb shows how much of the page is in view.
  host::SetScrollBarPage(scrollBar_, BarPosition(DrawingRect().Height(), maxScroll_));
}

// Rebuilds everything derived from text_. Call it after the text, the address or the element's
// size or fonts change; it does not paint.
void HtmlView::LayOut() {
  // Drawing and animation loops compare this number and stop instead of going on through a
  // replaced run list.
  ++generation_;
  hits_.clear();
  document_ = HtmlDocument{};
  // Pictures are kept by the names a page writes, which mean other files on another page.
  images_.clear();
  const host::Rect rect = PageRect();
  HtmlLayoutSettings settings = LayoutSettings();
  // Lines start at 0 rather than at the element's left edge, so moving the element needs no new
  // layout.
  settings.left = 0;
  settings.right = rect.Width();
  ScreenMeasurer measurer;
  LayOutHtml(text_, settings, measurer, this, document_);
  if (smooth_ && document_.height > kHtmlSmoothHeightLimit) {
    // The page draws directly from now on; the laid-out page stays as it is, at its own coordinates.
    if (IsRunning())
      ReportWarning("HTML too big for smooth scrolling");
    else
      ReportError("HTML too big for smooth scrolling");
    smooth_ = false;
  }
  // Must follow LayOutHtml, since DrawRuns ends its scan early by this index.
  IndexRuns();
  // A page shorter than the rectangle gives 0, which pins scroll_ to the top.
  maxScroll_ = std::max(0, document_.height - DrawingRect().Height());
  scroll_ = std::clamp(scroll_, 0, maxScroll_);
  // While a project runs, a smooth page shows its words at once and gains its pictures one per tick, so that
  // decoding them does not hold up the first display; otherwise the page is whole at once.
  const bool progressive = smooth_ && IsRunning();
  // DrawRuns leaves out pictures at or beyond this index. 0 holds all of them back for Tick; the
  // size of the list means none is pending.
  nextPicture_ = progressive ? 0 : document_.runs.size();
  if (progressive) animationClock_ = 0;
  if (!IsRunning()) return;
  BuildHits();
}

// Stores for each run the highest top edge among it and all later runs, because runs need not be
// in order of height. Tops 0, 40, 20, 60 give 0, 20, 20, 60; once such a value lies below the
// view, nothing later can show.
void HtmlView::IndexRuns() {
  const auto& runs = document_.runs;
  topFrom_.assign(runs.size(), 0);
  std::int32_t highest = std::numeric_limits<std::int32_t>::max();
  for (std::size_t i = runs.size(); i-- > 0;) {
    const HtmlRun& run = runs[i];
    // A bullet's y is its centre and its width the radius, so its top is y minus width. The 64-bit
    // sum and the clamp keep extreme positions from wrapping.
    const std::int64_t top = std::int64_t{run.y} - (run.kind == HtmlRunKind::kBullet ? run.width : 0);
    highest =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(top, std::numeric_limits<std::int32_t>::min(), highest));
    topFrom_[i] = highest;
  }
}

HtmlLayoutSettings HtmlView::LayoutSettings() {
  Element& element = GetElement();
  HtmlLayoutSettings settings;
  settings.face = ReadText(element, "font_face").Std();
  settings.fontHeight = ReadInteger(element, "font_height");
  settings.weight = ReadInteger(element, "font_weight");
  settings.italic = ReadFlag(element, "font_italic");
  settings.textColor = PackHtmlColor(ScreenColor(ReadColor(element, "text")));
  settings.linkColor = PackHtmlColor(ScreenColor(ReadColor(element, "hot")));
  return settings;
}

// The boxes are in page coordinates and in page order, and clicks take the first that answers. A
// picture with a client map is recorded as that alone, even if it also has a server map or a link.
void HtmlView::BuildHits() {
  for (const HtmlRun& run : document_.runs) {
    const host::Rect box = host::Rect::FromSize(run.x, run.y, run.width, run.height);
    if (run.kind == HtmlRunKind::kImage && !run.mapName.empty())
      hits_.push_back({box, {}, run.mapName, HitKind::kClientMap});
    else if (run.kind == HtmlRunKind::kImage && run.serverMap)
      hits_.push_back({box, run.link, {}, HitKind::kServerMap});
    else if ((run.kind == HtmlRunKind::kText || run.kind == HtmlRunKind::kImage) && !run.link.empty())
      hits_.push_back({box, run.link, {}, HitKind::kLink});
  }
}

// Starts from the top and lets the display procedure run. The comma drops Refresh's result, so
// this returns 1 even if nothing was drawn.
std::int32_t HtmlView::Display() { return Refresh(0, nullptr, true), 1; }

// Repaints at the current position without the display procedure. painting_ is off during
// Undisplay and Print, when the runs must not reach the screen.
std::int32_t HtmlView::Paint(const host::Rect* area) {
  if (!painting_) return 0;
  return Refresh(scroll_, area, false);
}

// Paints the page at the position and makes that position current. Returns 0 when refused or
// stopped by the procedure, 1 otherwise, even if the area was empty. scroll_ changes only after
// these checks, so a refused refresh leaves the view where it was.
std::int32_t HtmlView::Refresh(std::int32_t position, const host::Rect* clip, bool callProcedure) {
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  // The flag is shared by all HTML views: a display procedure that scrolls this or another one is
  // turned away here instead of recursing.
  if (!window || window->WindowHandle() == 0 || gRefreshing || Undisplayed()) return 0;
  gRefreshing = true;
  // Clears the flag on every way out, including the early returns after the script.
  struct Done {
    ~Done() { gRefreshing = false; }
  } done;
  const auto keep = KeepAlive();
  Element& element = GetElement();
  if (callProcedure) {
    const String procedure = ReadText(element, "display_procedure");
    if (Script* script = GetActiveScript(); script && !procedure.Empty()) {
      const Ref<Script> hold(script);
      script->ClearArguments();
      script->PushStringArgument(element.GetName().View());
      script->PushStringArgument(address_);
      script->PushNumberArgument(static_cast<float>(position));
      script->CallProcedure(procedure.View());
      script->ClearArguments();
      // The procedure may have taken the element off the screen or ended the script run; painting
      // now would put back what was removed.
      if (Undisplayed() || ScriptsMustStop()) return 0;
    }
  }
  // Read after the procedure, which may have moved or resized the element.
  const host::Rect rect = PageRect();
  const host::WindowId surface = window->WindowHandle();
  scroll_ = std::clamp(position, 0, maxScroll_);
  UpdateScrollBar(surface);
  const host::Rect area = clip ? rect.Intersect(*clip) : rect;
  // Without a document the view stays empty, even its page background.
  if (area.Empty() || text_.empty()) return 1;
  // What lies under the element shows again first; a smooth view paints its page background over it.
  window->BlitRectToScreen(area, false);
  if (smooth_)
    PaintBackground(surface, rect, scroll_, area);
  else if (callProcedure)
    ResetStatusLog(0);
  DrawRuns(surface, rect, scroll_, area);
  return 1;
}

// Fills the area, given in surface coordinates, with the page colour and then the background
// picture's tiles. The grid starts at the page's origin, not at the area's, so the pattern scrolls
// with the text and partial repaints join up. Without a usable picture the colour alone remains.
void HtmlView::PaintBackground(host::WindowId surface, const host::Rect& box, std::int32_t top,
                               const host::Rect& area) {
  const host::Rgb back =
      document_.backgroundGiven ? UnpackHtmlColor(document_.background) : ScreenColor(ReadColor(GetElement(), "back"));
  host::FillSurfaceRect(surface, area, back);
  const HtmlPicture* tile = document_.backgroundImage.empty() ? nullptr : LoadImage(document_.backgroundImage);
  if (!tile || tile->width <= 0 || tile->height <= 0) return;
  const host::PictureView view{.pixels = tile->pixels,
                               .width = tile->width,
                               .height = tile->height,
                               .format = host::PictureFormat::kBgra32,
                               .topDown = true};
  // Rows and columns of the grid from the page's origin that meet the area.
  const std::int64_t firstRow = std::max<std::int64_t>(0, (std::int64_t{top} + area.top - box.top) / tile->height);
  const std::int64_t firstColumn = std::max<std::int64_t>(0, (std::int64_t{area.left} - box.left) / tile->width);
  // With top 250, tiles 100 high and an area that begins at the box's top, firstRow is 2: the row
  // at page height 200 is drawn 50 above the box and cut to the area.
  for (std::int64_t ty = firstRow * tile->height; ty < std::int64_t{top} + area.bottom - box.top; ty += tile->height)
    for (std::int64_t tx = firstColumn * tile->width; tx < std::int64_t{area.right} - box.left; tx += tile->width) {
      const host::Rect to =
          host::Rect::FromSize(box.left + static_cast<std::int32_t>(tx), box.top + static_cast<std::int32_t>(ty - top),
                               tile->width, tile->height);
      const host::Rect cut = to.Intersect(area);
      if (cut.Empty()) continue;
      // Moving the cut by the tile's corner gives the part of the tile to copy; both rectangles
      // have the same size, so nothing is scaled.
      host::CopyPictureToSurface(surface, view, cut.Offset(-to.left, -to.top), cut);
    }
}

// Draws the runs that can show in the box with page height top at its upper edge. A limit of 0 or
// more leaves out runs starting at or below that height, which is how Print ends a page at a
// break; a negative one leaves out none.
void HtmlView::DrawRuns(host::WindowId surface, const host::Rect& box, std::int32_t top, const host::Rect& clip,
                        std::int32_t limit) {
  // Text cannot be clipped by the surface, so what a run draws outside the clip is put back afterwards.
  // A run overhangs the clip by at most its own size; the strips stay small enough to be saved whole.
  constexpr std::int32_t kMargin = 1024;
  host::Rect around{clip.left - kMargin, clip.top - kMargin, clip.right + kMargin, clip.bottom + kMargin};
  // The strips need not reach beyond the window. The outer maxima keep the right and bottom edges
  // from falling inside the clip, which would give strips of negative size.
  if (const host::Rect bounds = host::WindowBounds(surface); !bounds.Empty())
    around = {std::max(around.left, 0), std::max(around.top, 0),
              std::max(std::min(around.right, bounds.Width()), clip.right),
              std::max(std::min(around.bottom, bounds.Height()), clip.bottom)};
  // The four strips frame the clip without overlapping: those above and below span the full width,
  // those at the sides only the clip's height.
  const host::SavedSurfaceArea above =
      host::SaveSurfaceArea(surface, {around.left, around.top, around.right, clip.top});
  const host::SavedSurfaceArea below =
      host::SaveSurfaceArea(surface, {around.left, clip.bottom, around.right, around.bottom});
  const host::SavedSurfaceArea left = host::SaveSurfaceArea(surface, {around.left, clip.top, clip.left, clip.bottom});
  const host::SavedSurfaceArea right =
      host::SaveSurfaceArea(surface, {clip.right, clip.top, around.right, clip.bottom});
  host::SetTextBackground(surface, {}, false);
  const std::uint64_t generation = generation_;
  // The margin also keeps bullets whose centre is just below the box but whose upper part reaches
  // into it.
  const std::int64_t bottom = std::int64_t{top} + box.Height() + kMargin;
  for (std::size_t index = 0; index < document_.runs.size(); ++index) {
    if (generation != generation_) break;
    const HtmlRun& run = document_.runs[index];
    // No run from here on begins above the bottom, so the rest of a long page is not visited.
    if (index < topFrom_.size() && topFrom_[index] >= bottom) break;
    // A run that ends exactly at top is skipped: y 100 and height 20 do not show at top 120. For a
    // bullet the radius is allowed for as well.
    if (std::int64_t{run.y} + run.height <= top - (run.kind == HtmlRunKind::kBullet ? run.width : 0)) continue;
    if (run.y >= bottom) continue;
    if (limit >= 0 && run.y >= limit) continue;
    const std::int32_t x = box.left + run.x;
    const std::int32_t y = box.top + run.y - top;
    switch (run.kind) {
      case HtmlRunKind::kRule: {
        // A sunken panel.
        host::FillSurfaceRect(surface, host::Rect::FromSize(x, y, run.width, run.height), {128, 128, 128});
        // The white lower and right edges start one pixel in, which leaves the grey corners at the
        // lower left and upper right.
        host::FillSurfaceRect(surface, host::Rect::FromSize(x + 1, y + run.height - 1, run.width - 1, 1),
                              {255, 255, 255});
        host::FillSurfaceRect(surface, host::Rect::FromSize(x + run.width - 1, y + 1, 1, run.height - 1),
                              {255, 255, 255});
        break;
      }
      case HtmlRunKind::kBullet: {
        const host::Rgb colour = UnpackHtmlColor(document_.textColor);
        host::SetPen(surface, {host::PenStyle::kSolid, 1, colour});
        host::SetBrush(surface, {false, colour});
        // The box is twice the radius plus one wide, so that the centre has a pixel of its own:
        // radius 3 gives 7.
        host::DrawEllipse(surface, {x - run.width, y - run.width, x + run.width + 1, y + run.width + 1});
        break;
      }
      case HtmlRunKind::kImage: {
        // nextPicture_ belongs to the screen layout and says nothing about the printer's runs, so
        // printing disregards it.
        if (index >= nextPicture_ && !printing_) break;  // still to come
        const host::Rect to = host::Rect::FromSize(x, y, run.width, run.height);
        const HtmlPicture* picture = LoadImage(run.source);
        if (!picture || picture->width <= 0 || picture->height <= 0) {
          // A picture that cannot be had leaves a sunken grey box of the run's size. Each fill
          // covers one pixel less, leaving dark edges at the top and left and white ones at the
          // right and bottom.
          host::FillSurfaceRect(surface, to, {128, 128, 128});
          host::FillSurfaceRect(surface, {to.left + 1, to.top + 1, to.right, to.bottom}, {255, 255, 255});
          host::FillSurfaceRect(surface, {to.left + 1, to.top + 1, to.right - 1, to.bottom - 1}, {192, 192, 192});
          break;
        }
        const host::PictureView view{.pixels = picture->pixels,
                                     .width = picture->width,
                                     .height = picture->height,
                                     .format = host::PictureFormat::kBgra32,
                                     .topDown = true};
        if (!picture->transparent || printing_) {
          // Stretched from its natural size to the size the layout gave the run.
          host::CopyPictureToSurface(surface, view, {0, 0, picture->width, picture->height}, to);
          break;
        }
        // Transparent pictures keep their natural size and show the page background through, its tiles in
        // line with the rest of the page.
        PaintBackground(surface, box, top, host::Rect::FromSize(x, y, picture->width, picture->height).Intersect(clip));
        // Copies each row in stretches of visible pixels, so the background stays wherever alpha
        // is 0. A row with alphas 0, 255, 255, 0, 255 gives two copies, columns 1 to 2 and column
        // 4.
        for (std::int32_t py = 0; py < picture->height; ++py) {
          std::int32_t px = 0;
          while (px < picture->width) {
            const auto alpha = [&](std::int32_t at) {
              return picture->pixels[(static_cast<std::size_t>(py) * picture->width + at) * 4 + 3];
            };
            while (px < picture->width && alpha(px) == 0) ++px;
            const std::int32_t start = px;
            while (px < picture->width && alpha(px) != 0) ++px;
            if (px > start)
              host::CopyPictureToSurface(surface, view, {start, py, px, py + 1},
                                         {x + start, y + py, x + px, y + py + 1});
          }
        }
        break;
      }
      case HtmlRunKind::kText: {
        host::SetFont(surface, HtmlRunFont(run, printing_, host::kPrinterDotsPerInch));
        // Printed text keeps the printer's own colour.
        if (!printing_)
          host::SetTextColour(surface, UnpackHtmlColor(run.link.empty() ? document_.textColor : document_.linkColor));
        host::DrawSurfaceText(surface, {x, y}, run.text);
        break;
      }
    }
  }
  // Also reached when the loop broke off for a new layout, so the surroundings are restored in
  // either case.
  for (const host::SavedSurfaceArea* saved : {&above, &below, &left, &right}) host::RestoreSurfaceArea(surface, *saved);
}

// LayOutHtml calls back here during LayOut and Print. A picture loaded to learn its size stays in
// images_, and drawing it later does not read it again.
std::optional<host::Point> HtmlView::ImageSize(std::string_view source) {
  const HtmlPicture* picture = LoadImage(source);
  if (!picture) return std::nullopt;
  return host::Point{picture->width, picture->height};
}

namespace {

// Copies the bitmap into BGRA pixels and turns its transparent colour into alpha: 0 where a pixel
// equals it, 255 elsewhere. DrawRuns relies on alpha having just these two values.
HtmlPicture PictureOf(const Bitmap& bitmap) {
  HtmlPicture picture;
  picture.width = bitmap.Width();
  picture.height = bitmap.Height();
  picture.transparent = bitmap.Transparent();
  const Rgb key = bitmap.TransparentColor();
  // The widening comes first so that the product is not formed in 32 bits.
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height * 4);
  for (std::int32_t y = 0; y < picture.height; ++y)
    for (std::int32_t x = 0; x < picture.width; ++x) {
      const Rgb rgb = bitmap.GetPixelRgb(x, y).value_or(Rgb{});
      std::uint8_t* out = &picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 4];
      out[0] = rgb.blue;
      out[1] = rgb.green;
      out[2] = rgb.red;
      out[3] = picture.transparent && rgb == key ? 0 : 255;
    }
  return picture;
}

}  // namespace

// Gives the current frame of a picture by the name the page writes, loading it on first use, or
// null if it cannot be had. The pointer holds until LayOut or Print clears images_.
const HtmlPicture* HtmlView::LoadImage(std::string_view source) {
  const std::string key(source);
  if (const auto found = images_.find(key); found != images_.end()) {
    const Picture& picture = found->second;
    // Only pictures with at least one frame are stored, so the remainder never divides by zero.
    return &picture.frames[picture.animation.frame % picture.frames.size()];
  }
  const std::string resolved = ResolveLink(source);
  // A page from the web may not make the program log in to a file server on its behalf.
  if (IsHttpUrl(address_) && IsFtpUrl(resolved)) return nullptr;
  Picture picture;
  // The query is cut off before the extension is judged, so "a.gif?x=1" still counts as a GIF.
  if (TextsEqualNoCase(GetPathExtension(FileName(resolved).GetPathWithoutQuery().View()).View(), "gif")) {
    // Every frame of an animation is made ready at once.
    std::vector<Ref<Bitmap>> frames;
    std::vector<std::int32_t> delays;
    if (LoadGifFrames(resolved, frames, delays))
      for (std::size_t i = 0; i < frames.size(); ++i) {
        // A bad frame ends the animation there and the frames before it are kept. Frames and
        // delays stay equal in number, as StepHtmlAnimation expects.
        if (!frames[i] || frames[i]->Width() <= 0 || frames[i]->Height() <= 0) break;
        picture.frames.push_back(PictureOf(*frames[i]));
        picture.animation.delays.push_back(i < delays.size() ? delays[i] : 0);
      }
  } else {
    Ref<Bitmap> bitmap;
    {
      LenientMode lenient;
      bitmap = OpenImageFile(resolved, 0);
    }
    if (bitmap && bitmap->Width() > 0 && bitmap->Height() > 0) picture.frames.push_back(PictureOf(*bitmap));
    // The pixels have been copied by now, so the bitmap is no longer needed.
    if (bitmap) ReleaseImage(bitmap);
  }
  if (picture.frames.empty()) return nullptr;  // nothing kept: a later request tries again
  return &images_.emplace(key, std::move(picture)).first->second.frames[0];
}

// First brings in the held-back pictures of a smooth page, one per call, and only when none is
// left moves the animations on.
void HtmlView::Tick() {
  if (Undisplayed()) return;
  const auto keep = KeepAlive();
  // The next picture still to come joins the page, and the tick ends there.
  while (smooth_ && nextPicture_ < document_.runs.size()) {
    // The index moves on before the repaint, because DrawRuns draws only pictures below it: for
    // run 5 it must already be 6.
    const HtmlRun& run = document_.runs[nextPicture_++];
    if (run.kind != HtmlRunKind::kImage) continue;
    const host::Rect rect = PageRect();
    const host::Rect at = host::Rect::FromSize(rect.left + run.x, rect.top + run.y - scroll_, run.width, run.height);
    if (painting_ && !at.Intersect(rect).Empty()) Refresh(scroll_, &at, false);
    // A picture outside the view also uses up its tick; it is drawn when scrolled to.
    return;
  }
  const std::uint32_t now = GetTicks();
  // 0 means the clock has not started, so a true reading of 0 is stored as 1. The first call only
  // notes the time, and loading time does not count as animation time.
  if (animationClock_ == 0) {
    animationClock_ = now == 0 ? 1 : now;
    return;
  }
  // Unsigned subtraction survives the counter's wrap: from 4294967291 to 5 is 10 ticks.
  const std::int64_t elapsed = static_cast<std::uint32_t>(now - animationClock_);
  animationClock_ = now == 0 ? 1 : now;
  std::vector<std::string> changed;
  for (auto& [name, picture] : images_)
    if (StepHtmlAnimation(picture.animation, elapsed)) changed.push_back(name);
  // A smooth page shows the new frame at once; a page drawn directly at its next repaint.
  if (changed.empty() || !smooth_ || !painting_) return;
  const host::Rect rect = PageRect();
  const std::uint64_t generation = generation_;
  for (const HtmlRun& run : document_.runs) {
    // Names are compared as the page writes them, the keys of images_, so every run showing the
    // same picture is repainted.
    if (run.kind != HtmlRunKind::kImage || std::find(changed.begin(), changed.end(), run.source) == changed.end())
      continue;
    const host::Rect at = host::Rect::FromSize(rect.left + run.x, rect.top + run.y - scroll_, run.width, run.height);
    if (!at.Intersect(rect).Empty()) Refresh(scroll_, &at, false);
    // The loop walks document_.runs itself and must leave before its next step if that list was
    // replaced.
    if (generation != generation_ || Undisplayed()) return;
  }
}

// A link with a drive or scheme stands as it is. Anything else is joined to the current page's
// directory, by address rules for a web page and by path rules for a local one.
std::string HtmlView::ResolveLink(std::string_view link) const {
  if (HasDriveOrScheme(link)) return std::string(link);
  if (fromWeb_ || IsHttpUrl(directory_)) {
    UrlName name(directory_);
    name.Join(link);
    name.NormalizeSeparators();
    return name.Std();
  }
  FileName name(directory_);
  name.AppendComponent(link);
  name.NormalizeSeparators();
  return name.Std();
}

// Replaces the page, lays it out and shows it from the top. The address is left alone; a caller
// that changes it calls TakeAddress first, as FollowLink does.
void HtmlView::SetText(std::string_view text) {
  text_ = std::string(text);  // our own copy: the caller's block may be a preloaded file
  hits_.clear();
  scroll_ = 0;
  LayOut();
  loaded_ = true;
  Refresh(0, nullptr, true);
}

// Only an empty view shows the text at once. Otherwise text_ just grows, and the runs on the
// screen stay as they are until LayOut runs again.
void HtmlView::AppendText(std::string_view text) {
  if (text_.empty()) return SetText(text);
  text_.append(text);
}

// Does nothing, not even call the display procedure, when the clamped position is the current one.
// scroll_ itself is set by Refresh.
void HtmlView::ScrollTo(std::int32_t position) {
  position = std::clamp(position, 0, maxScroll_);
  if (position == scroll_) return;
  Refresh(position, nullptr, true);
}

// Offers the link to the element's link procedure, then moves within the page or loads the new
// one; when no text comes, the bad procedure is told instead. The link is copied first because the
// caller's text may belong to the page being replaced.
void HtmlView::FollowLink(std::string_view givenLink) {
  const std::string link(givenLink);
  const auto keep = KeepAlive();
  Element& element = GetElement();
  const Ref<Element> holdElement(&element);
  if (Script* script = GetActiveScript()) {
    const String procedure = ReadText(element, "link_procedure");
    if (!procedure.Empty()) {
      const Ref<Script> hold(script);
      script->ClearArguments();
      script->PushStringArgument(element.GetName().View());
      script->PushStringArgument(link);
      script->CallProcedure(procedure.View());
      const std::int32_t result = script->GetProcedureResult();
      script->ClearArguments();
      // A result of 0 from the procedure means that the link is not to be followed.
      if (result == 0 || Undisplayed() || ScriptsMustStop()) return;
    }
  }
  // A link to a place in this page moves there and loads nothing.
  if (!link.empty() && link[0] == '#') {
    // A name without an anchor leaves the view where it is.
    if (const auto y = document_.AnchorY(link.substr(1))) ScrollTo(*y);
    return;
  }
  // Scroll refuses to work while this is false, so the bar cannot move a page that is being
  // replaced.
  loaded_ = false;
  const std::string resolved = ResolveLink(link);
  const FileName name(resolved);
  const std::string path = name.GetPathWithoutQuery().Std();
  const std::string fragment = GetUrlFragment(resolved).Std();
  std::optional<std::string> text;
  // Links with other extensions are not read at all; text stays empty and the bad procedure gets
  // them.
  if (IsPageExtension(GetPathExtension(path).View())) {
    // A view that began on the web takes every page from the web; a local one takes "http:" pages from it.
    if (fromWeb_ || IsHttpUrl(resolved)) {
      if (WebFileExists(resolved)) text = DownloadUrl(resolved, true);
    } else if (FileExists(path)) {
      if (const std::optional<WholeFile> file = ReadWholeFile(path)) text = std::string(file->View());
    }
  }
  if (Undisplayed()) return;
  if (text) {
    // The address comes first, since SetText lays out the page and resolves its pictures against
    // it.
    TakeAddress(resolved);
    SetText(*text);
    // The anchors of the new page exist only after SetText: "next.htm#notes" loads the page and
    // then scrolls to "notes".
    if (!fragment.empty())
      if (const auto y = document_.AnchorY(fragment)) ScrollTo(*y);
  } else if (Script* script = GetActiveScript()) {
    const String procedure = ReadText(element, "bad_procedure");
    if (!procedure.Empty()) {
      const Ref<Script> hold(script);
      script->ClearArguments();
      script->PushStringArgument(element.GetName().View());
      script->PushStringArgument(link);
      script->CallProcedure(procedure.View());
      script->ClearArguments();
    }
  }
  loaded_ = true;
}

std::int32_t HtmlView::DoAction(std::string_view action) {
  FollowLink(action);
  return 1;
}

// Decides what a click does: "next.htm" or "#top" is followed as a page link, while "exit" is run
// as an action. A refused "execute" still returns 1, so the click counts as handled.
std::int32_t HtmlView::RunLink(const std::string& link) {
  if (LooksLikeAddress(link) || (!link.empty() && link[0] == '#')) {
    FollowLink(link);
    return 1;
  }
  // A page from a server may not start programs without the user's leave. A web project asks at each
  // "execute" itself; a local one asks here, once for the link.
  if (IsWebAddress(address_) && HoldsWord(link, "execute") && !GetFileDirectories().ShouldConfirmWebActions() &&
      !ConfirmWebAction("execute", link, true))
    return 1;
  SetOwner(this);
  return RunActions(&GetElement(), link, this);
}

// Turns a window point into a page point, the reverse of the shift in DrawRuns: with the element's
// top at 50 and scroll_ at 300, y 70 becomes 320. Points outside the element give nothing.
std::optional<host::Point> HtmlView::LayoutPoint(std::int32_t x, std::int32_t y) {
  const host::Rect rect = DrawingRect();
  if (!rect.Contains({x, y})) return std::nullopt;
  return host::Point{x - rect.left, y - rect.top + scroll_};
}

// Areas are measured from the picture's upper left corner, and areaMaps runs parallel to areas.
// The first match in page order wins; areas without a link are passed over, so a later one beneath
// them can answer.
const ImageMapArea* HtmlView::AreaAt(const Hit& hit, std::int32_t x, std::int32_t y) const {
  for (std::size_t i = 0; i < document_.areas.size(); ++i) {
    if (document_.areaMaps[i] != hit.mapName) continue;
    const ImageMapArea& area = *document_.areas[i];
    if (!area.link.empty() && area.Contains(x - hit.rect.left, y - hit.rect.top)) return &area;
  }
  return nullptr;
}

// Acts on the press and ignores the release. Returns 1 or the action's result for a hit, 0 when
// nothing was under the pointer.
std::int32_t HtmlView::OnLeftButton(bool down, std::int32_t x, std::int32_t y) {
  if (!down) return 0;
  const std::optional<host::Point> at = LayoutPoint(x, y);
  if (!at) return 0;
  const auto keep = KeepAlive();
  const std::vector<Hit> hits = hits_;  // the scan keeps to the page that was clicked
  for (const Hit& hit : hits) {
    const host::Rect& r = hit.rect;
    // The box's edges do not count: one from 0 to 10 answers from 1 to 9. OnMouseMove uses the
    // same test, so cursor and click agree.
    if (!(r.left < at->x && at->x < r.right && r.top < at->y && at->y < r.bottom)) continue;
    switch (hit.kind) {
      case HitKind::kServerMap:
        // The server is told where the picture was hit, measured from its corner: a click at x
        // 112, y 80 on a picture at 100, 50 adds "?12,30".
        FollowLink(ResolveLink(hit.target) + "?" + std::to_string(at->x - r.left) + "," +
                   std::to_string(at->y - r.top));
        return 1;
      case HitKind::kClientMap:
        // The link is copied because the area belongs to document_, which following the link
        // replaces. Where no area is hit, the search goes on to later boxes.
        if (const ImageMapArea* area = AreaAt(hit, at->x, at->y)) return RunLink(std::string(area->link));
        continue;
      case HitKind::kLink:
        return RunLink(hit.target);
    }
  }
  return 0;
}

// Returns 0 when off a link and on the first move onto one, and the cursor's result on the moves
// after that.
std::int32_t HtmlView::OnMouseMove(std::int32_t x, std::int32_t y) {
  const std::optional<host::Point> at = LayoutPoint(x, y);
  bool over = false;
  if (at) {
    for (const Hit& hit : hits_) {
      const host::Rect& r = hit.rect;
      if (!(r.left < at->x && at->x < r.right && r.top < at->y && at->y < r.bottom)) continue;
      if (hit.kind != HitKind::kClientMap || AreaAt(hit, at->x, at->y)) {
        over = true;
        break;
      }
    }
  }
  if (!over) {
    mouseOverLink_ = false;
    return 0;
  }
  // Coming onto a link only takes note; the moves over it set the cursor.
  if (!mouseOverLink_) {
    mouseOverLink_ = true;
    return 0;
  }
  String cursor = ReadText(GetElement(), "cursor");
  if (cursor.Empty()) cursor = "Finger";
  return SetCursorByName(cursor.View());
}

// Takes the scroll codes of the vertical scroll message: 0 and 1 move by a line, 2 and 3 by a
// page, 4 goes to the given position. Other codes move nothing but still return 1.
std::int32_t HtmlView::Scroll(std::int32_t code, std::int32_t position) {
  if (!loaded_) return 0;
  const auto keep = KeepAlive();
  const std::int32_t height = DrawingRect().Height();
  // A page step keeps 40 pixels of the old view in sight: a height of 300 moves 260. Heights under
  // 60 still move one line.
  const std::int32_t page = std::max(kLineStep, height - 40);
  // A smooth view turns a page into line steps, so that the page glides.
  const auto pageBy = [&](std::int32_t direction) {
    if (!smooth_) return ScrollTo(scroll_ + direction * page);
    // 260 makes 13 steps of 20; a remainder below 20 is dropped. Each step may call the display
    // procedure, which may undisplay the view, hence the test before every step.
    for (std::int32_t step = 0; step < page / kLineStep && !Undisplayed(); ++step)
      ScrollTo(scroll_ + direction * kLineStep);
  };
  switch (code) {
    case 0:
      ScrollTo(scroll_ - kLineStep);
      break;
    case 1:
      ScrollTo(scroll_ + kLineStep);
      break;
    case 2:
      pageBy(-1);
      break;
    case 3:
      pageBy(1);
      break;
    case 4:
      ScrollTo(position);
      break;
    default:
      break;
  }
  return 1;
}

void HtmlView::Undisplay(bool erase) {
  // While the base class takes the element off the screen, a repaint that reaches Paint must not
  // draw the page again.
  painting_ = false;
  ElementView::Undisplay(erase);
  hits_.clear();
  painting_ = true;
}

// Moves the current address to forward_ and follows the one before it.
void HtmlView::GoBack() {
  ResetStatusLog(0);
  if (history_.size() < 2) {
    ReportWarning("Cannot go back");
    return;
  }
  forward_.push_back(history_.back());
  history_.pop_back();
  const std::string target = history_.back();
  const std::size_t before = history_.size();
  FollowLink(target);
  // Loading the target has added it a second time: A, B, C becomes A, B, then A, B, B, and this
  // brings it back to A, B. If nothing was loaded, nothing was added and nothing is removed.
  if (history_.size() > before) history_.pop_back();
}

void HtmlView::GoForward() {
  ResetStatusLog(0);
  if (forward_.empty()) {
    ReportWarning("Cannot go forward");
    return;
  }
  const std::string target = forward_.back();
  forward_.pop_back();
  // A successful load puts the target back at the end of the history through TakeAddress.
  FollowLink(target);
}

// Lays the page out again for the printer, using the same document_ and images_ as the screen,
// prints it page by page and then rebuilds the screen layout. Cancelling the printer choice
// returns before anything is changed.
void HtmlView::Print() {
  const auto keep = KeepAlive();
  PrintJob job;
  if (!job.ChoosePrinter()) return;
  printing_ = true;
  // Until the end of printing document_ holds printer coordinates, which Paint must not draw in
  // the window.
  painting_ = false;
  ++generation_;
  hits_.clear();
  document_ = HtmlDocument{};
  images_.clear();
  if (job.StartDocument(GetElement().GetName().View())) {
    const host::PageGeometry page = job.Page();
    const Rect area = job.GetPageArea(10);
    const host::Rect box{area.left, area.top, area.right, area.bottom};
    constexpr std::int32_t kDpi = host::kPrinterDotsPerInch;
    HtmlLayoutSettings settings = LayoutSettings();
    settings.printing = true;
    settings.dpiX = settings.dpiY = kDpi;
    // The lines keep half an inch from both edges of the paper; runs are drawn from the page area's left edge.
    settings.left = std::max(0, kDpi / 2 - box.left);
    // Both margins are measured from the page area's left edge: at 300 dots per inch with the area
    // starting at 60, lines begin at 150 - 60 = 90. The maximum keeps the line box from turning
    // inside out on narrow paper.
    settings.right = std::max(settings.left, page.width - kDpi / 2 - box.left);
    ScreenMeasurer measurer;
    if (!text_.empty() && LayOutHtml(text_, settings, measurer, this, document_)) {
      IndexRuns();
      // Framing the breaks with 0 and -1 makes each neighbouring pair one page: breaks at 900 and
      // 1800 give 0 to 900, 900 to 1800, and 1800 to the end. A page without breaks prints as the
      // single pair 0 and -1.
      std::vector<std::int32_t> breaks{0};
      breaks.insert(breaks.end(), document_.pageBreaks.begin(), document_.pageBreaks.end());
      breaks.push_back(-1);
      for (std::size_t i = 0; i + 1 < breaks.size(); ++i) {
        const host::WindowId surface = job.StartPage();
        if (surface == 0) break;
        DrawRuns(surface, box, breaks[i], box, breaks[i + 1]);
        if (!job.EndPage()) break;
      }
      job.EndDocument();
    } else {
      job.AbortDocument();
    }
  }
  // Both flags go back before LayOut, which replaces the printer's runs and pictures with those
  // for the screen and keeps scroll_ within the new limits.
  printing_ = false;
  painting_ = true;
  LayOut();
  job.Close();
}

// The constructor already reads and lays out the page, so a view made here needs only Display.
void RegisterHtmlView() {
  RegisterViewType("HTML", [](Element& element) { return std::make_unique<HtmlView>(element); });
}

}  // namespace vantora
