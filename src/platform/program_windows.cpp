#include "platform/program_windows.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

namespace vantora::host {

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> Take(T* reply) {
  return Reply<T>(reply, &std::free);
}

// One connection for the length of one command: scripts use these rarely, and a display that went away
// between two commands must not leave a broken connection behind.
class Display {
 public:
  Display() {
    if (std::getenv("DISPLAY") == nullptr) return;
    int screenNumber = 0;
    connection_ = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection_) != 0) return;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem > 0) root_ = screens.data->root;
  }
  // A round trip before the connection closes: the server drops requests it has not read yet from a client
  // that hung up, and on a busy machine the keys just sent would be among them.
  ~Display() {
    if (connection_ == nullptr) return;
    if (xcb_connection_has_error(connection_) == 0)
      std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    xcb_disconnect(connection_);
  }
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  bool Ok() const { return root_ != XCB_WINDOW_NONE; }
  xcb_connection_t* Connection() const { return connection_; }
  xcb_window_t Root() const { return root_; }

  xcb_atom_t Atom(const char* name) const {
    const auto reply = Take(xcb_intern_atom_reply(
        connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }

  // The 32-bit values of a property, empty when it is missing.
  std::vector<std::uint32_t> Cardinals(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) const {
    const auto reply = Take(xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, property, type, 0, 4096), nullptr));
    if (!reply || reply->format != 32) return {};
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return {values, values + xcb_get_property_value_length(reply.get()) / 4};
  }

  std::vector<xcb_window_t> Children(xcb_window_t window) const {
    const auto reply = Take(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
    if (!reply) return {};
    const xcb_window_t* children = xcb_query_tree_children(reply.get());
    return {children, children + xcb_query_tree_children_length(reply.get())};
  }

  xcb_window_t Parent(xcb_window_t window) const {
    const auto reply = Take(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
    return reply ? reply->parent : xcb_window_t{XCB_WINDOW_NONE};
  }

 private:
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = XCB_WINDOW_NONE;
};

std::optional<ProcessId> WindowProcess(const Display& display, xcb_window_t window, xcb_atom_t pidAtom) {
  const std::vector<std::uint32_t> pid = display.Cardinals(window, pidAtom, XCB_ATOM_CARDINAL);
  if (pid.empty()) return std::nullopt;
  return static_cast<ProcessId>(pid[0]);
}

// The process's top-level window: from the window manager's client list, or, with no window manager, among
// the root's children and theirs.
std::optional<xcb_window_t> FindProcessWindow(const Display& display, ProcessId process) {
  const xcb_atom_t pidAtom = display.Atom("_NET_WM_PID");
  std::vector<xcb_window_t> candidates =
      display.Cardinals(display.Root(), display.Atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
  if (candidates.empty()) {
    for (const xcb_window_t child : display.Children(display.Root())) {
      candidates.push_back(child);
      for (const xcb_window_t grandChild : display.Children(child)) candidates.push_back(grandChild);
    }
  }
  for (const xcb_window_t window : candidates)
    if (WindowProcess(display, window, pidAtom) == process) return window;
  return std::nullopt;
}

// The keysyms of the virtual keys that have one of their own; letters are the unshifted key.
std::uint32_t KeysymOfVirtualKey(std::uint8_t key) {
  struct Range {
    std::uint8_t first;
    std::uint8_t last;
    std::uint32_t keysym;
  };
  static constexpr Range kRanges[] = {
      {0x08, 0x08, 0xFF08},  // Backspace
      {0x09, 0x09, 0xFF09},  // Tab
      {0x0D, 0x0D, 0xFF0D},  // Return
      {0x10, 0x10, 0xFFE1},  // Shift
      {0x11, 0x11, 0xFFE3},  // Control
      {0x12, 0x12, 0xFFE9},  // Alt
      {0x13, 0x13, 0xFF13},  // Pause
      {0x14, 0x14, 0xFFE5},  // Caps Lock
      {0x1B, 0x1B, 0xFF1B},  // Escape
      {0x20, 0x20, 0x0020},  // space
      {0x21, 0x22, 0xFF55},  // Page Up, Page Down
      {0x23, 0x23, 0xFF57},  // End
      {0x24, 0x24, 0xFF50},  // Home
      {0x25, 0x28, 0xFF51},  // Left, Up, Right, Down
      {0x2D, 0x2D, 0xFF63},  // Insert
      {0x2E, 0x2E, 0xFFFF},  // Delete
      {0x30, 0x39, 0x0030},  // 0 to 9
      {0x41, 0x5A, 0x0061},  // A to Z, unshifted
      {0x60, 0x69, 0xFFB0},  // keypad 0 to 9
      {0x6A, 0x6A, 0xFFAA},  // keypad *
      {0x6B, 0x6B, 0xFFAB},  // keypad +
      {0x6C, 0x6C, 0xFFAC},  // keypad separator
      {0x6D, 0x6D, 0xFFAD},  // keypad -
      {0x6E, 0x6E, 0xFFAE},  // keypad .
      {0x6F, 0x6F, 0xFFAF},  // keypad /
      {0x70, 0x87, 0xFFBE},  // F1 to F24
  };
  for (const Range& range : kRanges)
    if (key >= range.first && key <= range.last) return range.keysym + (key - range.first);
  return 0;
}

// The keyboard's keysyms, to find the key code that produces one unshifted.
class Keyboard {
 public:
  explicit Keyboard(const Display& display) {
    const xcb_setup_t* setup = xcb_get_setup(display.Connection());
    first_ = setup->min_keycode;
    const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    mapping_ = Take(xcb_get_keyboard_mapping_reply(
        display.Connection(), xcb_get_keyboard_mapping(display.Connection(), first_, count), nullptr));
  }
  // The key code and the modifiers that give the keysym: the key's own first keysym needs none, its second
  // one Shift (which also reaches the keypad's digits).
  std::optional<std::pair<xcb_keycode_t, std::uint16_t>> Find(std::uint32_t keysym) const {
    if (!mapping_ || mapping_->keysyms_per_keycode == 0) return std::nullopt;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping_.get());
    const int total = xcb_get_keyboard_mapping_keysyms_length(mapping_.get());
    const int perCode = mapping_->keysyms_per_keycode;
    for (int level = 0; level < 2 && level < perCode; ++level) {
      for (int i = 0; i + level < total; i += perCode) {
        if (keysyms[i + level] != keysym) continue;
        const auto code = static_cast<xcb_keycode_t>(first_ + i / perCode);
        return std::pair(code, static_cast<std::uint16_t>(level == 0 ? 0 : XCB_MOD_MASK_SHIFT));
      }
    }
    return std::nullopt;
  }

 private:
  xcb_keycode_t first_ = 0;
  Reply<xcb_get_keyboard_mapping_reply_t> mapping_{nullptr, &std::free};
};

void SendKey(const Display& display, xcb_window_t window, xcb_keycode_t code, std::uint16_t state, std::uint8_t type) {
  xcb_key_press_event_t event{};
  event.response_type = type;
  event.detail = code;
  event.state = state;
  event.time = XCB_CURRENT_TIME;
  event.root = display.Root();
  event.event = window;
  event.child = XCB_WINDOW_NONE;
  event.same_screen = 1;
  const std::uint32_t mask = type == XCB_KEY_PRESS ? XCB_EVENT_MASK_KEY_PRESS : XCB_EVENT_MASK_KEY_RELEASE;
  xcb_send_event(display.Connection(), 0, window, mask, reinterpret_cast<const char*>(&event));
}

}  // namespace

bool ActivateProcessWindow(ProcessId process) {
  const Display display;
  if (!display.Ok() || process <= 0) return false;
  const std::optional<xcb_window_t> window = FindProcessWindow(display, process);
  if (!window) return false;
  xcb_connection_t* connection = display.Connection();
  if (display.Cardinals(display.Root(), display.Atom("_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW).empty()) {
    // No window manager: the window is raised and focused directly.
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(connection, *window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, *window, XCB_CURRENT_TIME);
  } else {
    // The window manager raises it; the request comes on the user's behalf, as from a task bar.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = *window;
    event.type = display.Atom("_NET_ACTIVE_WINDOW");
    event.data.data32[0] = 2;
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, display.Root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
  }
  return true;
}

bool SendVirtualKeysToFocusedProcess(const std::vector<ProcessId>& processes, std::string_view virtualKeys) {
  if (processes.empty()) return false;
  const Display display;
  if (!display.Ok()) return false;
  xcb_connection_t* connection = display.Connection();
  const auto focus = Take(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  if (!focus || focus->focus == XCB_WINDOW_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT) return false;
  // The focus may sit on an inner window of the program, or the owner may be named only further up.
  const xcb_atom_t pidAtom = display.Atom("_NET_WM_PID");
  std::optional<ProcessId> owner;
  for (xcb_window_t window = focus->focus; window != XCB_WINDOW_NONE && window != display.Root();
       window = display.Parent(window)) {
    if ((owner = WindowProcess(display, window, pidAtom))) break;
  }
  if (!owner || std::find(processes.begin(), processes.end(), *owner) == processes.end()) return false;
  const Keyboard keyboard(display);
  for (const char c : virtualKeys) {
    const std::uint32_t keysym = KeysymOfVirtualKey(static_cast<std::uint8_t>(c));
    const auto key = keysym != 0 ? keyboard.Find(keysym) : std::nullopt;
    if (!key) continue;
    SendKey(display, focus->focus, key->first, key->second, XCB_KEY_PRESS);
    SendKey(display, focus->focus, key->first, key->second, XCB_KEY_RELEASE);
  }
  return true;
}

}  // namespace vantora::host
