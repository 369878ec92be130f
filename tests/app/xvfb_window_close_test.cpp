// Closing the presentation window, as a window manager asks it to, ends an idle screen, a script's delay and a
// transition promptly, with the settings written. Runs when Xvfb is installed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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
    // Two pictures of 640 pixels, wiped in columns of 4, 20 ms each: over six seconds of wiping, and the screen
    // then waits for ever.
    {"transition",
     "[Element]\nname = wide\ntype = Picture\nfilename = wide.bmp\ntransition = Wipe right slow\n"
     "condition_mode = 1\n"
     "[Element]\nname = again\ntype = Picture\nfilename = wide.bmp\nypos = 100\ntransition = Wipe right slow\n"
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

struct Program {
  pid_t pid = -1;
  ~Program() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
};

pid_t Start(const TempDir& dir, const std::string& display) {
  const pid_t pid = fork();
  if (pid == 0) {
    chdir(dir.Path().c_str());
    setenv("DISPLAY", display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("QT_LOGGING_RULES", "default.warning=false", 1);
    setenv("XDG_DATA_HOME", (dir.Path() / "data").c_str(), 1);
    // Under the leak checker: the desktop's message bus and the font library keep buffers to the end.
    setenv("LSAN_OPTIONS", ("suppressions=" + (dir.Path() / "leaks-not-ours.txt").string()).c_str(), 1);
    execl(VANTORA_PROGRAM, VANTORA_PROGRAM, "main.vtx", static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Asks every shown top-level window of the process to close, as a window manager's close box does; answers
// how many it asked.
int CloseWindowsOf(const std::string& display, pid_t pid) {
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  if (xcb_connection_has_error(connection)) {
    xcb_disconnect(connection);
    return 0;
  }
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const xcb_atom_t protocols = Atom(connection, "WM_PROTOCOLS");
  const xcb_atom_t deleteWindow = Atom(connection, "WM_DELETE_WINDOW");
  const xcb_atom_t windowPid = Atom(connection, "_NET_WM_PID");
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
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> owner(
        xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, windowPid, XCB_ATOM_CARDINAL, 0, 1),
                               nullptr),
        &std::free);
    if (!owner || xcb_get_property_value_length(owner.get()) != 4) continue;
    std::uint32_t ownerPid = 0;
    std::memcpy(&ownerPid, xcb_get_property_value(owner.get()), 4);
    if (ownerPid != static_cast<std::uint32_t>(pid)) continue;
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
  // A round trip: the server drops what a client sent just before leaving unless it has been handled.
  std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  xcb_disconnect(connection);
  return asked;
}

// The wait status, or -1 when the program is still running after the time given.
int WaitFor(pid_t pid, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    if (Clock::now() > end) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

TEST(WindowClose, EndsWaitsAndTransitionsPromptlyWithTheSettingsWritten) {
  if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  const OwnXvfb xvfb(800, 600);
  if (xvfb.Display().empty()) GTEST_SKIP() << "no Xvfb could start";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    dir.Write("main.vtx", std::string(kProjectHead) + c.project);
    dir.Write("main.sxt", std::string(kReady) + c.script);
    dir.Write("wide.bmp", Bmp(640, 120));
    dir.Write("leaks-not-ours.txt", "leak:libfontconfig.so\nleak:libdbus-1.so\n");
    Program program{Start(dir, xvfb.Display())};
    ASSERT_GT(program.pid, 0);
    const auto started = Clock::now();
    while (!std::filesystem::exists(dir.Path() / "ready.txt") && Clock::now() - started < std::chrono::seconds(30))
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(std::filesystem::exists(dir.Path() / "ready.txt"));
    // Into the wait or the transition, with the window shown.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    int asked = 0;
    for (int attempt = 0; attempt < 100 && asked == 0; ++attempt) {
      asked = CloseWindowsOf(xvfb.Display(), program.pid);
      if (asked == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_GT(asked, 0) << "the program shows no window";
    const int status = WaitFor(program.pid, std::chrono::seconds(4));
    ASSERT_NE(status, -1) << "still running 4 s after the window was closed";
    program.pid = -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_NE(dir.Read("data/vantora/drives/c/WINDOWS/main.ini").find("marker=seen"), std::string::npos);
  }
}

}  // namespace
}  // namespace vantora::testing
