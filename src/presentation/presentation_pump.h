// The presentation's message pump. The program has no central message loop: every message is taken from the
// queue by one of these routines, called from wherever the program waits (screen display and event routing,
// timed waits, dialogs, transfers, media). Each step dispatches the message, lets the screen saver interrupt
// the presentation, records the message for scripts and event routing, and applies the key policy: the arrow
// keys, F1 to F12, Escape, Enter and Space.
#pragma once

#include <cstdint>

#include "platform/window_system.h"

namespace vantora {

class Script;
class TimerService;

// Makes this pump the timing service's host: its waits pump here and its 50 ms timer runs from here.
void InstallPresentationPump();

// Pumps. A window of 0 takes messages of every window.
void PumpMessages(host::WindowId window = 0);
std::int32_t PumpOneMessage(host::WindowId window = 0);
// 1 when the step consumed presentation input (event routing's step).
std::int32_t PumpInputMessage();
// 1 as soon as the key policy consumed a key (the script executor between steps).
std::int32_t PumpAndCheckKeys();
// 1 when the key policy consumed a key or scripts must stop (every timed wait).
std::int32_t PumpAndCheckBreak();
// Drops every pending mouse and key message, undispatched.
void FlushInputMessages();

// Waits.
bool WaitForKeyOrClick();
void WaitTicksOrInput(std::int32_t ticks, TimerService& timers);
void WaitForClickOrEscape();

// The key policy on the last recorded message, or on the given one: 1 when consumed.
std::int32_t HandlePresentationKey();
std::int32_t HandlePresentationKey(const host::Message& message);

// The last presentation message, for event routing and the script values "LAST_MESSAGE" and the others.
// false clears the record; true records the message recorded last again.
void RecordLastMessage(bool record);
void RecordLastMessage(const host::Message& message);
std::int32_t GetLastMessage();
std::int32_t GetLastMouseX();
std::int32_t GetLastMouseY();
std::int32_t GetLastWParam();
std::int32_t GetLastLParam();
std::int32_t GetLastKey();
void SetLastMousePosition(std::int32_t x, std::int32_t y);
// The script values read the field and clear it ("LAST_MOUSE_XPOS" and "LAST_MOUSE_YPOS" keep theirs).
std::int32_t TakeLastMessage();
std::int32_t TakeLastWParam();
std::int32_t TakeLastLParamLow();
std::int32_t TakeLastKey();

// The script values of the last message: "LAST_KEYPRESS", "LAST_MESSAGE", "LAST_WPARAM", "LAST_LPARAM",
// "LAST_MOUSE_XPOS" and "LAST_MOUSE_YPOS".
double ValueLastKeypress();
double ValueLastMessage();
double ValueLastWParam();
double ValueLastLParam();
double ValueLastMouseX();
double ValueLastMouseY();

// "delay #hundredths": waits that many 10 ms ticks (an unsigned 16-bit count) while the pump runs; a key the
// key policy takes or a stop ends it early. Without a timing service it does nothing.
void CmdDelay(Script& script);

}  // namespace vantora
