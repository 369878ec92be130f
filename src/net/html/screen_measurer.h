// The measurer that lays pages out with the fonts the screen surface draws in (and the printer page, whose fonts
// are given in its own pixels). A page says the same words in the same few fonts again and again, so each
// font keeps the widths it has measured for as long as the measurer lives: one layout.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "net/html/html_layout.h"
#include "platform/screen_surface.h"

namespace vantora {

class ScreenMeasurer : public HtmlMeasurer {
 public:
  void SelectFont(const host::FontSpec& font) override;
  std::int32_t TextWidth(std::string_view text) override;
  std::int32_t LineHeight() override;

 private:
  struct Font {
    host::FontSpec face;
    std::int32_t lineHeight = 0;
    std::unordered_map<std::string, std::int32_t> widths;
  };
  std::vector<Font> fonts_;
  std::size_t current_ = 0;
};

}  // namespace vantora
