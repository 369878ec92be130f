/*
 * Measures text for page layout and remembers each result under the font that was current.
 * SelectFont makes a font current, and TextWidth and LineHeight answer for that one, choosing a
 * default font if none was selected before.
 */
#include "net/html/screen_measurer.h"

namespace vantora {

void ScreenMeasurer::SelectFont(const host::FontSpec& font) {
  for (std::size_t i = 0; i < fonts_.size(); ++i)
    if (fonts_[i].face == font) {
      // An index stays valid when fonts_ grows, which a pointer into the vector would not.
      current_ = i;
      return;
    }
  fonts_.push_back({font, host::MetricsOf(font).height, {}});
  current_ = fonts_.size() - 1;
}

std::int32_t ScreenMeasurer::TextWidth(std::string_view text) {
  if (fonts_.empty()) SelectFont({});
  Font& font = fonts_[current_];
  std::string key(text);
  if (const auto found = font.widths.find(key); found != font.widths.end()) return found->second;
  const std::int32_t width = host::MeasureText(font.face, text).x;
  font.widths.emplace(std::move(key), width);
  return width;
}

std::int32_t ScreenMeasurer::LineHeight() {
  if (fonts_.empty()) SelectFont({});
  return fonts_[current_].lineHeight;
}

}  // namespace vantora
