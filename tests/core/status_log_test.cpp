/*
 * Drives the status log through its reporting calls and checks what reaches the host (boxes,
 * beeps, abort notices), what text the log keeps, and whether scripts must stop. The fixture joins
 * one log to one recording host, and the host looks back into the log so that the order of steps
 * in an abort can be seen. Counts, flags, modes and pushed names carry over from step to step
 * inside a case, so the order of its lines matters. The last two cases use the free functions and
 * the shared log, and hold a StatusCapture that resets this log before and after them.
 */
#include "core/status_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "core/settings_cache.h"
#include "support/status_capture.h"
#include "support/temp_dir.h"

namespace vantora {
namespace {

// Records what the reporter asks of the program, in order.
class FakeHost : public StatusHost {
 public:
  void ShowStatusBox(std::string_view text) override {
    events.push_back("box:" + std::string(text));
    // The hook is emptied before it runs. A report made inside it comes back through
    // ShowStatusBox, and a hook still in place would call itself again without end.
    if (whileBoxIsUp) std::exchange(whileBoxIsUp, nullptr)();
  }
  void Beep() override { events.emplace_back("beep"); }
  bool IsRunning() const override { return running; }
  bool ProjectIgnoresErrors() const override { return ignoring; }
  bool HasGraphicsWindow() const override { return window; }
  void CancelBlockingCall() override {
    // The flag is read at the moment of the call, so the recorded text shows whether the log had
    // set it before or after asking the host.
    events.push_back(std::string("cancel, abort ") + (log->IsAbortRequested() ? "set" : "clear"));
  }
  void OnAbort() override {
    events.push_back(std::string("stop, abort ") + (log->IsAbortRequested() ? "set" : "clear"));
  }

  // Drops the four characters of "box:" and skips other events, so a case that does not care about
  // beeps can compare box texts alone.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> boxes;
    for (const auto& event : events)
      if (event.starts_with("box:")) boxes.push_back(event.substr(4));
    return boxes;
  }

  // Not owned. It must be set before an abort reaches this host, since CancelBlockingCall and
  // OnAbort use it unchecked; a host that sees no abort can leave it null.
  StatusLog* log = nullptr;
  std::vector<std::string> events;
  std::function<void()> whileBoxIsUp;
  bool running = false;
  bool ignoring = false;
  bool window = false;
};

class StatusLogTest : public ::testing::Test {
 protected:
  // Both members exist by the time this body runs, so each can be given the other's address.
  StatusLogTest() {
    host_.log = &log_;
    log_.SetHost(&host_);
  }
  StatusLog log_;
  FakeHost host_;
};

TEST_F(StatusLogTest, PutsTheKnownPlaceInFrontOfAnError) {
  struct Case {
    std::string element, script;
    std::int32_t line;
    std::string box;
  };
  const Case cases[] = {
      {"", "", -1, "Error: File not found: a.bmp\r\n"},
      {"", "main", 0, "Error: main: Line 1:\r\nFile not found: a.bmp\r\n"},
      {"Intro", "main", 4, "Error: Intro: main: Line 5:\r\nFile not found: a.bmp\r\n"},
      {"Intro", "", -1, "Error: Intro: File not found: a.bmp\r\n"},
  };
  for (const auto& c : cases) {
    // A new log and host for each case keep the error count at 1 and leave no element or script
    // pushed by the case before.
    StatusLog log;
    FakeHost host;
    log.SetHost(&host);
    if (!c.element.empty()) log.PushElement(&c.element);
    if (!c.script.empty()) log.PushScript(&c.script);
    log.SetLine(c.line);
    log.BeginError("File not found: ");
    log.AppendToMessage("a.");
    log.AppendAndShow("bmp");
    EXPECT_EQ(host.Boxes(), std::vector<std::string>{c.box});
    EXPECT_EQ(log.LastMessage(), c.box.substr(0, c.box.size() - 2));
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(log.ScriptsMustStop());
  }
}

TEST_F(StatusLogTest, BeepsOnceUntilReset) {
  log_.BeginError("a");  // a begun error beeps before its box
  log_.AppendAndShow("");
  log_.ReportError("b");  // a one-piece error shows its box first
  // Two errors give a single beep: the first error uses it up, and the second only shows its box.
  EXPECT_EQ(host_.events, (std::vector<std::string>{"beep", "box:Error: a\r\n", "box:Error: b\r\n"}));

  host_.running = true;
  // While the host says it is running, this call does nothing, so the count is still 2. The same
  // call clears it once running is false.
  log_.ResetUnlessRunning();
  EXPECT_EQ(log_.ErrorCount(), 2);
  host_.running = false;
  log_.ResetUnlessRunning();
  EXPECT_FALSE(log_.ScriptsMustStop());
  host_.events.clear();
  log_.ReportError("c");
  // The reset has made the beep available again, and here it follows the box because the error was
  // reported in one piece.
  EXPECT_EQ(host_.events, (std::vector<std::string>{"box:Error: c\r\n", "beep"}));
}

TEST_F(StatusLogTest, IgnoredErrorsAreShownButDoNotStopScripts) {
  // Runs the same check for both ways of ignoring errors. Taking the warning flag clears it and
  // the events are emptied, so the second round can't pass on what the first one left.
  const auto check = [&](const char* what) {
    log_.ReportError("x");
    EXPECT_EQ(host_.Boxes(), std::vector<std::string>{"Error: x\r\n"}) << what;
    EXPECT_TRUE(log_.TakeWarningSeen()) << what;
    EXPECT_FALSE(log_.ScriptsMustStop()) << what;
    host_.events.clear();
  };
  host_.ignoring = true;
  check("project property");
  host_.ignoring = false;
  SetSettingNumber("Options", "IgnoreError", 1);
  check("setting");
  // The setting is written through a free function, not through the fixture, so it is put back to
  // 0 here. The same error then stops the scripts.
  SetSettingNumber("Options", "IgnoreError", 0);
  log_.ReportError("x");
  EXPECT_TRUE(log_.ScriptsMustStop());
}

// With the mode pushed as false, an error turns into a warning: it keeps its place in front but
// gets the heading "Warning: ", shows no box and adds nothing to the count.
TEST_F(StatusLogTest, LenientErrorsAreUncountedHiddenWarnings) {
  const std::string script = "load";
  log_.PushScript(&script);
  log_.SetLine(2);
  {
    log_.PushErrorMode(false);
    log_.ReportError("x");
    log_.PopErrorMode();
  }
  EXPECT_TRUE(host_.events.empty());
  EXPECT_FALSE(log_.ScriptsMustStop());
  EXPECT_EQ(log_.LastMessage(), "Warning: load: Line 3:\r\nx");
  EXPECT_TRUE(log_.TakeWarningSeen());
  // Taking the flag also clears it, so a second take finds nothing.
  EXPECT_FALSE(log_.TakeWarningSeen());

  log_.ReportWarning("w");
  log_.ReportMessage("y");
  log_.ReportTrace("Displaying screen", "Intro");
  EXPECT_TRUE(host_.events.empty());  // warnings, messages and traces are never displayed
  EXPECT_EQ(log_.LastMessage(), "Displaying screen \"Intro\"");
  // The flag was raised by the warning three reports back; the message and the trace replaced the
  // last text but left the flag alone.
  EXPECT_TRUE(log_.TakeWarningSeen());
  log_.ReportMessage("y");
  EXPECT_FALSE(log_.TakeWarningSeen());
  EXPECT_EQ(log_.LastMessage(), "y");
}

TEST_F(StatusLogTest, ALenientPieceLeavesNothingForTheNextError) {
  // Gives the kept text and the flag known values, so that a change made by the lenient pieces
  // below would show.
  log_.ReportWarning("shown before");
  log_.PushErrorMode(false);
  log_.BeginError("Cannot read file ");
  log_.AppendToMessage("in frame ");
  log_.AppendAndShow("a.gif");
  log_.PopErrorMode();
  EXPECT_TRUE(log_.PendingMessage().empty());
  EXPECT_EQ(log_.LastMessage(), "Warning: shown before");  // WARNING_STRING is unchanged
  EXPECT_TRUE(log_.TakeWarningSeen());                     // and WARNING stays set

  // Had a lenient piece stayed pending, this box would also carry "Cannot read file " or what
  // followed it.
  log_.ReportError("real");
  EXPECT_EQ(host_.Boxes(), std::vector<std::string>{"Error: real\r\n"});
  EXPECT_TRUE(log_.ScriptsMustStop());
}

// In debug mode the lenient pieces are kept, not dropped. Each one gets its own heading and is
// joined to the last without a break, but still no box appears and scripts go on.
TEST_F(StatusLogTest, LenientPiecesInDebugModeAreWarningsOfTheirOwn) {
  host_.SetDebugMode(true);
  log_.PushErrorMode(false);
  log_.BeginError("a");
  log_.AppendToMessage("b");
  log_.AppendAndShow("c");
  log_.PopErrorMode();
  EXPECT_TRUE(host_.events.empty());
  EXPECT_EQ(log_.LastMessage(), "Warning: aWarning: bWarning: c");
  EXPECT_FALSE(log_.ScriptsMustStop());
}

TEST_F(StatusLogTest, ResetForgetsABegunPlainMessage) {
  // Begun but never shown, so its text is still pending when Reset is called and would otherwise
  // run into the next error.
  log_.BeginMessage("half a message");
  log_.Reset();
  log_.ReportError("e");
  EXPECT_EQ(host_.Boxes(), std::vector<std::string>{"Error: e\r\n"});
}

TEST_F(StatusLogTest, AReportWhileTheBoxIsUpStartsAfresh) {
  // This report runs inside the first one's ShowStatusBox. The host records a box before it calls
  // the hook, so "first" comes before "timer", and the second box must not repeat the first text.
  host_.whileBoxIsUp = [&] { log_.ReportError("timer"); };
  log_.ReportError("first");
  EXPECT_EQ(host_.Boxes(), (std::vector<std::string>{"Error: first\r\n", "Error: timer\r\n"}));
  EXPECT_TRUE(log_.PendingMessage().empty());
  EXPECT_EQ(log_.LastMessage(), "Error: timer");
}

// Without a begun message there is no heading, beep, count or warning flag; the piece gets just
// the closing line break.
TEST_F(StatusLogTest, APieceWithNothingBegunIsShownBareAndUncounted) {
  log_.AppendAndShow("Could not copy");
  EXPECT_EQ(host_.events, std::vector<std::string>{"box:Could not copy\r\n"});
  EXPECT_EQ(log_.ErrorCount(), 0);
  EXPECT_FALSE(log_.TakeWarningSeen());
}

TEST_F(StatusLogTest, AbortCancelsFirstThenStops) {
  log_.RequestAbort();
  // The host is asked to cancel a blocking call while the flag is still clear, and is told of the
  // abort only once it is set.
  EXPECT_EQ(host_.events, (std::vector<std::string>{"cancel, abort clear", "stop, abort set"}));
  EXPECT_TRUE(log_.ScriptsMustStop());
  log_.ClearAbort();
  EXPECT_TRUE(log_.IsAbortRequested());  // no graphics window: the flag stays
  host_.window = true;
  log_.ClearAbort();
  EXPECT_FALSE(log_.ScriptsMustStop());
}

TEST_F(StatusLogTest, NothingClearsAStopRequest) {
  // With a window present ClearAbort would clear a plain abort, so the flag that survives below is
  // due to the stop request.
  host_.window = true;
  log_.CountError();
  log_.RequestStop();
  log_.ClearAbort();
  log_.Reset();
  log_.ClearErrorCount();
  EXPECT_TRUE(log_.IsStopRequested());
  EXPECT_TRUE(log_.IsAbortRequested());
  EXPECT_TRUE(log_.ScriptsMustStop());
  EXPECT_EQ(log_.ErrorCount(), 0);
}

TEST_F(StatusLogTest, ContextAndModePopsRestoreWhatWasSaved) {
  const std::string a = "a", b = "b", intro = "Intro";
  log_.PushScript(&a);
  log_.SetLine(3);
  log_.PushScript(&b);
  EXPECT_EQ(log_.Line(), -1);
  // A null name takes back the last push: it restores both the script name and the line saved with
  // it, here "a" and 3. Pushing "b" had set the line to -1.
  log_.PushScript(nullptr);
  EXPECT_EQ(log_.ScriptName(), "a");
  EXPECT_EQ(log_.Line(), 3);
  log_.PushScript(nullptr);
  log_.PushScript(nullptr);  // nothing saved
  EXPECT_EQ(log_.ScriptName(), "");
  EXPECT_EQ(log_.Line(), -1);

  log_.PushElement(&intro);
  log_.PushElement(nullptr);
  log_.PushElement(nullptr);
  EXPECT_EQ(log_.ElementName(), "");

  log_.PopErrorMode();  // nothing saved: still strict
  EXPECT_TRUE(log_.IsStrict());
  // Modes nest even when the value is the same: after two pushes one pop still leaves the log
  // lenient.
  log_.PushErrorMode(false);
  log_.PushErrorMode(false);
  log_.PopErrorMode();
  EXPECT_FALSE(log_.IsStrict());
  log_.PopErrorMode();
  EXPECT_TRUE(log_.IsStrict());
}

TEST(StatusEntryPoints, ActOnTheProgramLog) {
  const vantora::testing::StatusCapture capture;
  const std::string intro = "Intro", main = "main";
  PushStatusElement(&intro);
  PushStatusScript(&main);
  SetStatusLine(4);
  PushErrorMode(0);
  ReportError("quiet");
  PopErrorMode();
  ReportError("loud");
  PushStatusScript(nullptr);
  PushStatusElement(nullptr);
  // The lenient "quiet" is neither shown nor counted, so one box and a count of 1 remain.
  EXPECT_EQ(capture.boxes, std::vector<std::string>{"Error: Intro: main: Line 5:\r\nloud\r\n"});
  EXPECT_EQ(GetErrorCount(), 1);
  RequestAbort();
  ClearAbort();  // no graphics window: the abort stays
  EXPECT_TRUE(IsAbortRequested());
  // This reset clears the abort that ClearAbort had to leave, along with the error count.
  ResetStatusLog(1);
  EXPECT_FALSE(ScriptsMustStop());
  CountError();
  EXPECT_TRUE(ScriptsMustStop());
}

TEST(CreateStatusLog, DeletesTheOldLogInTheProgramDirectorySilently) {
  const vantora::testing::StatusCapture capture;
  vantora::testing::TempDir program;
  program.Write("vantora.log", "old run");
  // A second log file shows that the deletion goes by the full name and not by the extension.
  program.Write("other.log", "kept");
  const std::string directory = "Z:" + program.Path().string();
  CreateStatusLog(directory);
  EXPECT_FALSE(std::filesystem::exists(program.Path() / "vantora.log"));
  EXPECT_TRUE(std::filesystem::exists(program.Path() / "other.log"));
  // The directory is accepted with or without a closing backslash. A file that is already gone
  // must not count as an error.
  CreateStatusLog(directory + "\\");  // nothing left to delete, and nothing said about it
  EXPECT_TRUE(capture.boxes.empty());
  EXPECT_TRUE(GetStatusLog().PendingMessage().empty());
  EXPECT_EQ(GetStatusLog().ErrorCount(), 0);
}

}  // namespace
}  // namespace vantora
