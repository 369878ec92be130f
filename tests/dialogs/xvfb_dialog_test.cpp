// A dialog on a real X display, typed into with xdotool as a user would. Runs when Xvfb and xdotool are
// installed; starts its own Xvfb and ends only that process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/dialog_engine.h"
#include "platform/window_messages.h"
#include "platform/window_system.h"
#include "support/temp_dir.h"
#include "support/xvfb.h"

// The desktop's message bus library keeps a buffer to the end; under the leak checker that is not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace vantora {
namespace {

using testing::OnPath;
using testing::OwnXvfb;

using enum host::DialogControlKind;
constexpr ControlTemplate kFields[] = {
    {kEdit, 1020, "", {5, 5, 80, 12}},
    {kEdit, 1021, "", {5, 20, 80, 12}},
    {kDefaultPushButton, 1, "OK", {90, 5, 40, 14}},
    {kPushButton, 2, "Cancel", {90, 22, 40, 14}},
};
constexpr DialogTemplate kTemplate{"FIELDS", "Typed fields", true, {10, 10, 135, 40}, kFields};

TEST(XvfbDialog, TheUserTypesTabsAndConfirmsWithEnter) {
  if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  OwnXvfb xvfb(640, 480);
  if (xvfb.Display().empty()) GTEST_SKIP() << "no Xvfb could start";
  testing::ScopedEnv display("DISPLAY", xvfb.Display());
  testing::ScopedEnv platform("QT_QPA_PLATFORM", "xcb");
  String first("old");
  String second;
  auto descriptor = std::make_unique<DialogClass>();
  descriptor->BindString(1020, &first);
  descriptor->BindString(1021, &second);
  int ticks = 0;
  const std::string command = "DISPLAY=" + xvfb.Display() +
                              " xdotool search --name 'Typed fields' windowfocus --sync type --delay 20 'new'"
                              " && DISPLAY=" +
                              xvfb.Display() + " xdotool key Tab type 'more' && DISPLAY=" + xvfb.Display() +
                              " xdotool key Return";
  host::SetHostTimer(0, 0, 20, [&](host::WindowId, std::uint32_t) {
    if (++ticks == 10) std::system((command + " >/dev/null 2>&1 &").c_str());
    if (ticks == 1000) host::PostQuitMessage(0);  // the keys never came: fail rather than wait for ever
  });
  EXPECT_EQ(RunModalDialog(&kTemplate, 0, std::move(descriptor)), host::kIdOk);
  EXPECT_EQ(first.View(), "new");
  EXPECT_EQ(second.View(), "more");
  host::ShutdownWindowSystem();
}

}  // namespace
}  // namespace vantora
