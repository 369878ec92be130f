/*
 * Both commands hand the first string of the script's current frame to the archive layer.
 */
#include "graphics/archive_commands.h"

#include "core/archive.h"
#include "script/runtime/script.h"

namespace vantora {

void CmdOpenArchive(Script& script) { MountArchive(script.Frame().strings[0]); }

void CmdCloseArchive(Script& script) { UnmountArchive(script.Frame().strings[0]); }

}  // namespace vantora
