// The questions the program puts in fixed forms: a one-line text prompt, the three-way Yes / Yes to all / No
// question, and four message boxes. All are owned by the host's owner window, so they stand above the
// presentation, and all pump messages once closed so that the presentation catches up. Without a display a
// prompt counts as cancelled and a box answers its refusing answer at once (its text still goes to standard
// error).
#pragma once

#include <cstdint>
#include <string_view>

#include "core/string.h"

namespace vantora {

// The answers of AskYesAllNo.
inline constexpr std::int32_t kAnswerYes = 6;
inline constexpr std::int32_t kAnswerNo = 7;
inline constexpr std::int32_t kAnswerYesToAll = 1302;

// The edit field starts with text. True after OK with a text that is not empty once its trailing blanks are
// gone (text then holds it); after OK with only blanks it warns "No text was entered". Cancel leaves text as
// it was.
bool PromptForText(std::string_view caption, String& text);
// 6 (Yes), 1302 (Yes to all) or 7 (No); 2 for Escape or a dialog nobody can answer, -1 when it cannot open.
std::int32_t AskYesAllNo(std::string_view question, std::string_view secondLine);

void ShowWarning(std::string_view caption, std::string_view text);
// True for OK.
bool AskOkCancel(std::string_view caption, std::string_view text);
// True for Yes.
bool AskYesNo(std::string_view caption, std::string_view text);
// 1 for Yes, 0 for No, -1 for Cancel, the close box or Escape.
std::int32_t AskYesNoCancel(std::string_view caption, std::string_view text);

}  // namespace vantora
