#include "system/dde_commands.h"

#include <optional>

#include "core/status_log.h"
#include "dialogs/web_action_question.h"
#include "platform/window_messages.h"
#include "platform/window_system.h"
#include "presentation/presentation_pump.h"
#include "script/runtime/script.h"

namespace vantora {

namespace {

using host::DdeStatus;

constexpr std::int32_t kTransactionTimeout = 10000;
constexpr std::int32_t kProgramManagerTimeout = 1000;
// Replies came back in a 256-byte buffer; projects see the limit.
constexpr std::size_t kReplyLimit = 255;

// The presentation goes on while a peer is awaited: its windows, timers and keys. The wait ends as soon as
// scripts must stop (an error, an abort, the window closed), or when the program is asked to quit: that
// message stays queued for the loop that ends the program.
bool PumpStep() {
  if (host::PeekHostMessage({.first = host::kWmQuit, .last = host::kWmQuit}, host::PeekMode::kKeep)) return false;
  PumpMessages();
  return !ScriptsMustStop();
}

std::optional<host::DdeConversation> Connect(std::string_view service, std::string_view topic) {
  std::optional<host::DdeConversation> conversation = host::DdeConversation::Connect(service, topic);
  if (!conversation) ReportError("DDE server did not acknowledge");
  return conversation;
}

void ReportFailure(DdeStatus status, DdeTransaction transaction) {
  const std::string_view text = DdeErrorText(status, transaction);
  if (!text.empty()) ReportError(text);
}

}  // namespace

std::string_view DdeErrorText(DdeStatus status, DdeTransaction transaction) {
  switch (status) {
    case DdeStatus::kDone:
      return {};
    case DdeStatus::kNotProcessed:
      return "DDE not processed";
    case DdeStatus::kBusy:
      return "DDE server busy";
    case DdeStatus::kServerDied:
      return "DDE server died";
    case DdeStatus::kTimedOut:
      switch (transaction) {
        case DdeTransaction::kExecute:
          return "DDE execute acknowledge time out";
        case DdeTransaction::kPoke:
          return "DDE poke acknowledge time out";
        case DdeTransaction::kRequest:
          return "DDE data acknowledge time out";
      }
  }
  return {};
}

bool ProgramManagerExecute(std::string_view service, std::string_view command) {
  const std::optional<host::DdeConversation> conversation = host::DdeConversation::Connect(service, service);
  if (!conversation) return false;
  conversation->Execute(command, kProgramManagerTimeout, PumpStep);
  return true;
}

void CmdDdeExecute(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  const std::string server = frame.strings[0].Std();
  const std::string topic = frame.strings[1].Std();
  const std::string command = frame.strings[2].Std();
  if (!ConfirmWebAction("execute", server + "|" + topic + ": " + command)) return;
  const std::optional<host::DdeConversation> conversation = Connect(server, topic);
  if (!conversation) return;
  ReportFailure(conversation->Execute(command, kTransactionTimeout, PumpStep), DdeTransaction::kExecute);
}

void CmdDdePoke(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  const std::string server = frame.strings[0].Std();
  const std::string topic = frame.strings[1].Std();
  const std::string item = frame.strings[2].Std();
  const std::string text = frame.strings[3].Std();
  if (!ConfirmWebAction("execute", server + "|" + topic + "!" + item + " = " + text)) return;
  const std::optional<host::DdeConversation> conversation = Connect(server, topic);
  if (!conversation) return;
  ReportFailure(conversation->Poke(item, text, kTransactionTimeout, PumpStep), DdeTransaction::kPoke);
}

void CmdDdeRequest(Script& script) {
  // Read before the wait, in which timers run other scripts.
  const ArgumentFrame& frame = script.Frame();
  const std::int32_t variable = frame.variables[0];
  const std::string server = frame.strings[0].Std();
  const std::string topic = frame.strings[1].Std();
  const std::string item = frame.strings[2].Std();
  std::string reply;
  if (const std::optional<host::DdeConversation> conversation = Connect(server, topic)) {
    ReportFailure(conversation->Request(item, reply, kTransactionTimeout, PumpStep), DdeTransaction::kRequest);
    if (reply.size() > kReplyLimit) reply.resize(kReplyLimit);
  }
  // Also after a failure: the variable then holds the empty text.
  script.Table().AssignString(variable, reply);
}

}  // namespace vantora
