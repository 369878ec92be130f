// Closing the presentation window, as a window manager asks it to, ends an idle screen, a script's delay, a
// script loop that never waits and a transition promptly, with the settings written; so do SIGINT and SIGTERM in
// the middle of a transition. Runs when Xvfb is installed.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"
#include "support/xvfb.h"

namespace vantora::testing {
namespace {

using Clock = std::chrono::steady_clock;

struct Case {
  const char* name;
  const char* project;
  const char* script;
};

// Each writes a setting and says it is ready from the screen's start action, and then would hold the screen
// for longer than the test waits.
constexpr const char* kProjectHead =
    "[Project]\ntitle = closing\nxmax = 640\nymax = 200\nscript = main.sxt\n[Screen]\nname = One\n"
    "start_action = call ready:\n";
constexpr const char* kReady = "return\nready:\n\t%marker = \"seen\"\n\tsave \"ready.txt\" string \"1\"\n";
const Case kCases[] = {
    {"idle screen", "", ""},
    {"delay in a procedure", "", "\tdelay 600\n"},
    {"script loop", "", "\tn = 0\n\twhile 1\n\t\tn++\n"},
    // Three pictures of 640 pixels, wiped in columns of 4, 20 ms each: nearly ten seconds of wiping, and the
    // screen then waits for ever.
    {"transition",
     "[Element]\nname = wide\ntype = Picture\nfilename = wide.bmp\ntransition = Wipe right slow\n"
     "condition_mode = 1\n"
     "[Element]\nname = again\ntype = Picture\nfilename = wide.bmp\nypos = 40\ntransition = Wipe right slow\n"
     "condition_mode = 1\n"
     "[Element]\nname = last\ntype = Picture\nfilename = wide.bmp\nypos = 80\ntransition = Wipe right slow\n"
     "condition_mode = 1\n",
     ""},
};

// A 24-bit picture of one colour.
std::string Bmp(int width, int height) {
  const int row = (width * 3 + 3) & ~3;
  const std::uint32_t size = 54 + static_cast<std::uint32_t>(row * height);
  std::string out(size, '\0');
  auto put = [&](std::size_t at, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<char>(value >> (8 * i));
  };
  out[0] = 'B';
  out[1] = 'M';
  put(2, size, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<std::uint32_t>(width), 4);
  put(22, static_cast<std::uint32_t>(height), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  for (std::size_t at = 54; at < size; at += 3) out[at] = '\x80';
  return out;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Asks every shown top-level window on the display to close, as a window manager's close box does; answers how
// many it asked.
int CloseWindows(const std::string& display) {
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    return 0;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const xcb_atom_t protocols = Atom(connection, "WM_PROTOCOLS");
  const xcb_atom_t deleteWindow = Atom(connection, "WM_DELETE_WINDOW");
  int asked = 0;
  const std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
      xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr), &std::free);
  const xcb_window_t* children = tree ? xcb_query_tree_children(tree.get()) : nullptr;
  for (int i = 0; tree && i < xcb_query_tree_children_length(tree.get()); ++i) {
    const xcb_window_t window = children[i];
    const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr),
        &std::free);
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = protocols;
    event.data.data32[0] = deleteWindow;
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    ++asked;
  }
  // A round trip: what a client sends just before it disconnects can be lost unless the server has handled it.
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  xcb_disconnect(connection);
  return asked;
}

TEST(WindowClose, ClosingOrASignalEndsWaitsAndTransitionsPromptlyWithTheSettingsWritten) {
  if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  const OwnXvfb xvfb(800, 600);
  if (xvfb.Display().empty()) GTEST_SKIP() << "no Xvfb could start";
  // Every case ends by closing its window; the transition also by SIGINT and by SIGTERM.
  struct Ending {
    const Case* c;
    int signal;  // 0: the window is closed
  };
  std::vector<Ending> endings;
  for (const Case& c : kCases) endings.push_back({&c, 0});
  for (const int signal : {SIGINT, SIGTERM}) endings.push_back({&kCases[std::size(kCases) - 1], signal});
  for (const auto& [c, signal] : endings) {
    SCOPED_TRACE(std::string(c->name) + (signal == 0 ? "" : signal == SIGINT ? ", SIGINT" : ", SIGTERM"));
    TempDir dir;
    dir.Write("main.vtx", std::string(kProjectHead) + c->project);
    dir.Write("main.sxt", std::string(kReady) + c->script);
    dir.Write("wide.bmp", Bmp(640, 120));
    OwnProcess program({VANTORA_PROGRAM, "main.vtx"},
                       {.display = xvfb.Display(),
                        .environment = {"XDG_DATA_HOME=" + (dir.Path() / "data").string()},
                        .folder = dir.Path(),
                        .quietToolkit = true});
    ASSERT_TRUE(program.Running());
    const auto started = Clock::now();
    while (!std::filesystem::exists(dir.Path() / "ready.txt") && Clock::now() - started < std::chrono::seconds(30))
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(std::filesystem::exists(dir.Path() / "ready.txt"));
    // Into the wait or the transition, with the window shown.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    if (signal != 0) {
      ASSERT_TRUE(program.Signal(signal));
      ASSERT_NE(program.WaitForExit(std::chrono::seconds(5)), -1) << "still running 5 s after the signal";
      EXPECT_EQ(program.State(), "signal " + std::to_string(signal));
    } else {
      int asked = 0;
      for (int attempt = 0; attempt < 100 && asked == 0; ++attempt) {
        asked = CloseWindows(xvfb.Display());
        if (asked == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      ASSERT_GT(asked, 0) << "the program shows no window";
      EXPECT_EQ(program.WaitForExit(std::chrono::seconds(5)), 0) << program.State();
    }
    EXPECT_NE(dir.Read("data/vantora/drives/c/WINDOWS/main.ini").find("marker=seen"), std::string::npos);
  }
}

}  // namespace
}  // namespace vantora::testing
