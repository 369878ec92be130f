// The script's DDE commands: a short client conversation for each, executing a command, poking a text into an
// item or requesting an item's text, with a time-out of 10 seconds. And the one-shot command sent to the
// program manager service. The peers are reached on the session bus (platform/dbus_dde.h, docs/dde.md).
#pragma once

#include <string>
#include <string_view>

#include "platform/dbus_dde.h"

namespace vantora {

class Script;

// The error text for a failed transaction of the given kind, as scripts have always seen it.
enum class DdeTransaction { kExecute, kPoke, kRequest };
std::string_view DdeErrorText(host::DdeStatus status, DdeTransaction transaction);

// Sends the command to the service, with the service's name as the topic too, and waits for at most a second;
// the answer is not examined. False, without a word, when nobody answers as that service.
bool ProgramManagerExecute(std::string_view service, std::string_view command);

void CmdDdeExecute(Script& script);
void CmdDdePoke(Script& script);
void CmdDdeRequest(Script& script);

}  // namespace vantora
