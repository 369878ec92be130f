// Temporary built-in functions of numbers and texts, used until the engine's own function set arrives.
// Each has the handler shape of its type code (language.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "core/string.h"

namespace vantora {

double FuncSin(double x);
double FuncCos(double x);
double FuncTan(double x);
double FuncAsin(double x);
double FuncAcos(double x);
double FuncAtan(double x);
double FuncSqrt(double x);
double FuncLog(double x);
double FuncLn(double x);
double FuncAbs(double x);
double FuncCeil(double x);
double FuncFloor(double x);
double FuncFrac(double x);
double FuncMod(double x);
double FuncDeg(double x);
double FuncRnd(double x);
double FuncIsdigit(double x);
double FuncIsalpha(double x);
double FuncTolower(double x);
double FuncToupper(double x);
double FuncStrval(std::string_view text);
double FuncStrlen(std::string_view text);
double FuncStrcmp(std::string_view a, std::string_view b);
double FuncStricmp(std::string_view a, std::string_view b);
double FuncStrstr(std::string_view a, std::string_view b);
void FuncStrchr(String& out, float value);
void FuncStroff(String& text, std::int32_t count);
void FuncStrcnt(String& text, std::int32_t count);
void FuncTime(String& out);
void FuncDate(String& out);
void FuncCrlf(String& out);
// "randomize": the state of the random sequence.
void SetRandomSeed(std::uint32_t seed);

}  // namespace vantora
