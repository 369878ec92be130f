// AVI video as an animation: the frames of a video file's first picture stream, fetched by number through
// the video module (platform/video_backend.h) and shown in the current graphics window at the picture's
// position. Its sound is played elsewhere (the digital-video device). Writing frames is not implemented.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "graphics/animation.h"
#include "platform/video_backend.h"

namespace vantora {

// The host path of a video named as projects name it, resolved against the project directory; nothing for a
// name that is no local file (an address, an archive member, a drive that does not exist).
std::optional<std::string> LocalVideoPath(std::string_view name);

class AviAnimation : public AnimatedBitmap {
 public:
  AviAnimation() = default;
  ~AviAnimation() override;

  // False without a message when the video module is missing; otherwise "Cannot open AVI file", "Cannot open
  // AVI stream" or "Cannot decode AVI frame" when the file, its picture stream or its first frame fails.
  bool Open(std::string_view name) override;
  bool Rewind() override { return ShowFrame(0); }
  // Fetches the frame (-1: the next one) and draws it; false past the end.
  bool ShowFrame(std::int32_t frame) override;
  // Steps over the next frame without showing it; false past the end.
  bool ReadNextRecord() override;
  // Fetches a frame into the picture without showing it or moving the current frame.
  bool DecodeFrame(std::int32_t frame) override;
  // Frames are not written: both answer true and write nothing.
  bool SaveFrameWithSound(std::string_view name, Bitmap& frame, Object* sound, std::uint32_t compressor, std::int32_t a,
                          std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e) override;
  bool SaveFrame(std::string_view name, Bitmap& frame, Bitmap* background, std::int32_t mode) override;

 private:
  // The packed bitmap of a frame, null past the end.
  const std::uint8_t* Fetch(std::int64_t frame, std::size_t& size);
  void Release();

  const host::VideoBackend* backend_ = nullptr;
  host::VideoDecoder* decoder_ = nullptr;
  std::int64_t frameCount_ = 0;
};

// A new, unopened AVI animation: the animation factory's maker for "avi" files.
Ref<AnimatedBitmap> MakeAviAnimation();

}  // namespace vantora
