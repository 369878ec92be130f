// A fixed-width font for layout tests: a character is half the font height wide (8 pixels at the default
// 16), a line is the height tall; and pictures of known sizes.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "net/html/html_layout.h"

namespace vantora::testing {

class FixedFont : public HtmlMeasurer {
 public:
  void SelectFont(const host::FontSpec& font) override {
    selected = font;
    ++selections;
  }
  std::int32_t TextWidth(std::string_view text) override {
    return static_cast<std::int32_t>(text.size()) * (Height() / 2);
  }
  std::int32_t LineHeight() override { return Height(); }

  host::FontSpec selected;
  std::int32_t selections = 0;

 private:
  std::int32_t Height() const { return selected.height == 0 ? 16 : std::abs(selected.height); }
};

class FixedImages : public HtmlImageSizes {
 public:
  explicit FixedImages(std::map<std::string, host::Point> sizes = {}) : sizes_(std::move(sizes)) {}
  std::optional<host::Point> ImageSize(std::string_view source) override {
    const auto found = sizes_.find(std::string(source));
    if (found == sizes_.end()) return std::nullopt;
    return found->second;
  }

 private:
  std::map<std::string, host::Point> sizes_;
};

}  // namespace vantora::testing
