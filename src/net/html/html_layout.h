// Reading and laying out an HTML page: one pass over the text that places words, pictures, bullets and rules
// in a line box and gives a display list with the named anchors, image-map areas, page breaks and page
// colours. Tables are laid out in the same pass, row by row. The layout measures text only through an
// HtmlMeasurer and learns picture sizes through HtmlImageSizes, so one layout serves the screen, the printer
// and tests without fonts alike.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/html/image_map_areas.h"
#include "platform/display_types.h"
#include "platform/screen_surface.h"

namespace vantora {

enum class HtmlRunKind : std::uint8_t { kText = 0, kImage = 1, kBullet = 2, kRule = 3 };

// Alignments as runs record them.
inline constexpr std::int32_t kHtmlAlignLeft = 1;
inline constexpr std::int32_t kHtmlAlignCentre = 2;
inline constexpr std::int32_t kHtmlAlignRight = 4;

// One piece of the display list. Text and images have their top left at (x, y); a bullet is centred on (x, y)
// with the radius in width; a rule is width long and height thick.
struct HtmlRun {
  HtmlRunKind kind = HtmlRunKind::kText;
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t line = 0;  // lines and table cells in creation order
  std::int32_t alignment = 0;
  std::int32_t leftMargin = 0;
  std::int32_t rightMargin = 0;
  std::int32_t fontHeight = 0;  // in screen terms; printing scales it when the font is selected
  std::int32_t weight = 0;
  bool italic = false;
  bool serverMap = false;  // "ISMAP"
  std::string face;
  std::string text;
  std::string source;  // "SRC" of a picture
  std::string link;
  std::string mapName;  // "USEMAP" without its '#'
};

struct HtmlAnchor {
  std::string name;
  std::int32_t y = 0;
};

// Colours are packed red | green << 8 | blue << 16, as pages and properties give them.
constexpr host::Rgb UnpackHtmlColor(std::uint32_t packed) {
  return {static_cast<std::uint8_t>(packed & 0xFF), static_cast<std::uint8_t>((packed >> 8) & 0xFF),
          static_cast<std::uint8_t>((packed >> 16) & 0xFF)};
}
constexpr std::uint32_t PackHtmlColor(host::Rgb rgb) {
  return rgb.red | (std::uint32_t{rgb.green} << 8) | (std::uint32_t{rgb.blue} << 16);
}

// Everything one layout gives.
struct HtmlDocument {
  std::vector<HtmlRun> runs;
  std::vector<HtmlAnchor> anchors;
  std::vector<std::unique_ptr<ImageMapArea>> areas;
  std::vector<std::string> areaMaps;  // the map each area belongs to
  std::vector<std::int32_t> pageBreaks;
  bool backgroundGiven = false;
  std::uint32_t background = 0;
  std::uint32_t textColor = 0;
  std::uint32_t linkColor = 0;
  std::string backgroundImage;
  std::int32_t height = 0;  // the lowest point reached

  std::optional<std::int32_t> AnchorY(std::string_view name) const;
};

// How the layout measures text. The layout selects a font before it measures in it.
class HtmlMeasurer {
 public:
  virtual ~HtmlMeasurer() = default;
  virtual void SelectFont(const host::FontSpec& font) = 0;
  virtual std::int32_t TextWidth(std::string_view text) = 0;
  // The height of a line in the selected font.
  virtual std::int32_t LineHeight() = 0;
};

// The natural size of a picture a page names, or nothing when it cannot be had.
class HtmlImageSizes {
 public:
  virtual ~HtmlImageSizes() = default;
  virtual std::optional<host::Point> ImageSize(std::string_view source) = 0;
};

struct HtmlLayoutSettings {
  std::int32_t left = 0;  // the line box
  std::int32_t right = 0;
  // The base font: "font_face", "font_height", "font_weight", "font_italic".
  std::string face;
  std::int32_t fontHeight = 0;
  std::int32_t weight = 0;
  bool italic = false;
  std::uint32_t textColor = 0;
  std::uint32_t linkColor = 0;
  // Printing scales every pixel constant from 96 pixels per inch to the printer's.
  bool printing = false;
  std::int32_t dpiX = 96;
  std::int32_t dpiY = 96;
};

// The font a run is drawn in: printing turns the height into a character height for the printer.
host::FontSpec HtmlRunFont(const HtmlRun& run, bool printing, std::int32_t dpiY);

// Lays out the page. False when it stopped at a tag without '>' (what was laid out before stays) or when there
// is no text. The text ends at its first NUL.
bool LayOutHtml(std::string_view text, const HtmlLayoutSettings& settings, HtmlMeasurer& measurer,
                HtmlImageSizes* images, HtmlDocument& document);

// One tag read from '<': its name, and its attributes in order with their values ("quot" entities made into
// quotes) and where each value lies in the text (offset and length, 0 for none).
struct HtmlTag {
  std::string name;
  std::vector<std::string> names;
  std::vector<std::string> values;
  std::vector<std::size_t> valueOffsets;
  std::vector<std::size_t> valueLengths;

  // The value of the first attribute of that name (ignoring case).
  const std::string* Find(std::string_view attribute) const;
};

// Reads the tag at pos (on its '<'); pos ends behind it. False when the text ends before '>'.
bool ReadHtmlTag(std::string_view text, std::size_t& pos, HtmlTag& tag);
// Moves pos to the '<' of the first tag whose name begins with the given name (ignoring case); false when
// there is none.
bool SkipToHtmlTag(std::string_view text, std::size_t& pos, std::string_view name);

}  // namespace vantora
