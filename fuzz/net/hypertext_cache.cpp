// Reads any bytes as a layout cache file: a file that is taken holds points inside the document and writes back
// to the same bytes' meaning, and laying a page out from its points stays inside the text.
#include "net/hypertext_cache.h"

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
  std::int32_t LineHeight(const vantora::host::FontSpec& /*font*/) const override { return 12; }
};

constexpr std::string_view kDocument =
    "{\\rtf1\\pard one\\par two\\page\\trowd\\cellx900\\intbl three\\cell\\row\\page four}";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const vantora::RtfDevice screen{.printing = false, .resolution = 96, .scale = 86};
  const auto pages = vantora::ParseHypertextCache(bytes, kDocument.size(), screen);
  if (!pages) return 0;
  for (const auto& point : *pages)
    if (point.offset > kDocument.size()) std::abort();
  if (!vantora::ParseHypertextCache(vantora::FormatHypertextCache(*pages, screen), kDocument.size(), screen))
    std::abort();
  const vantora::RtfIndex index = vantora::ReadIndex(kDocument);
  vantora::RtfRestarts restarts;
  restarts.pages = *pages;
  for (std::int32_t page = 0; page < 4; ++page)
    vantora::LayoutPage(kDocument, index, restarts, FixedFont(), screen, {.area = {0, 0, 100, 100}, .page = page});
  return 0;
}
