// HtmlView: the "HTML" element, a small browser inside a screen element. It takes its page from "url", from
// "start_text" or from the element's file, lays it out (html_layout.h) for the element's width and draws the
// display list on the window's screen surface, so the element is repainted from the list after every screen
// update. Links are offered to "link_procedure" first; then a link that is an action string runs as one, any
// other is followed as an address, with a back and forward history. Pictures are read once per view.
//
// Links and procedures may replace the page or undisplay the view while they run: the view is held for the
// length of every such call, and a scan or drawing stops as soon as its page has gone.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/html/html_layout.h"
#include "presentation/element_view.h"

namespace vantora {

// A picture of a page, made ready for the screen surface (32-bit, rows top-down).
struct HtmlPicture {
  std::int32_t width = 0;
  std::int32_t height = 0;
  bool transparent = false;
  std::vector<std::uint8_t> pixels;  // blue, green, red, alpha (0 where transparent)
};

// An animated picture's place in its frames: the frame on screen and the ticks it has been there.
struct HtmlAnimation {
  std::vector<std::int32_t> delays;  // per frame, in ticks
  std::size_t frame = 0;
  std::int64_t elapsed = 0;
};
// Adds the ticks since the last step; once they pass the delay of the frame on screen, the next frame (after the
// last the first) takes its place and the rest counts towards it. At most one frame per step. True when the
// frame changed.
bool StepHtmlAnimation(HtmlAnimation& animation, std::int64_t ticks);

// Pages taller than this cannot be scrolled smoothly.
inline constexpr std::int32_t kHtmlSmoothHeightLimit = 32767;

class HtmlView : public ElementView, private HtmlImageSizes {
 public:
  explicit HtmlView(Element& element);
  ~HtmlView() override;

  std::int32_t Display() override;
  std::int32_t Paint(const host::Rect* area) override;
  std::int32_t DoAction(std::string_view action) override;
  std::int32_t OnMouseMove(std::int32_t x, std::int32_t y) override;
  std::int32_t OnLeftButton(bool down, std::int32_t x, std::int32_t y) override;
  std::int32_t Scroll(std::int32_t code, std::int32_t position) override;
  void Undisplay(bool erase) override;
  bool IsPlaying() override { return true; }
  // Adds the next picture of a smooth page that is still to come; once all are there, steps the animated ones.
  void Tick() override;

  void LayOut();
  // Draws the part of the page that falls in the clip (the whole element without one); 0 when nothing drew.
  std::int32_t Refresh(std::int32_t position, const host::Rect* clip, bool callProcedure);
  void ScrollTo(std::int32_t position);
  void FollowLink(std::string_view link);
  std::string ResolveLink(std::string_view link) const;
  void SetText(std::string_view text);
  void AppendText(std::string_view text);
  void GoBack();
  void GoForward();
  void Print();

  const std::string& Text() const { return text_; }
  const std::string& Address() const { return address_; }
  const HtmlDocument& Document() const { return document_; }
  host::WindowId ScrollBarWindow() const { return scrollBar_; }
  std::int32_t ScrollPosition() const { return scroll_; }
  std::int32_t MaxScrollPosition() const { return maxScroll_; }
  const std::vector<std::string>& History() const { return history_; }
  const std::vector<std::string>& ForwardList() const { return forward_; }
  bool SmoothScrolling() const { return smooth_; }

 private:
  enum class HitKind { kLink = 0, kServerMap = 1, kClientMap = 2 };
  struct Hit {
    host::Rect rect;  // layout coordinates
    std::string target;
    std::string mapName;
    HitKind kind = HitKind::kLink;
  };

  std::optional<host::Point> ImageSize(std::string_view source) override;
  const HtmlPicture* LoadImage(std::string_view source);
  std::optional<std::string> ReadDocument(const std::string& address);
  void TakeAddress(const std::string& address);
  // Runs a link of the page: an action string, or an address.
  std::int32_t RunLink(const std::string& link);
  const ImageMapArea* AreaAt(const Hit& hit, std::int32_t x, std::int32_t y) const;
  std::optional<host::Point> LayoutPoint(std::int32_t x, std::int32_t y);
  // Runs from layout row top onwards at the box's top left, those starting below limit (-1: none) left out.
  HtmlLayoutSettings LayoutSettings();
  void BuildHits();
  void DrawRuns(host::WindowId surface, const host::Rect& box, std::int32_t top, const host::Rect& clip,
                std::int32_t limit = -1);
  // The element's rectangle, and the part of it the page is drawn in (without the scroll bar's column).
  host::Rect DrawingRect();
  host::Rect PageRect();
  bool WantsScrollBar();
  void UpdateScrollBar(host::WindowId parent);

  std::string text_;
  std::int32_t scroll_ = 0;
  std::int32_t maxScroll_ = 0;
  bool loaded_ = false;
  host::WindowId scrollBar_ = 0;  // made on the first refresh that needs it, kept until the view goes
  bool painting_ = true;
  bool printing_ = false;
  bool fromWeb_ = false;
  std::string address_, directory_, fragment_;
  std::vector<std::string> history_, forward_;
  HtmlDocument document_;
  std::uint64_t generation_ = 0;  // counts layouts, so a scan notices that its page was replaced
  std::vector<Hit> hits_;
  struct Picture {
    std::vector<HtmlPicture> frames;  // one for a still picture
    HtmlAnimation animation;
  };
  // Paints the page background (colour, then tiles aligned with the page's origin) over an area of the surface.
  void PaintBackground(host::WindowId surface, const host::Rect& box, std::int32_t top, const host::Rect& area);
  // After every layout: per run, the highest top of it and the runs after it, so that drawing stops once
  // nothing further down can show (the cells of a table row climb back to the row's top).
  void IndexRuns();
  std::vector<std::int32_t> topFrom_;
  bool smooth_ = false;
  // The pictures of runs from this index on are still to come: a smooth page gains them one per tick.
  std::size_t nextPicture_ = 0;
  bool mouseOverLink_ = false;
  std::uint32_t animationClock_ = 0;  // 0 until the first tick
  std::map<std::string, Picture> images_;
};

// Registers the view under the element type "HTML".
void RegisterHtmlView();

}  // namespace vantora
