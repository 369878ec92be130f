// The shared colour slots of an 8-bit window: who holds which palette entry. Every user of colours (the window
// itself, a script, an element's view) opens a palette client and gets a handle; each colour it asks for adds
// one reference to an entry, and an entry of the shareable range is free again once its last reference is
// given back. One table belongs to a top-level window and is shared by its children.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/value_arrays.h"

namespace vantora {

// One palette user: the entries it holds, one per reference, in the order it got them.
struct PaletteClient {
  std::vector<std::uint8_t> indices;
  // 0 for every client the program opens: entries it gave a colour may be shared.
  std::uint16_t ownerTag = 0;
};

class PaletteSlotTable {
 public:
  // A new client with an empty list; its handle (1 to 65534), or 0 when no handle is left.
  std::uint16_t Open(std::uint16_t ownerTag);
  // The client of a handle, or null for 0 and unknown handles.
  PaletteClient* Find(std::uint16_t handle);
  // Gives back every reference the client holds; the client stays open.
  void Release(PaletteClient& client);
  // Releases and forgets the client; nothing for 0 or an unknown handle.
  void Close(std::uint16_t handle);
  // Every client forgotten and every count zero, as a new table (the window does this when it closes).
  void Clear();

  // The client takes one reference to entry index; fresh when it gave the entry its colour.
  void Reference(PaletteClient& client, std::uint8_t index, bool fresh);

  std::int32_t ReferenceCount(std::uint8_t index) const { return references_[index]; }
  std::uint16_t OwnerTag(std::uint8_t index) const { return ownerTags_[index]; }
  // Entries that received a colour through allocation, less those given back since. Kept, never consulted.
  std::int32_t UsedSlots() const { return usedSlots_; }
  std::int32_t ClientCount() const { return static_cast<std::int32_t>(clients_.size()); }
  // The client at list position i, or null.
  PaletteClient* ClientAt(std::size_t i) { return i < clients_.size() ? clients_[i].get() : nullptr; }

 private:
  std::array<std::int32_t, 256> references_{};
  std::array<std::uint16_t, 256> ownerTags_{};
  std::int32_t usedSlots_ = 0;
  // Handles and clients in parallel.
  ShortArray handles_;
  std::vector<std::unique_ptr<PaletteClient>> clients_;
};

}  // namespace vantora
