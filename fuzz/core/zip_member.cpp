// Reads any bytes as a ZIP local-file record: a damaged one may only give its message, never reach memory
// outside the record, and never make a result larger than its header's checked size.
#include "core/zip_member.h"

#include <cstdint>
#include <cstdlib>

#include "core/status_log.h"
#include "quiet_host.h"

using vantora::fuzzing::QuietHost;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static QuietHost host;
  vantora::GetStatusLog().SetHost(&host);
  const std::optional<std::string> member = vantora::ExtractZipMember({data, size});
  if (member && size >= 26) {
    const std::uint32_t promised =
        data[22] | data[23] << 8 | data[24] << 16 | static_cast<std::uint32_t>(data[25]) << 24;
    if (member->size() != promised) std::abort();
  }
  vantora::GetStatusLog().Reset();
  return 0;
}
