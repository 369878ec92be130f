// The DDE commands and "program manager" against the tests' peer on a bus of its own.
#include "system/dde_commands.h"

#include <algorithm>
#include <chrono>
#include <functional>

#include "core/file_access.h"
#include "graphics/graphics_window.h"
#include "platform/window_messages.h"
#include "platform/window_system.h"
#include "support/dde_peer.h"
#include "system_fixture.h"

namespace vantora {
namespace {

// Each test gets its own peer, which answers for the services TESTSRV and PROGMAN and logs what
// reaches it in the test's folder.
class DdeCommands : public SystemFixture {
 protected:
  std::string Log() { return folder_.Read("log.txt"); }
  testing::DdePeer peer_{"TESTSRV PROGMAN", folder_.Path() / "log.txt"};
};

TEST_F(DdeCommands, ExecutePokeRequestAndProgramManagerReachThePeer) {
  ASSERT_TRUE(peer_.Running());
  // The first line spells the service "TestSrv", yet the log below shows TESTSRV, so case does not
  // matter in service names.
  ASSERT_TRUE(
      Run("dde \"TestSrv\";\"System\" execute \"[go]\"\n"
          "dde \"TESTSRV\";\"System\";\"Name\" string \"Ann\"\n"
          "$name = dde \"TESTSRV\";\"System\";\"Name\"\n"
          "$long = dde \"TESTSRV\";\"System\";\"long\"\n"
          "program manager \"[CreateGroup(Tour)]\"\n"))
      << host_.shown;
  EXPECT_EQ(Text("name"), "Ann");
  EXPECT_EQ(Text("long"), std::string(255, 'x'));
  // Log lines hold service, kind, topic, item and data. The two requests leave no line, and
  // "program manager" arrives as an execute with PROGMAN as both service and topic.
  EXPECT_EQ(Log(),
            "TESTSRV|Execute|System||[go]\nTESTSRV|Poke|System|Name|Ann\n"
            "PROGMAN|Execute|PROGMAN||[CreateGroup(Tour)]\n");
}

TEST_F(DdeCommands, FailuresAreReportedErrorsAndARequestThenGivesTheEmptyText) {
  ASSERT_TRUE(peer_.Running());
  struct Case {
    const char* line;
    const char* shown;
  };
  // The command text or item name picks the peer's reaction. NOSUCH is a service that the peer
  // does not offer.
  const Case cases[] = {
      {"dde \"NOSUCH\";\"t\" execute \"x\"", "DDE server did not acknowledge"},
      {"dde \"TESTSRV\";\"t\" execute \"refuse\"", "DDE not processed"},
      {"dde \"TESTSRV\";\"t\" execute \"busy\"", "DDE server busy"},
      {"$v = \"old\"\n$v = dde \"NOSUCH\";\"t\";\"Name\"", "DDE server did not acknowledge"},
      {"$v = \"old\"\n$v = dde \"TESTSRV\";\"t\";\"unknown\"", "DDE not processed"},
  };
  for (const Case& c : cases) {
    // The appended line shows whether the script went on after the error. It must not, so after
    // still reads 0 below.
    EXPECT_FALSE(Run(std::string(c.line) + "\nafter = 1")) << c.line;
    // One box, the error alone.
    EXPECT_TRUE(host_.shown.ends_with(std::string(":\r\n") + c.shown + "\r\n|")) << host_.shown;
    // Each box shown ends in '|', so one '|' means one box.
    EXPECT_EQ(std::count(host_.shown.begin(), host_.shown.end(), '|'), 1) << host_.shown;
    EXPECT_EQ(Number("after"), 0) << c.line;
    if (std::string(c.line).find("$v") != std::string::npos) {
      // The request cases first set v to "old", so an empty v proves that the failed request
      // cleared it.
      EXPECT_EQ(Text("v"), "") << c.line;
    }
  }
}

TEST_F(DdeCommands, AWaitForAPeerThatNeverAnswersEndsAsATimeOutWhenScriptsMustStop) {
  ASSERT_TRUE(peer_.Running());
  struct Case {
    const char* why;
    std::function<void(host::WindowId)> stop;
  };
  // Each stop runs from a timer while the script waits for the peer. The close goes to the parent
  // of the graphics window, the other two to no window at all.
  const Case cases[] = {
      {"an abort", [](host::WindowId) { RequestAbort(); }},
      {"the window closed",
       [](host::WindowId window) { host::PostHostMessage(host::ParentWindow(window), host::kWmClose, 0, 0); }},
      {"a quit", [](host::WindowId) { host::PostQuitMessage(0); }},
  };
  struct Line {
    const char* line;
    const char* shown;
  };
  const Line lines[] = {
      {"dde \"TESTSRV\";\"t\" execute \"hang\"", "DDE execute acknowledge time out"},
      {"$v = \"old\"\n$v = dde \"TESTSRV\";\"t\";\"hang\"", "DDE data acknowledge time out"},
  };
  // Three ways to stop and two kinds of wait make six passes, each with a window of its own.
  for (const Case& c : cases) {
    for (const Line& l : lines) {
      ASSERT_TRUE(Run("open window \"w\" size 64,48 mode 3")) << host_.shown;
      const host::WindowId window = CurrentGraphicsWindowHandle();
      ASSERT_NE(window, 0u);
      // Set before the script runs, so it fires about 30 ms into the wait. That works only because
      // the wait keeps handling window messages. The timer removes itself first so that the stop
      // happens once.
      host::SetHostTimer(window, 77, 30, [&c](host::WindowId at, std::uint32_t) {
        host::KillHostTimer(at, 77);
        c.stop(at);
      });
      // Compiled separately, so that the clock below measures the run alone.
      Compile(std::string(l.line) + "\nafter = 1");
      const auto start = std::chrono::steady_clock::now();
      script_->Run();
      // Well before the peer's 10 seconds were up.
      EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.why << ": " << l.line;
      EXPECT_NE(host_.shown.find(l.shown), std::string::npos) << c.why << ": " << host_.shown;
      EXPECT_EQ(Number("after"), 0) << c.why;
      if (std::string(l.line).starts_with("$v")) {
        EXPECT_EQ(Text("v"), "") << c.why;
      }
      // A quit stays for the loop that ends the program.
      if (std::string(c.why) == "a quit") {
        // The range covers the quit message alone, so no other waiting message can satisfy the
        // check.
        EXPECT_TRUE(host::PeekHostMessage({.first = host::kWmQuit, .last = host::kWmQuit})) << l.line;
      }
      ClosePresentationWindow();
    }
  }
}

TEST_F(DdeCommands, ProgramManagerIsSilentWhenNobodyAnswers) {
  // The address names a socket that does not exist in the test's folder, so no bus can be reached.
  // The old setting returns when noBus goes.
  testing::ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (folder_.Path() / "none").string());
  // Unlike a dde command to a missing service, which is an error, this one lets the script go on
  // without a word.
  EXPECT_TRUE(Run("program manager \"[x]\"\nafter = 1")) << host_.shown;
  EXPECT_EQ(host_.shown, "");
  EXPECT_EQ(Number("after"), 1);
}

TEST_F(DdeCommands, AWebProjectIsAskedFirstAndARefusalSendsNothing) {
  ASSERT_TRUE(peer_.Running());
  // An http address as the project directory is what makes this a web project.
  GetFileDirectories().SetProjectDirectory("http://example.com/");
  // Without a display the question is refused at once.
  EXPECT_TRUE(
      Run("dde \"TESTSRV\";\"t\" execute \"a\"\ndde \"TESTSRV\";\"t\";\"i\" string \"b\"\n"
          "program manager \"c\"\nafter = 1"))
      << host_.shown;
  // A refusal is not an error: the script runs to its last line, while the empty log shows that
  // none of the three commands reached the peer.
  EXPECT_EQ(Number("after"), 1);
  EXPECT_EQ(Log(), "");
}

}  // namespace
}  // namespace vantora
