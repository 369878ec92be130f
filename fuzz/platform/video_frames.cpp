// Video files through the video module: every picture it can fetch, in order and once out of order, and the
// sound, of whatever bytes arrive.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/video_backend.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantora::host;
  static const VideoBackend* backend = LoadVideoBackend();
  if (!backend) return 0;
  const int fd = memfd_create("video", 0);
  if (fd < 0) return 0;
  if (write(fd, data, size) != static_cast<ssize_t>(size)) {
    close(fd);
    return 0;
  }
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  char error[64];
  if (VideoDecoder* decoder = backend->open(path.c_str(), kVideoPicture, error, sizeof error)) {
    std::size_t bytes = 0;
    for (std::int64_t frame = 0; frame < 32 && backend->frame(decoder, frame, &bytes); ++frame) {
    }
    backend->frame(decoder, 2, &bytes);
    backend->close(decoder);
  }
  if (VideoDecoder* decoder = backend->open(path.c_str(), kVideoSound, error, sizeof error)) {
    std::vector<std::int16_t> samples(2 * 4096);
    for (int i = 0; i < 16 && backend->readSound(decoder, samples.data(), 4096) == 4096; ++i) {
    }
    backend->seekSound(decoder, 100);
    backend->close(decoder);
  }
  close(fd);
  return 0;
}
