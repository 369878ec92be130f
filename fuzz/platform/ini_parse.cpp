// Ini text from anywhere: parsing keeps every byte, and an entry written is an entry read back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  vantora::host::IniText ini(input);
  if (ini.Text() != input) std::abort();
  for (const auto& section : ini.Sections())
    for (const auto& key : ini.Keys(section))
      if (!ini.Value(section, key)) std::abort();

  const auto sections = ini.Sections();
  const std::string section = sections.empty() ? "S" : sections.front();
  if (!ini.Set(section, "fuzz key", "a value\r\nwith=more")) std::abort();
  const vantora::host::IniText again(ini.Text());
  if (again.Value(section, "FUZZ KEY") != "a value") std::abort();
  ini.RemoveSection(section);
  return 0;
}
