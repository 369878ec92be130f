/*
 * Checks the preload cache from both sides: lists or single names go in, and the file layer, the
 * picture loader and the Find functions must then serve them from memory. The fixture points the
 * project directory at a temporary folder holding one text, one picture and one sound, so bare
 * names resolve there. Two tests delete disk files after preloading, which leaves the cache as the
 * only possible source. Cache, media loader and preload source are shared state, so the fixture
 * clears them after each test.
 */
#include "presentation/preload.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/file_access.h"
#include "core/file_source.h"
#include "core/status_log.h"
#include "dialogs/dialog_engine.h"
#include "graphics/bitmap.h"
#include "graphics/image_files.h"
#include "platform/dialog_window.h"
#include "platform/host_files.h"
#include "platform/window_messages.h"
#include "platform/window_system.h"
#include "script/objects/object.h"
#include "support/status_capture.h"
#include "support/temp_dir.h"

namespace vantora {
namespace {

// A 2 x 2 picture of 24 bits.
std::string SmallBmp() {
  std::string bytes;
  // Numbers go out low byte first, as BMP stores them; u32 sends its low half and then its high
  // half through u16.
  auto u16 = [&](std::uint32_t v) { bytes += static_cast<char>(v & 0xFF), bytes += static_cast<char>(v >> 8); };
  auto u32 = [&](std::uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  const std::uint32_t rowBytes = 8;  // 6 bytes of pixels, padded to 4
  bytes += "BM";
  // 54 is the 14-byte file header plus the 40-byte information header, so the whole file is 54 + 2
  // * 8 = 70 bytes.
  u32(54 + 2 * rowBytes);
  u32(0);
  u32(54);
  u32(40);
  u32(2);
  u32(2);
  u16(1);
  u16(24);
  u32(0);
  u32(2 * rowBytes);
  u32(2835);
  u32(2835);
  u32(0);
  u32(0);
  // The explicit length keeps the two zero bytes of padding; built from the bare literal, the
  // string would end after 6 bytes.
  for (int row = 0; row < 2; ++row) bytes += std::string("\x10\x20\x30\x40\x50\x60\0\0", rowBytes);
  return bytes;
}

class PreloadTest : public ::testing::Test {
 protected:
  PreloadTest() {
    InitDirectories();
    // Only the folder of this path is wanted; p.vtx itself is not written.
    SetProjectDirectoryFromFile(host::ToDosPath((folder_.Path() / "p.vtx").string()));
    InstallPreloads(nullptr);
    folder_.Write("notes.txt", "notes");
    folder_.Write("picture.bmp", SmallBmp());
    folder_.Write("sound.wav", "RIFF");
  }
  ~PreloadTest() override {
    FreeAllPreloads();
    InstallPreloadSource(nullptr);
    SetImageFormats(nullptr);
    SetPreloadMediaLoader(nullptr);
  }

  // A screen's preload properties.
  static Ref<Object> List(const std::vector<std::string>& names, bool pictures, bool message = false) {
    Ref<Object> object(new Object);
    object->WriteNumberProperty("preload_enable", 1);
    object->WriteNumberProperty("preload_bitmaps", pictures ? 1 : 0);
    object->WriteNumberProperty("preload_message", message ? 1 : 0);
    object->WriteNumberProperty("preload_count", static_cast<float>(names.size()));
    std::string joined;
    // Two names become "a.txt,b.wav", so a name that holds a comma would no longer agree with
    // preload_count.
    for (const std::string& name : names) joined += (joined.empty() ? "" : ",") + name;
    object->WriteStringProperty("preload_names", joined);
    return object;
  }

  void RemoveFromDisk(const std::string& name) { std::filesystem::remove(folder_.Path() / name); }

  testing::TempDir folder_;
  testing::StatusCapture status_;
};

TEST_F(PreloadTest, BytesAreReadOnceAndServedToTheFileLayerByBareName) {
  Ref<Object> list = List({"notes.txt", "picture.bmp", "sound.wav"}, false);
  EXPECT_EQ(PreloadProjectFiles(*list), 1);
  EXPECT_EQ(PreloadedEntryCount(), 3u);  // without a sound loader the sound is kept as bytes
  RemoveFromDisk("notes.txt");
  RemoveFromDisk("picture.bmp");
  // The folder in the request plays no part: the entry is found by "notes.txt" alone, though the
  // disk file is gone.
  const std::optional<WholeFile> notes = ReadWholeFile("C:\\anywhere\\notes.txt");
  ASSERT_TRUE(notes);
  EXPECT_EQ(notes->View(), "notes");
  EXPECT_TRUE(IsPreloadedData(notes->Data()));
  // The picture loader decodes the kept bytes each time.
  Ref<Bitmap> picture = OpenImageFile("picture.bmp", 0);
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Width(), 2);
  UnloadPreloadedFiles(*list);
  EXPECT_EQ(PreloadedEntryCount(), 0u);
  // With both the entry and the disk file gone the read fails, which shows that the earlier one
  // came from the cache.
  EXPECT_FALSE(ReadWholeFile("notes.txt"));
}

TEST_F(PreloadTest, PicturesAreDecodedOnceAndOtherFilesPassedOver) {
  Ref<Object> list = List({"sound.wav", "notes.txt", "picture.bmp", "picture.bmp"}, true);
  EXPECT_EQ(PreloadProjectFiles(*list), 1);
  // Of four names one entry remains: the sound and the text are no pictures, and the repeated
  // picture adds nothing. Names passed over do not make the result a failure.
  EXPECT_EQ(PreloadedEntryCount(), 1u);
  EXPECT_TRUE(status_.boxes.empty());
  const Ref<Bitmap> cached = FindPreloadedPicture("D:\\elsewhere\\picture.bmp");
  ASSERT_TRUE(cached);
  RemoveFromDisk("picture.bmp");
  // The same object comes back, not an equal one, so no second decoding took place.
  EXPECT_EQ(OpenImageFile("picture.bmp", 0).Get(), cached.Get());
  EXPECT_TRUE(IsPreloadedData(cached.Get()));
}

TEST_F(PreloadTest, LentDataOutlivesItsEntry) {
  ASSERT_EQ(PreloadProjectFiles(*List({"picture.bmp"}, true)), 1);
  ASSERT_EQ(PreloadFile("notes.txt"), 1);
  Ref<Bitmap> picture = FindPreloadedPicture("picture.bmp");
  const std::optional<WholeFile> notes = FindPreloadedFile("notes.txt");
  ASSERT_TRUE(picture && notes);
  // The count taken here includes the cache's own share, which is why it must drop by exactly one
  // below.
  const std::int32_t held = picture->ReferenceCount();
  FreeAllPreloads();
  EXPECT_EQ(PreloadedEntryCount(), 0u);
  EXPECT_EQ(picture->ReferenceCount(), held - 1);  // the cache gave back its share only
  EXPECT_EQ(picture->Width(), 2);
  EXPECT_EQ(notes->View(), "notes");
  // The bytes are still alive through notes, but they count as preloaded only while the cache has
  // the entry.
  EXPECT_FALSE(IsPreloadedData(notes->Data()));
}

TEST_F(PreloadTest, FailuresWarningsAndNames) {
  // A missing file ends the list; what was read stays.
  EXPECT_EQ(PreloadProjectFiles(*List({"notes.txt", "missing.txt", "sound.wav"}, false)), 0);
  EXPECT_TRUE(FindPreloadedFile("notes.txt"));
  EXPECT_FALSE(FindPreloadedFile("sound.wav"));
  // Clears what the missing file left in the log, so that the message and error count checked next
  // come from intro.flc alone.
  GetStatusLog().Reset();
  // Streamed media only warn.
  EXPECT_EQ(PreloadFile("intro.flc"), 1);
  EXPECT_EQ(GetStatusLog().LastMessage().find("Cannot preload: intro.flc") != std::string::npos, true);
  EXPECT_EQ(GetErrorCount(), 0);
  // Twice is once; a name with a folder is kept under the whole name, which lookups never use.
  const std::string path = host::ToDosPath((folder_.Path() / "sound.wav").string());
  EXPECT_EQ(PreloadFile("notes.txt"), 1);
  EXPECT_EQ(PreloadFile(path), 1);
  // The two entries are notes.txt and the sound under its full path; the second request for
  // notes.txt and the streamed file added none.
  EXPECT_EQ(PreloadedEntryCount(), 2u);
  EXPECT_FALSE(FindPreloadedFile(path));
  UnloadPreloadedFile("notes.txt");
  EXPECT_FALSE(FindPreloadedFile("notes.txt"));
  // Disabled lists do nothing.
  Ref<Object> off = List({"notes.txt"}, false);
  off->WriteNumberProperty("preload_enable", 0);
  EXPECT_EQ(PreloadProjectFiles(*off), 1);
  EXPECT_FALSE(FindPreloadedFile("notes.txt"));
}

// A sound loader that presses the progress box's Cancel while it loads the first sound.
class CancellingLoader : public PreloadMediaLoader {
 public:
  Ref<Object> LoadSound(std::string_view name) override {
    loaded.emplace_back(name);
    // dialog stays 0 until the dialog driver has seen a box, so no key is sent when no box was
    // opened.
    if (dialog != 0) host::SendDialogKey(dialog, {.virtualKey = host::kVkEscape});
    return Ref<Object>(new Object);
  }
  bool PreloadXdoFile(std::string_view) override { return true; }
  host::WindowId dialog = 0;
  std::vector<std::string> loaded;
};

TEST_F(PreloadTest, CancelStopsOnlyThisList) {
  testing::ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
  CancellingLoader loader;
  SetPreloadMediaLoader(&loader);
  host::SetDialogDriver([&](host::WindowId dialog) { loader.dialog = dialog; });
  folder_.Write("two.wav", "RIFF");
  EXPECT_EQ(PreloadProjectFiles(*List({"sound.wav", "two.wav", "notes.txt"}, false, true)), 1);
  // The driver refers to the local loader, so it is removed before that goes out of scope.
  host::SetDialogDriver({});
  EXPECT_NE(loader.dialog, 0u);
  // Cancel takes effect between files: the sound being loaded is finished, and two.wav is never
  // asked for. The list still returns 1.
  EXPECT_EQ(loader.loaded, std::vector<std::string>{"sound.wav"});
  EXPECT_FALSE(FindPreloadedFile("notes.txt"));
  EXPECT_FALSE(IsAbortRequested());
  EXPECT_FALSE(ScriptsMustStop());
  EXPECT_EQ(OpenDialogCount(), 0u);
  // The next list loads as ever.
  EXPECT_EQ(PreloadProjectFiles(*List({"notes.txt"}, false, true)), 1);
  EXPECT_TRUE(FindPreloadedFile("notes.txt"));
  EXPECT_EQ(OpenDialogCount(), 0u);
  host::ShutdownWindowSystem();
}

}  // namespace
}  // namespace vantora
