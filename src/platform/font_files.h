// Font files that projects bring along: once added, their faces are drawn by name like the system's own, for
// the rest of the run.
#pragma once

#include <string_view>

namespace vantora::host {

// Makes the faces of the font file (a DOS path) available to text drawing; false when the file holds none
// that the toolkit can read.
bool AddFontFile(std::string_view dosPath);

}  // namespace vantora::host
