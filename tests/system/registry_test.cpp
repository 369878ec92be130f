// The registry commands over the user's registry file, and what "register vantora" tells the desktop.
#include "system/registry.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/file_access.h"
#include "system_fixture.h"

namespace vantora {
namespace {

class Registry : public SystemFixture {
 protected:
  Registry() : config_("XDG_CONFIG_HOME", (folder_.Path() / "config").string()) {}
  testing::ScopedEnv config_;
};

TEST_F(Registry, RegisteringATypeSetsTheExtensionAndTheOpenCommand) {
  ASSERT_TRUE(
      Run("register \"Text file\"; \".txt\"; \"c:\\\\edit.exe\"\n"
          "$kind = registry \"HKEY_CLASSES_ROOT\\\\.TXT\"\n"
          "$command = registry \"HKEY_CLASSES_ROOT\\\\Text file\\\\shell\\\\open\\\\command\"\n"
          "$between = registry \"HKEY_CLASSES_ROOT\\\\text file\\\\shell\"\n"
          "registry \"HKEY_CLASSES_ROOT\\\\.txt\" = \"Plain\ttext\"\n"
          "$changed = registry \"HKEY_CLASSES_ROOT\\\\.txt\"\n"))
      << host_.shown;
  EXPECT_EQ(Text("kind"), "Text file");
  EXPECT_EQ(Text("command"), "c:\\edit.exe %1");
  EXPECT_EQ(Text("between"), "");
  EXPECT_EQ(Text("changed"), "Plain\ttext");
  // The general command tells the desktop nothing.
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "data" / "applications"));
}

TEST_F(Registry, RegisterVantoraAlsoGivesTheDesktopTheTypeAndTheEntry) {
  ASSERT_TRUE(
      Run("register vantora\n"
          "$kind = registry \"HKEY_CLASSES_ROOT\\\\.vtx\"\n"
          "$command = registry \"HKEY_CLASSES_ROOT\\\\Vantora Graphics project\\\\shell\\\\open\\\\command\"\n"))
      << host_.shown;
  EXPECT_EQ(Text("kind"), "Vantora Graphics project");
  EXPECT_EQ(Text("command"), host::ExecutablePath() + " %1");
  const std::filesystem::path entry = folder_.Path() / "data" / "applications" / "vantora.desktop";
  ASSERT_TRUE(std::filesystem::exists(entry));
  EXPECT_NE(folder_.Read("data/applications/vantora.desktop").find("MimeType=application/x-vantora-project;"),
            std::string::npos);
  EXPECT_NE(folder_.Read("config/mimeapps.list").find("application/x-vantora-project=vantora.desktop"),
            std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(folder_.Path() / "data" / "mime" / "packages" / "vantora.xml"));
  if (std::system("command -v desktop-file-validate >/dev/null") == 0) {
    EXPECT_EQ(std::system(("desktop-file-validate '" + entry.string() + "'").c_str()), 0);
  }
  // The desktop's own tool took the type in.
  if (std::system("command -v update-mime-database >/dev/null") == 0) {
    EXPECT_NE(folder_.Read("data/mime/globs2").find("application/x-vantora-project:*.vtx"), std::string::npos);
  }
}

TEST_F(Registry, OtherBaseKeysAndMissingKeysAreErrorsAndReadTheEmptyText) {
  struct Case {
    const char* line;
    const char* shown;
  };
  const Case cases[] = {
      {"$v = registry \"HKEY_LOCAL_MACHINE\\\\Software\"", "Base registry key not valid: HKEY_LOCAL_MACHINE"},
      {"$v = registry \"hkey_classes_root\\\\.txt\"", "Base registry key not valid: hkey_classes_root"},
      {"$v = registry \"HKEY_CLASSES_ROOT\\\\.none\"", "Cannot read registry: HKEY_CLASSES_ROOT\\.none"},
      {"registry \"HKEY_USERS\\\\x\" = \"y\"", "Base registry key not valid: HKEY_USERS"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Run(std::string("$v = \"old\"\n") + c.line)) << c.line;
    EXPECT_TRUE(host_.shown.ends_with(std::string(":\r\n") + c.shown + "\r\n|")) << host_.shown;
    if (std::string_view(c.line).starts_with("$v")) {
      EXPECT_EQ(Text("v"), "") << c.line;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "config" / "vantora" / "registry"));
}

TEST_F(Registry, AWebProjectIsAskedBeforeAnyChange) {
  GetFileDirectories().SetProjectDirectory("http://example.com/");
  EXPECT_TRUE(Run("registry \"HKEY_CLASSES_ROOT\\\\.a\" = \"b\"\nregister \"T\"; \".t\"; \"x\"\nregister vantora"))
      << host_.shown;
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "config"));
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "data" / "applications"));
}

// Waits up to five seconds for a file that a started program writes.
std::string AwaitFile(const std::filesystem::path& path) {
  for (int i = 0; i < 500 && !std::filesystem::exists(path); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(Registry, DocumentsGoToTheirRegisteredCommandElseToTheDesktopsOpener) {
  // Each recorder writes the arguments it was given, one a line, to a file named after itself.
  const auto recorder = [this](const std::string& name) {
    const std::filesystem::path path = folder_.Write(
        "bin/" + name, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.out.part\" && mv \"$0.out.part\" \"$0.out\"\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
  };
  recorder("notes");
  recorder("xdg-open");
  const char* oldPath = std::getenv("PATH");
  const testing::ScopedEnv path("PATH", (folder_.Path() / "bin").string() + ":" + (oldPath ? oldPath : ""));
  folder_.Write("my notes.note", "n");
  folder_.Write("guide.hlp", "h");
  folder_.Write("plain.txt", "t");

  struct Case {
    std::string lines;   // the script
    std::string output;  // the recorder expected to run
    std::string words;   // what it was given
  };
  const std::string notes = Literal("bin/notes");
  const std::vector<Case> cases = {
      // The registered command's own words stay; only the file's path takes the place of %1.
      {"register \"Notes\"; \".note\"; \"" + notes + " --view\"\nexecute document \"my notes.note\"", "bin/notes.out",
       "--view\n" + (folder_.Path() / "my notes.note").string() + "\n"},
      {"register \"Help\"; \".HLP\"; \"notes\"\nhelp \"guide.hlp\" link 3", "bin/notes.out",
       (folder_.Path() / "guide.hlp").string() + "\n"},
      // A command written without %1 still gets the file, last.
      {"registry \"HKEY_CLASSES_ROOT\\\\.note\" = \"Bare\"\n"
       "registry \"HKEY_CLASSES_ROOT\\\\Bare\\\\shell\\\\open\\\\command\" = \"notes -x\"\n"
       "execute document \"my notes.note\"",
       "bin/notes.out", "-x\n" + (folder_.Path() / "my notes.note").string() + "\n"},
      // No type, or a command whose program is missing: the desktop's opener.
      {"execute document \"plain.txt\"", "bin/xdg-open.out", (folder_.Path() / "plain.txt").string() + "\n"},
      {"register \"Gone\"; \".txt\"; \"no-such-editor\"\nexecute document \"plain.txt\"", "bin/xdg-open.out",
       (folder_.Path() / "plain.txt").string() + "\n"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(folder_.Path() / "bin/notes.out");
    std::filesystem::remove(folder_.Path() / "bin/xdg-open.out");
    ASSERT_TRUE(Run(c.lines)) << c.lines << host_.shown;
    EXPECT_EQ(AwaitFile(folder_.Path() / c.output), c.words) << c.lines;
  }
}

}  // namespace
}  // namespace vantora
