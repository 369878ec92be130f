// Object text sections: objects are saved as, and read from, a "[title]" header followed by one
// "key = value" line per field. Projects, object lists and structures use the same two readers.
#pragma once

#include <string_view>

#include "core/string.h"

namespace vantora {

// Advances the cursor past the next "[title]" and gives the title; false at the end of the text or when
// the header is not closed.
bool ReadSectionHeader(const char*& cursor, String& title);

// Writes text as a section value: every line break (CR LF, or a lone CR or LF) becomes backslash-n, so the
// reader, which ends a value at any CR or LF, gets the whole value back.
void AppendSectionValue(String& out, std::string_view text);

}  // namespace vantora
