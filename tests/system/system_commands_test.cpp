// Profile strings, the system values, keys sent and the message queue read by scripts.
#include "system/system_commands.h"

#include <string>
#include <vector>

#include "graphics/graphics_window.h"
#include "platform/ini_file.h"
#include "platform/window_messages.h"
#include "system_fixture.h"

namespace vantora {
namespace {

class SystemCommands : public SystemFixture {};

TEST(ProfileValues, LineBreaksOfEveryKindAreStoredAsBackslashN) {
  struct Case {
    const char* value;
    const char* stored;
    const char* readBack;
  };
  const std::vector<Case> cases = {
      {"one\r\ntwo", "one\\ntwo", "one\r\ntwo"},
      {"lone\rcr", "lone\\ncr", "lone\r\ncr"},
      {"lone\nlf", "lone\\nlf", "lone\r\nlf"},
      {"\n\r\r\n", "\\n\\n\\n", "\r\n\r\n\r\n"},
      // A path holding "\n" comes back broken, as stored files expect.
      {"c:\\new", "c:\\new", "c:\r\new"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EscapeProfileValue(c.value), c.stored) << c.value;
    EXPECT_EQ(UnescapeProfileValue(c.stored), c.readBack) << c.value;
  }
}

TEST_F(SystemCommands, ProfileStringsRoundTripAndNamesWithBreaksWriteNothing) {
  const std::string ini = Literal("my.ini");
  ASSERT_TRUE(Run("set profile string \"" + ini +
                  "\";\"Sec\";\"Key\" = \"a\", strchr 13, \"b\", strchr 10, \"c\"\n"
                  "$v = profile string \"" +
                  ini +
                  "\";\"sec\";\"key\"\n"
                  "set profile string \"" +
                  ini +
                  "\";\"Bad\", strchr 10, \"[Evil]\";\"k\" = \"x\"\n"
                  "set profile string \"" +
                  ini +
                  "\";\"Sec\";\"k\", strchr 13, \"evil\" = \"x\"\n"
                  "$m = profile string \"" +
                  ini + "\";\"Sec\";\"missing\"\n"))
      << host_.shown;
  EXPECT_EQ(Text("v"), "a\r\nb\r\nc");
  EXPECT_EQ(Text("m"), "");
  EXPECT_EQ(folder_.Read("my.ini"), "[Sec]\r\nKey=a\\nb\\nc\r\n");
}

TEST_F(SystemCommands, SystemValuesNameThisVersion) {
  ASSERT_TRUE(Run("$v = VERSION\n$o = OPERATING_SYSTEM\n")) << host_.shown;
  EXPECT_EQ(Text("v"), "version 6.0 release 97.2.1 (16 bit)");
  EXPECT_EQ(Text("o"), "Windows 95");
}

TEST_F(SystemCommands, MessagesAreReadFromTheQueueAndStillDelivered) {
  ASSERT_TRUE(Run("open window \"w\" size 64,48 mode 3")) << host_.shown;
  const host::WindowId window = CurrentGraphicsWindowHandle();
  ASSERT_NE(window, 0u);
  host::PostHostMessage(window, host::kWmTimer + 0x1000, 0, 0);  // not reported, only delivered
  host::PostHostMessage(window, host::kWmKeyDown, 65, 0x001E0001);
  ASSERT_TRUE(
      Run("m = -1\nw = -1\nl = -1\nh = -1\nget message m,w,l,h\n"
          "pm = -1\npw = -1\npeek message pm,pw,pl,ph\n"))
      << host_.shown;
  EXPECT_EQ(Number("m"), host::kWmKeyDown);
  EXPECT_EQ(Number("w"), 65);
  EXPECT_EQ(Number("l"), 1);
  EXPECT_EQ(Number("h"), 0x1E);
  // The queue was empty: only the first variable is set.
  EXPECT_EQ(Number("pm"), 0);
  EXPECT_EQ(Number("pw"), -1);
}

TEST_F(SystemCommands, GetMessageEndsWhenScriptsMustStop) {
  ASSERT_TRUE(Run("open window \"w\" size 64,48 mode 3")) << host_.shown;
  const host::WindowId window = CurrentGraphicsWindowHandle();
  // A timer asks for the stop, as a click on a close box or an abort would.
  host::SetHostTimer(window, 77, 30, [](host::WindowId, std::uint32_t) { RequestAbort(); });
  Compile("m = -1\nget message m,w,l,h\nafter = 1");
  script_->Run();
  host::KillHostTimer(window, 77);
  EXPECT_EQ(Number("m"), -1);
  EXPECT_EQ(Number("after"), 0);
}

TEST_F(SystemCommands, SentKeysReachTheFocusedWindowAsVirtualKeys) {
  ASSERT_TRUE(Run("open window \"w\" size 64,48 mode 3")) << host_.shown;
  const host::WindowId window = CurrentGraphicsWindowHandle();
  host::SetFocusWindow(window);
  if (host::FocusWindow() != window) GTEST_SKIP() << "no focus without a display";
  ASSERT_TRUE(Run("sendkeys \"Ab\"\npeek message m1,w1,l1,h1\npeek message m2,w2,l2,h2\n")) << host_.shown;
  EXPECT_EQ(Number("m1"), host::kWmKeyDown);
  EXPECT_EQ(Number("w1"), 'A');
  EXPECT_EQ(Number("w2"), 'b');  // lower case stays a virtual-key code (VK_NUMPAD2)
  EXPECT_EQ(Number("l1"), 0);
}

}  // namespace
}  // namespace vantora
