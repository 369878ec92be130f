// The script commands that reach the system around the presentation: its name and version, keys sent to the
// focused window, profile (ini) strings, opening documents and help files with the desktop's programs,
// reading the message queue, the mouse, MCI command strings and Program Manager commands. Restarting the
// system ends the presentation in order and never touches the machine.
#pragma once

#include <string>
#include <string_view>

#include "core/string.h"

namespace vantora {

class Script;

void ValueVersion(String& out);
void ValueOperatingSystem(String& out);

// What "set profile string" stores for a value: every line break (CR LF, a lone CR or a lone LF) becomes a
// backslash and the letter n. And what a read gives back: every backslash-n becomes CR LF, also one that was
// no line break (stored files rely on it).
std::string EscapeProfileValue(std::string_view value);
std::string UnescapeProfileValue(std::string_view stored);

void CmdSendKeys(Script& script);
void CmdSetProfileString(Script& script);
void CmdProfileString(Script& script);
void CmdRestartSystem(Script& script);
void CmdExecuteDocument(Script& script);
// The three forms of "help": the help file goes to the program that opens it.
void CmdHelp(Script& script);
void CmdPeekMessage(Script& script);
void CmdGetMessage(Script& script);
void CmdClearMessages(Script& script);
void CmdMousePosition(Script& script);
void CmdMouseMode(Script& script);
void CmdMouseCursor(Script& script);
void CmdMci(Script& script);
void CmdProgramManager(Script& script);

}  // namespace vantora
