/*
 * Checks the built-in cursors, icons, accelerators and binary tables, then the cache that loads
 * them and the functions that change the host's cursor. The first two tests look resources up
 * directly, while the load counts are taken on a local cache that starts from zero. Cursor ids are
 * compared through the shared cache of GetResourceCache(), which hands out the same id for a name
 * each time. The host cursor outlives a test, so the tests that change its shape put the arrow
 * back at their end.
 */
#include "presentation/resource_cache.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "graphics/graphics_window.h"
#include "graphics/presentation_windows.h"
#include "platform/window_system.h"
#include "presentation/play.h"
#include "resources/program_resources.h"
#include "support/temp_dir.h"

namespace vantora {
namespace {

TEST(ProgramResources, EveryCursorIsDrawnWithItsHotSpotOnTheShape) {
  ASSERT_EQ(CursorResourceNames().size(), 29u);
  std::set<std::vector<std::uint32_t>> shapes;
  for (std::string_view name : CursorResourceNames()) {
    const std::optional<CursorResource> cursor = FindCursorResource(name);
    ASSERT_TRUE(cursor) << name;
    const host::ArgbImage& image = cursor->image;
    EXPECT_EQ(image.width, 32) << name;
    EXPECT_EQ(image.height, 32) << name;
    ASSERT_GE(cursor->hotSpot.x, 0);
    ASSERT_LT(cursor->hotSpot.x, 32);
    ASSERT_GE(cursor->hotSpot.y, 0);
    ASSERT_LT(cursor->hotSpot.y, 32);
    // The hot spot lies within the drawn shape's bounds (a ring's is its clear centre).
    host::Rect drawn{32, 32, -1, -1};
    // The bounds start inside out, so the first drawn pixel sets all four sides. A blank image
    // would leave left at 32, which no hot spot reaches, and fail below.
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        // The top byte is alpha; a pixel with none is not part of the shape.
        if (image.pixels[static_cast<std::size_t>(y) * 32 + x] >> 24 == 0) continue;
        drawn = {std::min(drawn.left, x), std::min(drawn.top, y), std::max(drawn.right, x), std::max(drawn.bottom, y)};
      }
    }
    // Right and bottom are the last drawn column and row, so the + 1 lets a hot spot sit one pixel
    // past them.
    EXPECT_TRUE(cursor->hotSpot.x >= drawn.left && cursor->hotSpot.x <= drawn.right + 1 &&
                cursor->hotSpot.y >= drawn.top && cursor->hotSpot.y <= drawn.bottom + 1)
        << name;
    shapes.insert(image.pixels);
  }
  EXPECT_EQ(shapes.size(), 29u);  // no two alike
  // Lookup minds the case: the cursor names are in capitals, and GreenIcon is found only as
  // spelled.
  EXPECT_FALSE(FindCursorResource("cur_arrow"));
  EXPECT_TRUE(FindIconResource("BLUEICON"));
  EXPECT_TRUE(FindIconResource("GreenIcon"));
  EXPECT_FALSE(FindIconResource("GREENICON"));
}

TEST(ProgramResources, TablesAndAccelerators) {
  const std::span<const Accelerator> play = FindAcceleratorResource("PLAYACCEL");
  ASSERT_EQ(play.size(), 2u);
  EXPECT_EQ(play[0].virtualKey, 'P');
  EXPECT_TRUE(play[0].control);
  EXPECT_EQ(play[0].command, 40014u);
  EXPECT_EQ(play[1].virtualKey, 0x08u);
  EXPECT_EQ(play[1].command, 40610u);
  const std::span<const std::uint8_t> crc = FindBinaryResource(200);
  ASSERT_EQ(crc.size(), 1024u);
  // Entry 1 of the 256 four-byte entries, put together lowest byte first whatever the host's byte
  // order. The cast keeps a high top byte from being shifted into the sign bit of an int.
  const std::uint32_t second = crc[4] | crc[5] << 8 | crc[6] << 16 | static_cast<std::uint32_t>(crc[7]) << 24;
  EXPECT_EQ(second, 0x77073096u);
  for (std::int32_t n = 201; n <= 204; ++n) EXPECT_EQ(FindBinaryResource(n).size(), 512u);
  EXPECT_TRUE(FindBinaryResource(205).empty());
}

TEST(ResourceCache, EachResourceIsLoadedOnceAndMissingOnesAreRemembered) {
  ResourceCache cache;
  const std::vector<Accelerator>* first = cache.LoadAccelerators("PLAYACCEL");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(cache.LoadAccelerators("PLAYACCEL"), first);
  EXPECT_EQ(cache.LoadsMade(), 1);
  EXPECT_EQ(cache.LoadCursor("CUR_NOTHING"), 0u);
  EXPECT_EQ(cache.LoadCursor("CUR_NOTHING"), 0u);
  EXPECT_EQ(cache.LoadsMade(), 2);
  const host::CursorId finger = cache.LoadCursor("CUR_FINGER");
  EXPECT_NE(finger, 0u);
  EXPECT_EQ(cache.LoadCursor("CUR_FINGER"), finger);
  EXPECT_EQ(cache.LoadIcon("BLUEICON"), cache.LoadIcon("BLUEICON"));
  // A missing table is asked for again each time, and never found.
  EXPECT_EQ(cache.LoadBinary(205), nullptr);
  EXPECT_EQ(cache.LoadBinary(205), nullptr);
  // One load for the accelerators, one for the missing cursor, one each for CUR_FINGER and
  // BLUEICON, and two for table 205.
  EXPECT_EQ(cache.LoadsMade(), 6);
  EXPECT_TRUE(LoadBinaryResource(205).empty());
  // Equal addresses show that both calls hand out the same stored bytes.
  EXPECT_EQ(LoadBinaryResource(200).data(), LoadBinaryResource(200).data());
}

TEST(ResourceCache, CursorNamesFromProperties) {
  ResourceCache& cache = GetResourceCache();
  host::SetHostCursor(host::StandardCursor("arrow"));
  const host::CursorId arrow = host::CurrentHostCursor();
  struct Case {
    const char* name;
    std::int32_t result;
    const char* resource;  // null: the cursor stays as it was
  };
  const Case cases[] = {
      {"", 0, nullptr},
      {"NONE", 0, nullptr},
      {"None", 0, nullptr},
      {"user 2", 1, "CUR_USER_2"},
      {"Circle", 1, "CUR_CIRCLE"},
      {"finger right", 1, "CUR_FINGER_RIGHT"},
  };
  for (const Case& c : cases) {
    // Starting each case from the arrow keeps the cursor of the case before from passing as
    // unchanged.
    host::SetHostCursor(arrow);
    // A plain name is matched in capitals, with blanks as underscores and CUR_ in front: "user 2"
    // finds CUR_USER_2.
    EXPECT_EQ(SetCursorByName(c.name), c.result) << c.name;
    EXPECT_EQ(host::CurrentHostCursor(), c.resource ? cache.LoadCursor(c.resource) : arrow) << c.name;
  }
  // A name with a '.' is a resource name as it stands; one that names no cursor hides the pointer.
  EXPECT_EQ(SetCursorByName("cur_finger.cur"), 1);
  EXPECT_EQ(host::CurrentHostCursor(), 0u);
  // The answer 1 means the cursor was set, not that the name was found; only an empty name or
  // "none" gives 0.
  EXPECT_EQ(SetCursorByName("no such shape"), 1);
  EXPECT_EQ(host::CurrentHostCursor(), 0u);
  // The standard and program cursors answer the one they replace.
  EXPECT_EQ(SetCursorResource(StandardCursorId::kWait), 0u);
  EXPECT_EQ(SetCursorResource("CUR_BUSY"), host::StandardCursor("wait"));
  EXPECT_EQ(host::CurrentHostCursor(), cache.LoadCursor("CUR_BUSY"));
  host::SetHostCursor(arrow);
}

TEST(ResourceCache, TheHourglassGivesBackTheCursorItReplaced) {
  const host::CursorId cross = GetResourceCache().LoadCursor("CUR_CROSS");
  host::SetHostCursor(cross);
  ShowPlayBusyStatus("Loading a.wav");
  EXPECT_EQ(host::CurrentHostCursor(), host::StandardCursor("wait"));
  ShowPlayBusyStatus("Saving a.wav");  // a second status keeps the first saved cursor
  // Had the second status saved again, it would have saved the hourglass, and this call would
  // bring that back instead of the cross.
  EndPlayBusyStatus();
  EXPECT_EQ(host::CurrentHostCursor(), cross);
  EndPlayBusyStatus();  // nothing saved: the cursor stays
  EXPECT_EQ(host::CurrentHostCursor(), cross);
  host::SetHostCursor(host::StandardCursor("arrow"));
}

TEST(ResourceCache, HidingTheCursorHoldsTheMouseAndRepeatsNothing) {
  // Qt reads the platform when it starts, so this comes before the window is opened; offscreen
  // needs no display.
  testing::ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
  ASSERT_NE(OpenPresentationWindow("Cursor", 64, 48, 1, false, false), 0u);
  const host::WindowId window = CurrentGraphicsWindowHandle();
  // The show count can only be read by changing it: raise it, take one off the answer, then lower
  // it again. From a count of 0 the call answers 1, shown becomes 0, and the next line restores 0.
  const std::int32_t shown = host::ShowHostCursor(true) - 1;
  host::ShowHostCursor(false);
  ShowMouseCursor(false);
  ShowMouseCursor(false);
  EXPECT_TRUE(MouseCursorHidden());
  EXPECT_EQ(host::CaptureWindow(), window);
  EXPECT_EQ(host::ShowHostCursor(true) - 1, shown - 1);  // hidden once only
  host::ShowHostCursor(false);
  ShowMouseCursor(true);
  EXPECT_FALSE(MouseCursorHidden());
  EXPECT_EQ(host::CaptureWindow(), 0u);
  EXPECT_EQ(host::ShowHostCursor(true) - 1, shown);
  host::ShowHostCursor(false);
  // The icon needs a live window, so it is applied before the window is closed.
  EXPECT_TRUE(ApplyWindowIcon(GetPresentationWindowHandle()));
  ClosePresentationWindow();
  host::ShutdownWindowSystem();
}

}  // namespace
}  // namespace vantora
