// The script's file dialogs on a real X display, answered with xdotool as a user would: typing a name and
// pressing Return or Escape. Runs when Xvfb and xdotool are installed; starts its own Xvfb and ends only that.
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/window_system.h"
#include "script/objects/arrays.h"
#include "support/xvfb.h"
#include "system/file_dialogs.h"
#include "system_fixture.h"

// The desktop's message bus library keeps a buffer to the end; under the leak checker that is not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace vantora {
namespace {

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

class XvfbFileDialogs : public SystemFixture {
 protected:
  XvfbFileDialogs() {
    folder_.Write("Pics/Photo.BMP", "picture");
    folder_.Write("Pics/notes.txt", "text");
    folder_.Write("Albums/a.txt", "a");
    folder_.Write("Albums/B.txt", "b");
    // Each test starts with dialogs that remember nothing.
    GetFileDialogMemory() = FileDialogMemory{};
  }
  ~XvfbFileDialogs() override {
    // The toolkit leaves while its display is still there.
    ClosePresentationWindow();
    host::ShutdownWindowSystem();
  }
  void SetUp() override {
    if (!testing::OnPath("Xvfb") || !testing::OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
    if (xvfb_.Display().empty()) GTEST_SKIP() << "no Xvfb could start";
    display_.emplace("DISPLAY", xvfb_.Display());
    toolkit_.emplace("QT_QPA_PLATFORM", "xcb");
  }

  // Runs the script while a user waits for the dialog with the title, focuses it, gives it the xdotool
  // commands one after the other (such as "type 'a.txt'", "key Return", or "boxes 2" to wait until a box with
  // the dialog's title is over it) and sees it close. Should the dialog not come or not close, the program is
  // asked to quit, which ends any dialog as cancelled. False when the user could not do it.
  bool RunAnswering(const std::string& source, const std::string& title, const std::vector<std::string>& commands) {
    const std::string find = "xdotool search --onlyvisible --name '^" + title + "$'";
    std::string user = "timeout 30 xdotool search --sync --onlyvisible --name '^" + title + "$' windowfocus --sync";
    for (const std::string& command : commands) {
      if (command.starts_with("boxes "))
        user += " && timeout 30 sh -c \"until [ $(" + find + " | wc -l) -eq " + command.substr(6) +
                " ]; do sleep 0.05; done\"";
      else
        user += " && xdotool " + command;
    }
    user += " && timeout 30 sh -c \"while " + find + "; do sleep 0.05; done\"";
    bool answered = false;
    std::thread thread([&] {
      answered = std::system((user + " >/dev/null 2>&1").c_str()) == 0;
      if (!answered) host::PostQuitMessage(0);
    });
    Run(source);
    thread.join();
    return answered;
  }

  testing::OwnXvfb xvfb_{800, 600};
  std::optional<testing::ScopedEnv> display_;
  std::optional<testing::ScopedEnv> toolkit_;
};

TEST_F(XvfbFileDialogs, TheChosenNameComesBackInLowerCaseAndTheCurrentDirectoryFollowsIt) {
  struct Case {
    std::string line;  // assigns $r
    const char* title;
    std::vector<std::string> commands;
    std::string result;     // lower case
    std::string directory;  // current afterwards
  };
  const std::vector<Case> cases = {
      // A default name "*.bmp" offers only its own filter. Names typed are found ignoring case.
      {"$r = dialog \"Choose a picture\" load \"*.bmp\"",
       "Choose a picture",
       {"type --delay 20 'Pics/PHOTO.bmp'", "key Return"},
       Lower(Dos("Pics/Photo.BMP")),
       Dos("Pics")},
      // The save dialog starts with the default name, and a new name is lower-cased.
      {"$r = dialog \"Save the notes\" save \"Draft.TXT\"",
       "Save the notes",
       {"key ctrl+a", "type --delay 20 'Albums/Report.TXT'", "key Return"},
       Lower(Dos("Albums") + "\\report.txt"),
       Dos("Albums")},
      {"$r = dialog \"Pick a folder\" directory \"" + Literal("") + "\"",
       "Pick a folder",
       {"type --delay 20 'pics'", "key Return"},
       Lower(Dos("Pics")),
       Dos("Pics")},
  };
  for (const Case& c : cases) {
    ChangeDirectory(Dos(""));
    ASSERT_TRUE(RunAnswering(c.line, c.title, c.commands)) << c.title;
    EXPECT_EQ(GetStatusLog().ErrorCount(), 0) << host_.shown;
    EXPECT_EQ(Text("r"), c.result) << c.title;
    EXPECT_TRUE(host::SameFile(GetWorkingDirectory(), c.directory)) << c.title << ": " << GetWorkingDirectory();
  }
}

TEST_F(XvfbFileDialogs, EscapeCancelsWithAWarningAndLeavesVariableAndDirectory) {
  ChangeDirectory(Dos("Pics"));
  ASSERT_TRUE(RunAnswering("$r = \"kept\"\n$r = dialog \"Choose\" load \"x.txt\"\nafter = 1", "Choose",
                           // The first Escape may only close the list of names that complete the one typed.
                           {"type --delay 20 'notes.txt'", "key Escape", "key Escape"}));
  EXPECT_EQ(Text("r"), "kept");
  EXPECT_EQ(Number("after"), 1);
  EXPECT_NE(GetStatusLog().LastMessage().find("Dialog cancelled"), std::string::npos);
  EXPECT_TRUE(host::SameFile(GetWorkingDirectory(), Dos("Pics")));
}

TEST_F(XvfbFileDialogs, ANameToSaveUnderInAFolderThatDoesNotExistIsRefused) {
  ASSERT_TRUE(RunAnswering("$r = \"kept\"\n$r = dialog \"Save\" save \"\"", "Save",
                           {"type --delay 20 'Nowhere/x.txt'", "key Return", "boxes 2", "key Return", "boxes 1",
                            "key Escape", "key Escape"}));
  EXPECT_EQ(Text("r"), "kept");
  EXPECT_NE(GetStatusLog().LastMessage().find("Dialog cancelled"), std::string::npos);
}

TEST_F(XvfbFileDialogs, AFileNamedInAnotherCaseIsReplacedOnlyWhenTheUserSaysSo) {
  // "b.TXT" reaches "B.txt": the question comes, and No keeps the dialog open.
  ASSERT_TRUE(RunAnswering("$r = \"kept\"\n$r = dialog \"Save\" save \"\"", "Save",
                           {"type --delay 20 'Albums/b.TXT'", "key Return", "boxes 2", "key Escape", "boxes 1",
                            "key Escape", "key Escape"}));
  EXPECT_EQ(Text("r"), "kept");
  EXPECT_EQ(folder_.Read("Albums/B.txt"), "b");
}

TEST_F(XvfbFileDialogs, SeveralFilesChosenTogetherFillOneRowEach) {
  ChangeDirectory(Dos("Albums"));
  ASSERT_TRUE(RunAnswering("files = dialog \"Choose files\" load multiple", "Choose files",
                           {"type --delay 20 '\"a.txt\" \"B.txt\"'", "key Return"}));
  auto* files = dynamic_cast<ByteArray*>(script_->Table().GetObject(script_->Table().FindSymbol("files")));
  ASSERT_NE(files, nullptr);
  ASSERT_EQ(files->Dimensions(), (std::vector<std::int32_t>{2, 256}));
  EXPECT_EQ(reinterpret_cast<const char*>(files->GetRowAddress(0)), Lower(Dos("Albums/a.txt")));
  EXPECT_EQ(reinterpret_cast<const char*>(files->GetRowAddress(1)), Lower(Dos("Albums/B.txt")));
  EXPECT_TRUE(host::SameFile(GetWorkingDirectory(), Dos("Albums")));
}

}  // namespace
}  // namespace vantora
