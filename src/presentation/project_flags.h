// The project flags: 999 numbered flags that actions and scripts set and clear to remember what the user did,
// and the flag lists that name them. A flag reference n > 0 means flag n set, -n flag n clear, 0 neither.
// A list holds references and ranges ("3/6", "-3/6") separated by ",", with blanks allowed before an item.
#pragma once

#include <bitset>
#include <cstdint>
#include <string_view>

#include "core/string.h"

namespace vantora {

inline constexpr std::int32_t kFlagCount = 999;
// The longest text ListSetFlags gives.
inline constexpr std::size_t kFlagListLimit = 120;

class FlagSet {
 public:
  // True for reference 0; false for references beyond -999 to 999.
  bool Test(std::int64_t reference) const;
  // n > 0 sets flag n, -n clears it; 0 and references beyond -999 to 999 do nothing.
  void Set(std::int64_t reference);
  void Clear() { bits_.reset(); }
  bool IsSet(std::int32_t flag) const { return flag >= 1 && flag <= kFlagCount && bits_.test(flag - 1); }

  // Applies a flag list: the position where the list ended, or -1 for a syntax error. Flags applied before
  // the error stay applied.
  std::int32_t Apply(std::string_view list);

 private:
  std::bitset<kFlagCount> bits_;
};

// The numbers of the flags that are set in flags and selected by the list (an empty list selects all), in
// ascending order, separated by "," and cut after 120 characters. A list that does not parse to its end (blanks
// may follow) counts an error and gives "Debug syntax".
String ListSetFlags(const FlagSet& flags, std::string_view list);

}  // namespace vantora
