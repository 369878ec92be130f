// Mounts any bytes as an archive of each of the three forms (the first byte picks it) and reads every member
// whole and as a stream: a damaged directory may only refuse the archive or a member, never read or allocate
// beyond what the file holds.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/archive.h"
#include "core/status_log.h"
#include "platform/host_files.h"
#include "quiet_host.h"

using vantora::fuzzing::QuietHost;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static QuietHost host;
  vantora::GetStatusLog().SetHost(&host);
  static const char* const kExtensions[] = {"vta", "vtz", "exe"};
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("vantora-fuzz-" + std::to_string(getpid()) + "." + kExtensions[data[0] % 3]);
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  vantora::Archive archive;
  if (archive.ReadDirectory(vantora::host::ToDosPath(path.string()))) {
    for (const vantora::ArchiveMember& member : archive.Members()) {
      // Of members that share a bare name, the first is the one read.
      const vantora::ArchiveMember* found = archive.FindMember(member.name);
      const std::optional<vantora::WholeFile> whole = archive.ReadMember(member.name);
      if (whole && (!found || (!found->compressed && whole->Size() != static_cast<std::size_t>(found->size))))
        std::abort();
      if (std::unique_ptr<vantora::FileStream> stream = archive.OpenMember(member.name)) {
        char buffer[256];
        while (stream->Read(buffer, sizeof buffer) > 0) {
        }
      }
    }
  }
  std::filesystem::remove(path);
  vantora::GetStatusLog().Reset();
  return 0;
}
