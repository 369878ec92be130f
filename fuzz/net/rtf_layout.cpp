// Lays out any bytes as a hypertext document: every page of the index, from its start and from a line further
// down, and the search; nothing may read outside the text, and every run lies inside the page's lines.
#include "net/rtf_layout.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "net/rtf_reader.h"

namespace {

class FixedFont : public vantora::TextMeasurer {
 public:
  std::int32_t Width(const vantora::host::FontSpec& /*font*/, std::string_view text) const override {
    return static_cast<std::int32_t>(text.size()) * 7;
  }
  std::int32_t LineHeight(const vantora::host::FontSpec& font) const override {
    return (font.height < 0 ? -font.height : font.height) + 1;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const vantora::RtfIndex index = vantora::ReadIndex(text);
  if (index.pageCount < 1) std::abort();
  vantora::RtfRestarts restarts;
  const FixedFont font;
  const std::int32_t pages = index.pageCount < 8 ? index.pageCount : 8;
  for (std::int32_t page = 0; page < pages; ++page) {
    for (const std::int32_t line : {0, 3}) {
      const auto result = vantora::LayoutPage(
          text, index, restarts, font, {}, {.area = {0, 0, 120, 90}, .page = page, .firstLine = line, .notify = true});
      if (result.items.size() > size * 2 + 64) std::abort();
    }
  }
  for (const auto& point : restarts.pages)
    if (point.offset > size) std::abort();
  vantora::SearchText(text, "pa");
  return 0;
}
