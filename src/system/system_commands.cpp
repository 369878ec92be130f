#include "system/system_commands.h"

#include <optional>

#include "core/file_access.h"
#include "core/file_name.h"
#include "core/number.h"
#include "core/status_log.h"
#include "core/system_utils.h"
#include "dialogs/web_action_question.h"
#include "graphics/gdi_utils.h"
#include "graphics/graphics_window.h"
#include "graphics/presentation_windows.h"
#include "platform/host_files.h"
#include "platform/ini_file.h"
#include "platform/processes.h"
#include "platform/window_messages.h"
#include "platform/window_system.h"
#include "presentation/display_state.h"
#include "presentation/play_state.h"
#include "presentation/presentation_pump.h"
#include "presentation/resource_cache.h"
#include "script/runtime/script.h"
#include "system/dde_commands.h"
#include "system/programs.h"
#include "system/registry.h"

namespace vantora {

namespace {

// Profile values, DDE and MCI replies came back in 256-byte buffers; projects see the limit.
constexpr std::size_t kReplyLimit = 255;

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// Documents and help files go to the command registered for their extension, else to the desktop's opener,
// from the project directory.
void OpenDocument(std::string_view name) {
  std::string target(name);
  if (!IsHttpUrl(name) && !IsFtpUrl(name)) {
    const std::string dos = GetFileDirectories().MakeHostName(ResolveProjectPath(name));
    if (const std::optional<std::string> path = host::ToHostPath(dos)) target = *path;
    if (const std::optional<std::string> command = RegisteredOpenCommand(dos))
      if (StartOpenCommand(*command, target)) return;
  }
  host::OpenWithDesktop(target, GetProjectDirectory());
}

bool Reportable(std::uint32_t message) {
  return (message >= host::kWmKeyDown && message <= host::kWmChar) ||
         (message >= host::kWmMouseMove && message <= host::kWmRButtonDblClk);
}

void AssignMessage(Script& script, const host::Message& message) {
  const std::vector<std::int32_t>& variables = script.Frame().variables;
  SymbolTable& table = script.Table();
  const auto lParam = static_cast<std::uint32_t>(message.lParam);
  table.AssignNumber(variables[0], static_cast<float>(message.message));
  table.AssignNumber(variables[1], static_cast<float>(message.wParam));
  table.AssignNumber(variables[2], static_cast<float>(lParam & 0xFFFF));
  table.AssignNumber(variables[3], static_cast<float>(lParam >> 16));
}

// Every message taken is translated and dispatched, reported or not, so windows still get it.
void Deliver(const host::Message& message) {
  host::TranslateHostMessage(message);
  host::DispatchHostMessage(message);
}

}  // namespace

void ValueVersion(String& out) { out.Assign(kVersionText); }

void ValueOperatingSystem(String& out) {
  switch (GetWindowsKind()) {
    case WindowsKind::kWindows3:
      out.Assign("Windows 3.1");
      break;
    case WindowsKind::kWindows95:
      out.Assign("Windows 95");
      break;
    case WindowsKind::kWindowsNt:
      out.Assign("Windows NT");
      break;
    case WindowsKind::kOther:
      break;
  }
}

std::string EscapeProfileValue(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '\r' || c == '\n') {
      out += "\\n";
      if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
    } else {
      out += c;
    }
  }
  return out;
}

std::string UnescapeProfileValue(std::string_view stored) {
  std::string out;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    if (stored[i] == '\\' && i + 1 < stored.size() && stored[i + 1] == 'n') {
      out += "\r\n";
      ++i;
    } else {
      out += stored[i];
    }
  }
  return out;
}

void CmdSendKeys(Script& script) {
  // A web project's timer must not answer the question put about it.
  if (GetWebActionQuestion().Asking()) return;
  const std::string keys = script.Frame().strings[0].Std();
  if (SendKeysToStartedProgram(keys)) return;
  const host::WindowId focus = host::FocusWindow();
  if (focus == 0) return;
  // Each byte is a virtual key, so lower-case letters are keypad and function keys; the window's own
  // translation turns keys into characters.
  for (const char c : keys) host::PostHostMessage(focus, host::kWmKeyDown, static_cast<std::uint8_t>(c), 0);
}

void CmdSetProfileString(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  const std::string file = frame.strings[0].Std();
  const std::string section = frame.strings[1].Std();
  const std::string item = frame.strings[2].Std();
  const std::string value = EscapeProfileValue(frame.strings[3].View());
  if (!ConfirmWebAction("change", file)) return;
  // A line break in a name would add lines or sections of its own.
  if (HasLineBreak(section) || HasLineBreak(item)) return;
  host::WriteProfileString(section, item, value, file);
}

void CmdProfileString(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  std::string value =
      host::ReadProfileString(frame.strings[1].View(), frame.strings[2].View(), frame.strings[0].View()).value_or("");
  if (value.size() > kReplyLimit) value.resize(kReplyLimit);
  script.Table().AssignString(frame.variables[0], UnescapeProfileValue(value));
}

void CmdRestartSystem(Script&) { RequestAbort(); }

void CmdExecuteDocument(Script& script) {
  const std::string file = script.Frame().strings[0].Std();
  if (ConfirmWebAction("execute", file)) OpenDocument(file);
}

void CmdHelp(Script& script) {
  const std::string file = script.Frame().strings[0].Std();
  if (ConfirmWebAction("execute", file)) OpenDocument(file);
}

void CmdPeekMessage(Script& script) {
  for (;;) {
    const std::optional<host::Message> message = host::PeekHostMessage();
    if (!message) break;
    if (message->message == host::kWmQuit) {
      // Left for the loop that ends the program.
      host::PostQuitMessage(static_cast<int>(message->wParam));
      break;
    }
    Deliver(*message);
    if (Reportable(message->message)) {
      AssignMessage(script, *message);
      return;
    }
  }
  script.Table().AssignNumber(script.Frame().variables[0], 0.0f);
}

void CmdGetMessage(Script& script) {
  // The frame's variables are read once the message has come; the script keeps them.
  for (;;) {
    // A closed window or a stop ends the wait with nothing assigned.
    if (ScriptsMustStop() || !GetCurrentGraphicsWindow()) return;
    const std::optional<host::Message> message = host::PeekHostMessage();
    if (!message) {
      // Asleep until a message or a timer; a stop asked for from outside is seen at the next wake.
      host::WaitForMessage(host::MonotonicNanoseconds() + 100'000'000);
      continue;
    }
    if (message->message == host::kWmQuit) {
      RequestAbort();
      return;
    }
    Deliver(*message);
    if (Reportable(message->message) && !ScriptsMustStop()) {
      AssignMessage(script, *message);
      return;
    }
  }
}

void CmdClearMessages(Script&) { PumpMessages(); }

void CmdMousePosition(Script& script) {
  const std::vector<float>& numbers = script.Frame().numbers;
  MoveCursorToWindowPoint(TruncateToLow32(numbers[0]), TruncateToLow32(numbers[1]));
}

void CmdMouseMode(Script& script) { ShowMouseCursor(TruncateToLow32(script.Frame().numbers[0]) != 0); }

void CmdMouseCursor(Script& script) {
  const std::string name = script.Frame().strings[0].Std();
  if (DisplayState* display = GetDisplayState()) display->SetDefaultCursorName(name);
  SetCursorByName(name);
  PumpMessages();
}

void CmdMci(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  const std::string command = frame.strings[0].Std();
  std::string reply;
  const std::uint32_t error = SendMciCommand(command, reply);
  if (reply.size() > kReplyLimit) reply.resize(kReplyLimit);
  if (!frame.variables.empty()) {
    script.Table().AssignString(frame.variables[0], reply);
    return;
  }
  if (error == 0) return;
  AppendAndShow("MCI problem");
  ReportError(reply);
}

void CmdProgramManager(Script& script) {
  const std::string command = script.Frame().strings[0].Std();
  if (!ConfirmWebAction("execute", command)) return;
  // A command nobody answers is dropped without a word.
  ProgramManagerExecute("PROGMAN", command);
  if (const host::WindowId window = CurrentGraphicsWindowHandle(); window != 0)
    host::SetWindowOrder(window, host::ZOrder::kTop);
}

}  // namespace vantora
