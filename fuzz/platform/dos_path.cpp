// The pure name translation: any bytes parse or are refused without harm, a parsed name is clean and formats
// back to itself, and the character-set conversions and wildcard matching hold their promises.
#include "platform/dos_path.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace vantora::host;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  if (const std::optional<DosName> name = ParseDosName(text)) {
    for (const std::string& component : name->components) {
      if (component.empty() || component == "." || component == ".." ||
          component.find_first_of(std::string_view("\\/:\0", 4)) != std::string::npos || component.back() == ' ' ||
          component.back() == '.')
        std::abort();
    }
    if (ParseDosName(FormatDosName(*name)) != name) std::abort();
    if (HostPathOf("/", name->components).front() != '/') std::abort();
  }

  if (Utf8ToWindows1252(Windows1252ToUtf8(text)) != text) std::abort();
  if (const std::optional<std::string> narrow = Utf8ToWindows1252(text))
    if (Windows1252ToUtf8(*narrow) != text) std::abort();

  const std::size_t half = size / 2;
  const std::string_view pattern = text.substr(0, half);
  const std::string_view name = text.substr(half);
  if (!MatchesDosPattern(name, name) || !MatchesDosPattern("*", name)) std::abort();
  MatchesDosPattern(pattern, name);

  DosFormOfHostPath(text, "/data/vantora/drives/c");
  return 0;
}
