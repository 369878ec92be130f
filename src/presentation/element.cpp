#include "presentation/element.h"

#include "core/number.h"
#include "core/status_log.h"
#include "presentation/element_defaults.h"
#include "presentation/element_view.h"
#include "presentation/play_state.h"
#include "script/compiler/expression_parser.h"
#include "script/runtime/script.h"

namespace vantora {

namespace {

constexpr std::string_view kConditionMode = "condition_mode";
constexpr std::string_view kCondition = "condition";

}  // namespace

Element::Element() { AddTypeName("Element"); }

Element::Element(std::string_view typeName) : Element() {
  AddTypeName(typeName);
  WriteNumberProperty(kConditionMode, 1.0f);
  ApplyElementDefaults(*this);
}

Ref<Object> Element::Clone() {
  Ref<Object> copy(new Element);
  CopyTo(*copy);
  return copy;
}

bool Element::GetNumberProperty(std::string_view name, float& out) {
  if (view_ && view_->GetNumberProperty(name, out)) return true;
  return Object::GetNumberProperty(name, out);
}

bool Element::GetObjectProperty(std::string_view name, Object*& out) {
  if (view_ && view_->GetObjectProperty(name, out)) return true;
  return Object::GetObjectProperty(name, out);
}

std::int32_t Element::DisplayResult() {
  ResetStatusLog(0);
  DisplayHost* display = GetDisplayHost();
  return display ? display->DisplayElement(*this, nullptr) : 0;
}

std::int32_t Element::DisplayOwned(ElementView* owner) {
  DisplayHost* display = GetDisplayHost();
  return display ? display->DisplayElement(*this, owner) : 0;
}

void Element::UndisplayWithErase(bool erase) {
  if (DisplayHost* display = GetDisplayHost()) display->UndisplayElement(*this, erase);
}

float Element::Number(std::string_view name) {
  float value = 0.0f;
  if (view_ && view_->GetNumberProperty(name, value)) return value;
  return ReadNumberProperty(name);
}

// Coordinates are 16-bit words, truncated toward zero; sums are made before the truncation, so 10.7 + 20.6
// gives a right edge of 31 where the left edge is 10.
std::int32_t Element::PixelLeft() { return TruncateToInt16(Number("xpos")); }
std::int32_t Element::PixelTop() { return TruncateToInt16(Number("ypos")); }
std::int32_t Element::PixelRight() { return TruncateToInt16(Number("xpos") + Number("xlen")); }
std::int32_t Element::PixelBottom() { return TruncateToInt16(Number("ypos") + Number("ylen")); }
std::int32_t Element::PixelWidth() { return TruncateToInt16(Number("xlen")); }
std::int32_t Element::PixelHeight() { return TruncateToInt16(Number("ylen")); }

std::int32_t Element::EvaluateOwnCondition() {
  const String* condition = ReadStringProperty(kCondition);
  conditionState_ = EvaluateCondition(GetName(), condition ? condition->View() : std::string_view(), 0);
  return conditionState_;
}

bool Element::TestDisplayCondition(ConditionTest test) {
  const bool running = IsRunning();
  if (!running && Number("no_design_time") != 0.0f) return false;
  const std::int32_t mode = TruncateToInt32(Number(kConditionMode));
  if (mode == 1) {
    conditionState_ = 1;
    if (test == ConditionTest::kAtScreenStart) return true;
    if (test == ConditionTest::kShouldRemove || test == ConditionTest::kShouldShow) return false;
  } else if (mode == 2) {
    return false;
  }
  // An element without a "condition" goes on: only a written empty text counts as "STATIC".
  const String* condition = FindProperty(kCondition);
  if (condition && (condition->Empty() || *condition == "STATIC")) return false;
  const bool isFalse = condition && *condition == "FALSE";
  if (!running) return !isFalse;
  switch (test) {
    case ConditionTest::kAtScreenStart:
      return EvaluateOwnCondition() != 0;
    case ConditionTest::kShouldRemove:
      if (isFalse) return false;
      return EvaluateOwnCondition() == 0;
    case ConditionTest::kShouldShow:
      if (condition && *condition == "TRUE") return false;
      if (conditionState_ != 0) return false;
      return EvaluateOwnCondition() != 0;
  }
  return false;
}

void Element::RecheckCondition() {
  if (!IsRunning()) return;
  if (TruncateToInt32(Number(kConditionMode)) != 0) return;
  const String* condition = FindProperty(kCondition);
  const std::string_view text = condition ? condition->View() : std::string_view();
  if (text.empty() || text == "STATIC" || text == "TRUE" || text == "FALSE") return;
  if (EvaluateCondition(GetName(), text, 0) == 0) conditionState_ = 0;
}

std::int32_t EvaluateCondition(std::string_view name, std::string_view condition, std::int32_t defaultValue) {
  Script* script = GetActiveScript();
  if (!script || condition.empty()) return defaultValue;
  const std::string elementName(name);
  const StatusElementScope scope(elementName);
  // Texts given at run time may name new variables: the parser adds them to the script's names, which its
  // instances share, and every table grows to hold them when it first meets them.
  float value = 0.0f;
  if (!ParseNumberExpression(condition, value, *script)) return 0;
  return value != 0.0f ? 1 : 0;
}

}  // namespace vantora
