// Lays out any bytes as a page under a fixed-width font: the layout ends, every run lies in the 32-bit range
// and the lists stay within what the text can give.
#include "net/html/html_layout.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

class Font : public vantora::HtmlMeasurer {
 public:
  void SelectFont(const vantora::host::FontSpec& font) override { height_ = font.height == 0 ? 16 : font.height; }
  std::int32_t TextWidth(std::string_view text) override {
    return static_cast<std::int32_t>(text.size()) * (height_ < 0 ? -height_ : height_) / 2;
  }
  std::int32_t LineHeight() override { return height_ < 0 ? -height_ : height_; }

 private:
  std::int32_t height_ = 16;
};

class Images : public vantora::HtmlImageSizes {
 public:
  std::optional<vantora::host::Point> ImageSize(std::string_view source) override {
    if (source.empty()) return std::nullopt;
    return vantora::host::Point{static_cast<std::int32_t>(source.size()) * 7, 13};
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Font font;
  Images images;
  vantora::HtmlLayoutSettings settings;
  settings.right = 300;
  settings.fontHeight = 16;
  vantora::HtmlDocument document;
  vantora::LayOutHtml(text, settings, font, &images, document);
  if (document.runs.size() > size + 1 || document.areas.size() != document.areaMaps.size()) std::abort();
  if (document.height < 0) std::abort();
  return 0;
}
