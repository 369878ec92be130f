// The numbers that scripts and projects see in messages: message numbers, virtual keys, mouse-key flags, message
// box styles and answers, and the way positions and key details are packed into wParam and lParam. Stored
// projects compare against these values, so they keep the old system's numbers; this is the only place they are
// written down.
#pragma once

#include <cstdint>

namespace vantora::host {

// Message numbers.
inline constexpr std::uint32_t kWmNull = 0x0000;
inline constexpr std::uint32_t kWmCreate = 0x0001;
inline constexpr std::uint32_t kWmDestroy = 0x0002;
inline constexpr std::uint32_t kWmMove = 0x0003;
inline constexpr std::uint32_t kWmSize = 0x0005;
inline constexpr std::uint32_t kWmActivate = 0x0006;
inline constexpr std::uint32_t kWmSetFocus = 0x0007;
inline constexpr std::uint32_t kWmKillFocus = 0x0008;
inline constexpr std::uint32_t kWmEnable = 0x000A;
inline constexpr std::uint32_t kWmSetText = 0x000C;
inline constexpr std::uint32_t kWmGetText = 0x000D;
inline constexpr std::uint32_t kWmPaint = 0x000F;
inline constexpr std::uint32_t kWmClose = 0x0010;
inline constexpr std::uint32_t kWmQuit = 0x0012;
inline constexpr std::uint32_t kWmEraseBkgnd = 0x0014;
inline constexpr std::uint32_t kWmShowWindow = 0x0018;
inline constexpr std::uint32_t kWmSetCursor = 0x0020;
inline constexpr std::uint32_t kWmGetMinMaxInfo = 0x0024;
inline constexpr std::uint32_t kWmSetFont = 0x0030;
inline constexpr std::uint32_t kWmWindowPosChanging = 0x0046;
inline constexpr std::uint32_t kWmKeyDown = 0x0100;
inline constexpr std::uint32_t kWmKeyUp = 0x0101;
inline constexpr std::uint32_t kWmChar = 0x0102;
inline constexpr std::uint32_t kWmDeadChar = 0x0103;
inline constexpr std::uint32_t kWmSysKeyDown = 0x0104;
inline constexpr std::uint32_t kWmSysKeyUp = 0x0105;
inline constexpr std::uint32_t kWmSysChar = 0x0106;
inline constexpr std::uint32_t kWmSysDeadChar = 0x0107;
inline constexpr std::uint32_t kWmKeyLast = 0x0108;
inline constexpr std::uint32_t kWmInitDialog = 0x0110;
inline constexpr std::uint32_t kWmCommand = 0x0111;
inline constexpr std::uint32_t kWmSysCommand = 0x0112;
inline constexpr std::uint32_t kWmTimer = 0x0113;
inline constexpr std::uint32_t kWmHScroll = 0x0114;
inline constexpr std::uint32_t kWmVScroll = 0x0115;
inline constexpr std::uint32_t kWmCtlColor = 0x0019;
inline constexpr std::uint32_t kWmMouseMove = 0x0200;
inline constexpr std::uint32_t kWmLButtonDown = 0x0201;
inline constexpr std::uint32_t kWmLButtonUp = 0x0202;
inline constexpr std::uint32_t kWmLButtonDblClk = 0x0203;
inline constexpr std::uint32_t kWmRButtonDown = 0x0204;
inline constexpr std::uint32_t kWmRButtonUp = 0x0205;
inline constexpr std::uint32_t kWmRButtonDblClk = 0x0206;
inline constexpr std::uint32_t kWmMButtonDown = 0x0207;
inline constexpr std::uint32_t kWmMButtonUp = 0x0208;
inline constexpr std::uint32_t kWmMButtonDblClk = 0x0209;
inline constexpr std::uint32_t kWmQueryNewPalette = 0x030F;
inline constexpr std::uint32_t kWmPaletteChanged = 0x0311;
inline constexpr std::uint32_t kWmUser = 0x0400;

// The ranges that the pumps flush and filter by.
inline constexpr std::uint32_t kWmKeyFirst = kWmKeyDown;
inline constexpr std::uint32_t kWmMouseFirst = kWmMouseMove;
inline constexpr std::uint32_t kWmMouseLast = kWmMButtonDblClk;

// wParam of WM_SYSCOMMAND.
inline constexpr std::uint32_t kScScreenSave = 0xF140;
inline constexpr std::uint32_t kScClose = 0xF060;

// wParam of WM_ACTIVATE.
inline constexpr std::uint32_t kWaInactive = 0;
inline constexpr std::uint32_t kWaActive = 1;
inline constexpr std::uint32_t kWaClickActive = 2;

// Mouse-key flags in wParam of mouse messages.
inline constexpr std::uint32_t kMkLButton = 0x0001;
inline constexpr std::uint32_t kMkRButton = 0x0002;
inline constexpr std::uint32_t kMkShift = 0x0004;
inline constexpr std::uint32_t kMkControl = 0x0008;
inline constexpr std::uint32_t kMkMButton = 0x0010;

// Virtual keys (wParam of key messages). Letters and digits are their upper-case ASCII codes.
inline constexpr std::uint32_t kVkLButton = 0x01;
inline constexpr std::uint32_t kVkRButton = 0x02;
inline constexpr std::uint32_t kVkCancel = 0x03;
inline constexpr std::uint32_t kVkMButton = 0x04;
inline constexpr std::uint32_t kVkBack = 0x08;
inline constexpr std::uint32_t kVkTab = 0x09;
inline constexpr std::uint32_t kVkClear = 0x0C;
inline constexpr std::uint32_t kVkReturn = 0x0D;
inline constexpr std::uint32_t kVkShift = 0x10;
inline constexpr std::uint32_t kVkControl = 0x11;
inline constexpr std::uint32_t kVkMenu = 0x12;
inline constexpr std::uint32_t kVkPause = 0x13;
inline constexpr std::uint32_t kVkCapital = 0x14;
inline constexpr std::uint32_t kVkEscape = 0x1B;
inline constexpr std::uint32_t kVkSpace = 0x20;
inline constexpr std::uint32_t kVkPrior = 0x21;
inline constexpr std::uint32_t kVkNext = 0x22;
inline constexpr std::uint32_t kVkEnd = 0x23;
inline constexpr std::uint32_t kVkHome = 0x24;
inline constexpr std::uint32_t kVkLeft = 0x25;
inline constexpr std::uint32_t kVkUp = 0x26;
inline constexpr std::uint32_t kVkRight = 0x27;
inline constexpr std::uint32_t kVkDown = 0x28;
inline constexpr std::uint32_t kVkSelect = 0x29;
inline constexpr std::uint32_t kVkPrint = 0x2A;
inline constexpr std::uint32_t kVkExecute = 0x2B;
inline constexpr std::uint32_t kVkSnapshot = 0x2C;
inline constexpr std::uint32_t kVkInsert = 0x2D;
inline constexpr std::uint32_t kVkDelete = 0x2E;
inline constexpr std::uint32_t kVkHelp = 0x2F;
inline constexpr std::uint32_t kVk0 = 0x30;
inline constexpr std::uint32_t kVkA = 0x41;
inline constexpr std::uint32_t kVkNumpad0 = 0x60;
inline constexpr std::uint32_t kVkMultiply = 0x6A;
inline constexpr std::uint32_t kVkAdd = 0x6B;
inline constexpr std::uint32_t kVkSeparator = 0x6C;
inline constexpr std::uint32_t kVkSubtract = 0x6D;
inline constexpr std::uint32_t kVkDecimal = 0x6E;
inline constexpr std::uint32_t kVkDivide = 0x6F;
inline constexpr std::uint32_t kVkF1 = 0x70;  // F1..F24 follow in order
inline constexpr std::uint32_t kVkF10 = 0x79;
inline constexpr std::uint32_t kVkF12 = 0x7B;
inline constexpr std::uint32_t kVkNumLock = 0x90;
inline constexpr std::uint32_t kVkScroll = 0x91;

// Message box styles: one button set, one icon, one modality, or'ed together.
inline constexpr std::uint32_t kMbOk = 0x0000;
inline constexpr std::uint32_t kMbOkCancel = 0x0001;
inline constexpr std::uint32_t kMbAbortRetryIgnore = 0x0002;
inline constexpr std::uint32_t kMbYesNoCancel = 0x0003;
inline constexpr std::uint32_t kMbYesNo = 0x0004;
inline constexpr std::uint32_t kMbRetryCancel = 0x0005;
inline constexpr std::uint32_t kMbButtonMask = 0x000F;
inline constexpr std::uint32_t kMbIconHand = 0x0010;  // also the stop icon
inline constexpr std::uint32_t kMbIconQuestion = 0x0020;
inline constexpr std::uint32_t kMbIconExclamation = 0x0030;
inline constexpr std::uint32_t kMbIconAsterisk = 0x0040;  // also the information icon
inline constexpr std::uint32_t kMbIconMask = 0x00F0;
inline constexpr std::uint32_t kMbDefButton2 = 0x0100;
inline constexpr std::uint32_t kMbDefButton3 = 0x0200;
inline constexpr std::uint32_t kMbApplModal = 0x0000;
inline constexpr std::uint32_t kMbSystemModal = 0x1000;
inline constexpr std::uint32_t kMbTaskModal = 0x2000;

// Message box answers.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdAbort = 3;
inline constexpr int kIdRetry = 4;
inline constexpr int kIdIgnore = 5;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

// Packing. lParam of mouse messages holds x in the low word and y in the high word, each a signed 16-bit value
// (positions left of or above a window that holds the capture are negative); lParam is then sign-extended from
// 32 bits, as the old system passed it on.
constexpr std::int64_t MakeLParam(std::int32_t low, std::int32_t high) {
  const std::uint32_t packed =
      (static_cast<std::uint32_t>(low) & 0xFFFFu) | ((static_cast<std::uint32_t>(high) & 0xFFFFu) << 16);
  return static_cast<std::int32_t>(packed);
}
constexpr std::int64_t PackPoint(std::int32_t x, std::int32_t y) { return MakeLParam(x, y); }
constexpr std::uint32_t LowWord(std::int64_t value) { return static_cast<std::uint32_t>(value) & 0xFFFFu; }
constexpr std::uint32_t HighWord(std::int64_t value) { return (static_cast<std::uint32_t>(value) >> 16) & 0xFFFFu; }
constexpr std::int32_t SignedLowWord(std::int64_t value) { return static_cast<std::int16_t>(LowWord(value)); }
constexpr std::int32_t SignedHighWord(std::int64_t value) { return static_cast<std::int16_t>(HighWord(value)); }

// lParam of key messages: repeat count in bits 0-15, scan code in 16-23, extended key in 24, Alt held in 29,
// key already down in 30, key being released in 31.
struct KeyDetails {
  std::uint32_t repeatCount = 1;
  std::uint32_t scanCode = 0;
  bool extended = false;
  bool altDown = false;
  bool wasDown = false;
  bool releasing = false;
};
constexpr std::int64_t PackKeyDetails(const KeyDetails& key) {
  const std::uint32_t packed = (key.repeatCount & 0xFFFFu) | ((key.scanCode & 0xFFu) << 16) |
                               (key.extended ? 1u << 24 : 0u) | (key.altDown ? 1u << 29 : 0u) |
                               (key.wasDown ? 1u << 30 : 0u) | (key.releasing ? 1u << 31 : 0u);
  return static_cast<std::int32_t>(packed);
}

}  // namespace vantora::host
