// Files compressed for installation in the "SZDD" form (the ones whose names end in '_'), expanded from one
// open host file into another.
#pragma once

#include "platform/host_files.h"

namespace vantora::host {

// Whether the file, read from its start, begins with an SZDD header.
bool IsSzddFile(HostFile& source);

// Expands the whole of an SZDD file into the destination: kDone, kCannotRead when the source fails, is not
// SZDD or ends before the length its header promises, kCannotWrite when the destination takes less.
ExpandResult ExpandSzddFile(HostFile& source, HostFile& destination);

}  // namespace vantora::host
