// ElementView: the displayed form of an element definition, and the base of every view. The display state's
// element factory makes one for each element shown, adds it to its view list and calls Display; event routing
// offers it mouse, key and control events from the topmost view down; repaint and undisplay call Paint,
// Undisplay and the destructor. A view reads its settings from its element with the quiet property reads (a
// missing number is 0, a missing text empty) and keeps no copy of them unless it says so.
//
// While an element is displayed its view answers property reads first, so a script reads what is on the screen
// (the frame an animation shows, the text an edit box holds) rather than what the definition says.
//
// The base class is also a view of its own: the pseudo-elements "Debug" and "Action" get a plain ElementView,
// which draws nothing and only has the hover behaviour (the element's cursor and "cursor_action").
//
// A view may be undisplayed by what it runs itself (a button whose action removes it, a timer whose procedure
// shows a new background). The display state takes it out of its lists at once, but whoever calls into a view
// holds a shared pointer to it until the call returns (KeepAlive), so it is freed only afterwards. Once
// undisplayed it draws nothing more, joins no radio group or series and starts no timer (Undisplayed()).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "core/string.h"
#include "graphics/area_buffer.h"
#include "platform/display_types.h"
#include "platform/screen_surface.h"
#include "script/objects/ref.h"

namespace vantora {

class Bitmap;
class Element;
class GraphicsWindow;
class Object;

// The colours a child control is drawn in: its text, and the brush of its background.
struct ControlColors {
  host::Rgb text;
  host::Brush background;
};

class ElementView : public std::enable_shared_from_this<ElementView> {
 public:
  // Holds its own reference to the element, so that its undisplay and destructor can still read it after the
  // display state let go, and opens a palette client in the current graphics window.
  explicit ElementView(Element& element);
  // Destroys the control window and closes the palette client; the saved area goes last.
  virtual ~ElementView();
  ElementView(const ElementView&) = delete;
  ElementView& operator=(const ElementView&) = delete;

  // 1 when shown; 0 makes the factory remove and delete the view.
  virtual std::int32_t Display() { return 1; }
  // Draws the view again (after a screen update, for "repaint" and "redraw" elements); the area may be null.
  virtual std::int32_t Paint(const host::Rect* /*area*/) { return 1; }
  // The colours of the view's control: "text_red/green/blue" and "back_red/green/blue", through the window's
  // palette on 8-bit windows.
  virtual ControlColors SetControlColors();
  // Object properties: the base reports "Object properties not supported by " and the type name.
  virtual bool GetObjectProperty(std::string_view name, Object*& out);
  // True when the view answered; false leaves the read to the definition.
  virtual bool GetNumberProperty(std::string_view /*name*/, float& /*out*/) { return false; }
  virtual void OnControlNotify(std::uint16_t /*code*/) {}
  // Non-zero when the move was taken; the base has the hover behaviour.
  virtual std::int32_t OnMouseMove(std::int32_t x, std::int32_t y);
  // An action word the action strings do not know, handed to the view they run for; the base reports
  // "Action syntax: " and the text.
  virtual std::int32_t DoAction(std::string_view action);
  // Destroys the control (pumping), hides the view when erase is set, and gives back its palette slots.
  virtual void Undisplay(bool erase);
  virtual void Enable(bool enable);
  // 1 when played; 0 when the view cannot play (the caller warns "Element cannot be played").
  virtual std::int32_t Play() { return 0; }
  virtual bool IsPlaying() { return playing_; }
  virtual std::int32_t GetFrame() { return -1; }
  // The text of an edit box, or the selected item of a combo box (its edit field when none is selected), for
  // "getedit" and "getcombo"; empty for other views.
  virtual String GetControlText() { return {}; }
  // Called by media views at every frame: displays the next pending element once the frame passes the next
  // entry of "stop_frames". 1 to go on.
  virtual std::int32_t CheckStopFrame(std::int32_t frame);
  // Called after every routed event while the view plays.
  virtual void Tick() {}
  virtual void Stop() { playing_ = false; }
  // Saves the picture under the view's rectangle into the saved area.
  virtual void Invalidate();
  virtual std::int32_t Show();
  // Shows the control hidden, and puts back what lay under the view (or repaints the fixed rectangle).
  virtual void Hide();
  // The view's rectangle, and the same grown by 2 pixels; both answer the one work rectangle.
  virtual const host::Rect& GetRect();
  virtual const host::Rect& GetBorderRect();
  virtual std::int32_t Left();
  virtual std::int32_t Top();
  virtual std::int32_t Right();
  virtual std::int32_t Bottom();
  virtual std::int32_t Width();
  virtual std::int32_t Height();
  // A "VantoraScroll" bar of the view moved.
  virtual std::int32_t Scroll(std::int32_t /*code*/, std::int32_t /*position*/) { return 0; }
  // The "click" and "unclick" actions, and a radio group pressing another button.
  virtual void Activate() {}
  virtual void Deactivate() {}
  // Input; 1 when taken, which ends the delivery.
  virtual std::int32_t OnLeftButton(bool /*down*/, std::int32_t /*x*/, std::int32_t /*y*/) { return 0; }
  virtual std::int32_t OnRightButton(bool /*down*/, std::int32_t /*x*/, std::int32_t /*y*/) { return 0; }
  virtual std::int32_t OnDoubleClick(std::int32_t /*x*/, std::int32_t /*y*/) { return 0; }
  virtual std::int32_t OnKey(bool /*down*/, std::int32_t /*key*/, std::int32_t /*unused*/) { return 0; }
  virtual std::int32_t OnMessage(std::int32_t /*message*/, std::int32_t /*wParam*/, std::int32_t /*lParam*/) {
    return 0;
  }
  virtual std::int32_t DrawListBitmap(std::string_view /*listProperty*/, std::int32_t /*index*/) { return 0; }

  // Hiding the view repaints its rectangle as it is now instead of putting back a saved area (for views that
  // draw outside the picture).
  void FixRect();
  // The same with a rectangle of the view's choosing (a text and its shadow, a menu).
  void FixRect(const host::Rect& rect);
  // Draws a state picture of a button at (x, y) with the named transition, keeping what lies under it
  // through the picture's mask when the element has "transparency".
  std::int32_t ShowFace(Bitmap& bitmap, std::int32_t x, std::int32_t y, std::string_view transition);

  Element& GetElement() const { return *element_; }
  // A hold on the view for a call that may undisplay it; empty for a view that no display state owns.
  std::shared_ptr<ElementView> KeepAlive() { return weak_from_this().lock(); }
  // The display state has undisplayed the view: it no longer draws, joins groups or starts timers.
  bool Undisplayed() const { return undisplayed_; }
  void MarkUndisplayed() { undisplayed_ = true; }
  ElementView* Owner() const { return owner_; }
  void SetOwner(ElementView* owner) { owner_ = owner; }
  bool IsEnabled() const { return enabled_; }
  bool IsCollisionCandidate() const { return collision_; }
  host::WindowId ControlWindow() const { return controlWindow_; }
  std::uint16_t PaletteClient() const { return paletteClient_; }

 protected:
  void SetPlaying(bool playing) { playing_ = playing; }
  void SetCollisionCandidate(bool candidate) { collision_ = candidate; }
  void SetControlWindow(host::WindowId window) { controlWindow_ = window; }
  void SetControlFont(const host::FontSpec& font) { font_ = font; }
  const host::FontSpec& ControlFont() const { return font_; }
  AreaBuffer& SavedArea() { return savedArea_; }

 private:
  Ref<Element> element_;
  // The window whose palette the client belongs to.
  Ref<GraphicsWindow> paletteWindow_;
  ElementView* owner_ = nullptr;
  bool undisplayed_ = false;
  std::int32_t stopFrameIndex_ = 0;
  std::uint16_t paletteClient_ = 0;
  bool mouseInside_ = false;
  bool enabled_ = true;
  bool playing_ = false;
  bool collision_ = false;
  AreaBuffer savedArea_;
  bool fixed_ = false;
  host::Rect fixedRect_{};
  host::Rect workRect_{};
  host::FontSpec font_;
  host::WindowId controlWindow_ = 0;
};

// Fills the rectangle of the current graphics window's surface with the brush (white on a display of fewer
// than 8 bits) and frames it in black when asked: the look of a control view when nothing plays.
void FillViewBackground(const host::Rect& rect, const host::Brush& brush, bool frame);

}  // namespace vantora
