// Reads any text as the download cache's index: every entry names a cache file of the one allowed form, and
// writing the entries and reading them again gives the same entries.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "net/net_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto entries = vantora::ParseCacheIndex(text);
  for (const auto& entry : entries) {
    if (!vantora::IsCacheFileName(entry.file) || entry.file.find_first_of("/\\") != std::string::npos) std::abort();
  }
  // A URL field written back must not open a new field or line.
  std::vector<vantora::CacheEntry> escaped;
  for (const auto& entry : entries) {
    auto copy = entry;
    copy.url = vantora::EscapeIndexUrl(entry.url);
    escaped.push_back(copy);
  }
  const auto again = vantora::ParseCacheIndex(vantora::FormatCacheIndex(escaped));
  if (again.size() != escaped.size()) std::abort();
  for (std::size_t i = 0; i < again.size(); ++i) {
    if (again[i].url != escaped[i].url || again[i].file != escaped[i].file) std::abort();
  }
  return 0;
}
