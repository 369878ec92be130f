// The areas of a client-side image map: each "AREA" of a "MAP" is a rectangle, a circle or a polygon with a
// link. A click on a picture that names the map asks its areas, in page order, whether they hold the point
// (relative to the picture's top left).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vantora {

class ImageMapArea {
 public:
  virtual ~ImageMapArea() = default;
  // Reads the "COORDS" value: decimal fields between commas, each from its leading blanks, sign and digits.
  virtual void ParseCoords(std::string_view text) = 0;
  virtual bool Contains(std::int32_t x, std::int32_t y) const = 0;

  std::string link;
};

class RectArea : public ImageMapArea {
 public:
  // "l,t,r,b", or the two pairs "l,t r,b".
  void ParseCoords(std::string_view text) override;
  bool Contains(std::int32_t x, std::int32_t y) const override;

  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

class CircleArea : public ImageMapArea {
 public:
  void ParseCoords(std::string_view text) override;
  bool Contains(std::int32_t x, std::int32_t y) const override;

  std::int32_t centreX = 0, centreY = 0, radius = 0;
};

class PolyArea : public ImageMapArea {
 public:
  // Pairs x,y; a last x without its y gets y 0.
  void ParseCoords(std::string_view text) override;
  // Odd crossings to the left of the point; the closing edge counts.
  bool Contains(std::int32_t x, std::int32_t y) const override;

  std::vector<std::int32_t> xs, ys;
};

// The area of a "SHAPE" word ("RECT", "CIRCLE", "POLY", ignoring case); null for any other.
std::unique_ptr<ImageMapArea> MakeImageMapArea(std::string_view shape);

// The decimal number at the start of the text after blanks and a sign, saturated to 32 bits; 0 without digits.
std::int32_t ReadHtmlNumber(std::string_view text);

}  // namespace vantora
