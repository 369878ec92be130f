/*
 * Runs dialogs off-screen and checks how values pass between bound variables, controls and the
 * result code. A DialogClass collects bindings from control ids to the fixture's variables and is
 * handed over to a modal or modeless run. The driver in answer_ is called when a dialog opens, so
 * it must be set before the run, and it acts as the user through keys and list choices. Accepting
 * writes the controls back to the variables, while Escape in a modal dialog leaves them alone.
 */
#include "dialogs/dialog_engine.h"

#include <gtest/gtest.h>

#include <memory>

#include "dialog_fixture.h"
#include "dialogs/dialog_host.h"
#include "platform/screen_surface.h"

namespace vantora {
namespace {

using enum host::DialogControlKind;
using host::kVkEscape;
using host::kVkReturn;
using host::kVkTab;

// A dialog with one control of every kind that binds.
constexpr ControlTemplate kControls[] = {
    {kCheckBox, 1010, "&Loop", {5, 5, 60, 10}},
    {kRadioButton, 1069, "&First", {5, 20, 60, 10}},
    {kRadioButton, 1070, "&Second", {5, 32, 60, 10}},
    {kRadioButton, 1071, "&Third", {5, 44, 60, 10}},
    {kStaticText, 1050, "&Number:", {70, 5, 40, 8}},
    {kEdit, 1020, "", {110, 5, 40, 12}},
    {kStaticText, 1051, "Te&xt:", {70, 20, 40, 8}},
    {kEdit, 1021, "", {110, 20, 40, 12}},
    {kListBox, 1030, "", {5, 60, 80, 40}},
    {kComboBox, 1040, "", {90, 60, 60, 40}},
    {kFrame, 1060, "", {5, 110, 112, 7}},
    {kDefaultPushButton, 1, "OK", {160, 5, 40, 14}},
    {kPushButton, 2, "Cancel", {160, 22, 40, 14}},
    {kPushButton, 1100, "&Refresh", {160, 39, 40, 14}},
    {kPushButton, 1101, "&Done", {160, 56, 40, 14}},
};
constexpr DialogTemplate kTemplate{"CONTROLS", "Controls", true, {10, 10, 210, 125}, kControls};

// The bindings hold pointers to these members, so the members must outlive each dialog. They also
// keep their values from one run to the next within a test, which several tests rely on.
class DialogEngineTest : public OffScreenDialogs {
 protected:
  std::int32_t changed_ = 0;
  std::int32_t loop_ = 0;
  std::int32_t choice_ = 0;
  std::int32_t number_ = 5;
  String text_{"start"};
  StringList items_;
  String picked_;
  std::int32_t position_ = -1;
  StringList choices_;
  String comboText_{"typed"};

  // With both limits left at 0 the number field has no range: 42 is accepted in one test here and
  // refused in another with limits 1 and 10.
  std::unique_ptr<DialogClass> Bound(std::int32_t minimum = 0, std::int32_t maximum = 0) {
    auto d = std::make_unique<DialogClass>(&changed_);
    d->BindCheckBox(1010, &loop_);
    d->BindRadioGroup(1069, 3, &choice_);
    d->BindLongField(1020, &number_, minimum, maximum);
    d->BindString(1021, &text_);
    return d;
  }
};

TEST_F(DialogEngineTest, ControlsShowTheBoundValuesAndEnterWritesBackWhatWasTyped) {
  answer_ = [](host::WindowId d) {
    EXPECT_FALSE(host::DialogItemChecked(d, 1010));
    EXPECT_TRUE(host::DialogItemChecked(d, 1069));
    EXPECT_EQ(host::DialogItemText(d, 1020), "5");
    EXPECT_EQ(host::DialogItemText(d, 1021), "start");
    EXPECT_EQ(host::DialogFocusId(d), 1010);
    // Space toggles the check box, which has the focus first. Alt+T checks the third radio button,
    // index 2 of the group. Alt+N and Alt+X belong to static labels and move to the edit field
    // after them, with its text selected, so typing 4 and 2 gives 42 and not 542.
    for (const host::DialogKey& key : {Key(host::kVkSpace), Letter('t', true), Letter('n', true), Typed('4'),
                                       Typed('2'), Letter('x', true), Typed('a'), Typed('b'), Key(kVkReturn)}) {
      host::SendDialogKey(d, key);
    }
  };
  EXPECT_EQ(RunModalDialog(&kTemplate, 0, Bound()), host::kIdOk);
  EXPECT_EQ(loop_, 1);
  EXPECT_EQ(choice_, 2);
  EXPECT_EQ(number_, 42);
  EXPECT_EQ(text_.View(), "ab");
  // The flag is set to 1, not counted up: four values changed in this run.
  EXPECT_EQ(changed_, 1);
  EXPECT_EQ(OpenDialogCount(), 0u);
}

TEST_F(DialogEngineTest, NothingChangedLeavesTheChangedFlagAndCancelReadsNothingBack) {
  AnswerWith({Key(kVkReturn)});
  EXPECT_EQ(RunModalDialog(&kTemplate, 0, Bound()), host::kIdOk);
  EXPECT_EQ(changed_, 0);

  // The check box and the number are both altered on screen before Escape, so unchanged variables
  // show that cancelling skips the reading back.
  AnswerWith({Key(host::kVkSpace), Letter('n', true), Typed('9'), Key(kVkEscape)});
  EXPECT_EQ(RunModalDialog(&kTemplate, 0, Bound()), host::kIdCancel);
  EXPECT_EQ(loop_, 0);
  EXPECT_EQ(number_, 5);
  EXPECT_EQ(changed_, 0);
}

TEST_F(DialogEngineTest, ANumberOutOfRangeKeepsTheDialogOpenAndIsReported) {
  // 42 is refused; the dialog stays, and Escape then leaves the value as it was.
  AnswerWith({Letter('n', true), Typed('4'), Typed('2'), Key(kVkReturn), Key(kVkEscape)});
  // A cancel result is the proof that Enter was refused: had 42 been accepted, the dialog would
  // have ended with kIdOk before Escape arrived.
  EXPECT_EQ(RunModalDialog(&kTemplate, 0, Bound(1, 10)), host::kIdCancel);
  EXPECT_EQ(number_, 5);
  EXPECT_EQ(status_.TakeLast(), "Error: Value 42 must be less than or equal to 10");

  AnswerWith({Letter('n', true), Typed('0'), Key(kVkReturn), Key(kVkEscape)});
  EXPECT_EQ(RunModalDialog(&kTemplate, 0, Bound(1, 10)), host::kIdCancel);
  EXPECT_EQ(status_.TakeLast(), "Error: Value 0 must be greater than or equal to 1");

  // A field left as it was is not checked, even when its value lies outside the range.
  number_ = 50;
  AnswerWith({Key(kVkReturn)});
  EXPECT_EQ(RunModalDialog(&kTemplate, 0, Bound(1, 10)), host::kIdOk);
  EXPECT_EQ(number_, 50);
  EXPECT_EQ(status_.reports(), 0u);
}

TEST_F(DialogEngineTest, ARadioGroupWithNothingCheckedReadsBackAsItsCount) {
  choice_ = 7;  // past the group: no button checked
  AnswerWith({Key(kVkReturn)});
  EXPECT_EQ(RunModalDialog(&kTemplate, 0, Bound()), host::kIdOk);
  // Indexes 0 to 2 name a button and 3, the group's size, means none. The stored 7 does not
  // survive, so code that uses the choice as an index must check for the count.
  EXPECT_EQ(choice_, 3);
}

// A callback's answer decides what follows: 1 keeps the dialog open and shows the bound values
// again, 0 closes it with the button's id as the result.
TEST_F(DialogEngineTest, AButtonWhoseCallbackAnswers1RefreshesAndOneAnswering0EndsWithItsId) {
  auto d = Bound();
  int refreshes = 0;
  d->BindButton(
      1100, &refreshes,
      [this](const ButtonCall& call) {
        ++*static_cast<int*>(call.userData);
        EXPECT_EQ(call.text, std::string("again"));
        EXPECT_EQ(call.value, 3);
        // The callback changes the bound variable and not the control. The refresh after it
        // carries 8 into the edit field, where the second button reads it.
        number_ += 3;
        return 1;
      },
      "again", 3);
  std::string shownAtDone;
  host::WindowId dialog = 0;
  d->BindButton(
      1101, nullptr,
      [&](const ButtonCall& call) {
        EXPECT_EQ(call.text, nullptr);
        // The last argument of BindButton, -1, reaches the callback as an empty optional, while
        // the 3 of the other button arrives as a value.
        EXPECT_FALSE(call.value.has_value());
        // The text has to be read here, while the dialog is still open. The window id comes from
        // the driver, which stores it before sending any key.
        shownAtDone = host::DialogItemText(dialog, 1020).value_or("");
        return 0;
      },
      nullptr, -1);
  answer_ = [&dialog](host::WindowId w) {
    dialog = w;
    host::SendDialogKey(w, Letter('r', true));
    host::SendDialogKey(w, Letter('d', true));
  };
  EXPECT_EQ(RunModalDialog(&kTemplate, 0, std::move(d)), 1101);
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(number_, 8);
  EXPECT_EQ(shownAtDone, "8");
  EXPECT_EQ(changed_, 0);  // the refreshed field read back as it was shown
}

TEST_F(DialogEngineTest, AListBoxBoundToATextWaitsForAChoice) {
  items_.Append("red");
  items_.Append("green");
  items_.Append("blue");
  // Each run takes ownership of its DialogClass, so a new one is bound every time, to the same
  // variables.
  auto bind = [this] {
    auto d = std::make_unique<DialogClass>(&changed_);
    d->BindListBox(1030, &items_, 0, &picked_, &position_, 0);
    return d;
  };
  // OK does nothing while nothing is chosen.
  AnswerWith({Key(kVkReturn), Key(kVkEscape)});
  // Enter with no choice leaves the dialog open, so it is Escape that ends it and the result is
  // kIdCancel.
  EXPECT_EQ(RunModalDialog(&kTemplate, 0, bind()), host::kIdCancel);

  answer_ = [](host::WindowId d) {
    EXPECT_EQ(host::DialogListCount(d, 1030), 3);
    // List positions count from 0: item 2 is "blue", and OK stores both the text and the position.
    host::SelectDialogListItem(d, 1030, 2);
    host::SendDialogKey(d, Key(kVkReturn));
  };
  EXPECT_EQ(RunModalDialog(&kTemplate, 0, bind()), host::kIdOk);
  EXPECT_EQ(picked_.View(), "blue");
  EXPECT_EQ(position_, 2);
  EXPECT_EQ(changed_, 1);

  // The stored position comes back selected.
  answer_ = [](host::WindowId d) {
    EXPECT_TRUE(host::DialogListItemSelected(d, 1030, 2));
    host::SendDialogKey(d, Key(kVkEscape));
  };
  RunModalDialog(&kTemplate, 0, bind());
}

TEST_F(DialogEngineTest, ADoubleClickPressesTheListsDefaultButtonAndEndsWithTheListsId) {
  items_.Append("one");
  items_.Append("two");
  int pressed = 0;
  auto d = std::make_unique<DialogClass>();
  // The list names 1100 as its default button, and the flag makes a double click press it. The
  // position pointer may be null when only the text is wanted.
  d->BindListBox(1030, &items_, 1100, &picked_, nullptr, kListDoubleClickPressesDefault);
  d->BindButton(
      1100, nullptr, [&pressed](const ButtonCall&) { return ++pressed, 0; }, nullptr, -1);
  answer_ = [](host::WindowId w) { host::DoubleClickDialogListItem(w, 1030, 1); };
  // The callback's 0 closes the dialog, but the result is the list's id 1030 and not 1100, because
  // the press began in the list.
  EXPECT_EQ(RunModalDialog(&kTemplate, 0, std::move(d)), 1030);
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(picked_.View(), "two");
}

TEST_F(DialogEngineTest, AComboTakesTheTypedTextAndAChosenItemPressesItsSelectButton) {
  choices_.Append("alpha");
  choices_.Append("beta");
  auto bind = [this](ButtonCallback select) {
    auto d = std::make_unique<DialogClass>(&changed_);
    // Id 1101 is the button pressed when an item is chosen from the combo box. Here the dialog
    // ends with that button's id, unlike the double click in a list.
    d->BindComboBox(1040, 1101, &choices_, &comboText_);
    d->BindButton(1101, nullptr, std::move(select), nullptr, -1);
    return d;
  };
  answer_ = [](host::WindowId w) {
    EXPECT_EQ(host::DialogItemText(w, 1040), "typed");
    EXPECT_EQ(host::DialogComboCount(w, 1040), 2);
    host::SetDialogItemText(w, 1040, "new text");
    host::SendDialogKey(w, Key(kVkReturn));
  };
  // Text that matches no item is accepted with Enter. The button is not pressed on this path, so
  // an empty callback will do.
  EXPECT_EQ(RunModalDialog(&kTemplate, 0, bind({})), host::kIdOk);
  EXPECT_EQ(comboText_.View(), "new text");

  answer_ = [](host::WindowId w) { host::ChooseDialogComboItem(w, 1040, 1); };
  EXPECT_EQ(RunModalDialog(&kTemplate, 0, bind([](const ButtonCall&) { return 0; })), 1101);
  EXPECT_EQ(comboText_.View(), "beta");
}

TEST_F(DialogEngineTest, AGaugeFillsItsShareOfTheRectangleScaledBelow1000) {
  std::int32_t value = 12500;
  std::int32_t maximum = 25000;
  auto d = std::make_unique<DialogClass>();
  d->BindGauge(1060, &value, &maximum, {5, 22, 117, 29});
  // A modeless run returns at once with the window still open, so the test can read its pixels and
  // must destroy it itself.
  const host::WindowId box = RunModelessDialog(&kTemplate, 0, std::move(d));
  ASSERT_NE(box, 0u);
  const host::Rect r = host::MapDialogRect(box, {5, 22, 117, 29});
  // 12500 of 25000 is one half, so the colour must change at the middle. One pixel on each side is
  // read: black for the filled part, grey for the rest.
  const std::int32_t half = r.left + (r.right - r.left) / 2;
  const std::int32_t y = (r.top + r.bottom) / 2;
  EXPECT_EQ(host::SurfacePixel(box, {half - 1, y}), (host::Rgb{0, 0, 0}));
  EXPECT_EQ(host::SurfacePixel(box, {half + 1, y}), (host::Rgb{192, 192, 192}));

  // A maximum of 0 draws nothing.
  value = 25000;
  maximum = 0;
  // The bar is redrawn from the variables through the bound pointers. Had the value been treated
  // as full, this pixel would have turned black.
  FindDialogClass(box)->FillControls();
  EXPECT_EQ(host::SurfacePixel(box, {half + 1, y}), (host::Rgb{192, 192, 192}));
  host::DestroyHostWindow(box);
  EXPECT_EQ(OpenDialogCount(), 0u);
}

TEST_F(DialogEngineTest, AModelessBoxClosesByItsBoundCancelAndIgnoresAnUnboundOne) {
  bool cancelled = false;
  auto d = std::make_unique<DialogClass>();
  d->BindButton(
      2, &cancelled,
      [](const ButtonCall& call) {
        *static_cast<bool*>(call.userData) = true;
        return 0;
      },
      "unused", 4);
  const host::WindowId box = RunModelessDialog(&kTemplate, 0, std::move(d));
  ASSERT_NE(box, 0u);
  EXPECT_TRUE(FindDialogClass(box)->IsOpen());
  host::SendDialogKey(box, Key(kVkEscape));
  // Closing takes effect as messages are processed, so the pump must run before the window is
  // checked.
  GetDialogHost().PumpMessages();
  EXPECT_TRUE(cancelled);
  EXPECT_FALSE(host::IsHostWindow(box));
  EXPECT_EQ(OpenDialogCount(), 0u);

  const host::WindowId plain = RunModelessDialog(&kTemplate, 0, std::make_unique<DialogClass>());
  host::SendDialogKey(plain, Key(kVkEscape));
  // With no button bound to id 2, Escape has no effect on a modeless box. It stays registered
  // until its window is destroyed, which also brings the open count back to 0.
  GetDialogHost().PumpMessages();
  EXPECT_TRUE(host::IsHostWindow(plain));
  EXPECT_EQ(OpenDialogCount(), 1u);
  host::DestroyHostWindow(plain);
  EXPECT_EQ(OpenDialogCount(), 0u);
}

TEST_F(DialogEngineTest, TheModalEngineLeavesItsOwnerLiveAndAPlainProcedureDoesNot) {
  struct Owner : DialogHost {
    host::WindowId window = 0;
    host::WindowId OwnerWindow() override { return window; }
  } owner;
  owner.window = host::CreateHostWindow(
      {.kind = host::WindowKind::kFramed, .bounds = {0, 0, 320, 240}, .title = "Presentation", .visible = true});
  SetDialogHost(&owner);
  bool enabledMeanwhile = false;
  answer_ = [&](host::WindowId w) {
    // Read from the driver, because only there is the dialog open. After the run the owner is
    // enabled in both cases and the difference would not show.
    enabledMeanwhile = host::IsWindowEnabled(owner.window);
    host::SendDialogKey(w, Key(kVkEscape));
  };
  EXPECT_EQ(RunModalDialog(&kTemplate, 0, std::make_unique<DialogClass>()), host::kIdCancel);
  EXPECT_TRUE(enabledMeanwhile);
  // The same driver runs again and overwrites the flag. This way of running disables the owner
  // while the dialog is up and enables it again on return.
  EXPECT_EQ(RunDialogWithProc("UPGRADES", GreyDialogProc, 0), host::kIdCancel);
  EXPECT_FALSE(enabledMeanwhile);
  EXPECT_TRUE(host::IsWindowEnabled(owner.window));
  // The host is a local object, so it must be taken out before it goes out of scope.
  SetDialogHost(nullptr);
}

// The failure value depends on what is returned: -1 where a result code is expected, 0 where a
// window id is. The empty list shows that the driver was not called for any of them.
TEST_F(DialogEngineTest, AMissingTemplateGivesMinusOneAndNoWindow) {
  EXPECT_EQ(RunModalDialog("NO_SUCH_DIALOG", 0, std::make_unique<DialogClass>()), -1);
  EXPECT_EQ(RunModelessDialog("NO_SUCH_DIALOG", 0, std::make_unique<DialogClass>()), 0u);
  EXPECT_EQ(RunDialogWithProc("NO_SUCH_DIALOG", GreyDialogProc, 0), -1);
  EXPECT_TRUE(opened_.empty());
}

}  // namespace
}  // namespace vantora
