// The string functions and values of string expressions: "strchr", "stroff", "strcnt", "TIME", "DATE" and
// "CRLF", with the handler shapes of their type codes (language.h).
#pragma once

#include <cstdint>

#include "core/string.h"

namespace vantora {

void FuncStrchr(String& out, float value);
void FuncStroff(String& text, std::int32_t count);
void FuncStrcnt(String& text, std::int32_t count);
void FuncTime(String& out);
void FuncDate(String& out);
void FuncCrlf(String& out);

}  // namespace vantora
