/*
 * Turns rectangles, borders, text and hint popups into calls on the host's screen surfaces,
 * keeping no state of its own between calls. Bevels, panels, buttons and plain areas all end in
 * Fill, which takes 64-bit edges and cuts them to 32 bits. A hint runs in sequence: OpenHintPopup
 * measures the text, PlaceHintRect finds its place, a wait runs, and ShowHintPopup destroys the
 * window. Fonts, brushes and text colours selected here stay on the window until something else
 * replaces them.
 */
#include "graphics/gdi_utils.h"

#include <algorithm>

#include "core/settings_cache.h"
#include "core/status_log.h"
#include "graphics/presentation_windows.h"
#include "platform/window_messages.h"
#include "platform/window_system.h"

namespace vantora {

namespace {

// The edges come in 64 bits so that callers can add a width or subtract 1 without overflow. An
// edge of 2147483647 + 10 is cut to 2147483647 instead of wrapping round to a negative one.
void Fill(host::WindowId window, std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
          host::Rgb colour) {
  const auto cut = [](std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
  };
  host::FillSurfaceRect(window, {cut(left), cut(top), cut(right), cut(bottom)}, colour);
}

// One filled rectangle of a border, stored relative to the button so that the same table serves
// every size.
struct BorderPiece {
  // Offsets from x or R = x + width (and y or B = y + height): the corner given by the flags plus the delta.
  bool leftFromRight, topFromBottom, rightFromRight, bottomFromBottom;
  // With x = 10 and width = 20, R is 30: a top line with left 1 and right -1 from R covers 11 up
  // to but not including 29. Pixels 10 and 29, the corners, stay as they were.
  std::int32_t left, top, right, bottom;
  host::Rgb colour;
};

// The pieces in the order they are filled; rectangles as left, top, right, bottom, right and bottom exclusive.
constexpr BorderPiece kRaisedBorder[] = {
    {false, false, true, false, 1, 0, -1, 1, kColorWindowFrame},      // top line
    {false, true, true, true, 1, -1, -1, 0, kColorWindowFrame},       // bottom line
    {false, false, false, true, 0, 1, 1, -1, kColorWindowFrame},      // left line
    {true, false, true, true, -1, 1, 0, -1, kColorWindowFrame},       // right line
    {false, false, false, true, 1, 1, 2, -2, kColorButtonHighlight},  // inner left
    {false, false, true, false, 1, 1, -2, 2, kColorButtonHighlight},  // inner top
    {true, false, true, true, -2, 1, -1, -1, kColorButtonShadow},     // inner right
    {false, true, true, true, 1, -2, -1, -1, kColorButtonShadow},     // inner bottom
    {true, false, true, true, -3, 2, -2, -2, kColorButtonShadow},     // second inner right
    {false, true, true, true, 2, -3, -2, -2, kColorButtonShadow},     // second inner bottom
};
// The bottom and right outer lines are highlight here instead of frame colour, and shadow lies
// inside the top and left only. That turns the light round and makes the button look sunk.
constexpr BorderPiece kPressedBorder[] = {
    {false, false, true, false, 1, 0, -1, 1, kColorWindowFrame},     // top line
    {false, true, true, true, 1, -1, -1, 0, kColorButtonHighlight},  // bottom line
    {false, false, false, true, 0, 1, 1, -1, kColorWindowFrame},     // left line
    {true, false, true, true, -1, 1, 0, -1, kColorButtonHighlight},  // right line
    {false, false, false, true, 1, 1, 2, -1, kColorButtonShadow},    // inner left
    {false, false, true, false, 1, 1, -1, 2, kColorButtonShadow},    // inner top
};

}  // namespace

host::Rect GetDesktopRect() { return {0, 0, host::ScreenWidth(), host::ScreenHeight()}; }

// The point is relative to the client area and is converted to the screen first. Without a current
// window the mouse stays where it is.
void MoveCursorToWindowPoint(std::int32_t x, std::int32_t y) {
  if (const host::WindowId window = CurrentGraphicsWindowHandle())
    host::SetCursorPosition(host::ClientToScreen(window, {x, y}));
}

// The clip area starts at the client origin on the screen and has the picture's size. With no
// window the clipping in force is left alone.
void ClipCursorToWindow() {
  const GraphicsWindow* window = GetCurrentGraphicsWindow();
  if (!window || window->WindowHandle() == 0) return;
  const host::Point origin = host::ClientToScreen(window->WindowHandle(), {0, 0});
  host::ClipCursorTo(host::Rect::FromSize(origin.x, origin.y, window->Width(), window->Height()));
}

// The order of the fills decides two corners: the top and left lines come last, so the bottom-left
// and top-right pixels take the second colour. For {0, 0, 10, 10} raised, pixel (0, 9) is first
// shadow and then highlight.
void DrawBevelFrame(host::WindowId window, const host::Rect& rect, bool raised) {
  const host::Rgb first = raised ? kColorButtonShadow : kColorButtonHighlight;
  const host::Rgb second = raised ? kColorButtonHighlight : kColorButtonShadow;
  Fill(window, rect.left, std::int64_t{rect.bottom} - 1, rect.right, rect.bottom, first);
  Fill(window, std::int64_t{rect.right} - 1, rect.top, rect.right, rect.bottom, first);
  Fill(window, rect.left, rect.top, rect.right, std::int64_t{rect.top} + 1, second);
  Fill(window, rect.left, rect.top, std::int64_t{rect.left} + 1, rect.bottom, second);
}

// The face is inset by one pixel on each side and so leaves the bevel intact.
void DrawBevelPanel(host::WindowId window, const host::Rect& rect, bool raised) {
  DrawBevelFrame(window, rect, raised);
  Fill(window, std::int64_t{rect.left} + 1, std::int64_t{rect.top} + 1, std::int64_t{rect.right} - 1,
       std::int64_t{rect.bottom} - 1, kColorButtonFace);
}

void DrawButtonBorder(host::WindowId window, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                      bool pressed) {
  const std::int64_t r = std::int64_t{x} + width, b = std::int64_t{y} + height;
  // Generic because the two tables differ in length and are therefore different array types; a
  // reference to the array keeps the range loop usable.
  const auto draw = [&](const auto& pieces) {
    for (const BorderPiece& p : pieces)
      Fill(window, (p.leftFromRight ? r : x) + p.left, (p.topFromBottom ? b : y) + p.top,
           (p.rightFromRight ? r : x) + p.right, (p.bottomFromBottom ? b : y) + p.bottom, p.colour);
  };
  if (pressed)
    draw(kPressedBorder);
  else
    draw(kRaisedBorder);
}

// The fill has to come first, since it covers the whole rectangle and would wipe out the border.
// The four corner pixels that the border leaves out therefore show the button's colour.
void DrawColorButton(host::WindowId window, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                     bool pressed, host::Rgb colour) {
  FillRectArea(window, x, y, width, height, colour);
  DrawButtonBorder(window, x, y, width, height, pressed);
}

void FillRectArea(host::WindowId window, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                  host::Rgb colour) {
  Fill(window, x, y, std::int64_t{x} + width, std::int64_t{y} + height, colour);
}

// The ellipse is given by its bounding box: centre 50 and radius 10 make 40 to 60. The brush is
// not put back afterwards, so later shapes on the window use it until another is set.
void DrawFilledCircle(host::WindowId window, std::int32_t centreX, std::int32_t centreY, std::int32_t radius,
                      host::Rgb colour) {
  host::SetBrush(window, {false, colour});
  const auto cut = [](std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
  };
  host::DrawEllipse(window, {cut(std::int64_t{centreX} - radius), cut(std::int64_t{centreY} - radius),
                             cut(std::int64_t{centreX} + radius), cut(std::int64_t{centreY} + radius)});
}

void DrawTextAt(host::WindowId window, std::int32_t x, std::int32_t y, std::string_view text) {
  host::DrawSurfaceText(window, {x, y}, text);
}

// Multiplies before dividing, in 64 bits, so that no precision is lost early and the product
// cannot overflow. The division cuts towards zero: 7 * 3 / 2 gives 10 and -7 * 3 / 2 gives -10.
// Each edge is rounded by itself, so the scaled width can differ by a pixel from the width scaled
// directly.
host::Rect ScaleRect(const host::Rect& rect, std::int32_t a, std::int32_t b) {
  if (b == 0) return rect;
  const auto scale = [&](std::int32_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{v} * a / b, INT32_MIN, INT32_MAX));
  };
  return {scale(rect.left), scale(rect.top), scale(rect.right), scale(rect.bottom)};
}

// The settings are asked on each call, so a changed option takes effect the next time the font is
// selected.
host::FontSpec EditorFont() {
  host::FontSpec font;
  font.face = std::string(GetSettingText("Options", "FontFace", "Courier"));
  font.height = GetSettingNumber("Options", "FontHeight", 17);
  font.weight = GetSettingNumber("Options", "FontWeight", 400);
  font.italic = GetSettingNumber("Options", "FontItalic", 0) != 0;
  return font;
}

host::FontSpec SelectEditorFont(host::WindowId window) {
  // Has to be read before SetFont, or the caller would get the editor font back and could not
  // restore the old one.
  host::FontSpec previous = host::CurrentFont(window);
  host::SetFont(window, EditorFont());
  return previous;
}

// Answers the font just selected, not the one it replaced as SelectEditorFont does; a caller who
// wants to restore must ask for the current font beforehand.
host::FontSpec SelectNewFont(host::WindowId window, std::string_view face, std::int32_t height, std::int32_t weight,
                             bool italic) {
  host::FontSpec font{.face = std::string(face), .height = height, .weight = weight, .italic = italic};
  host::SetFont(window, font);
  return font;
}

// Both measures use the font selected on the window, so select the font before asking.
std::int32_t TextWidth(host::WindowId window, std::string_view text) { return host::MeasureText(window, text).x; }
std::int32_t TextHeight(host::WindowId window, std::string_view text) { return host::MeasureText(window, text).y; }
std::int32_t LineHeight(host::WindowId window) {
  const host::FontMetrics metrics = host::CurrentFontMetrics(window);
  return metrics.height + metrics.externalLeading;
}

host::Rect PlaceHintRect(const host::Rect& window, host::Point point, std::int32_t width, std::int32_t height) {
  std::int64_t w = width, h = height;
  const std::int64_t half = (std::int64_t{window.right} - window.left) / 2;
  // A text 500 wide in a window with half = 200 becomes 200 wide and 500 / 200 + 1 = 3 lines high.
  // The added line also leaves room for words that do not fill a line. A window without width has
  // half = 0 and is kept out of the division.
  if (half > 0 && half < w) {
    h = h * (w / half + 1);
    w = half;
  }
  // Halving drops the odd pixel: a width of 101 gives a rectangle 100 wide.
  std::int64_t left = point.x - w / 2, right = point.x + w / 2, top = point.y - h / 2, bottom = point.y + h / 2;
  const auto shift = [](std::int64_t& a, std::int64_t& b, std::int64_t by) { a += by, b += by; };
  // Moves the rectangle without resizing it. In a window from 0 to 800 a hint from 690 to 890 is
  // shifted by 796 - 890 = -94 to 596 to 796. The right and bottom tests run last, so a hint too
  // large for both margins keeps to the right and bottom ones and sticks out at the left or top.
  if (left < window.left + 4) shift(left, right, window.left + 4 - left);
  if (right > window.right - 4) shift(left, right, window.right - 4 - right);
  if (top < window.top + 4) shift(top, bottom, window.top + 4 - top);
  if (bottom > window.bottom - 4) shift(top, bottom, window.bottom - 4 - bottom);
  const auto cut = [](std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
  };
  return {cut(left), cut(top), cut(right), cut(bottom)};
}

host::FontSpec HintFont() { return {.face = "Arial", .height = 20, .weight = 400, .italic = false}; }

host::WindowId OpenHintPopup(host::WindowId window, std::string_view text) {
  const host::Point cursor = host::CursorPosition();
  const host::FontSpec font = HintFont();
  const host::Point size = host::MeasureText(font, text);
  const host::Rect client = host::ClientRect(window);
  const host::Point origin = host::ClientToScreen(window, {0, 0});
  // The client rectangle is moved to screen coordinates because the cursor position is in them
  // too. The extra 6 by 4 pixels cover the border and side margins of the text and the pixel that
  // PlaceHintRect may lose in halving.
  const host::Rect placed = PlaceHintRect(client.Offset(origin.x, origin.y), cursor, size.x + 6, size.y + 4);
  const host::WindowId popup = host::CreateHostWindow(
      {.kind = host::WindowKind::kPopup, .parent = window, .bounds = placed, .title = "VantoraWhiteWindow"});
  if (popup == 0) return 0;
  // A one-pixel border round a white client area, whose text keeps one pixel more from the sides.
  const host::Rect all = host::ClientRect(popup);
  host::FillSurfaceRect(popup, all, {0, 0, 0});
  host::FillSurfaceRect(popup, {all.left + 1, all.top + 1, all.right - 1, all.bottom - 1}, {255, 255, 255});
  host::SetFont(popup, font);
  host::SetTextColour(popup, {0, 0, 0});
  host::SetTextBackground(popup, {255, 255, 255}, false);
  // Needs word wrapping because PlaceHintRect may have made the popup narrower than the measured
  // text and correspondingly higher.
  host::DrawSurfaceTextInRect(popup, {all.left + 2, all.top + 1, all.right - 2, all.bottom - 1}, text,
                              host::kTextWordBreak | host::kTextExpandTabs);
  // Shown without activation, so the window that had the keyboard focus keeps it.
  host::ShowHostWindow(popup, host::ShowCommand::kShowNoActivate);
  return popup;
}

void WaitForClickOrKey() {
  // Without emptying the queue, the click or key that brought the hint up could also dismiss it at
  // once.
  host::RemoveMessages({.first = host::kWmMouseFirst, .last = host::kWmMouseLast});
  host::RemoveMessages({.first = host::kWmKeyFirst, .last = host::kWmKeyLast});
  while (!ScriptsMustStop()) {
    const std::optional<host::Message> message = host::PeekHostMessage();
    if (!message) {
      // Sleeps until something arrives instead of spinning; the loop then checks the stop flag
      // again before looking at the queue.
      host::WaitForMessage();
      continue;
    }
    switch (message->message) {
      case host::kWmQuit:
        // The message has already been taken from the queue, so it is posted again with its exit
        // code for the outer message loop to see.
        host::PostQuitMessage(static_cast<int>(message->wParam));
        return;
      // Only presses of the left or right button or of a key end the wait. Releases, mouse moves
      // and the rest are dispatched as usual, so windows keep painting.
      case host::kWmLButtonDown:
      case host::kWmRButtonDown:
      case host::kWmKeyDown:
      case host::kWmSysKeyDown:
        return;
      default:
        host::TranslateHostMessage(*message);
        host::DispatchHostMessage(*message);
    }
  }
}

void ShowHintPopup(host::WindowId window, std::string_view text, const std::function<void()>& waitForDismissal) {
  const host::WindowId popup = OpenHintPopup(window, text);
  if (popup == 0) return;
  // An empty function means no wait, and the popup goes away immediately. The popup is destroyed
  // only after the wait returns, so the wait may rely on its being there.
  if (waitForDismissal) waitForDismissal();
  host::DestroyHostWindow(popup);
}

bool FractalBitmap::LoadFile(std::string_view, std::int32_t) { return false; }

bool FractalBitmap::SaveFile(std::string_view) {
  ReportError("Fractal compression not supported in 16 bit version");
  return false;
}

}  // namespace vantora
