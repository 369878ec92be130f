/*
 * Builds a screen definition with its default properties, copies it, and finds elements among its
 * children. FindElement and ResetElementStates both go through ElementAt, which filters the
 * children by type.
 */
#include "presentation/screen.h"

#include "presentation/element.h"
#include "script/runtime/script.h"

namespace vantora {

Screen::Screen() {
  AddTypeName("Screen");
  WriteNumberProperty("activate", 1.0f);
  WriteNumberProperty("undisplay", 1.0f);
  WriteNumberProperty("condition_mode", 1.0f);
  WriteStringProperty("function_key", "none");
  WriteStringProperty("transition_off", "Undisplay");
  WriteStringProperty("condition", "TRUE");
}

Screen::~Screen() { RemoveAllChildren(); }

Ref<Object> Screen::Clone() {
  Ref<Screen> copy(new Screen);
  // The copy starts empty, so that it holds the source's properties in the source's order and none of the
  // defaults the source has lost.
  while (!copy->Properties().empty()) {
    // The name is copied out because RemoveProperty takes away the very entry it comes from.
    const String name = copy->Properties().front().first;
    copy->RemoveProperty(name);
  }
  CopyTo(*copy);
  for (std::int32_t i = 0; i < GetChildCount(); ++i) {
    Ref<Object> element = GetChild(i)->Clone();
    // A child whose Clone gives null is left out, so the copy can have fewer children.
    if (element) copy->AddChild(element.Get());
  }
  return copy;
}

Element* Screen::FindElement(std::string_view name) const {
  for (std::int32_t i = 0; i < GetChildCount(); ++i) {
    Element* element = ElementAt(i);
    if (element && element->HasName(name)) return element;
  }
  return nullptr;
}

Element* Screen::ElementAt(std::int32_t index) const {
  // Null also stands for a child that is not an Element, so callers counting up to GetChildCount
  // must check each result.
  return index >= 0 && index < GetChildCount() ? dynamic_cast<Element*>(GetChild(index)) : nullptr;
}

void Screen::ResetElementStates() {
  for (std::int32_t i = 0; i < GetChildCount(); ++i)
    if (Element* element = ElementAt(i)) element->SetConditionState(0);
}

void Screen::SetScreenScript(Ref<Script> script) { screenScript_ = std::move(script); }

}  // namespace vantora
