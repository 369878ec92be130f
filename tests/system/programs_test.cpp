// Starting other programs directly, following them by process, and the "execute" command's modes.
#include "system/programs.h"

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_dialog.h"
#include "platform/processes.h"
#include "system_fixture.h"

namespace vantora {
namespace {

class Programs : public SystemFixture {
 protected:
  ~Programs() override {
    ClearStartedPrograms();
    host::SetFileDialogDriver(nullptr);
  }
};

TEST(CommandLines, AreSplitAtBlanksWithQuotesGrouping) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
    const char* name;
  };
  const std::vector<Case> cases = {
      {"notepad.exe readme.txt", {"notepad.exe", "readme.txt"}, "notepad.exe"},
      {"  a   b  ", {"a", "b"}, ""},
      {"\"C:\\Program Files\\x.exe\" \"two words\" \"\"",
       {"C:\\Program Files\\x.exe", "two words", ""},
       "\"C:\\Program"},
      {"x ab\"c d\"e", {"x", "abc de"}, "x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitCommandLine(c.line), c.words) << c.line;
    EXPECT_EQ(ProgramNameOf(c.line), c.name) << c.line;
  }
}

TEST_F(Programs, AProgramRunsExactlyAsLongAsItsProcess) {
  EXPECT_FALSE(IsProgramRunning("sleep"));
  WaitForProgram("never-started");  // returns at once
  ASSERT_TRUE(RunProgram("sleep 30"));
  // Looked up by its name only, also when the whole command line is given.
  EXPECT_TRUE(IsProgramRunning("sleep"));
  EXPECT_TRUE(IsProgramRunning("sleep 5"));
  ASSERT_TRUE(Run("terminate process \"sleep\"\nwait process \"sleep\"")) << host_.shown;
  EXPECT_FALSE(IsProgramRunning("sleep"));
  // A second start replaces the first in the list.
  ASSERT_TRUE(RunProgram("sleep 0"));
  WaitForProgram("sleep");
  EXPECT_FALSE(IsProgramRunning("sleep"));
}

TEST_F(Programs, ArgumentsInDriveFormReachTheProgramAsHostPaths) {
  // Without a shell, a blank inside quotes stays in the argument.
  ASSERT_TRUE(Run("execute \"touch \\\"" + Literal("made here.txt") + "\\\"\" mode 4")) << host_.shown;
  EXPECT_TRUE(std::filesystem::exists(folder_.Path() / "made here.txt"));
  // And the program is not run by a shell: no command separator acts.
  ASSERT_TRUE(Run("execute \"touch a.txt;b.txt\" mode 4")) << host_.shown;
  EXPECT_TRUE(std::filesystem::exists(folder_.Path() / "a.txt;b.txt"));
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "a.txt"));
}

TEST_F(Programs, AProgramThatCannotStartIsShownNotCounted) {
  EXPECT_TRUE(Run("execute \"no-such-program.exe x\"\nlater = 1")) << host_.shown;
  EXPECT_NE(host_.shown.find("Cannot run no-such-program.exe"), std::string::npos) << host_.shown;
  EXPECT_EQ(Number("later"), 1);
}

TEST_F(Programs, ModeTwoStartsTheChosenFileWithTheOriginalArguments) {
  std::vector<host::FileDialogRequest> asked;
  const std::string touch = host::ToDosPath(host::FindProgramFile("touch", {}).value_or("/usr/bin/touch"));
  host::SetFileDialogDriver([&asked, touch](const host::FileDialogRequest& request) {
    asked.push_back(request);
    return std::optional<std::vector<std::string>>(std::vector<std::string>{touch});
  });
  ASSERT_TRUE(Run("execute \"missing.exe " + Literal("chosen.txt") + "\" mode 6")) << host_.shown;
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].title, "Run Application");
  EXPECT_EQ(asked[0].filters.at(0).patterns, "*.exe");
  EXPECT_TRUE(std::filesystem::exists(folder_.Path() / "chosen.txt")) << host_.shown << GetStatusLog().LastMessage();

  // Cancelled, nothing starts.
  host::SetFileDialogDriver([](const host::FileDialogRequest&) { return std::optional<std::vector<std::string>>(); });
  ASSERT_TRUE(Run("execute \"missing.exe " + Literal("never.txt") + "\" mode 2")) << host_.shown;
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "never.txt"));
}

TEST_F(Programs, ModeOneLeavesARunningProgramAlone) {
  ASSERT_TRUE(RunProgram("sh -c \"exec sleep 30\""));
  ASSERT_TRUE(
      Run("execute \"sh -c 'touch " + Literal("x") + "'\" mode 1\nterminate process \"sh\"\nwait process \"sh\""))
      << host_.shown;
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "x"));
  EXPECT_FALSE(IsProgramRunning("sh"));
}

}  // namespace
}  // namespace vantora
