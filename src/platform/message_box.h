// Message boxes. A box runs the program's own loop while it is open, so timers and painting go on; input to the
// program's other windows is held back meanwhile. Every box also writes its caption and text to standard error,
// and without a display it answers at once with its refusing answer (Cancel, No, Abort, or OK for a box that has
// nothing else).
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/display_types.h"

namespace vantora::host {

// style: one button set, icon and modality of window_messages.h (kMbYesNo | kMbIconHand ...); texts Windows-1252.
// Answers kIdOk, kIdCancel, kIdYes ... as the button chosen; closing the box counts as its refusing answer.
int ShowMessageBox(WindowId owner, std::string_view text, std::string_view caption, std::uint32_t style);
int RefusingAnswer(std::uint32_t style);
// The warning sound of a failed operation, once the toolkit runs; before that, nothing.
void MessageBeep();

}  // namespace vantora::host
