// Project files: their sections and lines, protected files, merging, and what the loader refuses.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/file_access.h"
#include "core/file_source.h"
#include "core/memory.h"
#include "platform/dialog_window.h"
#include "platform/host_files.h"
#include "platform/window_messages.h"
#include "platform/window_system.h"
#include "presentation/element.h"
#include "presentation/project.h"
#include "presentation/screen.h"
#include "presentation_fixture.h"
#include "support/temp_dir.h"

namespace vantora::testing {
namespace {

std::string Text(Object& object, std::string_view name) {
  const String* value = object.FindProperty(name);
  return value ? value->Std() : std::string("<none>");
}

// The player reads protected files without a question; one test leaves player mode to see it asked.
class ProjectFileTest : public ::testing::Test {
 protected:
  ProjectFileTest() { SetPlayerMode(true); }
  ~ProjectFileTest() override { SetPlayerMode(false); }
  std::string Write(const std::string& name, const std::string& text) {
    return host::ToDosPath(dir_.Write(name, text).string());
  }
  std::string Dos(const std::string& name) const { return host::ToDosPath((dir_.Path() / name).string()); }

  RecordingStatus status_;
  TempDir dir_;
};

constexpr const char* kTour =
    "[Project]\r\nxmax 800\r\nxmax=1024\r\ntitle == My tour\r\nnote = one\\ntwo and a\\\\nb\r\n"
    "\r\n\r\n[Other]\r\nname = ignored\r\n"
    "[Element]\r\nname = orphan\r\n"
    "[Screen]\r\nname = First\r\nactivate = 0\r\n"
    "[Element]\r\nname = pic\r\ntype = Picture\r\nxpos = 10\nbare\r\nylen = 5\r\n"
    "[screen]\r\nname = lower\r\n"
    "[Element]\r\nname = sprite\r\ntype = Sprite\r\n"
    "[Screen]\rname = Second\r\n";

TEST_F(ProjectFileTest, SectionsBuildScreensAndElementsInFileOrder) {
  const std::string path = Write("tour.vtx", kTour);
  Project project;
  ASSERT_TRUE(project.LoadFromFile(path));
  EXPECT_EQ(status_.shown, "");
  EXPECT_EQ(project.GetName(), path);
  EXPECT_EQ(GetProjectDirectory(), host::ToDosPath(dir_.Path().string()));
  // The last entry wins; separators are any blanks and "="; backslash-n is a line break unless escaped.
  EXPECT_EQ(Text(project, "xmax"), "1024");
  EXPECT_EQ(Text(project, "title"), "My tour");
  EXPECT_EQ(Text(project, "note"), "one\r\ntwo and a\\\\nb");
  EXPECT_EQ(Text(project, "cursor"), "Circle");

  ASSERT_EQ(project.ScreenCount(), 2);
  Screen& first = *project.ScreenAt(0);
  EXPECT_EQ(first.GetName(), "First");
  EXPECT_EQ(Text(first, "activate"), "0");
  EXPECT_EQ(Text(first, "function_key"), "none");
  EXPECT_EQ(project.ScreenAt(1)->GetName(), "Second");
  // The orphan before the first screen is dropped; a lower-case "screen" is no screen, so the element after
  // it joins the screen before.
  ASSERT_EQ(first.GetChildCount(), 2);
  Element& picture = *first.ElementAt(0);
  EXPECT_EQ(picture.TypeName(), "Picture");
  // A line with neither a blank nor "=" runs on into the next line's key.
  EXPECT_EQ(Text(picture, "xpos"), "10");
  EXPECT_EQ(Text(picture, "ylen"), "<none>");
  EXPECT_EQ(Text(picture, "bare\r\nylen"), "5");
  // File elements get no defaults.
  EXPECT_EQ(Text(picture, "condition_mode"), "<none>");
  EXPECT_EQ(Text(picture, "transition"), "<none>");
  Element& sprite = *first.ElementAt(1);
  EXPECT_TRUE(sprite.IsType("Sprite"));
  EXPECT_EQ(sprite.TypeName(), "2D Sprite");
  EXPECT_EQ(project.FindScreen("second"), project.ScreenAt(1));
}

TEST_F(ProjectFileTest, AFileWithoutProjectSectionKeepsItsScreensButFails) {
  Project project;
  EXPECT_FALSE(project.LoadFromFile(Write("bare.vtx", "[Screen]\r\nname = Only\r\n")));
  EXPECT_EQ(project.ScreenCount(), 1);
  EXPECT_EQ(project.FindScreen("Missing"), nullptr);
  EXPECT_EQ(status_.shown, "Error: Screen not found: Missing\r\n|");
  // A file that cannot be read, and a packed project that is no ZIP record.
  EXPECT_FALSE(project.LoadFromFile(Dos("absent.vtx")));
  const std::string packed = Write("tour.VTC", "PK\x03\x04");
  status_.shown.clear();
  EXPECT_FALSE(project.LoadFromFile(packed));
  EXPECT_EQ(status_.shown, "Error: Bad ZIP file\r\n|");
}

TEST_F(ProjectFileTest, PackedProjectsUnpackFirst) {
  // One ZIP record, stored, of a protected project text.
  const std::string text = ProtectProjectText("pw", "\r\n[Project]\r\ntitle = Packed\r\n[Screen]\r\nname = S\r\n");
  std::string size;
  for (int i = 0; i < 4; ++i) size += static_cast<char>(text.size() >> (8 * i));
  const std::string record =
      std::string("PK\x03\x04\x14\0\0\0\0\0\0\0\0\0\0\0\0\0", 18) + size + size + std::string("\0\0\0\0", 4) + text;
  Project project;
  ASSERT_TRUE(project.LoadFromFile(Write("tour.vtc", record)));
  EXPECT_EQ(Text(project, "title"), "Packed");
  EXPECT_EQ(project.ScreenCount(), 1);
  // The same bytes under another extension are not unpacked.
  Project plain;
  EXPECT_FALSE(plain.LoadFromFile(Write("tour.vtx", record)));
  EXPECT_EQ(status_.shown, "");
}

TEST_F(ProjectFileTest, ProtectedFilesLoadWithoutAQuestion) {
  const std::string plain = "\r\n[Project]\r\ntitle = Secret\r\n[Screen]\r\nname = S\r\n";
  struct Case {
    const char* name;
    std::string text;
    bool loads;
  };
  const Case cases[] = {
      {"password", ProtectProjectText("open sesame", plain), true},
      {"empty password: the text is as it stands", ProtectProjectText("", plain), true},
      // Anywhere but at the start, "Password" is a section like any unknown one.
      {"record elsewhere", "[Project]\r\ntitle = Secret\r\n[Password]\x05\x01\x02\x03xx[Screen]\r\nname = S\r\n", true},
      {"length past the end", ProtectProjectText("pw", plain).substr(0, 15), false},
      {"length below the offset", std::string("[Password]\x01\x00\x00\x00", 14) + plain, false},
  };
  for (const Case& c : cases) {
    Project project;
    EXPECT_EQ(project.LoadFromFile(Write("p.vtx", c.text)), c.loads) << c.name;
    if (!c.loads) {
      EXPECT_EQ(project.ScreenCount(), 0) << c.name;
      continue;
    }
    EXPECT_EQ(Text(project, "title"), "Secret") << c.name;
    ASSERT_EQ(project.ScreenCount(), 1) << c.name;
    EXPECT_EQ(project.ScreenAt(0)->GetName(), "S") << c.name;
  }
  EXPECT_FALSE(IsScrambleKeySet());
  EXPECT_EQ(status_.shown, "");
}

// Outside the player a protected project is read only when the password typed is the stored one.
TEST_F(ProjectFileTest, OutsideThePlayerAProtectedFileAsksForItsPassword) {
  SetPlayerMode(false);
  const ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
  const std::string path =
      Write("p.vtx", ProtectProjectText("pw", "\r\n[Project]\r\ntitle = Secret\r\n[Screen]\r\nname = S\r\n"));
  struct Case {
    const char* typed;  // then Enter; null: Escape
    bool loads;
  };
  for (const Case c : {Case{"pw", true}, Case{"PW", false}, Case{nullptr, false}}) {
    host::SetDialogDriver([&](host::WindowId dialog) {
      if (c.typed) host::SendDialogText(dialog, c.typed);
      host::SendDialogKey(dialog, {.virtualKey = c.typed ? host::kVkReturn : host::kVkEscape});
    });
    ::testing::internal::CaptureStderr();
    Project project;
    EXPECT_EQ(project.LoadFromFile(path), c.loads) << (c.typed ? c.typed : "Escape");
    EXPECT_EQ(project.ScreenCount(), c.loads ? 1 : 0);
    const std::string warned = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(warned.find("Your password was incorrect") != std::string::npos, c.typed && !c.loads) << warned;
    EXPECT_FALSE(IsScrambleKeySet());
  }
  host::SetDialogDriver({});
  host::ShutdownWindowSystem();
}

// A preloaded file is shared: loading a protected one twice reads the same scrambled bytes both times.
class OnePreload : public PreloadSource {
 public:
  explicit OnePreload(std::string bytes) : file(std::move(bytes)) {}
  std::optional<WholeFile> FindPreloadedFile(std::string_view bareName) override {
    return bareName == "shared.vtx" ? std::optional(file) : std::nullopt;
  }
  bool IsPreloadedData(const void*) const override { return false; }
  WholeFile file;
};

TEST_F(ProjectFileTest, ASharedBlockIsNeverUnscrambled) {
  const std::string stored = ProtectProjectText("pw", "[Project]\r\ntitle = Shared\r\n");
  OnePreload preload(stored);
  InstallPreloadSource(&preload);
  for (int round = 0; round < 2; ++round) {
    Project project;
    EXPECT_TRUE(project.LoadFromFile(Dos("shared.vtx"))) << round;
    EXPECT_EQ(Text(project, "title"), "Shared") << round;
  }
  InstallPreloadSource(nullptr);
  EXPECT_EQ(preload.file.Text(), stored);
}

TEST_F(ProjectFileTest, MergingAddsScreensFromTheProjectDirectory) {
  const std::string main = Write("main.vtx", "[Project]\r\nxmax = 800\r\n[Screen]\r\nname = One\r\n");
  Write("more.vtx",
        ProtectProjectText("pw",
                           "[Element]\r\nname = orphan\r\n[Project]\r\nxmax = 5\r\n[Screen]\r\nname = Two\r\n"
                           "[Element]\r\nname = s\r\ntype = Sprite\r\n"));
  const std::string other = Write("sub/other.vtx", "[Screen]\r\nname = Three\r\n");
  Project project;
  ASSERT_TRUE(project.LoadFromFile(main));
  const std::string directory = GetProjectDirectory();

  // A bare name is found in the project directory, which stays; the project takes the merged name.
  project.MergeFile("more.vtx");
  EXPECT_EQ(GetProjectDirectory(), directory);
  EXPECT_EQ(project.GetName(), "more.vtx");
  EXPECT_EQ(Text(project, "xmax"), "800");
  ASSERT_EQ(project.ScreenCount(), 2);
  Screen& two = *project.ScreenAt(1);
  EXPECT_EQ(two.GetName(), "Two");
  ASSERT_EQ(two.GetChildCount(), 1);
  // Merged elements keep their own types only.
  EXPECT_EQ(two.ElementAt(0)->TypeName(), "Sprite");
  EXPECT_EQ(project.ScreenAt(0)->GetChildCount(), 0);

  // A name with a drive makes its folder the project directory.
  project.MergeFile(other);
  EXPECT_EQ(GetProjectDirectory(), host::ToDosPath((dir_.Path() / "sub").string()));
  ASSERT_EQ(project.ScreenCount(), 3);
  EXPECT_EQ(project.ScreenAt(2)->GetName(), "Three");
  EXPECT_EQ(status_.shown, "");
}

}  // namespace
}  // namespace vantora::testing
