/*
 * Looks up program resources by name or number, keeps what was found for later requests, and
 * applies the cursors, icons and accelerators. The Load methods share one path: search their own
 * list, otherwise ask the program's resources, store the outcome and answer from the stored entry.
 * The free functions reach the single cache through GetResourceCache, which makes it when needed.
 * Hiding the cursor relies on a separate flag, so that hide and show calls reach the host in
 * pairs.
 */
#include "presentation/resource_cache.h"

#include <algorithm>

#include "core/string.h"
#include "graphics/graphics_window.h"
#include "platform/window_messages.h"

namespace vantora {

namespace {

template <typename List>
auto* FindEntry(List& list, std::string_view name) {
  // Names are compared exactly, case included, so two spellings make two entries. The pointer
  // returned leads into the vector and holds only until the next push_back. Null means the name
  // was never asked for; an entry whose value is null means it was asked for and not found.
  auto found = std::find_if(list.begin(), list.end(), [&](const auto& entry) { return entry.name == name; });
  return found == list.end() ? nullptr : &*found;
}

std::unique_ptr<ResourceCache>& CacheSlot() {
  // Built at the first call, so its use does not depend on the order in which static objects are
  // initialised.
  static std::unique_ptr<ResourceCache> cache;
  return cache;
}

bool& CursorHiddenFlag() {
  static bool hidden = false;
  return hidden;
}

}  // namespace

host::CursorId ResourceCache::LoadCursor(std::string_view name) {
  if (auto* entry = FindEntry(cursors_, name)) return entry->value ? *entry->value : 0;
  ++loads_;
  std::unique_ptr<host::CursorId> handle;
  if (auto cursor = FindCursorResource(name)) {
    const host::CursorId made = host::CreateHostCursor(cursor->image, cursor->hotSpot);
    // A cursor that was found but could not be made leaves the handle null and is remembered like
    // a missing one.
    if (made != 0) handle = std::make_unique<host::CursorId>(made);
  }
  cursors_.push_back({std::string(name), std::move(handle)});
  return cursors_.back().value ? *cursors_.back().value : 0;
}

const host::ArgbImage* ResourceCache::LoadIcon(std::string_view name) {
  if (auto* entry = FindEntry(icons_, name)) return entry->value.get();
  ++loads_;
  std::unique_ptr<host::ArgbImage> icon;
  if (auto image = FindIconResource(name)) icon = std::make_unique<host::ArgbImage>(std::move(*image));
  // The vector may move its entries as it grows, but the image has its own allocation, so pointers
  // handed out earlier still hold.
  icons_.push_back({std::string(name), std::move(icon)});
  return icons_.back().value.get();
}

const std::vector<Accelerator>* ResourceCache::LoadAccelerators(std::string_view name) {
  if (auto* entry = FindEntry(accelerators_, name)) return entry->value.get();
  ++loads_;
  std::unique_ptr<std::vector<Accelerator>> table;
  const std::span<const Accelerator> found = FindAcceleratorResource(name);
  // A table without entries counts as missing and is answered with null.
  if (!found.empty()) table = std::make_unique<std::vector<Accelerator>>(found.begin(), found.end());
  accelerators_.push_back({std::string(name), std::move(table)});
  return accelerators_.back().value.get();
}

const std::vector<std::uint8_t>* ResourceCache::LoadBinary(std::int32_t number) {
  for (const auto& [cached, bytes] : binaries_) {
    if (cached == number) return bytes.get();
  }
  // Counted before the outcome is known, so repeated requests for a missing number count each
  // time.
  ++loads_;
  const std::span<const std::uint8_t> found = FindBinaryResource(number);
  if (found.empty()) return nullptr;
  binaries_.emplace_back(number, std::make_unique<std::vector<std::uint8_t>>(found.begin(), found.end()));
  return binaries_.back().second.get();
}

void CreateResourceCache() {
  if (!CacheSlot()) CacheSlot() = std::make_unique<ResourceCache>();
}

ResourceCache& GetResourceCache() {
  CreateResourceCache();
  return *CacheSlot();
}

const host::ArgbImage* LoadCachedIcon(std::string_view name) { return GetResourceCache().LoadIcon(name); }

const std::vector<Accelerator>* LoadCachedAccelerators(std::string_view name) {
  return GetResourceCache().LoadAccelerators(name);
}

std::span<const std::uint8_t> LoadBinaryResource(std::int32_t number) {
  const std::vector<std::uint8_t>* bytes = GetResourceCache().LoadBinary(number);
  if (!bytes) return {};
  return *bytes;
}

std::uint32_t MatchAccelerator(const std::vector<Accelerator>& table, const host::Message& message) {
  if (message.message != host::kWmKeyDown && message.message != host::kWmSysKeyDown) return 0;
  // The modifiers are read at this moment, and all three must agree: an entry for Ctrl+S does not
  // match while Shift is held as well.
  const bool control = host::IsKeyDown(host::kVkControl);
  const bool shift = host::IsKeyDown(host::kVkShift);
  const bool alt = host::IsKeyDown(host::kVkMenu);
  for (const Accelerator& accelerator : table) {
    if (accelerator.virtualKey == message.wParam && accelerator.control == control && accelerator.shift == shift &&
        accelerator.alt == alt) {
      return accelerator.command;
    }
  }
  return 0;
}

bool ApplyWindowIcon(host::WindowId window, const host::ArgbImage* icon) {
  if (!icon) icon = LoadCachedIcon(kDefaultIconName);
  // The result is also false when the default icon itself cannot be found.
  return icon && host::SetWindowIcon(window, *icon);
}

std::int32_t SetCursorByName(std::string_view name) {
  if (name.empty() || TextsEqualNoCase(name, "none")) return 0;
  std::string resource(name);
  if (name.find('.') == std::string_view::npos) {
    // The loop turns the blank of "cur " into an underscore along with those of the name. A name
    // with '.' skips this step and is looked up as written.
    resource = "cur " + resource;
    for (char& c : resource) {
      if (c == ' ') c = '_';
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
  }
  // An unknown name passes handle 0 on to the host, and the result is still 1.
  host::SetHostCursor(GetResourceCache().LoadCursor(resource));
  return 1;
}

host::CursorId SetCursorResource(StandardCursorId cursor) {
  struct Shape {
    StandardCursorId id;
    std::string_view name;
  };
  static constexpr Shape kShapes[] = {
      {StandardCursorId::kArrow, "arrow"},     {StandardCursorId::kIBeam, "ibeam"},
      {StandardCursorId::kWait, "wait"},       {StandardCursorId::kCross, "cross"},
      {StandardCursorId::kUpArrow, "uparrow"}, {StandardCursorId::kSizeAll, "sizeall"},
      {StandardCursorId::kNo, "no"},           {StandardCursorId::kHand, "hand"},
      {StandardCursorId::kHelp, "help"},
  };
  const auto* shape =
      std::find_if(std::begin(kShapes), std::end(kShapes), [&](const Shape& s) { return s.id == cursor; });
  // An id outside the table sets cursor 0.
  return host::SetHostCursor(shape == std::end(kShapes) ? 0 : host::StandardCursor(shape->name));
}

host::CursorId SetCursorResource(std::string_view resourceName) {
  return host::SetHostCursor(GetResourceCache().LoadCursor(resourceName));
}

void ShowMouseCursor(bool show) {
  bool& hidden = CursorHiddenFlag();
  if (!show && !hidden) {
    host::ShowHostCursor(false);
    // Without a graphics window the cursor is hidden but the mouse is not captured. The flag is
    // set either way, so the next call to show it still undoes the hiding.
    if (const host::WindowId window = CurrentGraphicsWindowHandle()) host::SetCaptureWindow(window);
    hidden = true;
  } else if (show && hidden) {
    host::ShowHostCursor(true);
    host::ReleaseCaptureWindow();
    hidden = false;
  }
}

bool MouseCursorHidden() { return CursorHiddenFlag(); }

}  // namespace vantora
