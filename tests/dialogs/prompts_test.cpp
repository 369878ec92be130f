/*
 * Checks the ready-made prompts and message boxes, first with a driver that answers them by key
 * and then with no driver at all. Most tests set the keys before the call, because a prompt
 * returns only once it has been answered. The results are then compared with the return value, the
 * text passed in and the number of dialogs still open. The last fixture shows what callers get
 * when nobody can answer: prompts cancel, and boxes write to standard error.
 */
#include "dialogs/prompts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dialog_fixture.h"
#include "dialogs/dialog_engine.h"

namespace vantora {
namespace {

using host::kVkEscape;
using host::kVkReturn;
using host::kVkTab;

class Prompts : public OffScreenDialogs {};

TEST_F(Prompts, TheTextPromptTakesWhatIsTypedWithoutTrailingBlanks) {
  std::vector<host::DialogKey> keys;
  for (char c : std::string("New name  ")) keys.push_back(Typed(c));
  keys.push_back(Key(kVkReturn));
  AnswerWith(keys);
  String text("old");
  // The edit field starts with the text, all of it selected, so typing replaces it.
  answer_ = [this, inner = answer_](host::WindowId dialog) {
    EXPECT_EQ(host::DialogItemText(dialog, 1001), "old");
    EXPECT_EQ(host::DialogItemText(dialog, 1120), "Your name");
    // The key driver was copied into inner before answer_ was replaced. Calling answer_ here
    // instead would run this same function again without end.
    inner(dialog);
  };
  EXPECT_TRUE(PromptForText("Your name", text));
  EXPECT_EQ(text.View(), "New name");
  EXPECT_EQ(OpenDialogCount(), 0u);
}

TEST_F(Prompts, ATextPromptCancelledOrAnsweredWithBlanksGivesNothing) {
  String text("kept");
  AnswerWith({Typed('x'), Key(kVkEscape)});
  EXPECT_FALSE(PromptForText("Name", text));
  // Escape leaves the caller's text alone, but the blank answer below empties it and returns false
  // too. After false, the text may therefore be the old one or empty.
  EXPECT_EQ(text.View(), "kept");

  AnswerWith({Typed(' '), Typed(' '), Key(kVkReturn)});
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(PromptForText("Name", text));
  EXPECT_THAT(::testing::internal::GetCapturedStderr(), ::testing::HasSubstr("Name: No text was entered\n"));
  EXPECT_EQ(text.View(), "");
}

TEST_F(Prompts, TheThreeWayQuestionAnswersByKey) {
  struct Case {
    const char* how;
    std::vector<host::DialogKey> keys;
    std::int32_t answer;
  };
  // The focus starts on Yes and moves on to Yes to all and No, wrapping at both ends: three Tabs
  // come back to Yes. Escape gives kIdCancel, which none of the buttons returns.
  const Case cases[] = {
      {"Enter on the first button", {Key(kVkReturn)}, kAnswerYes},
      {"Tab to the second", {Key(kVkTab), Key(kVkReturn)}, kAnswerYesToAll},
      {"Tab twice", {Key(kVkTab), Key(kVkTab), Key(kVkReturn)}, kAnswerNo},
      {"Shift+Tab wraps to the last", {Key(kVkTab, true), Key(kVkReturn)}, kAnswerNo},
      {"Tab past the last wraps to the first", {Key(kVkTab), Key(kVkTab), Key(kVkTab), Key(kVkReturn)}, kAnswerYes},
      {"Escape", {Key(kVkEscape)}, host::kIdCancel},
      {"mnemonic alone", {Letter('n')}, kAnswerNo},
      {"mnemonic with Alt", {Letter('a', true)}, kAnswerYesToAll},
      {"Space presses the focused button", {Key(kVkTab), Key(host::kVkSpace)}, kAnswerYesToAll},
  };
  for (const Case& c : cases) {
    AnswerWith(c.keys);
    EXPECT_EQ(AskYesAllNo("Question", "Second line"), c.answer) << c.how;
  }
  EXPECT_EQ(OpenDialogCount(), 0u);
}

TEST_F(Prompts, KeysOfADialogNeverReachThePresentation) {
  // The window's procedure records each message it gets and passes it on, so the window still
  // behaves normally. The list is declared before the window because the procedure writes to it
  // until the window is destroyed.
  std::vector<host::Message> seen;
  const host::WindowId presentation = host::CreateHostWindow({.kind = host::WindowKind::kFramed,
                                                              .bounds = {0, 0, 320, 240},
                                                              .title = "Presentation",
                                                              .visible = true,
                                                              .procedure = [&seen](const host::Message& m) {
                                                                seen.push_back(m);
                                                                return host::DefaultWindowProc(m);
                                                              }});
  ASSERT_NE(presentation, 0u);
  host::SetFocusWindow(presentation);
  // Alt+A already answers the question, so the final Enter is sent after the answer. That key must
  // not reach the presentation either.
  AnswerWith({Letter('q'), Typed('z'), Key(kVkTab), Key(kVkTab, true), Letter('a', true), Key(kVkReturn)});
  EXPECT_EQ(AskYesAllNo("Question", ""), kAnswerYesToAll);
  for (const host::Message& m : seen) {
    // Only messages in the key range, both ends included, are ruled out; the window may still get
    // others, such as focus changes.
    EXPECT_FALSE(m.message >= host::kWmKeyFirst && m.message <= host::kWmKeyLast) << m.message;
  }
  EXPECT_EQ(host::FocusWindow(), presentation);
  host::DestroyHostWindow(presentation);
}

TEST_F(Prompts, TimersGoOnWhileAQuestionWaits) {
  int ticks = 0;
  host::WindowId dialog = 0;
  // The driver only notes the window and sends no key. The question can then end only through the
  // timer, whose third tick sends Escape, so it would wait forever if timers stopped.
  answer_ = [&dialog](host::WindowId d) { dialog = d; };
  host::SetHostTimer(0, 0, 10, [&](host::WindowId, std::uint32_t) {
    if (++ticks == 3) host::SendDialogKey(dialog, Key(kVkEscape));
  });
  EXPECT_EQ(AskYesAllNo("Question", ""), host::kIdCancel);
  EXPECT_GE(ticks, 3);
}

class NoDisplay : public ::testing::Test {
 protected:
  NoDisplay() : platform_("QT_QPA_PLATFORM", "offscreen") {}
  // The destructor body runs before the members are destroyed, so the window system shuts down
  // while the platform setting is still in place.
  ~NoDisplay() override { host::ShutdownWindowSystem(); }
  testing::StatusCapture status_;
  testing::ScopedEnv platform_;
};

TEST_F(NoDisplay, PromptsCountAsCancelledAndBoxesRefuseAtOnce) {
  String text("kept");
  EXPECT_FALSE(PromptForText("Name", text));
  EXPECT_EQ(text.View(), "kept");
  EXPECT_EQ(AskYesAllNo("Question", "Second"), host::kIdCancel);
  EXPECT_EQ(OpenDialogCount(), 0u);

  ::testing::internal::CaptureStderr();
  ShowWarning("Caption", "Warned");
  EXPECT_FALSE(AskOkCancel("Setup", "Please re-insert setup disk 1"));
  EXPECT_FALSE(AskYesNo("Quit", "Really?"));
  // Without an answer this box returns -1, whereas the three-way question above returns kIdCancel.
  // The two results are not interchangeable.
  EXPECT_EQ(AskYesNoCancel("Save", "Save it?"), -1);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Caption: Warned\nSetup: Please re-insert setup disk 1\nQuit: Really?\nSave: Save it?\n");
  // The boxes write "caption: text" to standard error, in call order, and add nothing to the
  // status reports.
  EXPECT_EQ(status_.reports(), 0u);
}

}  // namespace
}  // namespace vantora
