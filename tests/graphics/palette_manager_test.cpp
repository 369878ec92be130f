/*
 * These tests drive the palette code through small bitmaps and windows, with the display depth
 * chosen per window, since 8-bit displays reserve entries for static colours and deeper ones do
 * not. A window test opens a window, changes colours through its WindowPalette, then compares up
 * to three separate results: the window's own palette, the realised colours and the colour table
 * in the DIB header. Shared colours pass through a slot table that counts references per entry,
 * while pictures are either rewritten or given a remap table into those slots. The current window
 * and the palette observer are global, so the order in which the helpers are constructed matters.
 */
#include "graphics/palette_manager.h"

#include <gtest/gtest.h>

#include "graphics/pixels.h"
#include "graphics_support.h"
#include "palette_support.h"

namespace vantora {
namespace {

using testing::OpenWindow;

// Full-strength red shows the five-bit rounding of shared slots: 255 is stored as 248.
constexpr Rgb kRed{255, 0, 0};

TEST(DefaultPalette, GreysThenCubeWithoutGreysThenWhite) {
  const Palette& p = DefaultPalette();
  EXPECT_EQ(p[0], (Rgb{0, 0, 0}));
  EXPECT_EQ(p[1], (Rgb{10, 10, 10}));
  EXPECT_EQ(p[25], (Rgb{250, 250, 250}));
  // Green slowest, then red, blue fastest; (20, 20, 20) is left out.
  EXPECT_EQ(p[26], (Rgb{20, 20, 66}));
  // With green and red at 20, blue runs through the five levels above 20 at entries 26 to 30, so
  // red takes its next step at 31.
  EXPECT_EQ(p[31], (Rgb{66, 20, 20}));
  // Six levels per component give 216 colours, less the 6 greys 210, which fill 26 to 235. The
  // last one has blue 204 because (250, 250, 250) is already a grey.
  EXPECT_EQ(p[235], (Rgb{250, 250, 204}));
  // The 20 white entries are padding: the 236 real colours are as many as an 8-bit display can
  // share.
  for (std::size_t i = 236; i < 256; ++i) EXPECT_EQ(p[i], (Rgb{255, 255, 255}));
}

// Installing palettes on 8-bit and deeper displays.
TEST(WindowPalette, SetPaletteByDisplayDepth) {
  // Entries 0 to 9 and 246 to 255 keep the static colours. The red component equals the index, so
  // an entry that moved would be noticed.
  Palette withStatics = StaticSystemPalette();
  for (std::size_t i = 10; i < 246; ++i) withStatics[i] = {static_cast<std::uint8_t>(i), 1, 2};
  struct Case {
    const char* name;
    std::int32_t displayBits;
    const Palette* given;
    bool remap;
    std::size_t windowEntry;  // shows given entry givenEntry
    std::size_t givenEntry;
  };
  // On 8 bits the first ten entries belong to the display, so given entry 0 lands on 10 and 235 on
  // 245, the last shareable one. A palette that already carries the static colours needs no shift
  // and therefore no remapping.
  const Case cases[] = {
      {"default on 8 bits moves up by 10", 8, &DefaultPalette(), true, 10, 0},
      {"default on 8 bits, last shared entry", 8, &DefaultPalette(), true, 245, 235},
      {"static colours first keep their indices", 8, &withStatics, false, 100, 100},
      {"24 bits take all entries", 24, &DefaultPalette(), false, 0, 0},
      {"16 bits take all entries", 16, &DefaultPalette(), false, 255, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto window = OpenWindow(8, 2, PixelFormat::kIndex8, c.displayBits);
    window->Colors().SetPalette(c.given);
    EXPECT_EQ(window->Remapping(), c.remap);
    EXPECT_EQ((*window->GetPalette())[c.windowEntry], (*c.given)[c.givenEntry]);
    if (c.displayBits == 8) {
      // First entry 10 and count 236 together make 245 the last shareable entry; 246 to 255 stay
      // with the display.
      EXPECT_EQ(window->Colors().FirstShareable(), 10);
      EXPECT_EQ(window->Colors().ShareableCount(), 236);
      // The static colours stay, in the window and on the display.
      EXPECT_EQ((*window->GetPalette())[255], (Rgb{255, 255, 255}));
      EXPECT_EQ((*window->GetPalette())[1], (Rgb{128, 0, 0}));
      EXPECT_EQ((*window->Colors().RealizedColors())[1], (Rgb{128, 0, 0}));
    } else {
      EXPECT_EQ(window->Colors().ShareableCount(), 256);
      // Nothing is reserved above 8 bits, so the whole palette can be compared, entry for entry.
      EXPECT_EQ(*window->Colors().RealizedColors(), *c.given);
    }
    EXPECT_EQ((*window->Colors().RealizedColors())[c.windowEntry], (*c.given)[c.givenEntry]);
  }
}

TEST(WindowPalette, RemappedPicturesShowThroughNearestWindowEntry) {
  // No palette is set here: opening the window already creates its palette and the remap table
  // that goes with it.
  auto window = OpenWindow(4, 1, PixelFormat::kIndex8, 8);
  // The default palette moved up: given index i shows through window entry i + 10, unless a lower entry has
  // the same five-bit colour: black is the display's own entry 0, and the default's white (given 240) first
  // appears as grey 250 at window entry 35.
  EXPECT_EQ(window->ActiveRemapTable()[1], 11);
  EXPECT_EQ(window->ActiveRemapTable()[100], 110);
  EXPECT_EQ(window->ActiveRemapTable()[0], 0);
  // 255 and 250 both become 31 when cut to five bits, so the search settles on the lower index, 25
  // + 10 = 35.
  EXPECT_EQ(window->ActiveRemapTable()[240], 35);
}

TEST(WindowPalette, RealisesOnlyTheCurrentWindowAndFillsTheColourTable) {
  auto window = OpenWindow(4, 1, PixelFormat::kIndex8, 24);
  Palette colours{};
  // Three different components make a swap of red and blue visible in the table.
  colours[5] = {248, 8, 16};
  window->Colors().SetPalette(&colours);
  const auto table = window->DibHeader();
  // The table starts after a 40-byte header and has 256 entries of four bytes, stored blue, green,
  // red. The size is asserted because the next lines index into it.
  ASSERT_GE(table.size(), 40u + 256 * 4);
  EXPECT_EQ(table[40 + 5 * 4 + 0], 16);   // blue
  EXPECT_EQ(table[40 + 5 * 4 + 2], 248);  // red
  // Another window current: the colours change, the display's and the table's do not.
  testing::FakeWindow other(4, 1, PixelFormat::kBgr24);
  colours[5] = {1, 2, 3};
  window->Colors().SetPalette(&colours);
  EXPECT_EQ((*window->GetPalette())[5], (Rgb{1, 2, 3}));
  EXPECT_EQ((*window->Colors().RealizedColors())[5], (Rgb{248, 8, 16}));
  // The header is fetched again because table was taken before the second SetPalette.
  EXPECT_EQ(window->DibHeader()[40 + 5 * 4 + 2], 248);
}

// The widening from 248 to 255 applies to the DIB colour table alone; the window's palette keeps
// the value it was given.
TEST(WindowPalette, BelowEightBitsTheTableShows248As255) {
  auto window = OpenWindow(4, 1, PixelFormat::kIndex8, 4);
  Palette colours{};
  colours[7] = {248, 248, 0};
  window->Colors().SetPalette(&colours);
  EXPECT_EQ(window->DibHeader()[40 + 7 * 4 + 2], 255);
  EXPECT_EQ((*window->GetPalette())[7].red, 248);
}

TEST(WindowPalette, DebugModeTellsEveryPalette) {
  auto window = OpenWindow(4, 1, PixelFormat::kIndex8, 24);
  testing::CountingObserver plain;
  window->Colors().SetPalette(&DefaultPalette());
  EXPECT_EQ(plain.changes, 0);
  // Constructing this observer replaces plain as the registered one, so the next call is counted
  // here.
  testing::CountingObserver debug(true);
  window->Colors().SetPalette(&DefaultPalette());
  EXPECT_EQ(debug.changes, 1);
}

// ---- Shared slots ----

TEST(SharedSlots, WindowHoldsBlackAndTrueColourWindowsHaveNoClients) {
  auto window = OpenWindow(4, 1, PixelFormat::kIndex8, 8);
  EXPECT_NE(window->PaletteClient(), 0);
  // Entry 10 is the first shareable one. The window's own client, opened in its constructor, holds
  // it for black.
  EXPECT_EQ(window->Colors().Slots()->ReferenceCount(10), 1);
  EXPECT_EQ((*window->GetPalette())[10], (Rgb{0, 0, 0}));

  auto deep = OpenWindow(4, 1, PixelFormat::kBgr24, 24);
  EXPECT_EQ(deep->PaletteClient(), 0);
  // Handle 0 means no client. Deeper displays have no entries to share, so opening returns 0 and
  // allocating with it takes no reference.
  EXPECT_EQ(deep->Colors().OpenPaletteClient(0), 0);
  EXPECT_EQ(deep->Colors().AllocSharedColor(0, kRed), 0);
  EXPECT_EQ(deep->Colors().Slots()->ReferenceCount(0), 0);
}

TEST(SharedSlots, ClientsShareAColourAndGiveItBack) {
  auto window = OpenWindow(4, 1, PixelFormat::kIndex8, 8);
  WindowPalette& colours = window->Colors();
  PaletteSlotTable& slots = *colours.Slots();
  const std::uint16_t a = colours.OpenPaletteClient(0), b = colours.OpenPaletteClient(0);
  ASSERT_NE(a, 0);
  ASSERT_NE(b, a);
  const std::uint8_t red = colours.AllocSharedColor(a, kRed);
  EXPECT_GE(red, 10);
  EXPECT_LE(red, 245);
  EXPECT_TRUE(colours.PaletteChanged());
  // Shared colours keep five bits: white is 248, 248, 248.
  const std::uint8_t white = colours.AllocSharedColor(a, {255, 255, 255});
  EXPECT_EQ((*window->GetPalette())[white], (Rgb{248, 248, 248}));
  // A colour reference keeps red in its lowest byte, so 0x0000FF is the same red that a already
  // holds.
  EXPECT_EQ(colours.AllocSharedColorRef(b, 0x0000FF), red);
  EXPECT_EQ(slots.ReferenceCount(red), 2);
  // Asking twice holds one reference.
  const std::uint16_t words[3] = {0x12FF, 0x3400, 0x0007};
  // The low byte of each word is the component: 255, 0 and 7. Cut to five bits, 7 is 0, so this is
  // red again.
  EXPECT_EQ(colours.AllocSharedColorWords(b, words), red);
  EXPECT_EQ(slots.ReferenceCount(red), 2);

  // Releasing drops both of a's references but leaves its handle open, as the later allocation
  // with a relies on. Red survives through b.
  colours.ReleasePaletteClientSlots(a);
  EXPECT_EQ(slots.ReferenceCount(red), 1);
  EXPECT_EQ(slots.ReferenceCount(white), 0);
  // Closing also gives back the client's slots, so no separate release is needed before it.
  colours.ClosePaletteClient(b);
  EXPECT_EQ(slots.ReferenceCount(red), 0);
  EXPECT_EQ(slots.Find(b), nullptr);
  // The free entry keeps its colour until reused; a client that no longer lists it gets a fresh slot, the
  // first free one, which is that entry again.
  EXPECT_EQ((*window->GetPalette())[red], (Rgb{248, 0, 0}));
  // Entry 10 is still held by the window's black, so the search for a free slot passes over it.
  EXPECT_EQ(colours.AllocSharedColor(a, {0, 255, 0}), red);
  EXPECT_EQ((*window->GetPalette())[red], (Rgb{0, 248, 0}));
  // Unknown and closed handles allocate nothing.
  EXPECT_EQ(colours.AllocSharedColor(b, kRed), 0);
  // 0 serves as the failure value: it lies below the shareable range of this display, so it cannot
  // be mistaken for an allocated slot.
  EXPECT_EQ(colours.AllocSharedColor(999, kRed), 0);
  colours.ClosePaletteClient(999);
}

TEST(SharedSlots, FullRangeFallsBackToTheNearestEntryWithAReference) {
  auto window = OpenWindow(4, 1, PixelFormat::kIndex8, 8);
  WindowPalette& colours = window->Colors();
  const std::uint16_t client = colours.OpenPaletteClient(0);
  // The window holds black at 10; fill 11-245 with greys of distinct five-bit values and other colours.
  int given = 0;
  // 31 reds by 8 greens would make 248 colours; the loops stop at 235, the number of entries from
  // 11 to 245. Red starts at 1 so that no colour repeats the window's black.
  for (int r = 1; r < 32 && given < 235; ++r)
    for (int g = 0; g < 32 && given < 235; g += 4, ++given)
      colours.AllocSharedColor(client, {static_cast<std::uint8_t>(r * 8), static_cast<std::uint8_t>(g * 8), 0});
  // A single free entry would be handed out for the next colour, and the fallback would go
  // untested.
  for (int j = 10; j < 246; ++j) ASSERT_GT(colours.Slots()->ReferenceCount(static_cast<std::uint8_t>(j)), 0) << j;
  const std::uint8_t nearest = colours.AllocSharedColor(client, {8, 8, 0});  // g 1 lies between 0 and 4
  EXPECT_EQ((*window->GetPalette())[nearest], (Rgb{8, 0, 0}));
  // The fallback takes a further reference although the same client already holds this entry for
  // {8, 0, 0}. Repeating an exact colour does not.
  EXPECT_EQ(colours.Slots()->ReferenceCount(nearest), 2);
}

TEST(SharedSlots, ClearUnusedEntriesBlacksOnlyFreeShareableOnes) {
  auto window = OpenWindow(4, 1, PixelFormat::kIndex8, 8);
  testing::CountingObserver observer;
  const std::uint8_t red = window->Colors().AllocSharedColor(window->Colors().OpenPaletteClient(0), kRed);
  window->Colors().ClearUnusedPaletteEntries();
  EXPECT_EQ((*window->GetPalette())[red], (Rgb{248, 0, 0}));
  // Entry 200 lies in the shareable range with no reference, so it loses the default colour it
  // had.
  EXPECT_EQ((*window->GetPalette())[200], (Rgb{}));
  EXPECT_EQ((*window->GetPalette())[250], (StaticSystemPalette()[250]));
  // The observer was registered before the allocation, so the allocation and the clearing together
  // send one notification.
  EXPECT_EQ(observer.changes, 1);
}

TEST(SharedSlots, ChildSharesTheTableAndClosingTheOwnerForgetsClients) {
  auto window = OpenWindow(4, 1, PixelFormat::kIndex8, 8);
  testing::FakeWindow childWindow(4, 1, PixelFormat::kIndex8);
  // The owner is made current again after childWindow has been built.
  SetCurrentPictureWindow(window.Get());
  WindowPalette child(childWindow);
  child.ShareFrom(window->Colors());
  EXPECT_EQ(child.Slots(), window->Colors().Slots());
  EXPECT_EQ(child.FirstShareable(), 10);
  const std::uint16_t client = child.OpenPaletteClient(0);
  // Recorded in the child's picture so that ReleaseResources has a client to close.
  childWindow.Picture().SetPaletteClient(client);
  // The table is shared, so the child sees entry 10 taken by the owner's black and gets the next
  // one.
  EXPECT_EQ(child.AllocSharedColor(client, kRed), 11);
  EXPECT_EQ(window->Colors().Slots()->ClientCount(), 2);
  // A child closes its own client and owns no table.
  child.ReleaseResources();
  EXPECT_EQ(window->Colors().Slots()->Find(client), nullptr);
  EXPECT_EQ(window->Colors().Slots()->ReferenceCount(11), 0);
  EXPECT_EQ(window->Colors().Slots()->ClientCount(), 1);
  // The owner's release empties the shared table and also clears the handle stored in the window's
  // picture.
  window->Colors().ReleaseResources();
  EXPECT_EQ(window->Colors().Slots()->ClientCount(), 0);
  EXPECT_EQ(window->Colors().Slots()->ReferenceCount(10), 0);
  EXPECT_EQ(window->PaletteClient(), 0);
}

// ---- Pictures in the window's palette ----

Ref<Bitmap> IndexedPicture(const Palette& palette, std::initializer_list<std::uint8_t> indices) {
  auto picture = testing::MakeBitmap(static_cast<std::int32_t>(indices.size()), 1, PixelFormat::kIndex8);
  *picture->GetPalette() = palette;
  std::int32_t x = 0;
  // Indices are written as raw bytes, so no colour matching can change which palette entry a pixel
  // uses.
  for (const std::uint8_t i : indices) *picture->PixelAddress(x++, 0) = i;
  return picture;
}

TEST(RemapToDisplayPalette, RewritesOnlyEightBitPicturesOfAnotherPalette) {
  // A 24-bit display leaves the default palette unshifted, so its own indices are the expected
  // results.
  auto window = OpenWindow(4, 1, PixelFormat::kIndex8, 24);
  Palette other{};
  other[1] = {250, 250, 250};
  other[2] = {20, 20, 66};
  auto picture = IndexedPicture(other, {1, 2, 0});
  // Set before remapping, because the transparent index must follow its colour, from 2 in the old
  // palette to 26 in the new one.
  picture->SetTransparentColor({20, 20, 66});
  picture->RemapToDisplayPalette();
  EXPECT_EQ(*picture->GetPalette(), DefaultPalette());
  EXPECT_EQ(*picture->PixelAddress(0, 0), 25);
  EXPECT_EQ(*picture->PixelAddress(1, 0), 26);
  EXPECT_EQ(*picture->PixelAddress(2, 0), 0);
  EXPECT_EQ(picture->TransparentIndex(), 26);
  // The pixels themselves were rewritten, so a remap table would translate them a second time.
  EXPECT_FALSE(picture->Remapping());

  // Already in the window's palette: nothing changes.
  auto same = IndexedPicture(DefaultPalette(), {7, 8});
  same->RemapToDisplayPalette();
  EXPECT_EQ(*same->PixelAddress(0, 0), 7);

  // A captured 24-bit picture with a palette keeps its colour bytes.
  auto deep = testing::MakeBitmap(2, 1, PixelFormat::kBgr24);
  deep->AllocPalette();
  *deep->GetPalette() = other;
  // The bytes 1 and 2 are also indices of filled entries in other, so treating them as indices
  // would alter the pixel.
  testing::PutRgb(*deep, 0, 0, {1, 2, 250});
  deep->RemapToDisplayPalette();
  EXPECT_EQ(deep->GetPixelRgb(0, 0), (Rgb{1, 2, 250}));
  EXPECT_EQ(*deep->GetPalette(), other);
}

TEST(MapUsedColors, SlotsOnlyForUsedIndicesOfEightBitPictures) {
  auto window = OpenWindow(4, 1, PixelFormat::kIndex8, 8);
  testing::CountingObserver observer;
  WindowPalette& colours = window->Colors();
  const std::uint16_t client = colours.OpenPaletteClient(0);
  Palette own{};
  own[3] = kRed;
  own[9] = {0, 0, 255};
  own[4] = {0, 255, 0};  // unused
  // Five pixels use two distinct indices, so two slots are expected, not five.
  auto picture = IndexedPicture(own, {3, 9, 3, 9, 3});
  picture->PreparePaletteMapping(client);
  const RemapTable& remap = *picture->OwnRemapTable();
  EXPECT_EQ((*window->GetPalette())[remap[3]], (Rgb{248, 0, 0}));
  EXPECT_EQ((*window->GetPalette())[remap[9]], (Rgb{0, 0, 248}));
  EXPECT_EQ(remap[4], 0);  // never allocated: zero, not stale
  // Client position 0 is the window's own client; the one opened here follows it at 1.
  EXPECT_EQ(colours.Slots()->ClientAt(1)->indices.size(), 2u);
  EXPECT_FALSE(picture->Remapping());  // the showing code installs the table
  EXPECT_EQ(picture->PaletteClient(), client);
  // Both new colours are reported in one notification, sent for the mapping as a whole.
  EXPECT_EQ(observer.changes, 1);
  EXPECT_EQ((*colours.RealizedColors())[remap[3]], (Rgb{248, 0, 0}));

  // Mapping again changes no slot, so nothing is told.
  picture->PreparePaletteMapping(client);
  EXPECT_EQ(observer.changes, 1);

  // A 24-bit picture with a palette takes no slots, whatever its bytes are.
  auto deep = testing::MakeBitmap(2, 1, PixelFormat::kBgr24);
  deep->AllocPalette();
  *deep->GetPalette() = own;
  // 3, 4 and 9 are the filled entries of own, so reading these bytes as indices would take slots.
  testing::PutRgb(*deep, 0, 0, {3, 4, 9});
  const std::uint16_t other = colours.OpenPaletteClient(0);
  deep->MapUsedColorsToSharedSlots(other);
  EXPECT_TRUE(colours.Slots()->Find(other)->indices.empty());
  EXPECT_EQ(deep->GetPixelRgb(0, 0), (Rgb{3, 4, 9}));
}

TEST(MapUsedColors, NoClientInstallsThePictureWholePalette) {
  auto window = OpenWindow(4, 1, PixelFormat::kIndex8, 24);
  testing::CountingObserver observer;
  Palette own{};
  own[0] = {9, 9, 9};
  // Without a client the palette is installed entry for entry and unrounded: 9 stays 9, where a
  // shared slot would hold 8.
  IndexedPicture(own, {0})->MapUsedColorsToSharedSlots(0);
  EXPECT_EQ(*window->GetPalette(), own);
  EXPECT_EQ(observer.changes, 1);
}

TEST(MapAllColors, EveryEntryGetsASlotAndThePictureRemapsItself) {
  auto window = OpenWindow(4, 1, PixelFormat::kIndex8, 8);
  const std::uint16_t client = window->Colors().OpenPaletteClient(0);
  Palette own{};
  // Masking with 0xF8 gives eight neighbouring indices the same red: 200 to 207 all become 200.
  for (std::size_t i = 0; i < 256; ++i) own[i] = {static_cast<std::uint8_t>(i & 0xF8), 0, 0};
  auto picture = IndexedPicture(own, {200});
  // This flag makes PreparePaletteMapping map the whole palette instead of the used indices, and
  // install the table in the picture.
  picture->SetOwnCompositing(true);
  picture->PreparePaletteMapping(client);
  EXPECT_TRUE(picture->Remapping());
  EXPECT_EQ((*window->GetPalette())[picture->ActiveRemapTable()[200]], (Rgb{200, 0, 0}));
  // 32 distinct colours: indices of equal five-bit colour share an entry.
  EXPECT_EQ(picture->ActiveRemapTable()[200], picture->ActiveRemapTable()[207]);
  EXPECT_EQ(window->Colors().Slots()->ClientAt(1)->indices.size(), 32u);
}

TEST(NearestPaletteIndex, LowestIndexWinsAndOnlyFiveBitsCount) {
  Palette p{};
  p[0] = {200, 200, 200};
  p[3] = {7, 7, 7};
  p[4] = {0, 0, 0};
  p[5] = {16, 0, 0};
  p[6] = {0, 16, 0};
  EXPECT_EQ(NearestIndexIn(p, {0, 0, 0}), 1);  // entries 1 and 2 are black as well
  p[1] = p[2] = {255, 255, 255};
  // 7 cut to five bits is 0, so entry 3 ties with the exact black at 4 and wins by its lower
  // index.
  EXPECT_EQ(NearestIndexIn(p, {0, 0, 0}), 3);
  EXPECT_EQ(NearestIndexIn(p, {7, 7, 7}), 3);
  p[3] = p[4] = {100, 100, 100};
  // (8, 8, 0) is as far from 5 as from 6.
  EXPECT_EQ(NearestIndexIn(p, {8, 8, 0}), 5);
}

}  // namespace
}  // namespace vantora
