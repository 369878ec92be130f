// Screen definitions: defaults, copies that share nothing, and finding elements.
#include "presentation/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "presentation/element.h"

namespace vantora::testing {
namespace {

// Keeps the object's own property order and does not sort, so comparing two bags also compares the
// order.
std::vector<std::string> Bag(const Object& object) {
  std::vector<std::string> bag;
  for (const auto& [name, value] : object.Properties()) bag.push_back(name.Std() + "=" + value.Std());
  return bag;
}

TEST(ScreenTest, ACopyHasExactlyTheSourcesPropertiesAndOwnElements) {
  Ref<Screen> screen(new Screen);
  EXPECT_EQ(Bag(*screen),
            (std::vector<std::string>{"activate=1", "undisplay=1", "condition_mode=1", "function_key=none",
                                      "transition_off=Undisplay", "condition=TRUE"}));
  screen->SetName("Intro");
  screen->WriteStringProperty("next_screen", "Menu");
  screen->WriteNumberProperty("activate", 0.0f);
  // Removing a default tells a true copy from a newly built Screen with the source's values
  // written over it, where function_key would come back.
  screen->RemoveProperty("function_key");
  Ref<Element> element(new Element("Picture"));
  element->SetName("logo");
  screen->AddChild(element.Get());

  Ref<Object> object = screen->Clone();
  // A raw pointer into what object holds, so object must stay in scope as long as copy is used.
  auto* copy = dynamic_cast<Screen*>(object.Get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetName(), "Intro");
  EXPECT_TRUE(copy->IsType("Screen"));
  // No default comes back, and the order is the source's.
  EXPECT_EQ(Bag(*copy), Bag(*screen));
  ASSERT_EQ(copy->GetChildCount(), 1);
  Element* logo = copy->ElementAt(0);
  ASSERT_NE(logo, nullptr);
  // A different address with an equal bag: the element was copied, not shared.
  EXPECT_NE(logo, element.Get());
  EXPECT_EQ(Bag(*logo), Bag(*element));

  // Changing the copy leaves the source as it was.
  copy->WriteStringProperty("next_screen", "End");
  // Written before the copy's children are removed, since logo is a raw pointer that does not keep
  // the element alive.
  logo->WriteStringProperty("transition", "Wipe");
  copy->RemoveAllChildren();
  EXPECT_EQ(screen->FindProperty("next_screen")->Std(), "Menu");
  EXPECT_EQ(element->FindProperty("transition")->Std(), "Display");
  EXPECT_EQ(screen->GetChildCount(), 1);
}

TEST(ScreenTest, ElementsAreFoundByNameAndTheirStatesReset) {
  Ref<Screen> screen(new Screen);
  Ref<Element> first(new Element);
  Ref<Element> second(new Element);
  first->SetName("Button");
  second->SetName("BUTTON");
  screen->AddChild(first.Get());
  screen->AddChild(second.Get());
  // Both names match when case is ignored; the element added first wins.
  EXPECT_EQ(screen->FindElement("button"), first.Get());
  EXPECT_EQ(screen->FindElement("none"), nullptr);
  // Two elements have indexes 0 and 1, so 2 is just past the end and gives null.
  EXPECT_EQ(screen->ElementAt(2), nullptr);
  first->SetConditionState(1);
  second->SetConditionState(1);
  // Both states are 1 beforehand, so a reset that stopped at the first element would leave a sum
  // of 1.
  screen->ResetElementStates();
  EXPECT_EQ(first->ConditionState() + second->ConditionState(), 0);
}

}  // namespace
}  // namespace vantora::testing
