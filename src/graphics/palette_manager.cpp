/*
 * Lets pictures, scripts and screen elements live with one 256-entry window palette. A picture's
 * palette is either installed whole by SetPalette, or its colours are mapped one at a time to
 * slots that clients hold by reference. Such a batch first selects a client and a colour source,
 * then allocates by index into that source; new colours go straight into the window picture's
 * palette. They reach the realised colours through RealizeWindowPalette, which callers run after
 * the batch, before notifying the views. The Bitmap methods at the end build on this to translate
 * picture indices, and a child window works on its parent's slot table.
 */
#include "graphics/palette_manager.h"

#include <algorithm>
#include <new>

#include "core/memory.h"
#include "core/status_log.h"

namespace vantora {

namespace {

// Not owned: whoever installs an observer must keep it alive until another one, or null, is set.
PaletteObserver* observer = nullptr;

constexpr std::int32_t kStaticColors = 10;  // at each end of an 8-bit display's palette
// 256 entries less 10 at each end, which leaves 10 to 245.
constexpr std::int32_t kEightBitShareable = 236;

// 26 greys and 216 - 6 = 210 cube colours fill entries 0 to 235, and the last 20 are white. Those
// 236 are just what fits the shareable range of an 8-bit display, so SetPalette loses nothing but
// white there.
Palette MakeDefaultPalette() {
  Palette palette{};
  std::size_t i = 0;
  for (int k = 0; k <= 25; ++k) {
    const auto grey = static_cast<std::uint8_t>(10 * k);
    palette[i++] = {grey, grey, grey};
  }
  constexpr std::uint8_t kLevels[] = {20, 66, 112, 158, 204, 250};
  for (const std::uint8_t green : kLevels)
    for (const std::uint8_t red : kLevels)
      for (const std::uint8_t blue : kLevels)
        if (!(red == green && green == blue)) palette[i++] = {red, green, blue};
  while (i < palette.size()) palette[i++] = {255, 255, 255};
  return palette;
}

Palette MakeStaticSystemPalette() {
  Palette palette{};
  constexpr Rgb kLow[kStaticColors] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
                                       {128, 0, 128}, {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {166, 202, 240}};
  constexpr Rgb kHigh[kStaticColors] = {{255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},
                                        {0, 255, 0},     {255, 255, 0},   {0, 0, 255},     {255, 0, 255},
                                        {0, 255, 255},   {255, 255, 255}};
  std::copy(std::begin(kLow), std::end(kLow), palette.begin());
  // The high colours land on entries 246 to 255.
  std::copy(std::begin(kHigh), std::end(kHigh), palette.end() - kStaticColors);
  return palette;
}

// Shared colours keep five bits of each component, so white shows as 248, 248, 248 (projects rely on it).
Rgb FiveBits(Rgb c) {
  // Clearing the low three bits turns 200 to 207 into 200, so close shades can meet in one slot.
  return {static_cast<std::uint8_t>(c.red & 0xF8), static_cast<std::uint8_t>(c.green & 0xF8),
          static_cast<std::uint8_t>(c.blue & 0xF8)};
}

// Null stands both for no current window and for a window without palette state, so callers need
// one test.
WindowPalette* CurrentWindowPalette() {
  PictureWindow* window = CurrentPictureWindow();
  return window ? window->Palettes() : nullptr;
}

}  // namespace

PaletteObserver* GetPaletteObserver() { return observer; }
void SetPaletteObserver(PaletteObserver* newObserver) { observer = newObserver; }
void NotifyPaletteChanged() {
  if (observer) observer->NotifyPaletteChanged();
}

const Palette& DefaultPalette() {
  static const Palette palette = MakeDefaultPalette();
  return palette;
}

const Palette& StaticSystemPalette() {
  static const Palette palette = MakeStaticSystemPalette();
  return palette;
}

// ---- The window palette ----

WindowPalette::WindowPalette(PictureWindow& window) : window_(window), slots_(std::make_shared<PaletteSlotTable>()) {}

// The range is copied once, so the parent must have its palette set up before this. The slot table
// and the realised colours are shared by pointer and live until the last window lets go. With
// ownsSlots_ false, ReleaseResources will not clear the parent's clients.
void WindowPalette::ShareFrom(const WindowPalette& parent) {
  slots_ = parent.slots_;
  ownsSlots_ = false;
  firstShareable_ = parent.firstShareable_;
  shareableCount_ = parent.shareableCount_;
  realized_ = parent.realized_;
}

bool WindowPalette::CreateWindowPalette() {
  Bitmap& picture = Picture();
  if (!picture.AllocPalette()) return false;
  // The display's colours as the system palette holds them; on a true-colour display there is no such palette,
  // and the static colours stand in.
  // The platform's palette, made from the system colours; without it the window keeps its picture palette and
  // shows through the colour table alone.
  try {
    realized_ = std::make_shared<Palette>(StaticSystemPalette());
  } catch (const std::bad_alloc&) {
    ReportError("Palette Memory Allocation");
    return false;
  }
  *picture.GetPalette() = *realized_;
  // The range has to be set before the allocation below, which searches it for a free entry.
  if (EightBitDisplay()) {
    firstShareable_ = kStaticColors;
    shareableCount_ = kEightBitShareable;
  } else {
    firstShareable_ = 0;
    shareableCount_ = 256;
  }
  // In an empty table the black reference takes the first shareable entry, 10 or 0. The default
  // palette also starts with black and puts it on that same entry, so the reserved slot still
  // shows black after SetPalette.
  if (const std::uint16_t own = picture.PaletteClient()) {
    const Rgb black[] = {{0, 0, 0}};
    SelectPaletteClient(own, black);
    AllocSharedSlot(0);
  }
  SetPalette(&DefaultPalette());
  return true;
}

void WindowPalette::SetPalette(const Palette* given) {
  if (!given) return;
  Bitmap& picture = Picture();
  if (!picture.HasPalette() && !picture.AllocPalette()) return;
  // The given palette may be the window's own.
  const Palette source = *given;
  Palette& own = *picture.GetPalette();
  // While dithering, an 8-bit display takes the other branch and receives all 256 entries
  // unshifted.
  if (EightBitDisplay() && !dithering_) {
    // Ten equal colours at the start are the whole test; the last ten entries are not compared.
    if (std::equal(source.begin(), source.begin() + kStaticColors, own.begin())) {
      std::copy(source.begin() + kStaticColors, source.end() - kStaticColors, own.begin() + kStaticColors);
      picture.BuildRemapFromPalette(&source);
      // The indices line up: entries 10-245 show as given, the others as the static colours.
      picture.SetRemapping(false);
    } else {
      // Entry 0 goes to 10 and entry 235 to 245. Source entries 236 to 255 get no place of their
      // own and depend on the remap.
      std::copy(source.begin(), source.begin() + kEightBitShareable, own.begin() + kStaticColors);
      // Pictures of this palette are shown through the nearest window entry.
      picture.BuildRemapFromPalette(&source);
    }
  } else {
    own = source;
    picture.BuildRemapFromPalette(&source);
    picture.SetRemapping(false);
  }
  RealizeWindowPalette(true);
  // Outside debug mode nothing is told here, so callers that need the views to follow notify them
  // themselves, as MapUsedColorsToSharedSlots does.
  if (observer && observer->IsDebugMode()) NotifyPaletteChanged();
}

void WindowPalette::RealizeWindowPalette(bool /*reserved*/) {
  // A window that is not current keeps its changed picture palette, but its colour table and the
  // realised colours wait for a later call.
  if (CurrentPictureWindow() != &window_) return;
  Bitmap& picture = Picture();
  picture.ClearColorCache();
  // The colour table is what a copy to the screen takes its colours from.
  picture.UpdateColorTable(window_.ScreenBitsPerPixel());
  // Dithering stops only the update of the realised colours; the cache and the colour table above
  // have been refreshed already.
  if (dithering_ || !picture.HasPalette()) return;
  if (!realized_) realized_ = std::make_shared<Palette>(StaticSystemPalette());
  const Palette& own = *picture.GetPalette();
  // Written in place, so windows that share realized_ see the new colours too. The ten static
  // entries at each end stay untouched on an 8-bit display.
  if (EightBitDisplay())
    std::copy(own.begin() + kStaticColors, own.end() - kStaticColors, realized_->begin() + kStaticColors);
  else
    *realized_ = own;
}

void WindowPalette::ClearUnusedPaletteEntries() {
  if (Palette* palette = Picture().GetPalette()) {
    // Counts come from the shared table, so an entry held through a parent or child window is
    // kept. On an 8-bit display the loop ends at 245, short of the static colours.
    for (std::int32_t j = firstShareable_; j < firstShareable_ + shareableCount_; ++j)
      if (slots_->ReferenceCount(static_cast<std::uint8_t>(j)) == 0) (*palette)[static_cast<std::size_t>(j)] = {};
  }
  NotifyPaletteChanged();
}

// ---- Shared colour slots ----

std::uint16_t WindowPalette::OpenPaletteClient(std::uint16_t ownerTag) {
  // Slots are palette indices, which only an 8-bit picture stores in its pixels.
  if (Picture().Format() != PixelFormat::kIndex8) return 0;
  return slots_->Open(ownerTag);
}

void WindowPalette::SelectPaletteClient(std::uint16_t handle, std::span<const Rgb> colourSource) {
  if (handle == 0) return;
  currentClient_ = handle;
  // The colours are copied, so the caller's array may go away before the allocations;
  // AllocSharedColor passes a local one.
  colourSource_.assign(colourSource.begin(), colourSource.end());
}

// Tries four sources in turn: the client's own slots, slots shared between clients of tag 0, a
// free slot, and the nearest colour. The answer 0 means failure, but it is also a real entry where
// the range starts at 0.
std::uint8_t WindowPalette::AllocSharedSlot(std::size_t sourceIndex) {
  PaletteClient* client = slots_->Find(currentClient_);
  Palette* palette = Picture().GetPalette();
  if (!client || !palette || sourceIndex >= colourSource_.size()) return 0;
  const Rgb color = FiveBits(colourSource_[sourceIndex]);
  // A slot the client already holds is returned without a second reference, so repeated requests
  // for a colour do not raise its count.
  for (const std::uint8_t index : client->indices)
    if ((*palette)[index] == color) return index;
  const std::int32_t first = firstShareable_, last = firstShareable_ + shareableCount_;
  std::int32_t found = -1;
  bool fresh = false;
  // Clients with another owner tag skip this search. Two of them asking for the same red therefore
  // take two slots while free ones remain.
  if (client->ownerTag == 0) {
    for (std::int32_t j = first; j < last && found < 0; ++j) {
      const auto index = static_cast<std::uint8_t>(j);
      if (slots_->ReferenceCount(index) > 0 && slots_->OwnerTag(index) == 0 && (*palette)[index] == color) found = j;
    }
  }
  if (found < 0) {
    for (std::int32_t j = first; j < last && found < 0; ++j) {
      if (slots_->ReferenceCount(static_cast<std::uint8_t>(j)) != 0) continue;
      found = j;
      (*palette)[static_cast<std::size_t>(j)] = color;
      // Tells the slot table that this entry was just claimed and recoloured, as opposed to one
      // joined or picked as nearest.
      fresh = true;
      paletteChanged_ = true;
    }
  }
  // The shareable range is full: the nearest colour the window has, referenced like any other.
  if (found < 0) found = Picture().NearestPaletteIndex(color);
  // A nearest match may lie outside the shareable range, for example on a static colour.
  const auto index = static_cast<std::uint8_t>(found);
  slots_->Reference(*client, index, fresh);
  return index;
}

std::uint8_t WindowPalette::AllocSharedColor(std::uint16_t handle, Rgb color) {
  // Checked before selecting, so a dead handle leaves the current selection alone. A live one
  // replaces it: calling this in the middle of a batch leaves a source of one colour, and later
  // indices above 0 answer 0.
  if (!slots_->Find(handle)) return 0;
  const Rgb source[] = {color};
  SelectPaletteClient(handle, source);
  return AllocSharedSlot(0);
}

std::uint8_t WindowPalette::AllocSharedColorWords(std::uint16_t handle, std::span<const std::uint16_t, 3> words) {
  return AllocSharedColor(handle, {static_cast<std::uint8_t>(words[0]), static_cast<std::uint8_t>(words[1]),
                                   static_cast<std::uint8_t>(words[2])});
}

std::uint8_t WindowPalette::AllocSharedColorRef(std::uint16_t handle, std::uint32_t colorRef) {
  // Red is the lowest byte: 0x00102030 gives red 0x30, green 0x20 and blue 0x10.
  return AllocSharedColor(handle, {static_cast<std::uint8_t>(colorRef), static_cast<std::uint8_t>(colorRef >> 8),
                                   static_cast<std::uint8_t>(colorRef >> 16)});
}

void WindowPalette::ReleasePaletteClientSlots(std::uint16_t handle) {
  if (PaletteClient* client = slots_->Find(handle)) slots_->Release(*client);
}

void WindowPalette::ClosePaletteClient(std::uint16_t handle) {
  slots_->Close(handle);
  // Drops the leftover selection, so allocations answer 0 until a client is selected again.
  if (currentClient_ == handle) currentClient_ = 0;
}

void WindowPalette::ReleaseResources() {
  Bitmap& picture = Picture();
  // The handle is read from the picture before it is set to 0 there, otherwise the client would
  // stay open.
  ClosePaletteClient(picture.PaletteClient());
  picture.SetPaletteClient(0);
  // A child leaves the table alone, since its parent's clients are still in it.
  if (ownsSlots_) {
    slots_->Clear();
    NotifyPaletteChanged();
  }
  currentClient_ = 0;
  colourSource_.clear();
  paletteChanged_ = false;
}

// ---- Pictures in the window's palette ----

void PictureWindow::RealizePalette() {
  if (WindowPalette* palettes = Palettes()) palettes->RealizeWindowPalette(true);
}

void Bitmap::RemapToDisplayPalette() {
  // Only an 8-bit picture's bytes are indices; a captured 16- or 24-bit picture may carry a palette too.
  if (format_ != PixelFormat::kIndex8 || !ownsPalette_ || !palette_) return;
  const Bitmap* window = CurrentWindowPicture();
  const Palette* windowColors = window ? window->GetPalette() : nullptr;
  // With equal palettes the indices already fit. This also ends a second call early, so bytes are
  // not translated twice while the window's palette stays the same.
  if (!windowColors || *windowColors == *palette_) return;
  RemapTable table{};
  // A mapping made earlier for this picture wins over a fresh search for nearest colours.
  if (ownRemap_)
    table = *ownRemap_;
  else
    for (std::size_t i = 0; i < 256; ++i) table[i] = window->NearestPaletteIndex((*palette_)[i]);
  // The bytes themselves are about to change, so leaving the remap on would translate them a
  // second time when drawn.
  remap_ = false;
  *palette_ = *windowColors;
  // The transparent index must follow the pixels: if 3 becomes 17 in the bytes, 17 has to be the
  // transparent one.
  transparentIndex_ = table[transparentIndex_];
  // The padding of the rows is translated too; it is never shown.
  for (std::uint8_t& byte : Pixels()) byte = table[byte];
}

void Bitmap::PreparePaletteMapping(std::uint16_t client) {
  if (ownCompositing_) return MapAllColorsToSharedSlots(client);
  WindowPalette* palettes = CurrentWindowPalette();
  // Cleared first so that the flag afterwards speaks for this batch alone. If every colour found
  // an existing slot, nothing is realised or told.
  if (palettes) palettes->SetPaletteChanged(false);
  MapUsedColorsToSharedSlots(client);
  if (palettes && palettes->PaletteChanged()) {
    palettes->Window().RealizePalette();
    NotifyPaletteChanged();
  }
}

void Bitmap::MapUsedColorsToSharedSlots(std::uint16_t client) {
  PictureWindow* window = CurrentPictureWindow();
  if (!palette_ || !window) return;
  // Without a client no slots are taken; the picture's whole palette becomes the window's.
  if (client == 0) {
    window->SetPalette(*palette_);
    NotifyPaletteChanged();
    return;
  }
  SetPaletteClient(client);
  // Built aside and moved in on success, so a failed allocation leaves the old marks in place.
  std::vector<std::uint8_t> marks;
  if (!ResizeBlock(marks, 256)) return;
  marks_ = std::move(marks);
  // Indices the picture does not use translate to 0.
  ownRemap_ = std::make_unique<RemapTable>();
  WindowPalette* palettes = window->Palettes();
  if (format_ != PixelFormat::kIndex8 || !HasPixels() || !palettes) return;
  // A copy: the window's own palette changes as slots are given colours.
  const Palette colors = *palette_;
  palettes->SelectPaletteClient(client, colors);
  RemapTable& remap = *ownRemap_;
  // Slots are taken in the order colours first appear, row by row. When the range runs out, the
  // colours met later get the nearest entry.
  for (std::int32_t y = 0; y < height_; ++y) {
    const std::uint8_t* row = pixels_->data() + RowOffset(y);
    for (std::int32_t x = 0; x < width_; ++x) {
      const std::uint8_t i = row[x];
      // Each index is allocated once, however many pixels use it; the row padding is not looked
      // at.
      if (marks_[i]) continue;
      remap[i] = palettes->AllocSharedSlot(i);
      marks_[i] = 1;
    }
  }
}

void Bitmap::MapAllColorsToSharedSlots(std::uint16_t client) {
  if (!palette_) return;
  SetPaletteClient(client);
  if (client == 0) return UseWindowRemap();
  WindowPalette* palettes = CurrentWindowPalette();
  if (format_ != PixelFormat::kIndex8 || !palettes) return;
  const Palette colors = *palette_;
  palettes->SelectPaletteClient(client, colors);
  if (!ownRemap_) ownRemap_ = std::make_unique<RemapTable>();
  // Takes a slot for each of the 256 entries, used by a pixel or not, so it can fill the range
  // sooner than MapUsedColorsToSharedSlots.
  for (std::size_t i = 0; i < 256; ++i) (*ownRemap_)[i] = palettes->AllocSharedSlot(i);
  palettes->Window().RealizePalette();
  // The picture draws itself into the window and translates its own indices.
  activeRemap_ = *ownRemap_;
  remap_ = true;
  NotifyPaletteChanged();
}

}  // namespace vantora
