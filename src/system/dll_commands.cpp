/*
 * Loads libraries into script objects and calls their functions by name, turning script arguments
 * into native ones and the 16-bit result into a number variable. CmdNewDll makes the module and
 * stores it in a variable. The call commands fetch it again with ModuleOf, hold a reference while
 * the function runs, build an argument list and pass it to Call. AssignResult then stores the
 * result, if the script asked for one. A missing function is reported and counts as a result of 0.
 */
#include "system/dll_commands.h"

#include <string>
#include <vector>

#include "core/file_access.h"
#include "core/number.h"
#include "core/status_log.h"
#include "dialogs/web_action_question.h"
#include "graphics/graphics_window.h"
#include "graphics/presentation_windows.h"
#include "platform/user_library.h"
#include "script/runtime/script.h"

namespace vantora {

namespace {

using host::UserArgument;

// The "DLL" object is the command's last variable; a result variable, when written, its first.
DllModule* ModuleOf(Script& script) {
  // The last variable is right for both forms: with one variable it is the module itself, with two
  // the result comes before it. Callers return at once on null.
  const std::vector<std::int32_t>& variables = script.Frame().variables;
  return script.Table().GetObjectOf<DllModule>(variables.back(), "DLL");
}
bool HasResultVariable(Script& script) { return script.Frame().variables.size() > 1; }

// A float holds every 16-bit integer exactly, so the conversion loses nothing.
void AssignResult(Script& script, std::int16_t result) {
  if (HasResultVariable(script)) script.Table().AssignNumber(script.Frame().variables[0], static_cast<float>(result));
}

// Calls the named function with the arguments, unless the module or the function is missing; the result, or 0.
std::int16_t Call(const DllModule& module, std::string_view name, std::span<const UserArgument> arguments) {
  // Tested before the lookup because Function reports an error when there is no library; an
  // unloaded module thus gives 0 silently.
  if (!module.Loaded()) return 0;
  void* function = module.Function(name);
  return function ? host::CallUserFunction(function, arguments) : 0;
}

}  // namespace

DllModule::DllModule() { AddTypeName("DLL"); }

bool DllModule::LoadFromFile(std::string_view fileName) {
  FileDirectories& directories = GetFileDirectories();
  // A name without a separator or drive colon, such as "tools.dll", goes on unchanged, to be
  // looked for in the places below. One with a path, such as "lib\tools.dll", is first turned into
  // a host name.
  const bool bare = fileName.find_first_of("\\/:") == std::string_view::npos;
  const std::string name = bare ? std::string(fileName) : directories.MakeHostName(fileName);
  const std::vector<std::string> places = {directories.WorkingDirectory(), GetProjectDirectory(),
                                           directories.CurrentProgramDirectory()};
  // This replaces what the module held, so after a failed load Loaded() is false.
  library_ = host::LoadUserLibrary(name, places);
  if (library_) return true;
  BeginError("DLL not found: ");
  AppendAndShow(fileName);
  return false;
}

void* DllModule::Function(std::string_view name) const {
  void* function = library_ ? host::FindUserFunction(*library_, name) : nullptr;
  if (!function) {
    BeginError("Cannot find DLL function: ");
    AppendAndShow(name);
  }
  return function;
}

void CmdNewDll(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  const std::int32_t variable = frame.variables[0];
  const std::string fileName = frame.strings[0].Std();
  // Loading a library runs its code.
  if (!ConfirmWebAction("execute", fileName)) return;
  Ref<DllModule> module(new DllModule);
  // The variable is set only after a successful load; a failure leaves its old value in place.
  if (module->LoadFromFile(fileName)) script.Table().AssignObject(variable, module.Get());
}

void CmdDllCall(Script& script) {
  DllModule* module = ModuleOf(script);
  if (!module) return;
  const Ref<Object> keep(module);  // the call may run scripts that let go of the variable
  const std::string name = script.Frame().strings[0].Std();
  if (!module->Loaded() && !HasResultVariable(script)) return;
  AssignResult(script, Call(*module, name, {}));
}

void CmdDllCallWindow(Script& script) {
  DllModule* module = ModuleOf(script);
  if (!module) return;
  const Ref<Object> keep(module);
  const std::string name = script.Frame().strings[0].Std();
  void* header = nullptr;
  std::int16_t window = 0;
  // Without a current graphics window the function is still called, with a null header and window
  // 0.
  if (GraphicsWindow* graphics = GetCurrentGraphicsWindow()) {
    // The header is made on demand, so the pointer taken next refers to existing data.
    if (graphics->DibHeader().empty()) graphics->CreateDibHeader(false);
    header = const_cast<std::uint8_t*>(graphics->DibHeader().data());
    window = static_cast<std::int16_t>(graphics->WindowHandle());
  }
  const UserArgument arguments[] = {UserArgument::Pointer(header), UserArgument::Short(window)};
  AssignResult(script, Call(*module, name, arguments));
}

void CmdDllCallTyped(Script& script) {
  DllModule* module = ModuleOf(script);
  if (!module) return;
  const Ref<Object> keep(module);
  const ArgumentFrame& frame = script.Frame();
  const std::string name = frame.strings[0].Std();
  // Strings go as copies of their own, alive until the call returns; arrays passed with "@" give their own
  // bytes, so that the script sees what the function wrote.
  std::vector<std::string> texts;
  // The reserve is needed: arguments hold pointers into these strings, and a growing vector would
  // move them. Short strings keep their characters inside the string object, so their pointers
  // would dangle.
  texts.reserve(frame.argumentKinds.size());
  std::vector<UserArgument> arguments;
  for (std::size_t i = 0; i < frame.argumentKinds.size(); ++i) {
    // An argument without a declared type gets 0, which matches no type code, so it is not passed.
    const std::int32_t type = i < frame.declaredTypes.size() ? frame.declaredTypes[i] : 0;
    // The index counts within the list for the argument's kind: numbers, objects or strings.
    const auto at = static_cast<std::size_t>(frame.indices[i]);
    std::optional<UserArgument> argument;
    switch (frame.argumentKinds[i]) {
      case ArgumentKind::kEmpty:
        argument = type == kTypePointer ? UserArgument::Pointer(nullptr) : UserArgument::Long(0);
        break;
      case ArgumentKind::kNumber: {
        const float value = frame.numbers[at];
        if (type == kTypePointer) {
          ReportError("Cannot pass a pointer to a number");
        } else {
          argument = UserArgument::Float(value);
        }
        break;
      }
      case ArgumentKind::kObject:
        if (type == kTypePointer) {
          if (void* data = frame.objects[at]->GetDataPointer(0)) argument = UserArgument::Pointer(data);
        } else {
          ReportError("Cannot pass an object as a number");
        }
        break;
      case ArgumentKind::kString:
        if (type == kTypePointer) {
          texts.push_back(frame.strings[at].Std());
          argument = UserArgument::Pointer(texts.back().data());
        } else {
          ReportError("Cannot pass a string as a number");
        }
        break;
    }
    // An error reported above can stop the scripts; the function is then not called at all and the
    // result variable stays unchanged.
    if (ScriptsMustStop()) return;
    if (!argument) continue;
    // Each argument goes in the width its type code names; an unknown code passes nothing.
    switch (type) {
      case kTypeShort:
        arguments.push_back(UserArgument::Short(TruncateToInt16(argument->floatValue)));
        break;
      case kTypeLong:
        // A number such as 2.9 arrives as a float and is passed as 2; an empty argument holds no
        // float and is passed as 0.
        arguments.push_back(UserArgument::Long(
            argument->type == UserArgument::Type::kFloat ? TruncateToInt32(argument->floatValue) : 0));
        break;
      case kTypeFloat:
        arguments.push_back(argument->type == UserArgument::Type::kFloat ? *argument : UserArgument::Float(0));
        break;
      case kTypePointer:
        arguments.push_back(*argument);
        break;
      default:
        break;
    }
  }
  AssignResult(script, Call(*module, name, arguments));
}

}  // namespace vantora
