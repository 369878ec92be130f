// The DDE commands and "program manager" against the tests' peer on a bus of its own.
#include "system/dde_commands.h"

#include <algorithm>

#include "core/file_access.h"
#include "support/dde_peer.h"
#include "system_fixture.h"

namespace vantora {
namespace {

class DdeCommands : public SystemFixture {
 protected:
  std::string Log() { return folder_.Read("log.txt"); }
  testing::DdePeer peer_{"TESTSRV PROGMAN", folder_.Path() / "log.txt"};
};

TEST_F(DdeCommands, ExecutePokeRequestAndProgramManagerReachThePeer) {
  ASSERT_TRUE(peer_.Running());
  ASSERT_TRUE(
      Run("dde \"TestSrv\";\"System\" execute \"[go]\"\n"
          "dde \"TESTSRV\";\"System\";\"Name\" string \"Ann\"\n"
          "$name = dde \"TESTSRV\";\"System\";\"Name\"\n"
          "$long = dde \"TESTSRV\";\"System\";\"long\"\n"
          "program manager \"[CreateGroup(Tour)]\"\n"))
      << host_.shown;
  EXPECT_EQ(Text("name"), "Ann");
  EXPECT_EQ(Text("long"), std::string(255, 'x'));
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
  const Case cases[] = {
      {"dde \"NOSUCH\";\"t\" execute \"x\"", "DDE server did not acknowledge"},
      {"dde \"TESTSRV\";\"t\" execute \"refuse\"", "DDE not processed"},
      {"dde \"TESTSRV\";\"t\" execute \"busy\"", "DDE server busy"},
      {"$v = \"old\"\n$v = dde \"NOSUCH\";\"t\";\"Name\"", "DDE server did not acknowledge"},
      {"$v = \"old\"\n$v = dde \"TESTSRV\";\"t\";\"unknown\"", "DDE not processed"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Run(std::string(c.line) + "\nafter = 1")) << c.line;
    // One box, the error alone.
    EXPECT_TRUE(host_.shown.ends_with(std::string(":\r\n") + c.shown + "\r\n|")) << host_.shown;
    EXPECT_EQ(std::count(host_.shown.begin(), host_.shown.end(), '|'), 1) << host_.shown;
    EXPECT_EQ(Number("after"), 0) << c.line;
    if (std::string(c.line).find("$v") != std::string::npos) {
      EXPECT_EQ(Text("v"), "") << c.line;
    }
  }
}

TEST_F(DdeCommands, ProgramManagerIsSilentWhenNobodyAnswers) {
  testing::ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (folder_.Path() / "none").string());
  EXPECT_TRUE(Run("program manager \"[x]\"\nafter = 1")) << host_.shown;
  EXPECT_EQ(host_.shown, "");
  EXPECT_EQ(Number("after"), 1);
}

TEST_F(DdeCommands, AWebProjectIsAskedFirstAndARefusalSendsNothing) {
  ASSERT_TRUE(peer_.Running());
  GetFileDirectories().SetProjectDirectory("http://example.com/");
  // Without a display the question is refused at once.
  EXPECT_TRUE(
      Run("dde \"TESTSRV\";\"t\" execute \"a\"\ndde \"TESTSRV\";\"t\";\"i\" string \"b\"\n"
          "program manager \"c\"\nafter = 1"))
      << host_.shown;
  EXPECT_EQ(Number("after"), 1);
  EXPECT_EQ(Log(), "");
}

}  // namespace
}  // namespace vantora
