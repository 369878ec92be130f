/*
 * Turns the coordinate text of an image map area into numbers and tests points against the
 * resulting shape. MakeImageMapArea picks the class from the shape word, ParseCoords fills its
 * fields through ReadHtmlNumber, and Contains then answers from those fields alone. Parsing never
 * fails: missing or unreadable numbers become 0. An area that was never parsed holds no point,
 * since its sizes are 0 or its point lists empty.
 */
#include "net/html/image_map_areas.h"

#include <algorithm>
#include <limits>

#include "core/string.h"

namespace vantora {

namespace {

// The fields of a coordinate list, as numbers; an empty field is 0.
std::vector<std::int32_t> Fields(std::string_view text) {
  // There is one more field than there are commas, so "5,,7" gives 5, 0, 7 and an empty text gives
  // a single 0.
  std::vector<std::int32_t> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    fields.push_back(ReadHtmlNumber(text.substr(start, comma == std::string_view::npos ? text.npos : comma - start)));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return fields;
}

// Lets the parsers take lists that are too short: "3,4" for a circle gives centre 3,4 and radius
// 0.
std::int32_t FieldAt(const std::vector<std::int32_t>& fields, std::size_t index) {
  return index < fields.size() ? fields[index] : 0;
}

}  // namespace

std::int32_t ReadHtmlNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  std::int64_t value = 0;
  constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
  // The value sticks at 2^31, one above the largest positive result, so a long run of digits
  // cannot overflow 64 bits. The extra one is needed for -2147483648; without a minus the clamp
  // below brings it to 2147483647.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min(kLimit + 1, value * 10 + (text[i] - '0'));
  if (negative) value = -value;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, -kLimit - 1, kLimit));
}

void RectArea::ParseCoords(std::string_view text) {
  // Pages write both "0,0,10,10" and "0,0 10,10"; a list with blanks after its commas is still the first form.
  const auto commas = std::count(text.begin(), text.end(), ',');
  const std::size_t blank = text.find(' ');
  // "0,0 10,10" has two commas and a blank, so it is split at the blank into 0,0 and 10,10. "0, 0,
  // 10, 10" has three commas and is read as one list.
  if (commas < 3 && blank != std::string_view::npos) {
    const auto first = Fields(text.substr(0, blank));
    const auto second = Fields(text.substr(blank + 1));
    left = FieldAt(first, 0);
    top = FieldAt(first, 1);
    right = FieldAt(second, 0);
    bottom = FieldAt(second, 1);
    return;
  }
  const auto fields = Fields(text);
  left = FieldAt(fields, 0);
  top = FieldAt(fields, 1);
  right = FieldAt(fields, 2);
  bottom = FieldAt(fields, 3);
}

bool RectArea::Contains(std::int32_t x, std::int32_t y) const {
  // The right and bottom edges are outside, so areas that share an edge do not both hold a point
  // on it. For "0,0,10,10" the point 9,9 is inside and 10,9 is not.
  return left <= x && x < right && top <= y && y < bottom;
}

void CircleArea::ParseCoords(std::string_view text) {
  const auto fields = Fields(text);
  centreX = FieldAt(fields, 0);
  centreY = FieldAt(fields, 1);
  radius = FieldAt(fields, 2);
}

bool CircleArea::Contains(std::int32_t x, std::int32_t y) const {
  // A difference reaches 2^32: its square fits 64 unsigned bits, the sum only once each is below the radius's.
  const auto square = [](std::int64_t d) {
    const auto magnitude = static_cast<std::uint64_t>(d < 0 ? -d : d);
    return magnitude * magnitude;
  };
  const std::uint64_t dx = square(std::int64_t{x} - centreX);
  const std::uint64_t dy = square(std::int64_t{y} - centreY);
  const std::uint64_t r = square(radius);
  // The comparison is strict: with radius 5 around 0,0 the point 3,4 gives 9 + 16 = 25 and is
  // outside, and radius 0 holds nothing.
  return dx < r && dy < r && dx + dy < r;
}

// Adds to xs and ys together, so they keep the same length. "1,2,3" gives the points 1,2 and 3,0,
// while a comma after a complete pair, as in "1,2,", adds no point.
void PolyArea::ParseCoords(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::int32_t x = ReadHtmlNumber(text.substr(pos));
    const std::size_t comma = text.find(',', pos);
    if (comma == std::string_view::npos) {
      xs.push_back(x);
      ys.push_back(0);
      return;
    }
    pos = comma + 1;
    ys.push_back(ReadHtmlNumber(text.substr(pos)));
    xs.push_back(x);
    const std::size_t next = text.find(',', pos);
    if (next == std::string_view::npos) return;
    pos = next + 1;
  }
}

bool PolyArea::Contains(std::int32_t x, std::int32_t y) const {
  const std::size_t count = std::min(xs.size(), ys.size());
  if (count < 2) return false;
  std::size_t crossings = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // The last point is joined to the first, so the page need not repeat it.
    const std::size_t j = (i + 1) % count;
    const std::int64_t x1 = xs[i], y1 = ys[i], x2 = xs[j], y2 = ys[j];
    // A level edge has no single x at the height of the point, and the division below would be by
    // zero.
    if (y1 == y2) continue;
    if (y < std::min(y1, y2) || y > std::max(y1, y2)) continue;
    const std::int64_t edgeX = x1 + (y - y1) * (x2 - x1) / (y2 - y1);
    if (edgeX < x) ++crossings;
  }
  return crossings % 2 == 1;
}

std::unique_ptr<ImageMapArea> MakeImageMapArea(std::string_view shape) {
  if (TextsEqualNoCase(shape, "RECT")) return std::make_unique<RectArea>();
  if (TextsEqualNoCase(shape, "CIRCLE")) return std::make_unique<CircleArea>();
  if (TextsEqualNoCase(shape, "POLY")) return std::make_unique<PolyArea>();
  return nullptr;
}

}  // namespace vantora
