#include "platform/video_backend.h"

#include <mutex>
#include <optional>

#include "platform/shared_library.h"

namespace vantora::host {

const VideoBackend* LoadVideoBackend() {
  // Loaded once and kept to the end of the process: decoders may live on other threads until then.
  static std::once_flag once;
  static const VideoBackend* table = nullptr;
  std::call_once(once, [] {
    const std::optional<std::string> path = FindProgramLibrary(kVideoBackendFileName);
    if (!path) return;
    static std::optional<SharedLibrary> library = SharedLibrary::Open(*path);
    if (!library) return;
    const auto entry = reinterpret_cast<VideoBackendEntry>(library->Symbol(kVideoBackendEntryName));
    const VideoBackend* loaded = entry ? entry() : nullptr;
    if (loaded && loaded->version == kVideoBackendVersion) table = loaded;
  });
  return table;
}

}  // namespace vantora::host
