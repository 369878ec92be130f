// Small stateless drawing and screen helpers shared by many callers: the desktop, the mouse within the current
// graphics window, bevelled frames and button borders in the system colours, fills, fonts from the settings,
// text measures and the placing of hint popups. They draw on screen surfaces, never into a picture.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "graphics/bitmap.h"
#include "platform/display_types.h"
#include "platform/screen_surface.h"

namespace vantora {

// The system colours frames and buttons are drawn in.
inline constexpr host::Rgb kColorButtonFace{192, 192, 192};
inline constexpr host::Rgb kColorButtonShadow{128, 128, 128};
inline constexpr host::Rgb kColorButtonHighlight{255, 255, 255};
inline constexpr host::Rgb kColorWindowFrame{0, 0, 0};

host::Rect GetDesktopRect();
// A point of the current graphics window's picture becomes the mouse position; a hint the desktop may refuse.
void MoveCursorToWindowPoint(std::int32_t x, std::int32_t y);
// Keeps the mouse over the current window's picture.
void ClipCursorToWindow();

// A 1-pixel bevel: raised, the bottom and right edges in shadow, then the top and left in highlight (sunken the
// other way round).
void DrawBevelFrame(host::WindowId window, const host::Rect& rect, bool raised);
// The bevel and the face inside it.
void DrawBevelPanel(host::WindowId window, const host::Rect& rect, bool raised);
// A push-button border whose four corner pixels stay untouched, so that the button looks rounded.
void DrawButtonBorder(host::WindowId window, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                      bool pressed);
void DrawColorButton(host::WindowId window, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                     bool pressed, host::Rgb colour);
void FillRectArea(host::WindowId window, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                  host::Rgb colour);
void DrawFilledCircle(host::WindowId window, std::int32_t centreX, std::int32_t centreY, std::int32_t radius,
                      host::Rgb colour);
void DrawTextAt(host::WindowId window, std::int32_t x, std::int32_t y, std::string_view text);
// Every coordinate times a over b (b = 0 leaves the rectangle as it is).
host::Rect ScaleRect(const host::Rect& rect, std::int32_t a, std::int32_t b);

// The editor's font from [Options] FontFace ("Courier"), FontHeight (17), FontWeight (400), FontItalic (0).
host::FontSpec EditorFont();
// Selects the editor font on the window and answers the font it replaced.
host::FontSpec SelectEditorFont(host::WindowId window);
host::FontSpec SelectNewFont(host::WindowId window, std::string_view face, std::int32_t height, std::int32_t weight,
                             bool italic);
std::int32_t TextWidth(host::WindowId window, std::string_view text);
std::int32_t TextHeight(host::WindowId window, std::string_view text);
// The height of a line of the selected font, with its external leading.
std::int32_t LineHeight(host::WindowId window);

// The rectangle of a hint popup of the given text size centred on point within window: a text wider than half
// the window is wrapped to that half, and the popup keeps 4 pixels inside the window.
host::Rect PlaceHintRect(const host::Rect& window, host::Point point, std::int32_t width, std::int32_t height);
// The font hints are shown in: Arial, 20 pixels high.
host::FontSpec HintFont();
// Opens the hint popup for the text at the mouse over the window: a white popup with a black border, the text
// word-wrapped in it. Answers the popup, 0 when it could not be made; the caller destroys it.
host::WindowId OpenHintPopup(host::WindowId window, std::string_view text);
// Drops the input that waits, then dispatches messages until a mouse button or a key is pressed; that press is
// not passed on. A quit ends it too and stays queued.
void WaitForClickOrKey();
// Shows the text in the hint popup until the wait returns, then takes the popup away. The presentation passes
// its own wait, which ends only on the keys its key handling takes.
void ShowHintPopup(host::WindowId window, std::string_view text,
                   const std::function<void()>& waitForDismissal = WaitForClickOrKey);

// The fractal image type: nothing is read, and saving reports that it is not supported.
class FractalBitmap : public Bitmap {
 public:
  bool LoadFile(std::string_view name, std::int32_t frame) override;
  bool SaveFile(std::string_view name) override;
};

}  // namespace vantora
