// The program's own resources, loaded once and cached by name: cursors, icons, the accelerator table of the
// presentation pump and the numbered "Binary" tables. Every later request answers the same handle or pointer,
// and nothing is unloaded before the process ends, so what is handed out stays valid. A name that names no
// resource is cached as such (handle 0, or null) and not looked for again.
//
// Beside the cache: the mouse cursor as properties name it ("cursor" of the project, of elements, of games and
// menus), and hiding the cursor while the presentation holds the mouse.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display_types.h"
#include "platform/window_system.h"
#include "resources/program_resources.h"

namespace vantora {

class ResourceCache {
 public:
  // 0 when the program has no cursor of that name.
  host::CursorId LoadCursor(std::string_view name);
  // Null when there is no such icon or table.
  const host::ArgbImage* LoadIcon(std::string_view name);
  const std::vector<Accelerator>* LoadAccelerators(std::string_view name);
  // Null when the program has no such table; a missing table is not cached, so a later call tries again.
  const std::vector<std::uint8_t>* LoadBinary(std::int32_t number);

  // How often a resource was looked for in the program: each name once.
  std::int32_t LoadsMade() const { return loads_; }

 private:
  template <typename T>
  struct Entry {
    std::string name;
    std::unique_ptr<T> value;  // null for a name the program does not have; addresses stay put
  };
  std::vector<Entry<host::CursorId>> cursors_;
  std::vector<Entry<host::ArgbImage>> icons_;
  std::vector<Entry<std::vector<Accelerator>>> accelerators_;
  std::vector<std::pair<std::int32_t, std::unique_ptr<std::vector<std::uint8_t>>>> binaries_;
  std::int32_t loads_ = 0;
};

// Makes the program's one cache (start-up, before the first window); later calls keep the one made.
void CreateResourceCache();
// The program's cache; made on first use when start-up has not made it.
ResourceCache& GetResourceCache();
const host::ArgbImage* LoadCachedIcon(std::string_view name);
const std::vector<Accelerator>* LoadCachedAccelerators(std::string_view name);
// The table's bytes; empty when the program has none of that number.
std::span<const std::uint8_t> LoadBinaryResource(std::int32_t number);

// The command of the first accelerator of the table that the key message (WM_KEYDOWN or WM_SYSKEYDOWN) with
// the modifiers held now matches; 0 when none does.
std::uint32_t MatchAccelerator(const std::vector<Accelerator>& table, const host::Message& message);

// The icon of the program's windows: "BLUEICON".
inline constexpr std::string_view kDefaultIconName = "BLUEICON";
// Gives the window the icon (null: "BLUEICON"). False when the window does not exist.
bool ApplyWindowIcon(host::WindowId window, const host::ArgbImage* icon = nullptr);

// Sets the cursor a property value names; 1 when a cursor was set, 0 for an empty name or "none" (any case),
// which change nothing. A name without '.' becomes a resource name: "cur " in front, upper case, blanks as
// underscores ("finger right" gives "CUR_FINGER_RIGHT"). A name that names no cursor hides the pointer over
// the window.
std::int32_t SetCursorByName(std::string_view name);

// The standard shapes, by the numbers Windows programs use for them.
enum class StandardCursorId : std::uint32_t {
  kArrow = 32512,
  kIBeam = 32513,
  kWait = 32514,
  kCross = 32515,
  kUpArrow = 32516,
  kSizeAll = 32646,
  kNo = 32648,
  kHand = 32649,
  kHelp = 32651,
};
// Sets a standard cursor, or a program cursor by resource name; both answer the cursor set before.
host::CursorId SetCursorResource(StandardCursorId cursor);
host::CursorId SetCursorResource(std::string_view resourceName);

// Hides the cursor (capturing the mouse in the current graphics window) or shows it again and releases the
// mouse; a call that does not change the state does nothing, so the display count moves by one at most.
void ShowMouseCursor(bool show);
bool MouseCursorHidden();

}  // namespace vantora
