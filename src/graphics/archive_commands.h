// The script commands that mount and unmount archives, so that a script reaches their members by bare name.
#pragma once

namespace vantora {

class Script;

// "open archive &archive_file": the archive's own message when it cannot be mounted.
void CmdOpenArchive(Script& script);
// "close archive &archive_file": nothing for a name not mounted.
void CmdCloseArchive(Script& script);

}  // namespace vantora
