/*
 * Runs a message-driven window system on top of Qt. Qt events and the Inject functions pass
 * through the same Record functions into an input queue, while posted messages go into a queue of
 * their own behind a lock. PeekHostMessage takes from both and makes up paint and timer messages
 * on demand, and DispatchHostMessage hands them to the window's procedure. Drawing goes to a
 * surface in memory and marks dirty areas, which PresentNow has the widgets repaint. The waiting
 * functions present first and then sleep until a message, a timer, a wake-up or the deadline. All
 * of this shares the one WindowSystem instance.
 */
#include "platform/window_system.h"

#include <poll.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <map>
#include <mutex>
#include <utility>

#include "platform/clock.h"
#include "platform/dos_path.h"
#include "platform/video_surface.h"
#include "platform/window_messages.h"
#include "platform/window_table.h"

namespace vantora::host {

namespace windows {

namespace {

// A timer is known by its window and id together. The period and due time are nanoseconds on the
// monotonic clock; without a proc, the tick goes to the window's procedure as WM_TIMER.
struct HostTimer {
  WindowId window = 0;
  std::uint32_t id = 0;
  std::int64_t period = 0;
  std::int64_t due = 0;
  TimerProc proc;
};

// The last press that could become the first half of a double-click. It is disarmed once a
// double-click has been made of it, so a third quick press counts as a single one again.
struct PressRecord {
  bool armed = false;
  WindowId window = 0;
  MouseButton button = MouseButton::kLeft;
  std::uint32_t time = 0;
  Point global;
};

// Everything the window layer knows. One instance, made on first use; the toolkit inside it only once needed.
struct WindowSystem {
  // Map nodes stay where they are when others are added, which lastFound relies on: it keeps a
  // pointer to the shared_ptr stored here. The order by id also decides which window is painted
  // first.
  std::map<WindowId, std::shared_ptr<WindowRecord>> windows;
  // Ids start at 1, because 0 stands for no window throughout.
  WindowId nextId = 1;

  std::mutex postedLock;  // posted messages may come from other threads
  std::condition_variable postedSignal;
  // Touched only with postedLock held, unlike the input queue below, which has no lock.
  std::deque<Message> posted;
  std::deque<Message> input;
  // Set by WakeUp to end a wait although nothing is queued; the wait that sees it takes it back.
  std::atomic<bool> woken{false};
  std::atomic<bool> presentWake{false};  // a picture was posted from another thread

  std::vector<HostTimer> timers;
  // For timers without a window, whose ids are handed out here and not chosen by the caller.
  std::uint32_t nextTimerId = 1;

  WindowId focus = 0;
  WindowId capture = 0;
  // Indexed by virtual key, with the mouse buttons among them. It is updated even when a window
  // refuses the input, so it follows the real keys and not the messages.
  std::array<bool, 256> keysDown{};
  Point cursor;
  std::optional<Rect> cursorFence;  // where ClipCursorTo keeps the pointer
  PressRecord lastPress;
  struct ModalRoot {
    WindowId modal = 0;     // 0 holds back input to every window
    WindowId alsoLive = 0;  // a window outside it whose input passes while it is enabled
  };
  std::vector<ModalRoot> modalRoots;  // innermost last

  // 0 means nothing is substituted and ScreenBitsPerPixel gives its own answer.
  std::int32_t substitutedDepth = 0;
  // The pointer is hidden while this is below 0.
  std::int32_t cursorCount = 0;
  struct CursorRecord {
    std::string standard;  // one of the named shapes, or empty for an image
    ArgbImage image;
    Point hotSpot;
    std::optional<QCursor> made;  // built when first applied, once the toolkit runs
  };
  std::vector<CursorRecord> cursors;  // handle n is cursors[n - 1]
  CursorId cursorShape = 0;           // set on first use to the arrow
  bool cursorSet = false;

  // Null before StartToolkit and again after ShutdownWindowSystem; the code tests it to learn
  // whether there is a toolkit to talk to.
  QApplication* app = nullptr;
  QTimer* waitTimer = nullptr;
  QObject* mouseFilter = nullptr;
  std::atomic<bool> anyDirty{false};
  std::atomic<bool> toolkitRunning{false};  // read by the tick thread
  // Counts up in NotePresentTick and goes back to 0 whenever the toolkit is polled.
  std::atomic<std::uint32_t> ticksSinceService{0};
};

}  // namespace

// The result of the last successful lookup, which spares a map search when the same window is
// asked for again. Lookup fills it and DestroyHostWindow clears it.
constinit LastFound lastFound;

namespace {

WindowSystem& System() {
  static WindowSystem* system = new WindowSystem;  // lives to the end, as the toolkit's objects do
  return *system;
}

// Cut to 32 bits, so it wraps after about 49.7 days; unsigned differences between two times stay
// right across the wrap.
std::uint32_t NowMilliseconds() { return static_cast<std::uint32_t>(MonotonicMilliseconds()); }

// The same clock as last updated by the system's tick, a few milliseconds behind at most.
std::uint32_t CoarseMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<std::uint32_t>(static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000);
}

QString FromWindows1252(std::string_view text) { return QString::fromStdString(Windows1252ToUtf8(text)); }

// Climbs the parent links from the window. The climb gives up after 64 levels, so it ends even if
// the links formed a ring; window 0 and unknown windows are nobody's descendants.
bool IsSelfOrDescendant(WindowId window, WindowId ancestor) {
  auto& sys = System();
  for (int depth = 0; window != 0 && depth < 64; ++depth) {
    if (window == ancestor) return true;
    auto it = sys.windows.find(window);
    if (it == sys.windows.end()) return false;
    window = it->second->parent;
  }
  return false;
}

bool Matches(const MessageFilter& filter, WindowId window, std::uint32_t message) {
  // A filter for a window also takes its descendants, but never messages to window 0, so a quit
  // message is seen only through a filter without a window.
  if (filter.window != 0 && (window == 0 || !IsSelfOrDescendant(window, filter.window))) return false;
  // First and last both 0 mean no range, so every message number passes.
  if (filter.first == 0 && filter.last == 0) return true;
  return message >= filter.first && message <= filter.last;
}

// Adds up the bounds on the way to the top, since a child's bounds are relative to its parent: a
// child at (10, 20) in a frame at (100, 50) starts at (110, 70). An unknown window gives (0, 0).
Point ScreenOrigin(WindowId window) {
  Point origin;
  auto& sys = System();
  for (int depth = 0; window != 0 && depth < 64; ++depth) {
    auto it = sys.windows.find(window);
    if (it == sys.windows.end()) break;
    origin.x += it->second->bounds.left;
    origin.y += it->second->bounds.top;
    window = it->second->parent;
  }
  return origin;
}

// Reads the state as it is now, so RecordMouseButton must update keysDown first: a press then
// carries its own button's flag and a release does not. Left button with Shift held gives 1 | 4 =
// 5.
std::uint32_t MouseKeyFlags() {
  const auto& keys = System().keysDown;
  return (keys[kVkLButton] ? kMkLButton : 0) | (keys[kVkRButton] ? kMkRButton : 0) |
         (keys[kVkMButton] ? kMkMButton : 0) | (keys[kVkShift] ? kMkShift : 0) | (keys[kVkControl] ? kMkControl : 0);
}

// Ends the wait in progress, if any, to look at the queue again.
void WakeWaiter() {
  auto& sys = System();
  {
    std::lock_guard lock(sys.postedLock);  // a waiter between its test and its sleep still sees the signal
  }
  // There are two ways to sleep: on this signal while no toolkit runs, and in the toolkit's
  // dispatcher once it does. Both are woken, as the caller may be on another thread and can't tell
  // which is in use.
  sys.postedSignal.notify_all();
  if (sys.app) {
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(sys.app->thread())) {
      dispatcher->wakeUp();
    }
  }
}

// Stamps the time and pointer position itself, so callers leave them out; sys.cursor must already
// hold the new position.
void QueueInput(Message message) {
  auto& sys = System();
  message.time = NowMilliseconds();
  message.point = sys.cursor;
  // A move replaces a move still waiting at the end of the queue: only the latest position matters.
  if (message.message == kWmMouseMove && !sys.input.empty()) {
    Message& last = sys.input.back();
    // Moves merge only for the same window with the same buttons and modifiers. A press or release
    // in between also keeps them apart, so a click stays between the positions where it happened.
    if (last.message == kWmMouseMove && last.window == message.window && last.wParam == message.wParam) {
      last = message;
      return;
    }
  }
  sys.input.push_back(message);
}

// Decides whether a window gets input now. Only the innermost modal root counts: the window must
// lie within it, or within its alsoLive window while that one is enabled.
bool AcceptsInput(WindowId window) {
  auto record = Find(window);
  const auto& roots = System().modalRoots;
  if (!record || !record->enabled) return false;
  if (roots.empty()) return true;
  const auto& root = roots.back();
  if (root.modal != 0 && IsSelfOrDescendant(window, root.modal)) return true;
  auto live = Find(root.alsoLive);
  return live && live->enabled && IsSelfOrDescendant(window, root.alsoLive);
}

std::uint32_t ButtonKey(MouseButton button) {
  switch (button) {
    case MouseButton::kLeft:
      return kVkLButton;
    case MouseButton::kRight:
      return kVkRButton;
    case MouseButton::kMiddle:
      return kVkMButton;
  }
  return kVkLButton;
}

std::uint32_t ButtonMessage(MouseButton button, bool pressed) {
  switch (button) {
    case MouseButton::kLeft:
      return pressed ? kWmLButtonDown : kWmLButtonUp;
    case MouseButton::kRight:
      return pressed ? kWmRButtonDown : kWmRButtonUp;
    case MouseButton::kMiddle:
      return pressed ? kWmMButtonDown : kWmMButtonUp;
  }
  return kWmLButtonDown;
}

// The toolkit can be asked for the desktop's setting only once it runs.
int DoubleClickMilliseconds() { return System().app ? QApplication::doubleClickInterval() : 500; }

// The window a mouse event belongs to and the position there: the capture window takes everything.
std::pair<WindowId, Point> RouteMouse(WindowId under, Point global) {
  auto& sys = System();
  // The window under the pointer is dropped in favour of the capture window, so the position can
  // be negative: with that window at (100, 50) and the pointer at (90, 60), it is (-10, 10).
  if (sys.capture != 0 && Find(sys.capture)) under = sys.capture;
  const Point origin = ScreenOrigin(under);
  return {under, {global.x - origin.x, global.y - origin.y}};
}

// The pointer is held inside the fence: a position beyond it is taken at the fence's edge, and the pointer is
// put back there where the desktop lets a program move it.
Point Fenced(Point global) {
  auto& sys = System();
  // An empty fence is ignored, since clamping needs a lower limit that is not above the upper one.
  if (!sys.cursorFence || sys.cursorFence->Width() <= 0 || sys.cursorFence->Height() <= 0) return global;
  const Rect& fence = *sys.cursorFence;
  // Right and bottom are exclusive: a fence from 0 to 640 holds x at 639.
  const Point held{std::clamp(global.x, fence.left, fence.right - 1),
                   std::clamp(global.y, fence.top, fence.bottom - 1)};
  if (held != global && sys.app && DisplayAvailable()) QCursor::setPos(held.x, held.y);
  return held;
}

void RecordMouseMove(WindowId under, Point global) {
  auto& sys = System();
  global = Fenced(global);
  // Noted before the window is asked whether it accepts input, so the known position stays right
  // over disabled windows too.
  sys.cursor = global;
  auto [window, at] = RouteMouse(under, global);
  if (!AcceptsInput(window)) return;
  QueueInput({.window = window, .message = kWmMouseMove, .wParam = MouseKeyFlags(), .lParam = PackPoint(at.x, at.y)});
}

void RecordMouseButton(WindowId under, MouseButton button, bool pressed, Point global) {
  auto& sys = System();
  global = Fenced(global);
  sys.cursor = global;
  // Set before the refusal below, or a button let go over a disabled window would seem held from
  // then on.
  sys.keysDown[ButtonKey(button)] = pressed;
  auto [window, at] = RouteMouse(under, global);
  if (!AcceptsInput(window)) return;
  std::uint32_t message = ButtonMessage(button, pressed);
  if (pressed) {
    const std::uint32_t now = NowMilliseconds();
    PressRecord& last = sys.lastPress;
    auto record = Find(window);
    // A second press makes a double-click only if the window wants them and it comes with the same
    // button in the same window, within the time limit and at most 2 pixels away in each
    // direction. The unsigned difference holds when the clock wraps.
    const bool quickSecond = record && record->doubleClicks && last.armed && last.window == window &&
                             last.button == button &&
                             now - last.time <= static_cast<std::uint32_t>(DoubleClickMilliseconds()) &&
                             std::abs(global.x - last.global.x) <= 2 && std::abs(global.y - last.global.y) <= 2;
    if (quickSecond) {
      // For the left button 0x0201 + 2 gives 0x0203; the three buttons' message numbers have the
      // same spacing.
      message += 2;  // the double-click message follows the button's up message
      last.armed = false;
    } else {
      last = {.armed = true, .window = window, .button = button, .time = now, .global = global};
    }
  }
  QueueInput({.window = window, .message = message, .wParam = MouseKeyFlags(), .lParam = PackPoint(at.x, at.y)});
}

void RecordKey(WindowId from, std::uint32_t virtualKey, bool pressed, std::int32_t typed, std::uint32_t scanCode,
               bool autoRepeat) {
  auto& sys = System();
  // Keeps the index inside the 256 entries of keysDown.
  virtualKey &= 0xFF;
  const bool wasDown = sys.keysDown[virtualKey];
  sys.keysDown[virtualKey] = pressed;
  // The focus window gets the key whichever widget the toolkit gave it to; the widget's own window
  // is only the stand-by.
  const WindowId window = sys.focus != 0 && Find(sys.focus) ? sys.focus : from;
  if (!AcceptsInput(window)) return;
  // Alt itself is no system key, so pressing it alone gives an ordinary WM_KEYDOWN, while another
  // key pressed with it held gives WM_SYSKEYDOWN.
  const bool alt = sys.keysDown[kVkMenu] && virtualKey != kVkMenu;
  // F10 is an ordinary key here; only Alt makes a system key.
  const bool system = alt;
  const std::uint32_t message = pressed ? (system ? kWmSysKeyDown : kWmKeyDown) : (system ? kWmSysKeyUp : kWmKeyUp);
  // A release always reports that the key was down before; a press does so when it was already
  // held or the toolkit calls it a repeat.
  const KeyDetails details{.repeatCount = 1,
                           .scanCode = scanCode,
                           .altDown = alt,
                           .wasDown = pressed ? (wasDown || autoRepeat) : true,
                           .releasing = !pressed};
  QueueInput({.window = window,
              .message = message,
              .wParam = virtualKey,
              .lParam = PackKeyDetails(details),
              .typed = pressed ? typed : -1});
}

// Toolkit keys to virtual keys.
std::uint32_t VirtualKeyOf(const QKeyEvent& event) {
  // Returns 0 for a key without a virtual key, which HostWidget::Key then drops. Digits, letters
  // and function keys are contiguous on both sides and need only an offset: the 5 key gives 0x35,
  // or 0x65 on the keypad.
  const int key = event.key();
  const bool keypad = event.modifiers() & Qt::KeypadModifier;
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return (keypad ? kVkNumpad0 : kVk0) + (key - Qt::Key_0);
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return kVkA + (key - Qt::Key_A);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return kVkF1 + (key - Qt::Key_F1);
  struct KeyPair {
    int key;
    std::uint32_t virtualKey;
  };
  // Several toolkit keys may share one virtual key, as Return and Enter do. The keypad flag
  // separates signs that the toolkit reports under one key wherever they were typed.
  const KeyPair keys[] = {
      {Qt::Key_Backspace, kVkBack},
      {Qt::Key_Tab, kVkTab},
      {Qt::Key_Backtab, kVkTab},
      {Qt::Key_Return, kVkReturn},
      {Qt::Key_Enter, kVkReturn},
      {Qt::Key_Shift, kVkShift},
      {Qt::Key_Control, kVkControl},
      {Qt::Key_Alt, kVkMenu},
      {Qt::Key_AltGr, kVkMenu},
      {Qt::Key_Pause, kVkPause},
      {Qt::Key_CapsLock, kVkCapital},
      {Qt::Key_Escape, kVkEscape},
      {Qt::Key_Space, kVkSpace},
      {Qt::Key_PageUp, kVkPrior},
      {Qt::Key_PageDown, kVkNext},
      {Qt::Key_End, kVkEnd},
      {Qt::Key_Home, kVkHome},
      {Qt::Key_Left, kVkLeft},
      {Qt::Key_Up, kVkUp},
      {Qt::Key_Right, kVkRight},
      {Qt::Key_Down, kVkDown},
      {Qt::Key_Print, kVkSnapshot},
      {Qt::Key_Insert, kVkInsert},
      {Qt::Key_Delete, kVkDelete},
      {Qt::Key_Help, kVkHelp},
      {Qt::Key_NumLock, kVkNumLock},
      {Qt::Key_ScrollLock, kVkScroll},
      {Qt::Key_Clear, kVkClear},
      {Qt::Key_Asterisk, keypad ? kVkMultiply : 0x6A},
      {Qt::Key_Plus, keypad ? kVkAdd : 0xBB},
      {Qt::Key_Minus, keypad ? kVkSubtract : 0xBD},
      {Qt::Key_Slash, keypad ? kVkDivide : 0xBF},
      {Qt::Key_Period, keypad ? kVkDecimal : 0xBE},
      {Qt::Key_Comma, 0xBC},
      {Qt::Key_Semicolon, 0xBA},
      {Qt::Key_Equal, 0xBB},
      {Qt::Key_BracketLeft, 0xDB},
      {Qt::Key_Backslash, 0xDC},
      {Qt::Key_BracketRight, 0xDD},
      {Qt::Key_Apostrophe, 0xDE},
      {Qt::Key_QuoteLeft, 0xC0},
  };
  for (const KeyPair& pair : keys) {
    if (pair.key == key) return pair.virtualKey;
  }
  return 0;
}

// The Windows-1252 code of the one character a key types, or -1 when it types none, several, or
// one outside that code page. TranslateHostMessage makes a character message only from codes of 0
// and above.
std::int32_t TypedCharacter(const QKeyEvent& event) {
  if (event.key() == Qt::Key_Delete) return -1;  // the old system typed nothing for Delete
  const QString text = event.text();
  if (text.size() != 1) return -1;
  const std::optional<std::string> bytes = Utf8ToWindows1252(text.toStdString());
  if (!bytes || bytes->size() != 1) return -1;
  // Widened as an unsigned byte: é is 0xE9 and must give 233, not a negative number that would
  // read as nothing typed.
  return static_cast<std::uint8_t>((*bytes)[0]);
}

// Rounds down instead of cutting off the fraction, so that -0.5 becomes -1 and stays outside the
// window, where a plain cast would give 0.
Point Floor(const QPointF& p) {
  return {static_cast<std::int32_t>(std::floor(p.x())), static_cast<std::int32_t>(std::floor(p.y()))};
}

MouseButton ButtonOf(Qt::MouseButton button) {
  if (button == Qt::RightButton) return MouseButton::kRight;
  if (button == Qt::MiddleButton) return MouseButton::kMiddle;
  return MouseButton::kLeft;
}

// Modifier keys may go down or up while another program has the keyboard. Each mouse event carries
// their state, which is taken over before MouseKeyFlags reads it.
void SyncModifiers(Qt::KeyboardModifiers modifiers) {
  auto& keys = System().keysDown;
  keys[kVkShift] = modifiers & Qt::ShiftModifier;
  keys[kVkControl] = modifiers & Qt::ControlModifier;
  keys[kVkMenu] = modifiers & Qt::AltModifier;
}

}  // namespace

// The toolkit's window. It only records: input becomes messages, exposure is drawn from the surface.
class HostWidget : public QWidget {
 public:
  WindowId Id() const { return id_; }
  HostWidget(WindowId id, QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags), id_(id) {
    // Painting covers the exposed area from the surface, so the toolkit need not clear the
    // background first, which would flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Without this the toolkit reports moves only while a button is held.
    setMouseTracking(true);
    // Keys reach the window layer whichever window the desktop gives them to; a click on a presentation
    // window must not take the keyboard from a control (controls.h), so these windows take the focus only
    // when the program gives it.
    setFocusPolicy(Qt::NoFocus);
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    auto record = Find(id_);
    // A window of zero width or height has no pixels to draw from.
    if (!record || record->surface.pixels.empty()) return;
    const SurfaceBuffer& surface = record->surface;
    // The image only borrows the surface's pixels for this one event, with rows of width * 4
    // bytes; the format ignores the top byte of each pixel.
    const QImage image(reinterpret_cast<const uchar*>(surface.pixels.data()), surface.width, surface.height,
                       surface.width * 4, QImage::Format_RGB32);
    QPainter painter(this);
    // On a scaled desktop the picture is enlarged by whole pixels, never smoothed.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (const QRect& rect : event->region()) painter.drawImage(rect, image, rect);
  }
  // Mouse input is taken where the toolkit window receives it (MouseFilter), before positions are rounded.
  void mouseMoveEvent(QMouseEvent* event) override { event->accept(); }
  // Accepted, so that the toolkit does not offer the event to the parent widget next.
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
  void keyPressEvent(QKeyEvent* event) override { Key(event, true); }
  void keyReleaseEvent(QKeyEvent* event) override { Key(event, false); }
  void closeEvent(QCloseEvent* event) override {
    // The toolkit must not close the window itself. The request becomes WM_CLOSE, and the
    // procedure decides; DefaultWindowProc answers it by destroying the window.
    event->ignore();
    PostHostMessage(id_, kWmClose, 0, 0);
  }
  void moveEvent(QMoveEvent*) override {
    // A child's bounds are relative to its parent and change only through MoveHostWindow.
    if (!isWindow()) return;
    auto record = Find(id_);
    if (!record) return;
    const QPoint at = geometry().topLeft();
    // MoveHostWindow stores the new bounds before it places the widget, so its own moves end here;
    // only those made by the desktop are taken over and posted as WM_MOVE.
    if (at.x() == record->bounds.left && at.y() == record->bounds.top) return;
    record->bounds = record->bounds.Offset(at.x() - record->bounds.left, at.y() - record->bounds.top);
    PostHostMessage(id_, kWmMove, 0, MakeLParam(at.x(), at.y()));
  }
  void changeEvent(QEvent* event) override {
    if (event->type() == QEvent::ActivationChange && isWindow()) {
      const bool active = isActiveWindow();
      PostHostMessage(id_, kWmActivate, active ? kWaActive : kWaInactive, 0);
      // As the old system did, an activated window gives the keyboard back to the window inside it that had
      // it (a control), and takes it itself only when none had.
      const WindowId focus = System().focus;
      if (active && focus != 0 && focus != id_ && IsSelfOrDescendant(focus, id_)) {
        if (auto record = Find(focus); record && record->widget) record->widget->setFocus(Qt::ActiveWindowFocusReason);
      } else if (active) {
        PostHostMessage(id_, kWmSetFocus, 0, 0);
      }
    }
    QWidget::changeEvent(event);
  }
  // Tab is a key like any other, not a move between widgets.
  bool focusNextPrevChild(bool) override { return false; }

 private:
  void Key(QKeyEvent* event, bool pressed) {
    const std::uint32_t virtualKey = VirtualKeyOf(*event);
    // A held key repeats its press only, as the old system reported it.
    if (virtualKey == 0 || (!pressed && event->isAutoRepeat())) return;
    std::uint32_t scan = event->nativeScanCode();
    // X key code 38 becomes scan code 30. Codes below 8 have no counterpart and give 0.
    scan = scan >= 8 ? (scan - 8) & 0xFF : 0;  // X key codes are PC scan codes plus 8
    RecordKey(id_, virtualKey, pressed, pressed ? TypedCharacter(*event) : -1, scan, event->isAutoRepeat());
  }

  WindowId id_;
};

// Mouse input at the level of the toolkit's top-level windows, where positions are still exact: on a scaled
// desktop the widgets get them rounded to whole units, which may name the next pixel. The event goes on to the
// widgets as usual.
class MouseFilter : public QObject {
 public:
  // Returns false on every path, so it only listens. It finds the host window under the pointer,
  // turns the position into screen coordinates and passes both to the Record functions.
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseButtonDblClick) {
      return false;
    }
    auto* window = qobject_cast<QWindow*>(watched);
    auto* top = window ? TopWidgetOf(window) : nullptr;
    if (!top) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    SyncModifiers(mouse->modifiers());
    const Point local = Floor(mouse->position());
    // Gives null when the pointer is over no child, in which case the top widget itself is meant.
    // The loop below climbs from a foreign widget to the nearest HostWidget around it.
    QWidget* under = top->childAt(local.x, local.y);
    while (under && under != top && !dynamic_cast<HostWidget*>(under)) under = under->parentWidget();
    auto* host = dynamic_cast<HostWidget*>(under ? under : top);
    if (!host) return false;
    // A control handles its own mouse input, as the real control it is.
    if (auto record = Find(host->Id()); record && record->control) return false;
    // The screen position is built from the stored bounds and not asked of the desktop, so it
    // agrees with ClientToScreen and converts back to exactly this point.
    const Point topOrigin = ScreenOrigin(static_cast<HostWidget*>(top)->Id());
    const Point global{topOrigin.x + local.x, topOrigin.y + local.y};
    if (type == QEvent::MouseMove) {
      RecordMouseMove(host->Id(), global);
      return false;
    }
    // The toolkit's double-click counts as a plain press here; RecordMouseButton makes its own
    // decision by its own rules.
    const bool pressed = type != QEvent::MouseButtonRelease;
    // The toolkit may report a quick second press twice (press and double-click); the time tells.
    const auto stamp = mouse->timestamp();
    if (pressed && stamp != 0 && stamp == lastPressStamp_) return false;
    if (pressed) lastPressStamp_ = stamp;
    RecordMouseButton(host->Id(), ButtonOf(mouse->button()), pressed, global);
    return false;
  }

 private:
  // Children are passed over, because only top-level widgets have the toolkit window that the
  // filter is installed on.
  static QWidget* TopWidgetOf(QWindow* window) {
    for (auto& [id, record] : System().windows) {
      if (record->widget && record->widget->isWindow() && record->widget->windowHandle() == window) {
        return record->widget;
      }
    }
    return nullptr;
  }
  std::uint64_t lastPressStamp_ = 0;
};

namespace {

// Looks at the start only: "offscreen" matches, while "xcb;offscreen" does not, since there a real
// display is tried first.
bool OffScreenPlatform(const std::string& platform) {
  return platform.starts_with("offscreen") || platform.starts_with("minimal");
}

std::optional<QCursor> CursorNamed(std::string_view name) {
  struct Named {
    std::string_view name;
    Qt::CursorShape shape;
  };
  static constexpr Named kShapes[] = {
      {"arrow", Qt::ArrowCursor},     {"wait", Qt::WaitCursor},         {"cross", Qt::CrossCursor},
      {"ibeam", Qt::IBeamCursor},     {"hand", Qt::PointingHandCursor}, {"no", Qt::ForbiddenCursor},
      {"sizeall", Qt::SizeAllCursor}, {"uparrow", Qt::UpArrowCursor},   {"help", Qt::WhatsThisCursor},
      {"none", Qt::BlankCursor},
  };
  for (const Named& named : kShapes) {
    if (named.name == name) return QCursor(named.shape);
  }
  return std::nullopt;
}

// The order fixes the handles, from 1 for "arrow" to 10 for "none". Every name must also be in
// CursorNamed's table, or MakeCursor shows the arrow for it.
constexpr std::string_view kCursorNames[] = {"arrow", "wait",    "cross",   "ibeam", "hand",
                                             "no",    "sizeall", "uparrow", "help",  "none"};

// Builds the toolkit's cursor on first use and keeps it in the record. It must not run before the
// toolkit has started, as a pixmap needs the application object; ApplyCursor sees to that.
QCursor MakeCursor(WindowSystem::CursorRecord& record) {
  if (!record.made) {
    if (!record.standard.empty()) {
      record.made = CursorNamed(record.standard).value_or(QCursor(Qt::ArrowCursor));
    } else {
      QImage picture(record.image.width, record.image.height, QImage::Format_ARGB32);
      for (int y = 0; y < record.image.height; ++y) {
        std::copy_n(record.image.pixels.data() + static_cast<std::size_t>(y) * record.image.width, record.image.width,
                    reinterpret_cast<std::uint32_t*>(picture.scanLine(y)));
      }
      record.made = QCursor(QPixmap::fromImage(picture), record.hotSpot.x, record.hotSpot.y);
    }
  }
  return *record.made;
}

void ApplyCursor() {
  auto& sys = System();
  // Nothing is lost by leaving early: the choice stays in cursorShape, and CreateHostWindow calls
  // this again once there is a widget.
  if (!sys.app) return;
  const CursorId current = CurrentHostCursor();
  // The pointer is blank when it is hidden by count, when the handle is 0 and when the handle was
  // never given out.
  QCursor cursor = sys.cursorCount < 0 || current == 0 || current > sys.cursors.size()
                       ? QCursor(Qt::BlankCursor)
                       : MakeCursor(sys.cursors[current - 1]);
  for (auto& [id, record] : sys.windows) {
    if (record->widget) record->widget->setCursor(cursor);
  }
}

QWidget* WidgetOf(WindowId window) {
  auto record = Find(window);
  return record ? record->widget : nullptr;
}

// Lets the toolkit deliver its waiting events without sleeping. The widgets' handlers and
// MouseFilter run inside this call and fill the queues, so callers look at the queues afterwards.
void PollToolkit() {
  auto& sys = System();
  sys.ticksSinceService.store(0, std::memory_order_relaxed);
  if (sys.app) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool AnyUpdatePending() {
  for (const auto& [id, record] : System().windows) {
    if (!record->update.Empty()) return true;
  }
  return false;
}

// The earliest due time of all timers, or kNoDeadline when there are none.
std::int64_t NextTimerDue() {
  std::int64_t next = kNoDeadline;
  for (const HostTimer& timer : System().timers) next = std::min(next, timer.due);
  return next;
}

// Must look at the same four sources as PeekHostMessage. A source missing here would let the wait
// sleep over a waiting message; one too many would end waits for nothing.
bool AnythingQueued() {
  auto& sys = System();
  {
    std::lock_guard lock(sys.postedLock);
    if (!sys.posted.empty()) return true;
  }
  return !sys.input.empty() || AnyUpdatePending() || NextTimerDue() <= MonotonicNanoseconds();
}

void PlaceWidget(WindowRecord& record) {
  QWidget* widget = record.widget;
  if (!widget) return;
  const Rect& b = record.bounds;
  widget->setGeometry(b.left, b.top, b.Width(), b.Height());
  // Stops the user from resizing a top-level window. The fixed size is set anew on each placement,
  // so MoveHostWindow can still change it.
  if (record.kind != WindowKind::kChild) widget->setFixedSize(b.Width(), b.Height());
}

// Bounds the memory a surface can ask for: 16384 x 16384 pixels of 4 bytes are 1 GiB.
constexpr std::int32_t kMaxWindowSide = 16384;

}  // namespace

// Keeps the part that fits both sizes, from the top left corner, and fills the rest with kOpaque.
// Going from 4 x 2 to 2 x 3 keeps two pixels of two rows and adds a filled third row.
void SurfaceBuffer::Resize(std::int32_t newWidth, std::int32_t newHeight) {
  std::vector<std::uint32_t> fresh(static_cast<std::size_t>(newWidth) * newHeight, kOpaque);
  // Copied row by row, as a new width moves the start of each row. The old width must stay in
  // place until this is done.
  for (std::int32_t y = 0; y < std::min(height, newHeight); ++y) {
    std::copy_n(Row(y), std::min(width, newWidth), fresh.data() + static_cast<std::size_t>(y) * newWidth);
  }
  pixels.swap(fresh);
  width = newWidth;
  height = newHeight;
}

namespace {

// The pointer leads into the map and holds only until that window is destroyed. A failed search
// leaves the remembered window as it was.
const std::shared_ptr<WindowRecord>* Lookup(WindowId window) {
  if (window != 0 && window == lastFound.window) return lastFound.held;
  auto& sys = System();
  auto it = sys.windows.find(window);
  if (it == sys.windows.end()) return nullptr;
  lastFound = {window, it->second.get(), &it->second};
  return lastFound.held;
}

// Runs the record's procedure, or the default one, keeping a procedure that is replaced meanwhile alive until
// its call returns.
std::int64_t CallProcedure(WindowRecord& record, const Message& message) {
  if (!record.procedure) return DefaultWindowProc(message);
  ++record.calls;
  // Counts down on every way out, exceptions included. Calls can nest when a procedure sends to
  // its own window, so the replaced procedures go only when the outermost call ends.
  struct Done {
    WindowRecord& record;
    ~Done() {
      if (--record.calls == 0) record.replacedProcedures.clear();
    }
  } done{record};
  return record.procedure(message);
}

// Replaces a record's procedure; one that is running is kept until its call returns.
void ReplaceProcedure(WindowRecord& record, WindowProc procedure) {
  if (record.calls > 0 && record.procedure) record.replacedProcedures.push_back(std::move(record.procedure));
  record.procedure = std::move(procedure);
}

}  // namespace

// Hands out a share in the record, which keeps it alive even if a procedure destroys the window
// meanwhile. Code that runs procedures needs this one.
std::shared_ptr<WindowRecord> FindSlow(WindowId window) {
  const std::shared_ptr<WindowRecord>* found = Lookup(window);
  return found ? *found : nullptr;
}

// Saves the reference counting, but the pointer is good only as long as the window exists, so no
// procedure may run while it is in use.
WindowRecord* FindUnheldSlow(WindowId window) {
  const std::shared_ptr<WindowRecord>* found = Lookup(window);
  return found ? found->get() : nullptr;
}

// Cuts the area to the surface and sets the flag by which NotePresentTick, on its own thread,
// learns that there is something to show.
void MarkDrawnSlow(WindowRecord& record, const Rect& area) {
  const Rect cut = area.Intersect(record.surface.Bounds());
  if (cut.Empty()) return;
  record.dirty.Add(cut);
  System().anyDirty.store(true, std::memory_order_relaxed);
}

Region DrawableRects(const WindowRecord& record) {
  const Rect bounds = record.surface.Bounds();
  // Between BeginPaint and EndPaint drawing is held to the region being painted, the innermost one
  // when paints nest; at other times the whole surface is open.
  if (!record.clips.empty()) return record.clips.back().Intersect(bounds);
  Region all;
  all.Add(bounds);
  return all;
}

void* ToolkitFrameOf(WindowId window) {
  auto record = Find(window);
  return record && record->widget ? record->widget->window() : nullptr;
}

void* ToolkitWidgetOf(WindowId window) {
  auto record = Find(window);
  return record ? static_cast<QWidget*>(record->widget) : nullptr;
}

void NoteToolkitFocus(WindowId window) {
  auto& sys = System();
  // A report for the window that already has the focus is dropped, which also covers the echo of a
  // SetFocusWindow call.
  if (sys.focus == window || !Find(window)) return;
  const WindowId old = std::exchange(sys.focus, window);
  // Posted and not sent, so no procedure runs inside the toolkit's own focus handling.
  if (old != 0) PostHostMessage(old, kWmKillFocus, static_cast<std::uint32_t>(window), 0);
  PostHostMessage(window, kWmSetFocus, static_cast<std::uint32_t>(old), 0);
}

// The platform the toolkit is told to use: the user's choice when there is one; otherwise off-screen without a
// display, and with one off-screen as the fallback when it cannot be reached.
std::string ToolkitPlatform() {
  const char* chosen = std::getenv("QT_QPA_PLATFORM");
  // A variable that is set but empty counts as not set.
  if (chosen && *chosen) return chosen;
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* x11 = std::getenv("DISPLAY");
  return wayland && *wayland ? "wayland;xcb;offscreen" : x11 && *x11 ? "xcb;offscreen" : "offscreen";
}

bool StartToolkit() {
  auto& sys = System();
  if (sys.app) return true;
  // Given on the command line the toolkit sees, so that programs started from here inherit nothing. The toolkit
  // keeps these for its whole life and takes out the options it reads, so each start writes every entry again.
  static std::string platform;
  platform = ToolkitPlatform();
  static char name[] = "vantora";
  static char option[] = "-platform";
  static char* argv[4];
  static int argc;
  argv[0] = name;
  argv[1] = option;
  argv[2] = platform.data();
  argv[3] = nullptr;
  argc = 3;
  // The application object keeps references to argc and argv, so both must outlive this function.
  sys.app = new QApplication(argc, argv);
  // A program ends through its quit message; closing a window must not end it.
  QApplication::setQuitOnLastWindowClosed(false);
  // Nothing is connected to this timer. Its running out is itself an event, and that ends the
  // dispatcher's sleep in the waiting functions.
  sys.waitTimer = new QTimer;
  sys.waitTimer->setSingleShot(true);
  sys.waitTimer->setTimerType(Qt::PreciseTimer);
  sys.mouseFilter = new MouseFilter;
  sys.toolkitRunning.store(true);
  return true;
}

}  // namespace windows

using namespace windows;

// Windows.

WindowId CreateHostWindow(const WindowSpec& request) {
  // Returns 0 when the parent is missing, the size is out of range or the procedure refuses. The
  // record is complete and registered before WM_CREATE, so the procedure can already use its
  // window.
  auto& sys = System();
  std::shared_ptr<WindowRecord> parent;
  if (request.kind == WindowKind::kChild) {
    parent = Find(request.parent);
    if (!parent) return 0;
  }
  if (!StartToolkit()) return 0;
  Rect bounds = request.bounds;
  // These kinds take the screen's size whatever was asked for; the toolkit is started above, so
  // its real screen is measured.
  if (request.kind == WindowKind::kCover || request.kind == WindowKind::kFull) {
    bounds = {0, 0, ScreenWidth(), ScreenHeight()};
  }
  // Taken in 64 bits, as a rectangle from -2,000,000,000 to 2,000,000,000 is wider than 32 bits
  // can hold.
  const std::int64_t width = std::int64_t{bounds.right} - bounds.left;
  const std::int64_t height = std::int64_t{bounds.bottom} - bounds.top;
  if (width < 0 || height < 0 || width > kMaxWindowSide || height > kMaxWindowSide) return 0;

  auto record = std::make_shared<WindowRecord>();
  record->id = sys.nextId++;
  record->kind = request.kind;
  record->parent = parent ? parent->id : 0;
  record->bounds = bounds;
  record->title = request.title;
  record->doubleClicks = request.doubleClicks;
  record->procedure = request.procedure;
  record->surface.Resize(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
  sys.windows[record->id] = record;
  if (parent) parent->children.push_back(record->id);

  Qt::WindowFlags flags = Qt::Widget;
  if (request.kind == WindowKind::kFramed) flags = Qt::Window | Qt::MSWindowsFixedSizeDialogHint;
  if (request.kind == WindowKind::kCover || request.kind == WindowKind::kFull)
    flags = Qt::Window | Qt::FramelessWindowHint;
  if (request.kind == WindowKind::kPopup) flags = Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;
  // A child's widget belongs to its parent's widget, which would delete it along with itself;
  // DestroyHostWindow therefore takes the children first.
  record->widget = new HostWidget(record->id, parent ? parent->widget : nullptr, flags);
  if (request.kind != WindowKind::kChild) {
    record->widget->setWindowTitle(FromWindows1252(request.title));
    record->widget->winId();  // makes the toolkit window, whose mouse input is read
    if (QWindow* handle = record->widget->windowHandle()) handle->installEventFilter(sys.mouseFilter);
  }
  PlaceWidget(*record);
  ApplyCursor();

  const WindowId id = record->id;
  const Message create{.window = id, .message = kWmCreate, .lParam = request.createParam, .time = NowMilliseconds()};
  const std::int64_t answer = request.procedure ? request.procedure(create) : 0;
  // An answer of -1 refuses the window, and the procedure may also have destroyed it already.
  if (answer == -1 || !Find(id)) {
    // Refused: the window never was, so it gets no WM_DESTROY.
    if (auto made = Find(id)) {
      // DestroyHostWindow sends WM_DESTROY only where there is a procedure.
      made->procedure = nullptr;
      DestroyHostWindow(id);
    }
    return 0;
  }
  if (request.visible) ShowHostWindow(id, ShowCommand::kShow);
  return id;
}

bool DestroyHostWindow(WindowId window) {
  auto& sys = System();
  auto record = Find(window);
  // A procedure may call this again from its own WM_DESTROY; the flag makes that second call end
  // here.
  if (!record || record->destroying) return false;
  record->destroying = true;
  // Sent while the window, its widget and its children still exist, so the procedure can still use
  // them. Parents hear of it before their children.
  if (record->procedure) SendHostMessage(window, kWmDestroy, 0, 0);
  // Works on a copy, because each child takes itself out of the parent's list.
  for (WindowId child : std::vector<WindowId>(record->children)) DestroyHostWindow(child);

  const bool hadFocus = sys.focus == window;
  if (hadFocus) sys.focus = 0;
  if (sys.capture == window) ReleaseCaptureWindow();
  // Timers and messages of the window go with it, so that nothing is left to be delivered to an id
  // that no longer exists.
  std::erase_if(sys.timers, [&](const HostTimer& t) { return t.window == window; });
  std::erase_if(sys.input, [&](const Message& m) { return m.window == window; });
  {
    std::lock_guard lock(sys.postedLock);
    std::erase_if(sys.posted, [&](const Message& m) { return m.window == window; });
  }
  if (auto parent = Find(record->parent)) std::erase(parent->children, window);
  delete record->widget;
  record->widget = nullptr;
  // The window may be destroyed from inside its own procedure, so a running one is set aside and
  // not dropped.
  ReplaceProcedure(*record, nullptr);
  // Has to come before the erase, which frees the pointer remembered there. The record itself
  // lives until this function returns, through the local share.
  if (lastFound.window == window) lastFound = {};
  sys.windows.erase(window);
  // The focused control goes: the keyboard returns to the window it was placed on.
  if (hadFocus && record->control)
    if (auto parent = Find(record->parent); parent && !parent->destroying) SetFocusWindow(parent->id);
  return true;
}

bool IsHostWindow(WindowId window) { return Find(window) != nullptr; }

WindowId ParentWindow(WindowId window) {
  auto record = Find(window);
  return record ? record->parent : 0;
}

// An unknown window reads as a child, so callers that must tell the two apart ask IsHostWindow.
WindowKind KindOfWindow(WindowId window) {
  auto record = Find(window);
  return record ? record->kind : WindowKind::kChild;
}

void SetWindowProc(WindowId window, WindowProc procedure) {
  if (auto record = Find(window)) ReplaceProcedure(*record, std::move(procedure));
}

void SetWindowData(WindowId window, std::int64_t data) {
  if (auto record = Find(window)) record->data = data;
}

std::int64_t WindowData(WindowId window) {
  const WindowRecord* record = FindUnheld(window);
  return record ? record->data : 0;
}

bool ShowHostWindow(WindowId window, ShowCommand command) {
  auto record = Find(window);
  if (!record) return false;
  QWidget* widget = record->widget;
  // Records what the program asked for, not what the desktop shows: a minimized window still
  // counts as visible.
  record->visible = command != ShowCommand::kHide;
  if (!widget) return true;
  const bool screenFrame = record->kind == WindowKind::kCover || record->kind == WindowKind::kFull;
  switch (command) {
    case ShowCommand::kHide:
      widget->hide();
      break;
    case ShowCommand::kMinimize:
      widget->showMinimized();
      break;
    case ShowCommand::kShowNoActivate:
      widget->setAttribute(Qt::WA_ShowWithoutActivating);
      widget->show();
      break;
    default:
      if (screenFrame) {
        widget->showFullScreen();
      } else {
        widget->show();
      }
      // Only top-level windows come to the front and take the activation; a child is just shown in
      // its place.
      if (widget->isWindow() && DisplayAvailable()) {
        widget->raise();
        widget->activateWindow();
      }
      break;
  }
  return true;
}

bool IsWindowVisible(WindowId window) {
  auto record = Find(window);
  return record && record->visible;
}

bool MoveHostWindow(WindowId window, const Rect& bounds) {
  auto record = Find(window);
  if (!record) return false;
  Rect placed = bounds;
  if (record->kind == WindowKind::kCover || record->kind == WindowKind::kFull) {
    placed = {0, 0, ScreenWidth(), ScreenHeight()};  // these keep the screen's size
  }
  const std::int64_t width = std::int64_t{placed.right} - placed.left;
  const std::int64_t height = std::int64_t{placed.bottom} - placed.top;
  if (width < 0 || height < 0 || width > kMaxWindowSide || height > kMaxWindowSide) return false;
  // A plain move keeps the pixels and sends no WM_SIZE.
  const bool resized = width != record->surface.width || height != record->surface.height;
  record->bounds = placed;
  if (resized) {
    record->surface.Resize(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
    Region kept;
    // Cut to the new surface, or a smaller window would be asked to paint pixels it no longer has.
    for (const Rect& r : record->update.Rects()) kept.Add(r.Intersect(record->surface.Bounds()));
    record->update = kept;
  }
  PlaceWidget(*record);
  // Sent last, so the procedure finds the new bounds and surface in place. 320 x 200 arrives as
  // 0x00C80140, the width in the low word.
  if (resized)
    SendHostMessage(window, kWmSize, 0,
                    MakeLParam(static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)));
  return true;
}

Rect ClientRect(WindowId window) {
  auto record = Find(window);
  return record ? record->surface.Bounds() : Rect{};
}

Rect WindowBounds(WindowId window) {
  auto record = Find(window);
  return record ? record->bounds : Rect{};
}

// Works from the stored bounds alone, without the toolkit, and ScreenToClient undoes it exactly.
Point ClientToScreen(WindowId window, Point point) {
  const Point origin = ScreenOrigin(window);
  return {point.x + origin.x, point.y + origin.y};
}

Point ScreenToClient(WindowId window, Point point) {
  const Point origin = ScreenOrigin(window);
  return {point.x - origin.x, point.y - origin.y};
}

bool SetWindowTitle(WindowId window, std::string_view title) {
  auto record = Find(window);
  if (!record) return false;
  record->title = title;
  // A child keeps its title in the record only, where WindowTitle finds it.
  if (record->widget && record->kind != WindowKind::kChild) record->widget->setWindowTitle(FromWindows1252(title));
  return true;
}

std::string WindowTitle(WindowId window) {
  auto record = Find(window);
  return record ? record->title : std::string();
}

bool SetWindowIcon(WindowId window, const ArgbImage& icon) {
  auto record = Find(window);
  if (!record) return false;
  // The pixel count is tested along with the size, as the copy below reads width * height pixels:
  // a 32 x 32 icon needs 1024.
  if (icon.width <= 0 || icon.height <= 0 || icon.width > 256 || icon.height > 256 ||
      icon.pixels.size() < static_cast<std::size_t>(icon.width) * icon.height) {
    return false;
  }
  QImage image(icon.width, icon.height, QImage::Format_ARGB32);
  for (int y = 0; y < icon.height; ++y) {
    std::copy_n(icon.pixels.data() + static_cast<std::size_t>(y) * icon.width, icon.width,
                reinterpret_cast<std::uint32_t*>(image.scanLine(y)));
  }
  if (record->widget) record->widget->setWindowIcon(QIcon(QPixmap::fromImage(image)));
  return true;
}

bool SetWindowOrder(WindowId window, ZOrder order) {
  auto record = Find(window);
  if (!record) return false;
  QWidget* widget = record->widget;
  if (!widget) return true;
  switch (order) {
    case ZOrder::kTop:
      // Order among siblings is the toolkit's own affair and works off-screen too; top-level
      // windows need a real desktop.
      if (!widget->isWindow() || DisplayAvailable()) widget->raise();
      break;
    case ZOrder::kBottom:
      if (!widget->isWindow() || DisplayAvailable()) widget->lower();
      break;
    case ZOrder::kTopmost:
    case ZOrder::kNotTopmost:
      if (widget->isWindow()) {
        const bool shown = widget->isVisible();
        widget->setWindowFlag(Qt::WindowStaysOnTopHint, order == ZOrder::kTopmost);
        if (shown) widget->show();  // changing a window's flags hides it
      }
      break;
  }
  return true;
}

bool ActivateHostWindow(WindowId window) {
  QWidget* widget = WidgetOf(window);
  if (!IsHostWindow(window)) return false;
  if (widget && DisplayAvailable()) {
    // The whole top-level window comes forward, also when a child in it was named.
    widget->window()->raise();
    widget->window()->activateWindow();
  }
  return true;
}

bool EnableHostWindow(WindowId window, bool enable) {
  auto record = Find(window);
  if (!record) return false;
  const bool was = record->enabled;
  record->enabled = enable;
  // Only a control's widget is disabled in the toolkit, since it handles its own input. For other
  // windows the flag does the work, through AcceptsInput.
  if (record->control && record->widget) record->widget->setEnabled(enable);
  // Sent only on a real change. The result is the earlier state, which callers can use to restore
  // it.
  if (was != enable) SendHostMessage(window, kWmEnable, enable ? 1 : 0, 0);
  return was;
}

bool IsWindowEnabled(WindowId window) {
  auto record = Find(window);
  return record && record->enabled;
}

WindowId SetFocusWindow(WindowId window) {
  auto& sys = System();
  const WindowId old = sys.focus;
  if (window != 0 && !IsHostWindow(window)) return old;
  if (old == window) return old;
  // Set before either message goes out, so that FocusWindow already gives the new window inside
  // both procedures.
  sys.focus = window;
  if (old != 0) SendHostMessage(old, kWmKillFocus, static_cast<std::uint32_t>(window), 0);
  if (window != 0) {
    SendHostMessage(window, kWmSetFocus, static_cast<std::uint32_t>(old), 0);
    // Looked up again here, because the procedures just called may have destroyed the window.
    if (QWidget* widget = WidgetOf(window)) widget->setFocus(Qt::OtherFocusReason);
  }
  return old;
}

WindowId FocusWindow() { return System().focus; }

WindowId SetCaptureWindow(WindowId window) {
  auto& sys = System();
  const WindowId old = sys.capture;
  // An unknown window leaves the capture as it is; giving it up is ReleaseCaptureWindow's task.
  if (!IsHostWindow(window)) return old;
  if (old != 0 && old != window && DisplayAvailable()) {
    if (QWidget* widget = WidgetOf(old)) widget->releaseMouse();
  }
  sys.capture = window;
  // Off-screen there is no pointer to hold; the routing above is what counts.
  if (QWidget* widget = WidgetOf(window); widget && widget->isVisible() && DisplayAvailable()) widget->grabMouse();
  return old;
}

void ReleaseCaptureWindow() {
  auto& sys = System();
  if (QWidget* widget = WidgetOf(sys.capture); widget && DisplayAvailable()) widget->releaseMouse();
  sys.capture = 0;
}

WindowId CaptureWindow() { return System().capture; }

// Messages.

bool PostHostMessage(WindowId window, std::uint32_t message, std::uint32_t wParam, std::int64_t lParam) {
  auto& sys = System();
  {
    // The lock ends with this block, before WakeWaiter takes it again; the mutex is not recursive,
    // so calling it from inside would hang.
    std::lock_guard lock(sys.postedLock);
    sys.posted.push_back({.window = window,
                          .message = message,
                          .wParam = wParam,
                          .lParam = lParam,
                          .time = NowMilliseconds(),
                          .point = sys.cursor});
  }
  WakeWaiter();
  return true;
}

// Goes to window 0 and waits its turn, so messages posted earlier are still handled first.
void PostQuitMessage(int exitCode) { PostHostMessage(0, kWmQuit, static_cast<std::uint32_t>(exitCode), 0); }

// Calls the procedure at once on the caller's stack, past both queues. The share held in record
// keeps it valid if the procedure destroys its window. An unknown window answers 0.
std::int64_t SendHostMessage(WindowId window, std::uint32_t message, std::uint32_t wParam, std::int64_t lParam) {
  auto record = Find(window);
  if (!record) return 0;
  const Message sent{.window = window,
                     .message = message,
                     .wParam = wParam,
                     .lParam = lParam,
                     .time = NowMilliseconds(),
                     .point = System().cursor};
  return CallProcedure(*record, sent);
}

// Looks at posted messages first, then input, then windows to paint, then timers that are due.
// Painting and timers therefore wait until the queues hold nothing that matches the filter.
std::optional<Message> PeekHostMessage(const MessageFilter& filter, PeekMode mode) {
  auto& sys = System();
  PollToolkit();
  const bool remove = mode == PeekMode::kRemove;
  {
    std::lock_guard lock(sys.postedLock);
    for (auto it = sys.posted.begin(); it != sys.posted.end(); ++it) {
      if (!Matches(filter, it->window, it->message)) continue;
      Message found = *it;
      if (remove) sys.posted.erase(it);
      return found;
    }
  }
  for (auto it = sys.input.begin(); it != sys.input.end(); ++it) {
    if (!Matches(filter, it->window, it->message)) continue;
    Message found = *it;
    if (remove) sys.input.erase(it);
    return found;
  }
  for (const auto& [id, record] : sys.windows) {
    if (!record->update.Empty() && Matches(filter, id, kWmPaint)) {
      // Made up from the update region and stored nowhere, so kRemove does not use it up: it comes
      // again until the region is painted or validated.
      return Message{.window = id, .message = kWmPaint, .time = NowMilliseconds(), .point = sys.cursor};
    }
  }
  const std::int64_t now = MonotonicNanoseconds();
  for (HostTimer& timer : sys.timers) {
    if (timer.due > now || !Matches(filter, timer.window, kWmTimer)) continue;
    const Message found{.window = timer.window,
                        .message = kWmTimer,
                        .wParam = timer.id,
                        .lParam = timer.proc ? 1 : 0,
                        .time = NowMilliseconds(),
                        .point = sys.cursor};
    // Counted from now, so missed ticks are not made up: a 10 ms timer looked at 35 ms late gives
    // one message, and the next is due 10 ms after that.
    if (remove) timer.due = now + timer.period;
    return found;
  }
  return std::nullopt;
}

bool TranslateHostMessage(const Message& message) {
  if (message.typed < 0) return false;
  if (message.message != kWmKeyDown && message.message != kWmSysKeyDown) return false;
  // The character is posted, and posted messages are taken before input, so it arrives ahead of
  // the next key however fast the typing.
  const std::uint32_t charMessage = message.message == kWmKeyDown ? kWmChar : kWmSysChar;
  return PostHostMessage(message.window, charMessage, static_cast<std::uint32_t>(message.typed), message.lParam);
}

std::int64_t DispatchHostMessage(const Message& message) {
  auto& sys = System();
  // An lParam other than 0 marks a timer with its own function. It is looked up again by window
  // and id, so a timer killed since the message was taken calls nothing.
  if (message.message == kWmTimer && message.lParam != 0) {
    for (const HostTimer& timer : sys.timers) {
      if (timer.window == message.window && timer.id == message.wParam && timer.proc) {
        TimerProc proc = timer.proc;  // the timer may be killed by its own call
        proc(message.window, message.wParam);
        return 0;
      }
    }
    return 0;
  }
  auto record = Find(message.window);
  if (!record) return 0;
  if (message.message != kWmPaint) return CallProcedure(*record, message);

  // A procedure that never begins its paint would be asked again and again: its region is validated for it.
  const std::uint64_t begun = record->paintsBegun;
  const std::int64_t answer = CallProcedure(*record, message);
  if (record->paintsBegun == begun) record->update.Clear();
  return answer;
}

std::int64_t DefaultWindowProc(const Message& message) {
  switch (message.message) {
    case kWmPaint:
      // The empty paint takes over the update region and throws it away, so the window is not
      // asked again.
      BeginPaint(message.window);
      EndPaint(message.window);
      return 0;
    case kWmClose:
      DestroyHostWindow(message.window);
      return 0;
    case kWmSysCommand:
      // The low four bits are left out of the comparison: 0xF063 still counts as 0xF060. The close
      // goes through the procedure, which may refuse it.
      if ((message.wParam & 0xFFF0) == kScClose) SendHostMessage(message.window, kWmClose, 0, 0);
      return 0;
    default:
      return 0;
  }
}

void RemoveMessages(const MessageFilter& filter) {
  auto& sys = System();
  // Polled first, so that input the toolkit still holds is removed with the rest. Paint and timer
  // messages are not stored and so are not affected.
  PollToolkit();
  std::erase_if(sys.input, [&](const Message& m) { return Matches(filter, m.window, m.message); });
  std::lock_guard lock(sys.postedLock);
  std::erase_if(sys.posted, [&](const Message& m) { return Matches(filter, m.window, m.message); });
}

bool IsKeyDown(std::uint32_t virtualKey) { return virtualKey < 256 && System().keysDown[virtualKey]; }

Point CursorPosition() {
  auto& sys = System();
  // With a display the real pointer is asked, as it may have moved outside the program's windows;
  // otherwise the last recorded position stands.
  if (sys.app && DisplayAvailable()) sys.cursor = {QCursor::pos().x(), QCursor::pos().y()};
  return sys.cursor;
}

// Takes the path of real input, so the capture, the fence, modal windows and the merging of moves
// apply to it as well.
void InjectMouseMove(WindowId window, Point position) { RecordMouseMove(window, ClientToScreen(window, position)); }

void InjectMouseButton(WindowId window, MouseButton button, bool pressed, Point position) {
  RecordMouseButton(window, button, pressed, ClientToScreen(window, position));
}

void InjectKey(WindowId window, std::uint32_t virtualKey, bool pressed, std::int32_t typed) {
  RecordKey(window, virtualKey, pressed, typed, 0, false);
}

// Timers.

std::uint32_t SetHostTimer(WindowId window, std::uint32_t timerId, std::uint32_t milliseconds, TimerProc proc) {
  auto& sys = System();
  if (window != 0 && !IsHostWindow(window)) return 0;
  // Without a window the caller's id is ignored and a fresh one returned, which KillHostTimer
  // needs later. 0 is skipped on wrapping, because it reports failure.
  if (window == 0) {
    timerId = sys.nextTimerId++;
    if (sys.nextTimerId == 0) sys.nextTimerId = 1;
  }
  // At least 1 ms, as a period of 0 would be due for ever. The product needs 64 bits: 5000 ms are
  // 5,000,000,000 ns.
  const std::int64_t period = std::int64_t{std::max<std::uint32_t>(milliseconds, 1)} * 1'000'000;
  const std::int64_t due = MonotonicNanoseconds() + period;
  // Setting a timer that already exists restarts it with the new period and function and adds no
  // second one.
  for (HostTimer& timer : sys.timers) {
    if (timer.window == window && timer.id == timerId) {
      timer.period = period;
      timer.due = due;
      timer.proc = std::move(proc);
      return timerId;
    }
  }
  sys.timers.push_back({.window = window, .id = timerId, .period = period, .due = due, .proc = std::move(proc)});
  return timerId;
}

bool KillHostTimer(WindowId window, std::uint32_t timerId) {
  return std::erase_if(System().timers, [&](const HostTimer& t) { return t.window == window && t.id == timerId; }) > 0;
}

// Waiting.

void WaitForMessage(std::int64_t deadlineNanoseconds) {
  auto& sys = System();
  // Whatever has been drawn is shown before the program goes to sleep.
  PresentNow();
  sys.ticksSinceService.store(0, std::memory_order_relaxed);
  sys.woken.store(false);  // only a wake-up during this wait counts
  for (;;) {
    PollToolkit();
    // A video frame posted meanwhile is shown without ending the wait.
    sys.presentWake.store(false);
    // The flag was cleared beforehand, so a picture posted while these are applied sets it again
    // and is not slept over.
    if (ApplyPostedPictures()) PresentNow();
    if (sys.woken.exchange(false) || AnythingQueued()) return;
    const std::int64_t wake = std::min(deadlineNanoseconds, NextTimerDue());
    const std::int64_t now = MonotonicNanoseconds();
    if (now >= wake) return;
    if (sys.app) {
      if (wake != kNoDeadline) {
        // Rounded up: 1.2 ms left becomes 2. Rounding down would turn the last part of a
        // millisecond into 0, and the loop would spin until the time is reached.
        const std::int64_t milliseconds = (wake - now + 999'999) / 1'000'000;
        sys.waitTimer->start(static_cast<int>(std::min<std::int64_t>(milliseconds, 1 << 30)));
      }
      QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
      // Sleeps until any event, which may be one that queues nothing; the loop then tests
      // everything afresh.
      dispatcher->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
      sys.waitTimer->stop();
    } else {
      std::unique_lock lock(sys.postedLock);
      // Tested under the lock before sleeping, so a message or wake-up that came just before is
      // noticed without its signal. presentWake ends only this sleep, and the loop goes on after
      // showing the picture.
      auto ready = [&] { return !sys.posted.empty() || sys.woken.load() || sys.presentWake.load(); };
      if (wake == kNoDeadline) {
        sys.postedSignal.wait(lock, ready);
      } else {
        const auto remaining = std::chrono::nanoseconds(wake - now);
        sys.postedSignal.wait_for(lock, remaining, ready);
      }
    }
  }
}

void WaitForMessageOrDescriptor(int descriptor, bool writable, std::int64_t deadlineNanoseconds) {
  auto& sys = System();
  PresentNow();
  sys.ticksSinceService.store(0, std::memory_order_relaxed);
  sys.woken.store(false);
  const short events = writable ? POLLOUT : POLLIN;
  auto ready = [&](int milliseconds) {
    pollfd entry{.fd = descriptor, .events = events, .revents = 0};
    // Errors and hang-ups count as ready too, since poll reports them unasked; the caller meets
    // them on its next read or write.
    return ::poll(&entry, 1, milliseconds) > 0;
  };
  // Made only when the toolkit has to sleep, kept for later rounds, and removed when the function
  // returns.
  std::optional<QSocketNotifier> notifier;
  for (;;) {
    PollToolkit();
    // A test without waiting, so a descriptor that is ready from the start returns at once.
    if (sys.woken.exchange(false) || AnythingQueued() || ready(0)) return;
    const std::int64_t wake = std::min(deadlineNanoseconds, NextTimerDue());
    const std::int64_t now = MonotonicNanoseconds();
    if (now >= wake) return;
    const std::int64_t milliseconds = wake == kNoDeadline ? (1 << 30) : (wake - now + 999'999) / 1'000'000;
    if (sys.app) {
      // The toolkit's own wait watches the descriptor too.
      if (!notifier) notifier.emplace(descriptor, writable ? QSocketNotifier::Write : QSocketNotifier::Read);
      if (wake != kNoDeadline) sys.waitTimer->start(static_cast<int>(std::min<std::int64_t>(milliseconds, 1 << 30)));
      QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
      sys.waitTimer->stop();
    } else {
      // Without the toolkit, messages come only from other threads, which are looked for once a tick.
      ready(static_cast<int>(std::min<std::int64_t>(milliseconds, 10)));
    }
  }
}

void WakeUp() {
  // Set before the signal, so that the waiter finds it when it looks.
  System().woken.store(true);
  WakeWaiter();
}

void WakeToPresent() {
  // Unlike WakeUp, this does not end WaitForMessage: the picture is shown and the wait goes on.
  System().presentWake.store(true);
  WakeWaiter();
}

// Runs a message loop of its own until done() holds, and returns false if a quit message ended it.
// Loops can nest, each holding back the input of the windows outside its own root.
bool RunModalLoop(WindowId modal, const std::function<bool()>& done, WindowId alsoLive) {
  auto& sys = System();
  sys.modalRoots.push_back({modal, alsoLive});
  bool ended = true;
  while (!done()) {
    bool quit = false;
    while (auto message = PeekHostMessage({}, PeekMode::kRemove)) {
      if (message->message == kWmQuit) {
        // The loop outside sees it too.
        PostHostMessage(0, kWmQuit, message->wParam, message->lParam);
        quit = true;
        // Leaves at once, since the next peek would only find the quit message that was just put
        // back.
        break;
      }
      const bool input = (message->message >= kWmKeyFirst && message->message <= kWmKeyLast) ||
                         (message->message >= kWmMouseFirst && message->message <= kWmMouseLast);
      // Input is already tested when it is recorded, but some may have been queued before this
      // loop began or a window was disabled; it is dropped here.
      if (input && !AcceptsInput(message->window)) continue;
      TranslateHostMessage(*message);
      DispatchHostMessage(*message);
      // Asked after each message, so that the messages behind the one that ended the loop are left
      // to the loop outside.
      if (done()) break;
    }
    if (quit) {
      ended = false;
      break;
    }
    if (!done()) WaitForMessage();
  }
  sys.modalRoots.pop_back();
  return ended;
}

// Painting.

void InvalidateWindow(WindowId window, std::optional<Rect> rect) {
  WindowRecord* record = FindUnheld(window);
  if (!record) return;
  const Rect bounds = record->surface.Bounds();
  // Only notes the area. The painting comes later, through PeekHostMessage or UpdateHostWindow,
  // and areas noted in between are painted together.
  record->update.Add(rect ? rect->Intersect(bounds) : bounds);
}

void ValidateWindow(WindowId window, std::optional<Rect> rect) {
  auto record = Find(window);
  if (!record) return;
  if (rect) {
    record->update.Subtract(*rect);
  } else {
    record->update.Clear();
  }
}

Region UpdateRegion(WindowId window) {
  auto record = Find(window);
  return record ? record->update : Region{};
}

bool UpdateHostWindow(WindowId window) {
  const WindowRecord* record = FindUnheld(window);
  if (!record) return false;
  // With nothing to paint the procedure is not called, and the answer is still true.
  if (record->update.Empty()) return true;
  // Sent for every pixel a script draws in REFRESH mode: the time is the coarse clock's, which is cheap to read.
  DispatchHostMessage({.window = window, .message = kWmPaint, .time = CoarseMilliseconds(), .point = System().cursor});
  return true;
}

const Region& BeginPaint(WindowId window) {
  static const Region kNone;
  WindowRecord* record = FindUnheld(window);
  if (!record) return kNone;
  ++record->paintsBegun;
  // The region becomes the limit for drawing until EndPaint. Areas invalidated during the paint
  // collect in the emptied update region and lead to another paint. The returned reference is good
  // until EndPaint or a nested BeginPaint.
  record->clips.push_back(std::move(record->update));  // which leaves the update region empty
  return record->clips.back();
}

void EndPaint(WindowId window) {
  WindowRecord* record = FindUnheld(window);
  if (record && !record->clips.empty()) record->clips.pop_back();
}

// Presenting.

void PresentNow() {
  auto& sys = System();
  // Comes first, so that what these pictures change is shown in the same pass.
  ApplyPostedPictures();
  // Cleared before the windows are repainted, so that a mark set from here on asks for a new pass.
  sys.anyDirty.store(false, std::memory_order_relaxed);
  detail::presentDueFlag.store(false, std::memory_order_relaxed);
  for (const auto& [id, record] : sys.windows) {
    if (record->dirty.Empty()) continue;
    // A hidden window's areas are simply forgotten: its surface holds the pixels, and it is
    // painted from there when it appears.
    if (record->widget && record->widget->isVisible()) {
      QRegion region;
      for (const Rect& r : record->dirty.Rects()) region += QRect(r.left, r.top, r.Width(), r.Height());
      // Paints before it returns, through HostWidget::paintEvent, so no event loop has to run for
      // the picture to appear.
      record->widget->repaint(region);
    }
    record->dirty.Clear();
  }
}

void ServiceDisplay() {
  PresentNow();
  PollToolkit();
  System().ticksSinceService.store(0, std::memory_order_relaxed);
}

void NotePresentTick() {
  auto& sys = System();
  // Something drawn is shown within a tick; otherwise the desktop is answered (exposure, moves) every few ticks,
  // also while a script runs without a pause.
  constexpr std::uint32_t kTicksBetweenServices = 5;
  // fetch_add gives the count before this tick, hence the 1. With nothing drawn, the fifth tick
  // without a poll asks for service.
  const std::uint32_t ticks = sys.ticksSinceService.fetch_add(1, std::memory_order_relaxed) + 1;
  if (sys.anyDirty.load(std::memory_order_relaxed) ||
      (sys.toolkitRunning.load(std::memory_order_relaxed) && ticks >= kTicksBetweenServices)) {
    // The tick only raises the flag and uses nothing but atomics, because the windows and the
    // toolkit belong to another thread.
    detail::presentDueFlag.store(true, std::memory_order_relaxed);
  }
}

std::uint32_t TicksSinceToolkitHeard() { return System().ticksSinceService.load(std::memory_order_relaxed); }

void RequestService() { detail::presentDueFlag.store(true, std::memory_order_relaxed); }

// The screen.

std::int32_t ScreenWidth() {
  auto& sys = System();
  // Asking for the size may start the toolkit, but only where there is a display to measure.
  if (!sys.app && DisplayAvailable()) StartToolkit();
  if (sys.app && QGuiApplication::primaryScreen()) return QGuiApplication::primaryScreen()->geometry().width();
  return 800;  // the off-screen platform's screen, 800 x 800
}

std::int32_t ScreenHeight() {
  auto& sys = System();
  if (!sys.app && DisplayAvailable()) StartToolkit();
  if (sys.app && QGuiApplication::primaryScreen()) return QGuiApplication::primaryScreen()->geometry().height();
  return 800;
}

std::int32_t ScreenBitsPerPixel() {
  const std::int32_t substituted = System().substitutedDepth;
  return substituted > 0 ? substituted : 24;
}

// Zero or a negative number ends the substitution.
void SubstituteScreenBitsPerPixel(std::int32_t bits) { System().substitutedDepth = std::max(bits, 0); }

bool DisplayAvailable() {
  // Once started, the toolkit knows which platform it really got. Before that the answer is a
  // forecast: "xcb;offscreen" counts as a display, though the toolkit may yet fall back.
  if (System().app) return !OffScreenPlatform(QGuiApplication::platformName().toStdString());
  return !OffScreenPlatform(ToolkitPlatform());
}

bool ToolkitStarted() { return System().app != nullptr; }

void ShutdownWindowSystem() {
  auto& sys = System();
  std::vector<WindowId> tops;
  // The ids are collected first, because destroying a window changes the map being walked.
  // Children go with their parents and need no entry.
  for (const auto& [id, record] : sys.windows) {
    if (record->parent == 0) tops.push_back(id);
  }
  for (WindowId id : tops) DestroyHostWindow(id);
  // Timers without a window belong to none of the destroyed ones and are still here.
  sys.timers.clear();
  sys.input.clear();
  {
    std::lock_guard lock(sys.postedLock);
    sys.posted.clear();
  }
  // No window is left to see a button or key come up: what was held then is not held for the next windows.
  sys.keysDown = {};
  sys.lastPress = {};
  delete sys.waitTimer;
  sys.waitTimer = nullptr;
  delete sys.mouseFilter;
  sys.mouseFilter = nullptr;
  sys.toolkitRunning.store(false);
  // Goes last, after the widgets, the timer and the filter, which all depend on it. With app null
  // again, a later StartToolkit makes a new one.
  delete sys.app;
  sys.app = nullptr;
}

// Cursors.

CursorId StandardCursor(std::string_view name) {
  auto& sys = System();
  // The named shapes are entered together on the first call, whatever name was asked for, so they
  // hold handles 1 to 10.
  if (sys.cursors.empty()) {
    for (std::string_view standard : kCursorNames) sys.cursors.push_back({.standard = std::string(standard)});
  }
  const auto* found = std::find(std::begin(kCursorNames), std::end(kCursorNames), name);
  if (found == std::end(kCursorNames)) return 0;
  // Handles are one above the index: "cross" is at 2 and gets 3.
  return static_cast<CursorId>(found - std::begin(kCursorNames)) + 1;
}

CursorId CreateHostCursor(const ArgbImage& image, Point hotSpot) {
  auto& sys = System();
  if (image.width <= 0 || image.height <= 0 || image.width > 256 || image.height > 256 ||
      image.pixels.size() < static_cast<std::size_t>(image.width) * image.height) {
    return 0;
  }
  StandardCursor({});  // the named shapes keep the first handles
  // The image is kept for good, since handles are positions in this list. The hot spot is pulled
  // inside: 40 in an image 32 wide becomes 31.
  sys.cursors.push_back(
      {.image = image,
       .hotSpot = {std::clamp(hotSpot.x, 0, image.width - 1), std::clamp(hotSpot.y, 0, image.height - 1)}});
  return static_cast<CursorId>(sys.cursors.size());
}

CursorId SetHostCursor(CursorId cursor) {
  auto& sys = System();
  // Read first, because the first call of CurrentHostCursor sets the arrow and would otherwise
  // overwrite the new choice later.
  const CursorId previous = CurrentHostCursor();
  sys.cursorShape = cursor;
  ApplyCursor();
  return previous;
}

CursorId CurrentHostCursor() {
  auto& sys = System();
  if (!sys.cursorSet) {
    sys.cursorSet = true;
    sys.cursorShape = StandardCursor("arrow");
  }
  return sys.cursorShape;
}

bool SetCursorByName(std::string_view name) {
  const CursorId cursor = StandardCursor(name);
  if (cursor == 0) return false;
  SetHostCursor(cursor);
  return true;
}

bool SetCursorImage(const ArgbImage& image, Point hotSpot) {
  const CursorId cursor = CreateHostCursor(image, hotSpot);
  if (cursor == 0) return false;
  SetHostCursor(cursor);
  return true;
}

std::int32_t ShowHostCursor(bool show) {
  auto& sys = System();
  // A count and not a switch: after two hides, one show leaves it at -1 and the pointer still
  // hidden; the second brings it back.
  sys.cursorCount += show ? 1 : -1;
  ApplyCursor();
  return sys.cursorCount;
}

bool SetCursorPosition(Point screen) {
  auto& sys = System();
  const bool display = sys.app && DisplayAvailable();
  // A move to where the pointer is already would still make the desktop report a mouse move.
  if (display) sys.cursor = {QCursor::pos().x(), QCursor::pos().y()};
  if (screen == sys.cursor) return display;
  // Kept also without a display, so CursorPosition gives the position set here.
  sys.cursor = screen;
  if (!display) return false;
  QCursor::setPos(screen.x, screen.y);
  return true;
}

bool ClipCursorTo(std::optional<Rect> screen) {
  // The desktop lets no program fence the pointer in, so the fence is kept here: input beyond it is taken at
  // its edge and the pointer put back (Fenced).
  System().cursorFence = screen;
  // Called for its effect: a pointer already outside is brought in at once and not at its next
  // move.
  if (screen) Fenced(CursorPosition());
  return true;
}

}  // namespace vantora::host
