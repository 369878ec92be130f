/*
 * Passes mouse, key and window events to script procedures whose names the element's properties
 * hold. The shared mouse handlers turn an event into number arguments and hand them to the virtual
 * Call, which picks the script: the one loaded for the element, or the one active at that moment.
 * Both versions end in CallElementProcedure. Displaying a script takes its own path, because its
 * answer depends on the result of the call.
 */
#include "elements/timed/script_views.h"

#include <string>

#include "core/status_log.h"
#include "elements/element_reads.h"
#include "platform/window_messages.h"
#include "platform/window_system.h"
#include "presentation/element.h"
#include "presentation/play_state.h"

namespace vantora {

void CallElementProcedure(Script& script, Element& element, std::string_view property,
                          std::initializer_list<float> arguments) {
  // The name is copied, so it stays valid while the procedure runs, even if that changes the
  // property.
  const std::string procedure(ReadText(element, property).View());
  if (procedure.empty()) return;
  // The procedure may remove the element or let go of the script, and the script is still needed
  // for the last ClearArguments.
  const Ref<Script> hold(&script);
  const Ref<Element> holdElement(&element);
  // Arguments left by an earlier call would come before these; clearing again afterwards leaves
  // none for the next one.
  script.ClearArguments();
  for (const float argument : arguments) script.PushNumberArgument(argument);
  script.CallProcedure(procedure);
  script.ClearArguments();
}

namespace {

// Whole numbers up to 16777216 pass exactly; above that a float rounds, so 16777217 arrives as
// 16777216.
float Number(std::int32_t value) { return static_cast<float>(value); }
float Flag(bool value) { return value ? 1.0f : 0.0f; }

}  // namespace

std::int32_t ProcedureView::OnMouseMove(std::int32_t x, std::int32_t y) {
  Call("cursor_procedure", {Number(x), Number(y)});
  return 0;
}

std::int32_t ProcedureView::OnLeftButton(bool down, std::int32_t x, std::int32_t y) {
  Call("click_procedure", {Number(x), Number(y), Flag(down)});
  return 0;
}

std::int32_t ProcedureView::OnRightButton(bool down, std::int32_t x, std::int32_t y) {
  Call("right_click_procedure", {Number(x), Number(y), Flag(down)});
  return 0;
}

std::int32_t ProcedureView::OnDoubleClick(std::int32_t x, std::int32_t y) {
  Call("double_click_procedure", {Number(x), Number(y)});
  return 0;
}

// ---- Script --------------------------------------------------------------------------------------------------

ScriptView::ScriptView(Element& element) : ProcedureView(element) {
  Script* global = GetCurrentScript();
  if (global) script_ = global->LoadSubScript(element.GetFileName().View());
}

void ScriptView::Call(std::string_view property, std::initializer_list<float> arguments) {
  if (!script_) return;
  // The procedure may undisplay the element and so destroy this view together with its script_;
  // keep holds the view and hold the script until the call returns.
  const auto keep = KeepAlive();
  const Ref<Script> hold = script_;
  CallElementProcedure(*hold, GetElement(), property, arguments);
}

std::int32_t ScriptView::Display() {
  if (!script_) return 0;
  const std::string procedure(ReadText(GetElement(), "display_procedure").View());
  // An element without a display procedure counts as displayed; only a named one can make the
  // answer 0.
  if (procedure.empty()) return 1;
  const auto keep = KeepAlive();
  const Ref<Script> hold = script_;
  hold->ClearArguments();
  const bool called = hold->CallProcedure(procedure);
  hold->ClearArguments();
  return called ? 1 : 0;
}

void ScriptView::Undisplay(bool erase) { Call("undisplay_procedure", {Flag(erase)}); }

bool ScriptView::GetObjectProperty(std::string_view name, Object*& out) {
  if (name == "script" && script_) {
    out = script_.Get();
    return true;
  }
  ReportError("Object property not supported by Script");
  return false;
}

// ---- Message -------------------------------------------------------------------------------------------------

void MessageView::Call(std::string_view property, std::initializer_list<float> arguments) {
  Script* script = GetActiveScript();
  if (!script) return;
  const auto keep = KeepAlive();
  CallElementProcedure(*script, GetElement(), property, arguments);
}

std::int32_t MessageView::OnKey(bool down, std::int32_t key, std::int32_t /*unused*/) {
  // Tested here, before Call does it again, so that the key states are not asked for in vain.
  if (ReadText(GetElement(), "keyboard_procedure").Empty()) return 0;
  // Key delivery carries no extra data, so the Alt key is never reported.
  const std::int32_t modifiers =
      (host::IsKeyDown(host::kVkShift) ? 4 : 0) + (host::IsKeyDown(host::kVkControl) ? 2 : 0);
  // Shift and Control held together give 4 + 2 = 6.
  Call("keyboard_procedure", {Number(key), Flag(down), Number(modifiers)});
  return 0;
}

std::int32_t MessageView::OnMessage(std::int32_t message, std::int32_t wParam, std::int32_t lParam) {
  Call("message_procedure", {Number(message), Number(wParam), Number(lParam)});
  return 0;
}

}  // namespace vantora
