/*
 * Passes the script's first string argument, as a project path, to the host's font loader; no
 * strings, no action.
 */
#include "graphics/font_commands.h"

#include "core/file_access.h"
#include "platform/font_files.h"
#include "script/runtime/script.h"

namespace vantora {

void CmdInstallFont(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  if (frame.strings.empty()) return;
  host::AddFontFile(ResolveProjectPath(frame.strings[0].View()));
}

}  // namespace vantora
