// Action strings: flag words, "let" and "call" in the global script, stopping words and errors, the calling
// element around nested strings.
#include "presentation/actions.h"

#include <gtest/gtest.h>

#include "core/settings_cache.h"
#include "presentation/element.h"
#include "presentation/project.h"
#include "presentation_fixture.h"
#include "script/runtime/script.h"

namespace vantora::testing {
namespace {

// The global script is created after both members exist and destroyed before either of them, since
// the destructor's body runs ahead of member destruction. The "let" and "call" actions under test
// need that script.
class ActionsTest : public ::testing::Test {
 protected:
  ActionsTest() { CreateGlobalScript(ConditionLanguage(), {}); }
  ~ActionsTest() override { DestroyGlobalScript(); }

  float Variable(std::string_view name) {
    // No test assigns -1, so a value of 12 or 1 read through here must have come from the script.
    float value = -1;
    GetCurrentScript()->GetNumberProperty(name, value);
    return value;
  }

  RecordingStatus status_;
  Project project_;
};

TEST_F(ActionsTest, FlagWordsSetAndHitTakesBack) {
  // A negative number takes a flag back and a slash gives an inclusive range: 1 and 2 are set, 1
  // is cleared, then 5 to 7 are set. Stray commas between two actions are allowed.
  EXPECT_EQ(RunActions(nullptr, "set 1,2; set -1 ,, set 5/7", nullptr), 1);
  EXPECT_FALSE(project_.Flags().IsSet(1));
  for (int flag : {2, 5, 6, 7}) EXPECT_TRUE(project_.Flags().IsSet(flag)) << flag;
  EXPECT_EQ(RunActions(nullptr, "hit 9", nullptr), 1);
  EXPECT_FALSE(project_.Flags().IsSet(9));
}

// Each string sets flag 1, meets a fault and ends with "let z = 1", which must not run. The result
// is 0, but flag 1 stays set because earlier work is not undone.
TEST_F(ActionsTest, SyntaxErrorsStopTheStringAndKeepWhatWasDone) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"set 1,,2; let z = 1", "Code syntax"},
      {"set 1 frobnicate; let z = 1", "Action syntax: frobnicate"},
      {"set 1; let z 4; let z = 1", "Action: let: z"},
      {"set 1; display Title; let z = 1", "Presentation window required"},
  };
  for (const Case& c : cases) {
    // The text and flags of the previous case would otherwise satisfy the checks of this one.
    status_.shown.clear();
    project_.Flags().Clear();
    EXPECT_EQ(RunActions(nullptr, c.text, nullptr), 0) << c.text;
    EXPECT_NE(status_.shown.find(c.message), std::string::npos) << c.text << ": " << status_.shown;
    EXPECT_TRUE(project_.Flags().IsSet(1)) << c.text;
    EXPECT_NE(Variable("z"), 1) << c.text;
    GetStatusLog().ClearErrorCount();
  }
  // "hit" takes back what it applied before its fault too.
  project_.Flags().Clear();
  // Flag 5 is applied before the empty entry is found and is taken back all the same. Flag 1 came
  // from "set" and stays.
  EXPECT_EQ(RunActions(nullptr, "set 1; hit 5,,6", nullptr), 0);
  EXPECT_TRUE(project_.Flags().IsSet(1));
  EXPECT_FALSE(project_.Flags().IsSet(5));
  GetStatusLog().ClearErrorCount();
}

TEST_F(ActionsTest, LetEvaluatesInTheActiveScript) {
  // The mark before the name chooses the target: none for a number, $ for a string, and % for a
  // setting, which is read back from the settings and not from the script.
  EXPECT_EQ(RunActions(nullptr, "let n = 3*4; let $s = \"a\\\"b\"; let %Level = \"2\"", nullptr), 1);
  EXPECT_EQ(Variable("n"), 12);
  String s;
  GetCurrentScript()->GetStringProperty("s", s);
  EXPECT_EQ(s.View(), "a\"b");
  EXPECT_EQ(GetSettingText("Language", "Level", ""), "2");
}

TEST_F(ActionsTest, ExitStopsAtOnce) {
  // The result is 0 as after a fault, but the abort request tells the two apart.
  EXPECT_EQ(RunActions(nullptr, "exit; set 3", nullptr), 0);
  EXPECT_TRUE(IsAbortRequested());
  EXPECT_FALSE(project_.Flags().IsSet(3));
}

TEST_F(ActionsTest, PopupWithoutAWindowShowsNothingAndGoesOn) {
  // Unlike "display", which stops the string when there is no window, "popup" is passed over
  // without a message.
  EXPECT_EQ(RunActions(nullptr, "popup \"Hello there\"; set 4", nullptr), 1);
  EXPECT_TRUE(project_.Flags().IsSet(4));
  EXPECT_EQ(status_.shown, "");
}

TEST_F(ActionsTest, BlankStringsSucceedAtOnce) {
  EXPECT_EQ(RunActions(nullptr, "", nullptr), 1);
  EXPECT_EQ(RunActions(nullptr, "   ", nullptr), 1);
  // A string of nothing but separators counts as blank.
  EXPECT_EQ(RunActions(nullptr, " ;, ", nullptr), 1);
}

TEST_F(ActionsTest, TheCallingElementComesBackAfterANestedString) {
  Ref<Element> outer(new Element("Action"));
  Ref<Element> inner(new Element("Action"));
  project_.SetCallingElement(outer.Get());
  EXPECT_EQ(RunActions(inner.Get(), "set 1", nullptr), 1);
  EXPECT_EQ(project_.CallingElement(), outer.Get());
  // The outer element must be put back on the failing path too, not just after a string that
  // succeeds.
  EXPECT_EQ(RunActions(inner.Get(), "nonsense", nullptr), 0);
  EXPECT_EQ(project_.CallingElement(), outer.Get());
}

TEST_F(ActionsTest, CallWithoutTheProcedureDoesNothingMore) {
  // A procedure the script does not have is no fault: the call is skipped, the next action runs
  // and the result is 1.
  EXPECT_EQ(RunActions(nullptr, "call Missing: 3*4; set 4", nullptr), 1);
  EXPECT_TRUE(project_.Flags().IsSet(4));
}

}  // namespace
}  // namespace vantora::testing
