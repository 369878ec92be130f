// The page layout of hypertext documents: one page of the RTF text, from a given line, laid out into a
// rectangle as a display list of text runs and table frames, with the hot spots of its links. The layout knows
// fonts only through a text measurer, so it runs without a display, and the same list serves the screen and
// the printer.
//
// A page is laid out straight from the text every time it is shown. Restart points (the position and the
// whole character, paragraph, group and table state at the start of a page or of a line) let a later page or a
// scrolled position start in the middle of the document: the page points persist for a document (and can come
// from its layout cache file), the line points describe one page.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/rtf_reader.h"
#include "platform/display_types.h"
#include "platform/screen_surface.h"

namespace vantora {

// Measures text in a font.
class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  virtual std::int32_t Width(const host::FontSpec& font, std::string_view text) const = 0;
  // The height of a line in the font: the cell height and the external leading.
  virtual std::int32_t LineHeight(const host::FontSpec& font) const = 0;
};

// The device laid out for: a printer at its resolution, or the screen at a scale (0: the default resolution;
// 100 means 120 pixels per inch).
struct RtfDevice {
  bool printing = false;
  std::int32_t resolution = 96;
  std::int32_t scale = 0;
};
// Twips (1/1440 inch) as device pixels.
std::int32_t TwipsToPixels(std::int64_t twips, const RtfDevice& device);
// The height of a font of size half-points, as the toolkit takes it (below 0 the character height).
std::int32_t FontHeightFor(std::int32_t halfPoints, const RtfDevice& device);

inline constexpr std::int32_t kRtfMaxTabs = 8;
inline constexpr std::size_t kRtfMaxCells = 64;

// The character state, saved at "{" and given back at "}". Distances are kept in twips, so that a restart
// point serves the screen and the printer alike.
struct RtfCharState {
  std::int32_t fontIndex = -1;  // into the font index; -1 for the start font, "Arial"
  std::int32_t colourIndex = 0;
  std::int32_t fontSize = 24;  // half-points
  std::int32_t weight = 400;
  bool italic = false;
  std::int32_t defaultTab = 720;
  std::int32_t indent = 0;
  std::int32_t tabCount = 0;
  std::array<std::int32_t, kRtfMaxTabs> tabs{};
  bool fontTable = false;
  bool colourTable = false;
  friend bool operator==(const RtfCharState&, const RtfCharState&) = default;
};

struct RtfParaState {
  bool centred = false;
  bool groupJustOpened = false;
  bool inTable = false;
  friend bool operator==(const RtfParaState&, const RtfParaState&) = default;
};

// The saved states of the enclosing groups, innermost first. Shared, so that a restart point copies it for
// nothing however deep the groups go.
struct RtfGroupNode {
  RtfCharState state;
  std::shared_ptr<const RtfGroupNode> outer;
  std::size_t depth = 1;
};
using RtfGroupStack = std::shared_ptr<const RtfGroupNode>;
// The stack as a list, outermost first, and back.
std::vector<RtfCharState> GroupStackToList(const RtfGroupStack& stack);
RtfGroupStack GroupStackFromList(const std::vector<RtfCharState>& states);

struct RtfRestartPoint {
  std::uint32_t offset = 0;
  RtfCharState chars;
  RtfParaState para;
  std::int32_t lineHeight = 0;  // the height of a line begun here, from the font at this point
  std::int32_t fullHeight = 0;  // line points: the height of the whole line once it was laid out, else 0
  RtfGroupStack stack;
  std::vector<std::int32_t> cells;  // table cell boundaries, twips from the left edge
};

struct RtfRestarts {
  std::vector<RtfRestartPoint> pages;
  std::vector<RtfRestartPoint> lines;
  std::int32_t linesPage = -1;  // the page the line points belong to
  bool cacheChanged = false;    // a page point was added

  void ClearLines() {
    lines.clear();
    linesPage = -1;
  }
};

struct RtfDisplayItem {
  enum class Kind { kText, kFrame };
  Kind kind = Kind::kText;
  host::Rect box;  // text: its cell, from the run's top-left; frame: the framed rectangle
  host::FontSpec font;
  host::Rgb colour;
  std::string text;
  friend bool operator==(const RtfDisplayItem&, const RtfDisplayItem&) = default;
};

struct RtfHotSpot {
  host::Rect box;
  std::string target;
};

struct RtfLayoutResult {
  bool filled = false;   // the rectangle was full before the page ended
  bool pageEnd = false;  // the drawing reached the end of the page (or of the text)
  std::int32_t topLine = 0;
  std::int32_t lastLine = 0;  // the line at which the drawing stopped
  std::int32_t bottom = 0;    // below the last line placed: the area's top when none was
  std::vector<RtfDisplayItem> items;
  std::vector<RtfHotSpot> hotSpots;  // with notify only
};

struct RtfLayoutRequest {
  host::Rect area;
  std::int32_t page = 0;
  std::int32_t firstLine = 0;
  bool notify = false;
};

// Lays out the part of the page from the first line that fits the area. Records page and line restart points
// as it passes them. At least one line is placed in an area, however tall it is, so that printing always moves
// on.
RtfLayoutResult LayoutPage(std::string_view text, const RtfIndex& index, RtfRestarts& restarts,
                           const TextMeasurer& measurer, const RtfDevice& device, const RtfLayoutRequest& request);

// The font a character state selects.
host::FontSpec FontOf(const RtfIndex& index, const RtfCharState& state, const RtfDevice& device);

}  // namespace vantora
