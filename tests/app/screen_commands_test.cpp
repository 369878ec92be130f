// The screen and element commands, queries and dialog commands as scripts use them.
#include <gtest/gtest.h>

#include <string>

#include "core/memory.h"
#include "core/status_log.h"
#include "graphics/graphics_window.h"
#include "graphics/presentation_windows.h"
#include "platform/window_system.h"
#include "presentation/display_state.h"
#include "presentation/element.h"
#include "presentation/project.h"
#include "presentation/screen.h"
#include "script/runtime/script.h"
#include "script/runtime/symbol_table.h"
#include "script_run.h"
#include "support/temp_dir.h"

namespace vantora {
namespace {

// Each test hands script text to the inherited Run, then reads the script's variables back by name
// through Number and Text, or searches host_.shown for the message a failing script left.
class ScreenCommandsTest : public ScriptRun {
 protected:
  ScreenCommandsTest() : platform_("QT_QPA_PLATFORM", "offscreen") {}
  // The body runs before platform_ and the base are destroyed, so the script goes first, then the
  // window, then the window system, all while QT_QPA_PLATFORM still reads "offscreen".
  ~ScreenCommandsTest() override {
    script_.Reset();
    ClosePresentationWindow();
    host::ShutdownWindowSystem();
  }
  // The result starts at 0 and the call's own outcome is not looked at, so a variable that was
  // never set can read as 0 too.
  float Number(std::string_view name) {
    float value = 0;
    script_->GetNumberProperty(name, value);
    return value;
  }
  // The name goes without the script's dollar sign: $t is read as "t".
  String Text(std::string_view name) {
    String value;
    script_->GetStringProperty(name, value);
    return value;
  }

  testing::ScopedEnv platform_;
};

TEST_F(ScreenCommandsTest, DefinitionsAreMadeMovedAndTested) {
  // The element spans 5 to 5 + 10 = 15 both ways. Point 7,7 lies inside; 15,7 lies on the right
  // edge, which no longer counts as a hit.
  ASSERT_TRUE(
      Run("e = new element \"Picture\"\n"
          "e.xpos = 5\n"
          "e.xlen = 10\n"
          "e.ypos = 5\n"
          "e.ylen = 10\n"
          "a = element e collision 7,7\n"
          "b = element e collision 15,7\n"
          "s = new screen\n"
          "$t = $s.transition_off\n"))
      << host_.shown;
  EXPECT_EQ(Number("a"), 1);
  EXPECT_EQ(Number("b"), 0);
  EXPECT_EQ(Text("t"), "Undisplay");
}

TEST_F(ScreenCommandsTest, FlagsThroughConditionsAndQueries) {
  // Never used by name, but it must live while the scripts run: without a project, getrange
  // reports "Presentation not open".
  Project project;
  // The list sets 1, 5 and 7 to 9, then -8 clears 8, leaving 1,5,7,9. A negative code asks whether
  // the flag is clear: code(-6) is 1 as 6 is unset, code(-5) is 0 as 5 is set.
  ASSERT_TRUE(
      Run("set condition \"1,5,7/9,-8\"\n"
          "$every = getrange \"\"\n"
          "$some = getrange \"5/10\"\n"
          "a = code(5)\n"
          "b = code(-6)\n"
          "c = code(-5)\n"
          "d = code(0)\n"
          "f = code(1000)\n"))
      << host_.shown;
  EXPECT_EQ(Text("every"), "1,5,7,9");
  EXPECT_EQ(Text("some"), "5,7,9");
  EXPECT_EQ(Number("a"), 1);
  EXPECT_EQ(Number("b"), 1);
  EXPECT_EQ(Number("c"), 0);
  EXPECT_EQ(Number("d"), 1);
  EXPECT_EQ(Number("f"), 0);
  EXPECT_FALSE(Run("set condition \"1,x\""));
  EXPECT_NE(host_.shown.find("Code syntax"), std::string::npos);
}

TEST_F(ScreenCommandsTest, WhatIsMissingIsReportedAlsoAfterThen) {
  struct Case {
    const char* source;
    const char* message;
  };
  // No project, window or screen exists here, so each statement fails for want of what it needs.
  const Case cases[] = {
      {"a = element \"x\" collision 1,2", "Screen not selected"},
      {"if 1 then a = element \"x\" collision 1,2", "Screen not selected"},
      {"$s = getscreen", "Screen not selected"},
      {"$s = getrange \"\"", "Presentation not open"},
      {"$s = getedit \"name\"", "Elements not available"},
      {"p = get project", "Project required"},
      {"unload screen \"x\"", "Project required"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Run(c.source)) << c.source;
    EXPECT_NE(host_.shown.find(c.message), std::string::npos) << c.source << ": " << host_.shown;
  }
  // The queries that never report.
  ASSERT_TRUE(
      Run("a = available \"x\"\nb = visible \"x\"\nc = playing \"x\"\nd = any_playing\n"
          "f = frame_pos \"x\"\n"));
  EXPECT_EQ(Number("a") + Number("b") + Number("c") + Number("d"), 0);
  EXPECT_EQ(Number("f"), -1);
}

TEST_F(ScreenCommandsTest, ScreenLoopsVisitEveryScreenAndTheObjectFormsTakeObjects) {
  Project project;
  for (const char* name : {"one", "two"}) {
    Ref<Screen> screen(new Screen);
    screen->SetName(name);
    project.AddChild(screen.Get());
  }
  // The loops need the presentation: a window with its display state.
  InstallDisplayStates();
  ASSERT_TRUE(
      Run("open window \"w\" size 64,48 mode 1\n"
          "$names = \"\"\n"
          "s = screen loop n\n"
          "    $names = $names, $s.name, n\n"
          "count = 0\n"
          "$p = property s loop k\n"
          "    count = count + 1\n"))
      << host_.shown;
  // The loop counter starts at 0: the names grow from "" to "one0" and then "one0two1", in the
  // order the screens were added.
  EXPECT_EQ(Text("names"), "one0two1");
  EXPECT_GT(Number("count"), 0);
  // With the window closed and the factory removed, the windows opened below have no display
  // state, which is the failure expected there.
  ClosePresentationWindow();
  SetWindowCompanionFactory(nullptr);
  // A variable that holds a screen takes the object form of "undisplay screen" and "control screen", which
  // need the display state; a name is looked up in the project.
  for (const char* line : {"undisplay screen s", "control screen s mode 3"}) {
    EXPECT_FALSE(Run(std::string("open window \"w\" size 64,48 mode 1\ns = new screen\n") + line)) << line;
    EXPECT_EQ(host_.shown.find("does not resolve"), std::string::npos) << host_.shown;
    EXPECT_NE(host_.shown.find("Presentation window required"), std::string::npos) << host_.shown;
  }
}

TEST_F(ScreenCommandsTest, DialogsWithNobodyToAnswerRefuse) {
  // The variables start at 5 and "kept" so that an answer of 0 shows as a change, and the string
  // dialog shows that refusing leaves its variable alone instead of storing the offered "typed".
  ASSERT_TRUE(
      Run("a = 5\nb = 5\nc = 5\n$s = \"kept\"\n"
          "a = dialog \"t\" okcancel \"q\"\n"
          "b = dialog \"t\" yesno \"q\"\n"
          "c = dialog \"t\" yesnocancel \"q\"\n"
          "$s = dialog \"t\" string \"typed\"\n"
          "dialog \"t\" ok \"note\"\n"))
      << host_.shown;
  EXPECT_EQ(Number("a"), 0);
  EXPECT_EQ(Number("b"), 0);
  // Refusing the three-button form gives -1, not the 0 of the two-button forms.
  EXPECT_EQ(Number("c"), -1);
  EXPECT_EQ(Text("s"), "kept");
}

}  // namespace
}  // namespace vantora
