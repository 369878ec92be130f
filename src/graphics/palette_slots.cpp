/*
 * Tracks which palette entries each client holds and how many references every entry has.
 * Reference adds to a client's list and the entry's count together, and Release undoes both. A
 * handle's position in one array selects the client in the other, so Open and Close must change
 * the two arrays in step.
 */
#include "graphics/palette_slots.h"

namespace vantora {

std::uint16_t PaletteSlotTable::Open(std::uint16_t ownerTag) {
  const std::int16_t handle = handles_.NewHandle();
  if (handle == -1) return 0;
  auto client = std::make_unique<PaletteClient>();
  client->ownerTag = ownerTag;
  clients_.push_back(std::move(client));
  return static_cast<std::uint16_t>(handle);
}

PaletteClient* PaletteSlotTable::Find(std::uint16_t handle) {
  if (handle == 0) return nullptr;
  const std::ptrdiff_t at = handles_.Find(static_cast<std::int16_t>(handle));
  return at < 0 ? nullptr : clients_[static_cast<std::size_t>(at)].get();
}

void PaletteSlotTable::Reference(PaletteClient& client, std::uint8_t index, bool fresh) {
  if (fresh) {
    ownerTags_[index] = client.ownerTag;
    ++usedSlots_;
  }
  client.indices.push_back(index);
  ++references_[index];
}

void PaletteSlotTable::Release(PaletteClient& client) {
  for (const std::uint8_t index : client.indices) {
    // An index may occur several times in the list, once per reference; the tag and the used slot
    // go only with the last one.
    if (references_[index] > 0 && --references_[index] == 0) {
      ownerTags_[index] = 0;
      --usedSlots_;
    }
  }
  client.indices.clear();
}

void PaletteSlotTable::Close(std::uint16_t handle) {
  if (handle == 0) return;
  const std::ptrdiff_t at = handles_.Find(static_cast<std::int16_t>(handle));
  if (at < 0) return;
  Release(*clients_[static_cast<std::size_t>(at)]);
  handles_.RemoveAt(static_cast<std::size_t>(at));
  clients_.erase(clients_.begin() + at);
}

void PaletteSlotTable::Clear() {
  references_ = {};
  ownerTags_ = {};
  usedSlots_ = 0;
  handles_ = ShortArray();
  clients_.clear();
}

}  // namespace vantora
