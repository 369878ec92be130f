// Files compressed for installation in the "SZDD" form (the ones whose names end in '_'), expanded from one
// open host file into another.
#pragma once

#include "platform/host_files.h"

namespace vantora::host {

// Whether the file, read from its start, begins with an SZDD header.
bool IsSzddFile(HostFile& source);

// Expands the whole of an SZDD file into the destination. False when the source cannot be read or is not
// SZDD, or when the destination cannot be written in full.
bool ExpandSzddFile(HostFile& source, HostFile& destination);

}  // namespace vantora::host
