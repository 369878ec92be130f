// Element definitions: display conditions, the conditions' evaluation, geometry, views and type defaults.
#include "presentation/element.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host_files.h"
#include "presentation/element_view.h"
#include "presentation/project.h"
#include "presentation_fixture.h"
#include "support/temp_dir.h"

namespace vantora::testing {
namespace {

// Checks how an element decides whether to be shown, how its conditions are evaluated through the
// current script, how its pixel rectangle is computed and which defaults a type brings. The
// condition tests share a fixture whose global script sets n to 5, so their expressions have a
// known variable to read, and they switch the running state around each evaluation because the
// answer depends on it. Elements come either from a helper that writes just the listed properties
// or from a constructor taking a type name, which adds that type's defaults.
struct Property {
  const char* name;
  const char* value;
};

// Uses the constructor without a type, so no default condition_mode=1 is present and a case sees
// just what it lists. An empty value is still written, which keeps "condition present but empty"
// distinct from "no condition".
Ref<Element> FileElement(std::vector<Property> properties) {
  Ref<Element> element(new Element);
  element->SetName("e");
  for (const Property& p : properties) element->WriteStringProperty(p.name, p.value);
  return element;
}

class ConditionTest : public ::testing::Test {
 protected:
  ConditionTest() {
    // From a file: the global script then owns the cache of the screen scripts compiled after it.
    CreateGlobalScript(ConditionLanguage(), host::ToDosPath(dir_.Write("main.sxt", "n = 5\n").string()));
    GetCurrentScript()->Run();
  }
  // The body runs before the members are destroyed, so the script goes while the status recorder
  // and the temporary directory holding its file still exist.
  ~ConditionTest() override { DestroyGlobalScript(); }
  RecordingStatus status_;
  TempDir dir_;
};

TEST_F(ConditionTest, ModesAndFixedWordsDecideBeforeAnyEvaluation) {
  using T = vantora::ConditionTest;
  struct Case {
    const char* what;
    std::vector<Property> properties;
    bool running;
    // The question asked of the element. The same condition can answer differently for each: "n >
    // 9" gives false at screen start but true for removal.
    T test;
    bool shown;
  };
  const Case cases[] = {
      {"mode 1 shows at start whatever the condition",
       {{"condition_mode", "1"}, {"condition", "FALSE"}},
       true,
       T::kAtScreenStart,
       true},
      {"mode 1 is never removed", {{"condition_mode", "1"}, {"condition", "FALSE"}}, true, T::kShouldRemove, false},
      {"mode 1 is never shown later", {{"condition_mode", "1"}}, true, T::kShouldShow, false},
      {"mode 2", {{"condition_mode", "2"}, {"condition", "TRUE"}}, true, T::kAtScreenStart, false},
      {"file element without either, running", {}, true, T::kAtScreenStart, false},
      {"file element without either, nothing running", {}, false, T::kAtScreenStart, true},
      {"STATIC", {{"condition", "STATIC"}}, false, T::kAtScreenStart, false},
      {"a written empty condition", {{"condition", ""}}, true, T::kAtScreenStart, false},
      {"FALSE while nothing runs", {{"condition", "FALSE"}}, false, T::kAtScreenStart, false},
      {"no_design_time", {{"condition_mode", "1"}, {"no_design_time", "1"}}, false, T::kAtScreenStart, false},
      {"an expression that holds", {{"condition", "n > 2"}}, true, T::kAtScreenStart, true},
      {"one that does not", {{"condition", "n > 9"}}, true, T::kAtScreenStart, false},
      {"removed once false", {{"condition", "n > 9"}}, true, T::kShouldRemove, true},
      {"FALSE is never removed", {{"condition", "FALSE"}}, true, T::kShouldRemove, false},
      {"TRUE is never shown later", {{"condition", "TRUE"}}, true, T::kShouldShow, false},
      {"shown later when it holds", {{"condition", "n == 5"}}, true, T::kShouldShow, true},
  };
  for (const Case& c : cases) {
    Ref<Element> element = FileElement(c.properties);
    SetRunning(c.running);
    EXPECT_EQ(element->TestDisplayCondition(c.test), c.shown) << c.what;
    // Reset in each round so that a running case does not leak into the next one; EXPECT_EQ lets
    // the loop get here even after a mismatch.
    SetRunning(false);
  }
  EXPECT_EQ(status_.shown, "");
}

// Rechecking can lower the state but does not raise it. With n = 1, "n > 2" fails and the state
// drops to 0; back at n = 5 it stays 0, and that is what lets kShouldShow answer true again.
TEST_F(ConditionTest, TheStateRemembersTheLastEvaluation) {
  const Running running;
  Ref<Element> element = FileElement({{"condition", "n > 2"}});
  EXPECT_TRUE(element->TestDisplayCondition(vantora::ConditionTest::kAtScreenStart));
  EXPECT_EQ(element->ConditionState(), 1);
  // Shown already: not shown again.
  EXPECT_FALSE(element->TestDisplayCondition(vantora::ConditionTest::kShouldShow));
  GetCurrentScript()->SetNumberVariable("n", 1.0f);
  element->RecheckCondition();
  EXPECT_EQ(element->ConditionState(), 0);
  GetCurrentScript()->SetNumberVariable("n", 5.0f);
  element->RecheckCondition();
  EXPECT_EQ(element->ConditionState(), 0);
  EXPECT_TRUE(element->TestDisplayCondition(vantora::ConditionTest::kShouldShow));
}

// The third argument is the fallback result. It is returned for an empty condition and when there
// is no global script, even for the valid text "1"; a syntax error gives 0 instead, although the
// fallback there is 1.
TEST_F(ConditionTest, ConditionsReportUnderTheElementsNameAndCountAsFalse) {
  EXPECT_EQ(EvaluateCondition("Button 1", "n +", 1), 0);
  EXPECT_EQ(status_.shown, "Error: Button 1: Number syntax: n +\r\n|");
  GetStatusLog().Reset();
  EXPECT_EQ(EvaluateCondition("Button 1", "", 7), 7);
  // The fixture's destructor calls this a second time, so destroying must tolerate there being no
  // script left.
  DestroyGlobalScript();
  EXPECT_EQ(EvaluateCondition("Button 1", "1", 7), 7);
}

TEST_F(ConditionTest, TwoDisplaysOfOneScreenScriptShareNewNames) {
  const std::string file = host::ToDosPath(dir_.Write("screen.sxt", "a = 1\n").string());
  Ref<Script> first = GetCurrentScript()->LoadSubScript(file);
  Ref<Script> second = GetCurrentScript()->LoadSubScript(file);
  ASSERT_TRUE(first && second) << status_.shown;
  first->Run();
  second->Run();
  ScreenScriptDisplay display;
  // EvaluateCondition takes no script argument; switching this field is what moves the following
  // evaluations between the two instances.
  display.script = first.Get();
  // Names met first at run time join the names both instances share; each table grows when it meets them.
  EXPECT_EQ(EvaluateCondition("e", "fresh + a", 0), 1);
  first->SetNumberVariable("fresh", 2.0f);
  EXPECT_EQ(EvaluateCondition("e", "fresh == 2", 0), 1);
  display.script = second.Get();
  // Names are shared but values are not: fresh is 2 in the first instance and still 0 here.
  EXPECT_EQ(EvaluateCondition("e", "fresh == 0", 0), 1);
  EXPECT_EQ(EvaluateCondition("e", "later + fresh", 0), 0);
  second->SetNumberVariable("later", 3.0f);
  display.script = first.Get();
  // In the first instance later is 0 and fresh is 2, so the sum is 2. Had the value 3 set in the
  // second instance been shared, it would be 5.
  EXPECT_EQ(EvaluateCondition("e", "later + fresh == 2", 0), 1);
  EXPECT_EQ(status_.shown, "");
}

class FixedView : public ElementView {
 public:
  using ElementView::ElementView;
  // Returning false for other names lets the element fall back to its own stored property.
  bool GetNumberProperty(std::string_view name, float& out) override {
    if (name != "xpos") return false;
    out = 99.0f;
    return true;
  }
};

TEST(ElementTest, GeometryTruncatesSumsAndAsksTheViewFirst) {
  Ref<Element> element = FileElement({{"xpos", "10.7"}, {"xlen", "20.6"}, {"ypos", "-3.5"}, {"ylen", "4"}});
  EXPECT_EQ(element->PixelLeft(), 10);
  // The sum is truncated, not its parts: 10.7 + 20.6 = 31.3 gives 31, whereas 10 + 20 would give
  // 30. Right minus left is therefore 21 while the width is 20.
  EXPECT_EQ(element->PixelRight(), 31);
  EXPECT_EQ(element->PixelWidth(), 20);
  // Truncation goes towards zero, so -3.5 becomes -3 and not -4; the bottom is -3.5 + 4 = 0.5,
  // which becomes 0.
  EXPECT_EQ(element->PixelTop(), -3);
  EXPECT_EQ(element->PixelBottom(), 0);
  FixedView view(*element);
  element->SetView(&view);
  float x = 0.0f;
  EXPECT_TRUE(element->GetNumberProperty("xpos", x));
  EXPECT_EQ(x, 99.0f);
  // The view's 99 also feeds the derived edges: 99 + 20.6 = 119.6, truncated to 119.
  EXPECT_EQ(element->PixelRight(), 119);
  // Detached before the local view is destroyed, which happens ahead of the element's release. The
  // stored 10.7 then shows through unchanged.
  element->SetView(nullptr);
  EXPECT_TRUE(element->GetNumberProperty("xpos", x));
  EXPECT_EQ(x, 10.7f);
}

// Keeps the order of the property list, so comparisons also catch an extra, missing or reordered
// property.
std::vector<std::string> Names(const Object& object) {
  std::vector<std::string> names;
  for (const auto& [name, value] : object.Properties()) names.push_back(name.Std() + "=" + value.Std());
  return names;
}

TEST(ElementTest, ScriptMadeElementsTakeTheDefaultsOfTheirType) {
  Project project;
  Ref<Element> text(new Element("Text"));
  EXPECT_EQ(Names(*text),
            (std::vector<std::string>{"condition_mode=1", "text_red=255", "text_green=255", "text_blue=255",
                                      "shadow_red=128", "shadow_green=128", "shadow_blue=128", "shadow_offset=1",
                                      "font_face=Arial", "font_weight=400", "font_height=-17", "repaint=1"}));
  struct Case {
    const char* type;
    const char* property;
    const char* value;
  };
  const Case cases[] = {
      {"Picture+Text Button", "transition", "Display"},
      {"Picture+Text Button", "face_green", "192"},
      {"Picture+Text Button", "cursor", "Finger"},
      {"3D Sprite", "camera_projection_x", "0.4"},
      {"3D Title", "font_weight", "700"},
      {"3D Title", "render_mode", "1"},
      {"Menu Box", "condition", "STATIC"},
      {"MOD", "no_screen", "1"},
      {"Hot Color", "cursor", "Finger"},
      {"2D Game Input", "scroll_mode", "Push border"},
  };
  for (const Case& c : cases) {
    Ref<Element> element(new Element(c.type));
    const String* value = element->FindProperty(c.property);
    // Must stop the test on null, because the next line dereferences the pointer.
    ASSERT_NE(value, nullptr) << c.type << " " << c.property;
    EXPECT_EQ(*value, c.value) << c.type << " " << c.property;
  }
  EXPECT_EQ(Names(*Ref<Element>(new Element("Gadget"))), std::vector<std::string>{"condition_mode=1"});

  // A menu box is STATIC, but its mode wins at screen start.
  Ref<Element> menu(new Element("Menu Box"));
  EXPECT_TRUE(menu->TestDisplayCondition(vantora::ConditionTest::kAtScreenStart));

  // A copy has the type and properties, but is built as a file element, with no defaults of its own.
  text->SetName("caption");
  // Leaves the original without one of its type's defaults; a clone that applied them again would
  // regain repaint=1 and fail the final comparison.
  text->RemoveProperty("repaint");
  Ref<Object> copy = text->Clone();
  EXPECT_EQ(copy->GetName(), "caption");
  EXPECT_EQ(copy->TypeName(), "Text");
  EXPECT_NE(dynamic_cast<Element*>(copy.Get()), nullptr);
  EXPECT_EQ(Names(*copy), Names(*text));
}

}  // namespace
}  // namespace vantora::testing
