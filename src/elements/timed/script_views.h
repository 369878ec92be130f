// The views that hand events to script procedures:
// - ScriptView, the "Script": a script file of its own, loaded for the element, whose procedures run at
//   display and undisplay and on mouse events over the screen;
// - MessageView, the "Message": mouse, key and other window messages passed to procedures of the active script.
// Every handler answers 0, so the event goes on to the views below.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "presentation/element_view.h"
#include "script/runtime/script.h"

namespace vantora {

// Calls the procedure named by the element's property in the script with number arguments; nothing when the
// property is empty.
void CallElementProcedure(Script& script, Element& element, std::string_view property,
                          std::initializer_list<float> arguments);

// What both hand to procedures alike: the mouse, to "cursor_procedure" (x, y), "click_procedure" and
// "right_click_procedure" (x, y, down) and "double_click_procedure" (x, y).
class ProcedureView : public ElementView {
 public:
  explicit ProcedureView(Element& element) : ElementView(element) {}

  std::int32_t OnMouseMove(std::int32_t x, std::int32_t y) override;
  std::int32_t OnLeftButton(bool down, std::int32_t x, std::int32_t y) override;
  std::int32_t OnRightButton(bool down, std::int32_t x, std::int32_t y) override;
  std::int32_t OnDoubleClick(std::int32_t x, std::int32_t y) override;

 protected:
  // Calls the procedure that the element's property names, in the view's script.
  virtual void Call(std::string_view property, std::initializer_list<float> arguments) = 0;
};

class ScriptView : public ProcedureView {
 public:
  // Loads the sub-script named by the element's file name.
  explicit ScriptView(Element& element);

  std::int32_t Display() override;
  void Undisplay(bool erase) override;
  bool GetObjectProperty(std::string_view name, Object*& out) override;

  Script* OwnScript() const { return script_.Get(); }

 private:
  void Call(std::string_view property, std::initializer_list<float> arguments) override;

  Ref<Script> script_;
};

class MessageView : public ProcedureView {
 public:
  explicit MessageView(Element& element) : ProcedureView(element) {}

  std::int32_t OnKey(bool down, std::int32_t key, std::int32_t unused) override;
  std::int32_t OnMessage(std::int32_t message, std::int32_t wParam, std::int32_t lParam) override;

 private:
  void Call(std::string_view property, std::initializer_list<float> arguments) override;
};

}  // namespace vantora
