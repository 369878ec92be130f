// Texts handed to the toolkit: the program's Windows-1252 texts as the toolkit's strings, and labels without
// their mnemonic marks. Only the platform layer includes this.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "platform/dos_path.h"

namespace vantora::host {

inline QString ToQt(std::string_view text) { return QString::fromStdString(Windows1252ToUtf8(text)); }

// "&Directory:" as "Directory:"; "&&" stands for one "&".
inline std::string WithoutMnemonic(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

}  // namespace vantora::host
