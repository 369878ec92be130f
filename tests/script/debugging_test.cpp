// What a run shows outside player mode (the variable dump after an error, the procedure trace of debug
// mode, "debug" messages, the break mode's pump), the display service of a run that never waits, and the
// engine's unused hooks: the start hook and the extra word list.
#include <gtest/gtest.h>

#include "core/memory.h"
#include "script/compiler/compiler.h"
#include "script_fixture.h"

namespace vantora::testing {
namespace {

// Outside player mode for the life of a test.
struct DesignMode {
  DesignMode() { SetPlayerMode(false); }
  ~DesignMode() {
    SetBreakMode(0);
    SetPlayerMode(true);
  }
};

TEST(DebuggingTest, AFailedRunDumpsTheScriptsVariablesOnce) {
  ScriptTest test;
  DesignMode design;
  const std::string sixty(60, 'x');
  ASSERT_TRUE(test.Compile("n = 2.5\n$short = \"abc\"\n$long = \"" + sixty +
                           "\"\ns = new struct\n$s.name = \"box\"\n"
                           "m = new float[2]\np:\nerror \"stop\"\n"));
  test.Get().Run();
  // Undefined names and procedures are left out; a text of 60 characters or more is cut and marked.
  const std::string once = test.Shown();
  EXPECT_EQ(once,
            "Error: test.sxt: Line 8:\r\nstop\r\n|test.sxt variables:\r\n|\tx = 0\r\n|\ty = 0\r\n|\tz = 0\r\n|"
            "\tn = 2.5\r\n|\t$short = \"abc\"\r\n|\t$long = \"" +
                sixty + "...\"\r\n|\ts = Structure \"box\"\r\n|\tm = Float Array\r\n|");
  GetStatusLog().ClearErrorCount();
  test.Get().Run();
  EXPECT_EQ(test.Shown().substr(once.size()), "Error: test.sxt: Line 8:\r\nstop\r\n|");
}

TEST(DebuggingTest, PlayerModeDumpsNothingAndDebugMessagesShowOnlyOutsideIt) {
  ScriptTest test;
  EXPECT_FALSE(test.Run("n = 1\ndebug \"hidden\"\nerror \"stop\"\n"));
  EXPECT_EQ(test.Shown(), "Error: test.sxt: Line 3:\r\nstop\r\n|");
  ScriptTest design;
  DesignMode mode;
  EXPECT_TRUE(design.Run("debug \"seen\"\n"));
  EXPECT_EQ(design.Shown(), "seen\r\n|");
}

TEST(DebuggingTest, DebugModeTracesEveryProcedureCall) {
  // A trace is a plain message: never shown in a box, but the last message (WARNING_STRING).
  ScriptTest test;
  test.Host().SetDebugMode(true);
  ASSERT_TRUE(test.Run("call p\nreturn\np:\n\tn = 1\nq: a\n\tn = a\n"));
  EXPECT_EQ(GetStatusLog().LastMessage(), "Calling procedure \"p\"");
  test.Get().ClearArguments();  // a call from outside, as elements and actions make
  test.Get().PushNumberArgument(1.0f);
  ASSERT_TRUE(test.Get().CallProcedure("q"));
  EXPECT_EQ(GetStatusLog().LastMessage(), "Calling procedure \"q\"");
  EXPECT_EQ(test.Shown(), "");
  ScriptTest quiet;
  ReportMessage("before");
  ASSERT_TRUE(quiet.Run("call p\nreturn\np:\n\tn = 1\n"));
  EXPECT_EQ(GetStatusLog().LastMessage(), "before");
}

class CountingPump : public MessagePump {
 public:
  void PumpAndCheckKeys() override {
    if (++pumps == interruptAt) RequestAbort();  // as the user's key would
  }
  int pumps = 0;
  int interruptAt = -1;
};

struct PumpScope {
  explicit PumpScope(MessagePump& pump) { SetMessagePump(&pump); }
  ~PumpScope() {
    SetMessagePump(nullptr);
    GetStatusLog().ClearAbort();
  }
};

TEST(DebuggingTest, TheBreakModePumpsBeforeEveryLineAndEveryPassOfABodilessLoop) {
  CountingPump pump;
  PumpScope scope(pump);
  {
    ScriptTest player;  // in player mode the break mode stays off
    ASSERT_TRUE(player.Run("break mode 1\nn = 1\n"));
    EXPECT_EQ(GetBreakMode(), 0);
    EXPECT_EQ(pump.pumps, 0);
  }
  ScriptTest test;
  DesignMode design;
  // Lines 2 and 3, the four passes of the loop without a body, "break mode 0" and nothing after it.
  ASSERT_TRUE(test.Run("break mode 1\nn = 1\nfor i = 1 to 4\nbreak mode 0\nn = 2\n"));
  EXPECT_EQ(pump.pumps, 7);
  EXPECT_EQ(test.Number("i"), 5.0f);

  pump.pumps = 0;
  pump.interruptAt = 50;
  ScriptTest endless;  // the user's interrupt ends a loop that would never end
  SetPlayerMode(false);
  endless.Run("break mode 1\nn = 0\nwhile 1\n\tn = n + 1\n");
  EXPECT_EQ(pump.pumps, 50);
  EXPECT_LT(endless.Number("n"), 50.0f);
}

// Serves the display as the program would, counting, and asks the scripts to stop as a close of the window
// does; until then it leaves the display due, so that every line asks again.
class CountingService : public DisplayService {
 public:
  void ServeWhileRunning() override {
    if (++calls == stopAt) {
      RequestAbort();
      host::ServiceDisplay();
    }
  }
  int calls = 0;
  int stopAt = -1;
};

struct ServiceScope {
  explicit ServiceScope(DisplayService& service) { SetDisplayService(&service); }
  ~ServiceScope() {
    SetDisplayService(nullptr);
    host::ServiceDisplay();  // nothing is due any more
    EnableRegisterCode(true);
    GetStatusLog().ClearAbort();
  }
};

TEST(DebuggingTest, ADueDisplayIsServedWhileALoopRunsAndItsServiceCanEndALoopThatNeverWaits) {
  for (const bool registerCode : {true, false}) {
    SCOPED_TRACE(registerCode ? "register code" : "line by line");
    CountingService service;
    ServiceScope scope(service);
    EnableRegisterCode(registerCode);
    ScriptTest idle;  // nothing due: never asked
    ASSERT_TRUE(idle.Run("n = 0\nfor i = 1 to 100\n\tn++\n"));
    EXPECT_EQ(service.calls, 0);

    service.stopAt = 50;
    host::RequestService();
    ScriptTest endless;
    endless.Run("n = 0\nwhile 1\n\tn++\n");
    EXPECT_EQ(service.calls, 50);
    EXPECT_GT(endless.Number("n"), 10.0f);
    EXPECT_LT(endless.Number("n"), 50.0f);
  }
}

TEST(DebuggingTest, TheStartHookRunsWhenTheGlobalScriptEndsAndOnlyWhenEnabledAtItsStart) {
  static int calls = 0;
  SetStartHook([] { ++calls; });
  EXPECT_FALSE(IsStartHookEnabled());
  ASSERT_TRUE(CreateGlobalScript(GeneralStatements(), ""));
  EXPECT_EQ(calls, 0);
  DestroyGlobalScript();
  EXPECT_EQ(calls, 1);
  EnableStartHook(true);
  ASSERT_TRUE(CreateGlobalScript(GeneralStatements(), ""));
  EXPECT_EQ(calls, 2);
  EnableStartHook(false);
  DestroyGlobalScript();
  EXPECT_EQ(calls, 3);
  SetStartHook(nullptr);
}

TEST(DebuggingTest, AnExtraWordIsReadBeforeFunctionsAndConstants) {
  auto language = std::make_shared<LanguageTables>();
  language->RegisterCommand("", nullptr, nullptr, nullptr, nullptr);
  language->RegisterTypedFunction("LEVEL", 214, {});
  language->RegisterConstant("DEPTH", 3.0f);
  language->RegisterExtraWord("LEVEL");
  language->RegisterExtraWord("DEPTH");
  Ref<Script> script(new Script(language));
  script->Table().AddPredefinedSymbols();
  CompileContext context{script->Language(), script->Program(), script->Table(), *script};
  TokenList tokens;
  std::int32_t indentation = 0;
  ASSERT_TRUE(TokenizeLine("DEPTH LEVEL", tokens, indentation, context));
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[0].kind, token::kExtraWord);
  EXPECT_EQ(tokens[0].index, 1);
  EXPECT_EQ(tokens[1].kind, token::kExtraWord);
  EXPECT_EQ(tokens[1].index, 0);
}

}  // namespace
}  // namespace vantora::testing
