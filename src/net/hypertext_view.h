// HypertextView: the "Hypertext" element, an RTF document shown one page at a time inside the element's
// rectangle, scrolled by lines, with hot spots that jump to other pages, a search over titles, keywords and
// text, printing, an optional vertical scroll bar, and a script procedure told of every page change. The text
// is drawn on the window's screen surface from the layout's display list, so the element is repainted after
// screen updates.
//
// Links are hot areas the view displays as its own: a click runs the hot area's action, the link name, which
// the action words hand back to the view (DoAction). A jump removes the hot area that was clicked; it stays
// alive until its click has returned.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_access.h"
#include "net/rtf_layout.h"
#include "net/rtf_reader.h"
#include "presentation/element_view.h"
#include "script/objects/ref.h"

namespace vantora {

class Element;

// Where printed pages go: a printer chosen for one document, with pages to draw on. The system's print jobs
// print through the system's print jobs unless another is set (tests print onto pages of their own).
class HypertextPrinter {
 public:
  virtual ~HypertextPrinter() = default;
  // The print set-up; false when cancelled or when there is no printer.
  virtual bool Choose() = 0;
  virtual std::int32_t Resolution() const = 0;  // pixels per inch
  // The printable area less a margin on every side, in device pixels.
  virtual host::Rect PageArea(std::int32_t marginMm) const = 0;
  virtual bool StartDocument(std::string_view name) = 0;
  // A page to draw on with the surface drawing calls; 0 on failure.
  virtual host::WindowId StartPage() = 0;
  // False when the page did not go out or the user cancelled the print.
  virtual bool EndPage() = 0;
  virtual void EndDocument() = 0;
};
using HypertextPrinterFactory = std::function<std::unique_ptr<HypertextPrinter>()>;
// None: the system's print jobs again.
void SetHypertextPrinters(HypertextPrinterFactory factory);

// The action of a link's hot area: its target, which a click hands back to the view as a link name or runs as
// an action string. From a document of the web, a target that starts a program ("execute") asks first.
std::string HotAreaAction(std::string_view target, bool fromWeb);

// Measures with the fonts the screen and the printer draw with.
class SurfaceMeasurer : public TextMeasurer {
 public:
  std::int32_t Width(const host::FontSpec& font, std::string_view text) const override;
  std::int32_t LineHeight(const host::FontSpec& font) const override;
};

// Draws a display list on a surface, cut to the clip.
void DrawDisplayList(host::WindowId surface, const std::vector<RtfDisplayItem>& items, const host::Rect& clip);

class HypertextView : public ElementView {
 public:
  explicit HypertextView(Element& element);
  ~HypertextView() override;

  std::int32_t Display() override;
  std::int32_t Paint(const host::Rect* area) override;
  std::int32_t DoAction(std::string_view action) override;
  void Undisplay(bool erase) override;
  std::int32_t Scroll(std::int32_t code, std::int32_t position) override;

  // 0 when no graphics window is open.
  std::int32_t ShowPage(std::int32_t page, std::int32_t topLine, const host::Rect* clip, bool notify);
  std::int32_t GoToPage(std::int32_t page);
  // An unknown name is the error "Hyperlink "name" not found".
  std::int32_t FollowLink(std::string_view name);
  std::int32_t ScrollToLine(std::int32_t line);
  void Search();
  // -1: every page.
  void Print(std::int32_t page);
  // Writes the layout cache file when pages were added to it.
  bool SaveCache();

  const RtfIndex& Index() const { return index_; }
  const RtfRestarts& Restarts() const { return restarts_; }
  std::int32_t CurrentPage() const { return currentPage_; }
  std::int32_t TopLine() const { return topLine_; }
  std::int32_t LastLine() const { return lastLine_; }
  bool PageEnd() const { return pageEnd_; }
  host::WindowId ScrollBarWindow() const { return scrollBar_; }
  std::size_t HotAreaCount() const { return hotAreas_.size(); }
  Element* HotArea(std::size_t i) const { return hotAreas_[i].Get(); }
  // The layouts run so far, for the counting of work.
  std::int32_t LayoutCount() const { return layouts_; }

 private:
  host::Rect DrawingRect();
  RtfDevice ScreenDevice() const { return {.printing = false, .resolution = resolution_, .scale = scale_}; }
  void NotifyPageChange(std::int32_t page);
  void MakeHotAreas(const std::vector<RtfHotSpot>& spots);
  void RemoveHotAreas();
  void EraseArea(const host::Rect& area);
  std::int32_t LineHeightAt(std::int32_t line) const;

  std::shared_ptr<const std::string> document_;  // the text up to its first NUL
  bool loaded_ = false;
  bool fromWeb_ = false;  // the document came from an "http:" or "ftp:" address
  RtfIndex index_;
  RtfRestarts restarts_;
  std::vector<Ref<Element>> hotAreas_;
  std::string cacheName_;
  std::int32_t currentPage_ = -1;
  std::int32_t topLine_ = 0;
  std::int32_t lastLine_ = 0;
  bool pageEnd_ = false;
  std::int32_t drawnBottom_ = 0;  // below the last line drawn with notify
  std::int32_t resolution_ = 96;
  std::int32_t scale_ = 0;
  host::WindowId scrollBar_ = 0;
  std::int32_t layouts_ = 0;
};

void RegisterHypertextView();

}  // namespace vantora
