// Starting other programs directly, following them by process, and the "execute" command's modes.
#include "system/programs.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "media/sound.h"
#include "platform/file_dialog.h"
#include "platform/processes.h"
#include "support/xvfb.h"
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

  // A file that is there but cannot run ends the asking: starting it says so.
  folder_.Write("data.exe", "not a program");
  asked.clear();
  const std::string data = Dos("data.exe");
  host::SetFileDialogDriver([&asked, data](const host::FileDialogRequest& request) {
    asked.push_back(request);
    if (asked.size() > 1) return std::optional<std::vector<std::string>>();
    return std::optional<std::vector<std::string>>(std::vector<std::string>{data});
  });
  ASSERT_TRUE(Run("execute \"missing.exe\" mode 2")) << host_.shown;
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_NE(host_.shown.find("Cannot run "), std::string::npos) << host_.shown;

  // Cancelled, nothing starts.
  host::SetFileDialogDriver([](const host::FileDialogRequest&) { return std::optional<std::vector<std::string>>(); });
  ASSERT_TRUE(Run("execute \"missing.exe " + Literal("never.txt") + "\" mode 2")) << host_.shown;
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "never.txt"));
}

TEST_F(Programs, StartingAProgramLetsGoOfTheSoundDevice) {
  const testing::ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  const testing::ScopedEnv file("SDL_DISKAUDIOFILE", (folder_.Path() / "out.raw").string());
  Ref<Sound> sound(new Sound);
  sound->SetFormat(16, 1, 22050);
  sound->AllocSamples(22050 * 2 * 5);  // five seconds of silence
  ASSERT_TRUE(StartSound(sound.Get()));
  ASSERT_TRUE(RunProgram("true"));
  EXPECT_FALSE(sound->IsStarted());
  EXPECT_EQ(LastStartedSound(), nullptr);
}

TEST_F(Programs, ModeOneLeavesARunningProgramAlone) {
  ASSERT_TRUE(RunProgram("sh -c \"exec sleep 30\""));
  ASSERT_TRUE(
      Run("execute \"sh -c 'touch " + Literal("x") + "'\" mode 1\nterminate process \"sh\"\nwait process \"sh\""))
      << host_.shown;
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "x"));
  EXPECT_FALSE(IsProgramRunning("sh"));
}

// A small X program that records, one a line, when it gets the focus and the keysym of every key pressed.
constexpr const char* kKeyRecorder =
    "import ctypes, os, sys\n"
    "x = ctypes.CDLL(\"libX11.so.6\")\n"
    "x.XOpenDisplay.restype = ctypes.c_void_p\n"
    "x.XOpenDisplay.argtypes = [ctypes.c_char_p]\n"
    "d = x.XOpenDisplay(None)\n"
    "x.XDefaultRootWindow.restype = ctypes.c_ulong\n"
    "x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]\n"
    "root = x.XDefaultRootWindow(d)\n"
    "x.XCreateSimpleWindow.restype = ctypes.c_ulong\n"
    "x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + [ctypes.c_uint] * 3 + "
    "[ctypes.c_ulong] * 2\n"
    "w = x.XCreateSimpleWindow(d, root, 100, 100, 80, 60, 0, 0, 0)\n"
    "x.XInternAtom.restype = ctypes.c_ulong\n"
    "x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]\n"
    "pid = ctypes.c_ulong(os.getpid())\n"
    "x.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, "
    "ctypes.c_int, ctypes.c_void_p, ctypes.c_int]\n"
    "x.XChangeProperty(d, w, x.XInternAtom(d, b\"_NET_WM_PID\", 0), 6, 32, 0, ctypes.byref(pid), 1)\n"
    "x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]\n"
    "x.XSelectInput(d, w, (1 << 0) | (1 << 21) | (1 << 15))  # keys, focus, exposure\n"
    "x.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]\n"
    "x.XMapWindow(d, w)\n"
    "x.XLookupKeysym.restype = ctypes.c_ulong\n"
    "x.XLookupKeysym.argtypes = [ctypes.c_void_p, ctypes.c_int]\n"
    "x.XKeysymToString.restype = ctypes.c_char_p\n"
    "x.XKeysymToString.argtypes = [ctypes.c_ulong]\n"
    "x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]\n"
    "out = sys.argv[1]\n"
    "event = ctypes.create_string_buffer(192)\n"
    "while True:\n"
    "    x.XNextEvent(d, event)\n"
    "    kind = ctypes.c_int.from_buffer(event, 0).value\n"
    "    if kind == 12:  # the window can be seen\n"
    "        open(out + \".ready\", \"w\").close()\n"
    "    elif kind == 9:\n"
    "        with open(out, \"a\") as f:\n"
    "            f.write(\"focus\\n\")\n"
    "    elif kind == 2:\n"
    "        name = x.XKeysymToString(x.XLookupKeysym(ctypes.addressof(event), 1 if ctypes.c_uint.from_buffer(event, "
    "80).value & 1 else 0))\n"
    "        with open(out, \"a\") as f:\n"
    "            f.write((name or b\"?\").decode() + \"\\n\")\n";

bool OnPath(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

bool AwaitFile(const std::filesystem::path& path) {
  for (int i = 0; i < 3000 && !std::filesystem::exists(path); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return std::filesystem::exists(path);
}

TEST_F(Programs, AStartedProgramIsBroughtToTheFrontAndGetsTheKeysSent) {
  if (!OnPath("Xvfb") || !OnPath("python3")) GTEST_SKIP() << "Xvfb or python3 is not installed";
  testing::OwnXvfb xvfb(320, 240);
  if (xvfb.Display().empty()) GTEST_SKIP() << "Xvfb did not start";
  const testing::ScopedEnv display("DISPLAY", xvfb.Display());
  folder_.Write("recorder.py", kKeyRecorder);
  ASSERT_TRUE(RunProgram("python3 " + Dos("recorder.py") + " " + Dos("keys")));
  ASSERT_TRUE(AwaitFile(folder_.Path() / "keys.ready"));
  // Keys go only where the focus is: before the program has it, nothing reaches it.
  ASSERT_TRUE(Run("sendkeys \"Q\"\nactivate process \"python3\"")) << host_.shown;
  ASSERT_TRUE(AwaitFile(folder_.Path() / "keys"));
  // Bytes are virtual keys: a letter is its unshifted key, lower case is the keypad, a byte with no key is left out.
  ASSERT_TRUE(Run("sendkeys \"Ab1\\t\x07Z\"")) << host_.shown;
  for (int i = 0; i < 3000 && !folder_.Read("keys").ends_with("z\n"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(folder_.Read("keys"), "focus\na\nKP_2\n1\nTab\nz\n");
  TerminateProgram("python3");
  WaitForProgram("python3");
}

}  // namespace
}  // namespace vantora
