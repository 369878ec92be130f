// Edit, list and combo box views on real off-screen controls: what the program sets never notifies, what the
// user does does, in order; texts cross as Windows-1252 with CR LF; sorting ignores case; the user's limit and
// the numbers-only filter; focus rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/status_log.h"
#include "elements/controls/combo_box_view.h"
#include "elements/controls/edit_box_view.h"
#include "elements/controls/list_box_view.h"
#include "elements/view_fixture.h"
#include "platform/controls.h"
#include "platform/window_messages.h"
#include "presentation/play_state.h"

namespace vantora {
namespace {

class ControlViewsTest : public testing::ViewTest {
 protected:
  ControlViewsTest() { SetRunning(true); }
  ~ControlViewsTest() override { SetRunning(false); }

  // The notification codes posted for the control, in order, as numbers; Tab and Enter handed on as "tab"
  // and "enter". Other messages are dispatched.
  static std::vector<std::string> Taken(host::WindowId control) {
    std::vector<std::string> seen;
    while (auto message = host::PeekHostMessage()) {
      const bool ours = static_cast<host::WindowId>(host::LowWord(message->lParam)) == control;
      if (message->message == host::kWmCommand && ours) {
        seen.push_back(std::to_string(host::HighWord(message->lParam)));
      } else if (message->message == host::kWmChar && message->window == control) {
        seen.push_back(message->wParam == '\t' ? "tab" : "enter");
      } else {
        host::DispatchHostMessage(*message);  // paints, and focus changes that post the notifications
      }
    }
    return seen;
  }
};

TEST_F(ControlViewsTest, EditBoxTextsAndTheUsersKeys) {
  GraphicsWindow& window = Open(200, 100);
  const Ref<Element> element = MakeElement(
      {{"xpos", "5"}, {"ypos", "5"}, {"xlen", "100"}, {"ylen", "20"}, {"start_text", "caf\xE9"}, {"limit", "5"}});
  EditBoxView view(*element);
  ASSERT_EQ(view.Display(), 1);
  const host::WindowId control = view.ControlWindow();
  ASSERT_NE(control, 0);
  EXPECT_EQ(host::ParentWindow(control), window.WindowHandle());
  EXPECT_EQ(view.GetText().Std(), "caf\xE9");
  // The program's text is kept whole, past the limit, and says nothing.
  view.SetText("longer than five");
  EXPECT_EQ(view.GetText().Std(), "longer than five");
  view.SetText("");
  EXPECT_TRUE(Taken(control).empty());
  // A new control does not take the focus; the user's typing stops at the limit; Tab and Enter are handed on.
  EXPECT_NE(host::FocusWindow(), control);
  host::TypeIntoControl(control, "abcdefg");
  EXPECT_EQ(view.GetText().Std(), "abcde");
  host::PressControlKey(control, host::kVkTab);
  host::PressControlKey(control, host::kVkReturn);
  EXPECT_EQ(Taken(control), (std::vector<std::string>{"tab", "enter"}));
  // A focus move made by the program reports the loss of focus; destroying the focused control gives the
  // keyboard back to the graphics window.
  host::SetFocusWindow(window.WindowHandle());
  EXPECT_EQ(Taken(control), (std::vector<std::string>{"512"}));
  host::ClickIntoControl(control);
  Taken(control);
  view.Undisplay(true);
  EXPECT_EQ(host::FocusWindow(), window.WindowHandle());
}

TEST_F(ControlViewsTest, EditBoxFiltersAndLines) {
  Open(200, 100);
  const Ref<Element> numbers =
      MakeElement({{"xpos", "5"}, {"ypos", "5"}, {"xlen", "100"}, {"ylen", "20"}, {"numerical", "1"}});
  EditBoxView numberView(*numbers);
  ASSERT_EQ(numberView.Display(), 1);
  host::TypeIntoControl(numberView.ControlWindow(), "-1.5e3x!");
  EXPECT_EQ(numberView.GetText().Std(), "-1.5e3");

  const Ref<Element> lines = MakeElement(
      {{"xpos", "5"}, {"ypos", "30"}, {"xlen", "100"}, {"ylen", "60"}, {"multiline", "1"}, {"upper_case", "1"}});
  EditBoxView lineView(*lines);
  ASSERT_EQ(lineView.Display(), 1);
  lineView.SetText("one\r\ntwo");
  EXPECT_EQ(lineView.GetText().Std(), "one\r\ntwo");
  host::TypeIntoControl(lineView.ControlWindow(), "x");
  EXPECT_NE(lineView.GetText().Std().find('X'), std::string::npos);
  // A box of many lines keeps Tab and Enter for itself.
  host::PressControlKey(lineView.ControlWindow(), host::kVkReturn);
  EXPECT_TRUE(Taken(lineView.ControlWindow()).empty());
}

TEST_F(ControlViewsTest, ListBoxSortsIgnoringCaseAndNotifiesOnlyTheUser) {
  Open(200, 150);
  const Ref<Element> element = MakeElement(
      {{"xpos", "5"}, {"ypos", "5"}, {"xlen", "100"}, {"ylen", "100"}, {"sorted", "1"}, {"procedure", "picked"}});
  ListBoxView view(*element);
  ASSERT_EQ(view.Display(), 1);
  struct Case {
    const char* text;
    std::int32_t index;
  };
  for (const Case& c : {Case{"pear", 0}, Case{"Apple", 0}, Case{"banana", 1}, Case{"apple", 1}, Case{"Zoo", 4}})
    EXPECT_EQ(view.AddItem(c.text), c.index) << c.text;
  view.SelectText("BAN", 1);
  EXPECT_EQ(view.GetSelectionState(2), 1);
  EXPECT_EQ(view.GetSelectionState(9), -1);
  const host::WindowId control = view.ControlWindow();
  EXPECT_TRUE(Taken(control).empty());
  // Single selection: positions are refused, text selection works; the user's click notifies.
  view.SetSelection(0, true);
  EXPECT_EQ(view.GetSelectionState(0), 0);
  host::ClickControlItem(control, 3);
  EXPECT_EQ(view.GetSelectionState(3), 1);
  EXPECT_EQ(Taken(control), (std::vector<std::string>{"1"}));
  view.ResetLoop();
  EXPECT_EQ(view.NextSelectedItem().value_or("none").Std(), "pear");
  EXPECT_FALSE(view.NextSelectedItem());
}

TEST_F(ControlViewsTest, MultipleSelectionTakesPositionsAndRefusesText) {
  Open(200, 150);
  const Ref<Element> element =
      MakeElement({{"xpos", "5"}, {"ypos", "5"}, {"xlen", "100"}, {"ylen", "100"}, {"multi_select", "1"}});
  ListBoxView view(*element);
  ASSERT_EQ(view.Display(), 1);
  for (const char* text : {"a", "b", "c", "d"}) view.AddItem(text);
  view.SetSelection(-1, true);
  view.SetSelection(1, false);
  view.SelectText("a", 1);
  EXPECT_NE(std::string(GetStatusLog().LastMessage()).find("Selection not found: a"), std::string::npos);
  std::vector<std::string> items;
  view.ResetLoop();
  while (auto item = view.NextSelectedItem()) items.push_back(item->Std());
  EXPECT_EQ(items, (std::vector<std::string>{"a", "c", "d"}));
  // A click selects one item, Ctrl adds one.
  host::ClickControlItem(view.ControlWindow(), 1);
  host::ClickControlItem(view.ControlWindow(), 3, false, true);
  EXPECT_EQ(view.GetSelectionState(0), 0);
  EXPECT_EQ(view.GetSelectionState(1), 1);
  EXPECT_EQ(view.GetSelectionState(3), 1);
}

TEST_F(ControlViewsTest, ComboBoxChoicesFieldAndChoice) {
  Open(200, 150);
  for (const char* mode : {"0", "1", "7"}) {
    const Ref<Element> element = MakeElement({{"xpos", "5"},
                                              {"ypos", "5"},
                                              {"xlen", "120"},
                                              {"ylen", "100"},
                                              {"mode", mode},
                                              {"sorted", "1"},
                                              {"choices", "medium\\nlarge\\nsmall"}});
    ComboBoxView view(*element);
    ASSERT_EQ(view.Display(), 1) << mode;
    const host::WindowId control = view.ControlWindow();
    EXPECT_EQ(host::ControlItemText(control, 0).value_or(""), "large") << mode;
    EXPECT_EQ(view.GetItemText().Std(), "") << mode;
    host::TypeIntoControl(control, "tiny");
    EXPECT_EQ(view.GetItemText().Std(), "tiny") << mode;
    host::ChooseControlItem(control, 2);
    EXPECT_EQ(view.GetItemText().Std(), "small") << mode;
    EXPECT_EQ(Taken(control), (std::vector<std::string>{"9"})) << mode;
    // Typing clears the choice; the program's text does not.
    view.SetText("set");
    EXPECT_EQ(view.GetItemText().Std(), "small") << mode;
    host::TypeIntoControl(control, "x");
    EXPECT_NE(view.GetItemText().Std(), "small") << mode;
    view.AddItem(std::string(300, 'w'));
    host::ChooseControlItem(control, 3);
    EXPECT_EQ(view.GetItemText().Std(), std::string(255, 'w')) << mode;
    view.Reset();
    EXPECT_EQ(view.GetItemText().Std(), "") << mode;
    view.Undisplay(true);
  }
}

TEST_F(ControlViewsTest, IntegralShrinksASimpleComboBoxsListToWholeItems) {
  Open(200, 200);
  for (const char* integral : {"0", "1"}) {
    std::vector<std::int32_t> heights;
    for (std::int32_t ylen = 80; ylen < 120; ++ylen) {
      const Ref<Element> element = MakeElement({{"xpos", "5"},
                                                {"ypos", "5"},
                                                {"xlen", "120"},
                                                {"ylen", std::to_string(ylen)},
                                                {"mode", "0"},
                                                {"integral", integral},
                                                {"choices", "a\\nb\\nc"}});
      ComboBoxView view(*element);
      ASSERT_EQ(view.Display(), 1);
      const std::int32_t height = host::WindowBounds(view.ControlWindow()).Height();
      EXPECT_LE(height, ylen) << integral;
      if (std::string(integral) == "0") {
        EXPECT_EQ(height, ylen);
      }
      if (heights.empty() || heights.back() != height) heights.push_back(height);
      view.Undisplay(true);
    }
    if (std::string(integral) == "0") continue;
    // A new height only once a whole item more fits, always by the same step.
    ASSERT_GE(heights.size(), 2u);
    ASSERT_LT(heights.size(), 40u / 4);
    for (std::size_t i = 2; i < heights.size(); ++i) EXPECT_EQ(heights[i] - heights[i - 1], heights[1] - heights[0]);
  }
}

}  // namespace
}  // namespace vantora
