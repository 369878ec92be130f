// DDE conversations on the session bus, against the tests' peer on a bus of its own.
#include "platform/dbus_dde.h"

#include <gtest/gtest.h>

#include "platform/window_system.h"
#include "support/dde_peer.h"
#include "support/temp_dir.h"

namespace vantora::host {
namespace {

TEST(DdeBusNames, KeepLettersAndDigitsAndEscapeTheRest) {
  EXPECT_EQ(DdeBusName("progman"), "org.vantora.Dde.PROGMAN");
  EXPECT_EQ(DdeBusName("Net 2"), "org.vantora.Dde.NET_202");
  EXPECT_EQ(DdeBusName("3D.x"), "org.vantora.Dde._33D_2EX");
  EXPECT_EQ(DdeBusName(""), "");
}

class DdeOnBus : public ::testing::Test {
 protected:
  vantora::testing::TempDir folder_;
  vantora::testing::DdePeer peer_{"TESTSRV", folder_.Path() / "log.txt"};
};

TEST_F(DdeOnBus, ExecutesPokesAndRequests) {
  ASSERT_TRUE(peer_.Running());
  const auto conversation = DdeConversation::Connect("testsrv", "Sys\xe9");
  ASSERT_TRUE(conversation);
  EXPECT_EQ(conversation->Execute("[open(\"a\")]", 5000), DdeStatus::kDone);
  EXPECT_EQ(conversation->Poke("Name", "caf\xe9", 5000), DdeStatus::kDone);
  std::string data = "stale";
  EXPECT_EQ(conversation->Request("Name", data, 5000), DdeStatus::kDone);
  EXPECT_EQ(data, "caf\xe9");
  EXPECT_EQ(conversation->Request("long", data, 5000), DdeStatus::kDone);
  EXPECT_EQ(data.size(), 300u);
  // Topic and item reach the peer as text, the data as Windows-1252 bytes.
  EXPECT_EQ(folder_.Read("log.txt"),
            "TESTSRV|Execute|Sys\xc3\xa9||[open(\"a\")]\nTESTSRV|Poke|Sys\xc3\xa9|Name|caf\xc3\xa9\n");
}

TEST_F(DdeOnBus, RefusalsBusyPeersAndSilenceAreTold) {
  ASSERT_TRUE(peer_.Running());
  const auto conversation = DdeConversation::Connect("TESTSRV", "t");
  ASSERT_TRUE(conversation);
  EXPECT_EQ(conversation->Execute("refuse", 5000), DdeStatus::kNotProcessed);
  EXPECT_EQ(conversation->Execute("busy", 5000), DdeStatus::kBusy);
  std::string data = "stale";
  EXPECT_EQ(conversation->Request("unknown", data, 5000), DdeStatus::kNotProcessed);
  EXPECT_EQ(data, "");
  // Timers keep running while the answer is awaited.
  int fired = 0;
  SetHostTimer(0, 0, 20, [&fired](WindowId, std::uint32_t) { ++fired; });
  EXPECT_EQ(conversation->Execute("hang", 300), DdeStatus::kTimedOut);
  EXPECT_GE(fired, 3);
  // The caller's step may end the wait, which then counts as a time-out; the peer's silence is not waited out.
  int steps = 0;
  EXPECT_EQ(conversation->Request("hang", data, 600'000, [&steps] { return ++steps < 3; }), DdeStatus::kTimedOut);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(data, "");
  ShutdownWindowSystem();
}

TEST_F(DdeOnBus, NobodyOwningTheServiceOrNoBusIsNoConversation) {
  ASSERT_TRUE(peer_.Running());
  EXPECT_FALSE(DdeConversation::Connect("NOSUCH", "t"));
  EXPECT_FALSE(DdeConversation::Connect("", "t"));
  vantora::testing::ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (folder_.Path() / "none").string());
  EXPECT_FALSE(DdeConversation::Connect("TESTSRV", "t"));
}

}  // namespace
}  // namespace vantora::host
