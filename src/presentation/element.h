// Element: the definition of one screen element, as the project file or a script gives it: its type names and
// the properties its view reads ("xpos", "ypos", "xlen", "ylen", "condition", "action", ...). It is a child of
// its screen. While it is displayed a view shows it, and property reads go to the view first.
//
// The display condition decides when an element appears: "condition_mode" 1 shows it when its screen starts
// and leaves it alone afterwards, 2 never shows it by condition, and 0 evaluates "condition" (a number
// expression, or "TRUE", "FALSE", "STATIC") whenever the display state checks conditions.
#pragma once

#include <cstdint>
#include <string_view>

#include "script/objects/file_object.h"
#include "script/objects/ref.h"

namespace vantora {

class ElementView;

// When the display state tests a condition.
enum class ConditionTest : std::int32_t {
  kAtScreenStart = 0,  // should the element be displayed now that its screen starts?
  kShouldRemove = 1,   // should a displayed element now be removed?
  kShouldShow = 2,     // should an element that is not displayed now be shown?
};

class Element : public FileObject {
 public:
  // An element read from a file: only the properties written there.
  Element();
  // An element a script creates: "condition_mode" 1 and the defaults of its type.
  explicit Element(std::string_view typeName);

  Ref<Object> Clone() override;

  // Reads ask the view first while the element is displayed.
  bool GetNumberProperty(std::string_view name, float& out) override;
  bool GetObjectProperty(std::string_view name, Object*& out) override;

  // Displays the element through the display state (0 without one), clearing the error state first.
  bool Display() override { return DisplayResult() != 0; }
  std::int32_t DisplayResult();
  // The same for an owner view, without clearing the error state.
  std::int32_t DisplayOwned(ElementView* owner);
  void Undisplay() override { UndisplayWithErase(true); }
  void UndisplayWithErase(bool erase);

  // Pixel geometry from "xpos", "ypos", "xlen" and "ylen", each sum made as numbers before it is truncated.
  std::int32_t PixelLeft();
  std::int32_t PixelTop();
  std::int32_t PixelRight();
  std::int32_t PixelBottom();
  std::int32_t PixelWidth();
  std::int32_t PixelHeight();

  bool TestDisplayCondition(ConditionTest test);
  // Forgets that the condition of a "condition_mode" 0 element held, once it no longer does.
  void RecheckCondition();
  std::int32_t ConditionState() const { return conditionState_; }
  void SetConditionState(std::int32_t state) { conditionState_ = state; }

  // The view that displays the element, null while it is not displayed; the display state sets it.
  ElementView* View() const { return view_; }
  void SetView(ElementView* view) { view_ = view; }

 private:
  // The number as the view or the bag gives it, quietly: 0 when neither has it.
  float Number(std::string_view name);
  std::int32_t EvaluateOwnCondition();

  std::int32_t conditionState_ = 0;
  ElementView* view_ = nullptr;
};

// A condition text evaluated as a number expression in the active script, with the name given as the
// current element of the status log: 1 when non-zero, 0 when zero or when it cannot be evaluated, the default
// when the text is empty or no script is active.
std::int32_t EvaluateCondition(std::string_view name, std::string_view condition, std::int32_t defaultValue);

}  // namespace vantora
