// Video files: the decoding library is a module of its own (libvantora-ffmpeg.so), loaded the first time a
// video is opened, so that a program that never shows one never loads it and a missing library costs only
// videos. The module hands out one table of plain functions. A file is opened only as a local file: its name
// and its content never select a protocol, a playlist or other files.
//
// Frames come out as packed device-independent bitmaps: a 40-byte information header, for 8-bit pictures a
// table of all 256 colours, then the rows bottom-up, each padded to 4 bytes. 8-bit pictures stay 8-bit, 16-bit
// ones are RGB555, everything else is 24 bits.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vantora::host {

struct VideoDecoder;

struct VideoInfo {
  std::int32_t width = 0;
  std::int32_t height = 0;
  // Frames per second as a fraction; 0 / 1 when the file does not tell.
  std::int32_t rateNumerator = 0;
  std::int32_t rateDenominator = 1;
  std::int64_t frameCount = 0;    // 0 when the file does not tell
  std::int32_t bitsPerPixel = 0;  // of the first frame: 8, 16 or 24
  bool hasAudio = false;
  std::uint32_t audioRate = 0;
  std::uint16_t audioChannels = 0;  // 1 or 2
};

// A decoder reads one stream: a player opens the file twice for picture and sound.
enum VideoOpenFlags : std::uint32_t {
  kVideoPicture = 1,  // the first video stream
  kVideoSound = 2,    // the first sound stream
};

inline constexpr std::uint32_t kVideoBackendVersion = 1;

struct VideoBackend {
  std::uint32_t version;
  // Opens a file (a host path) for one stream; null when it cannot, with the reason in error.
  VideoDecoder* (*open)(const char* path, std::uint32_t flags, char* error, std::size_t errorSize);
  void (*close)(VideoDecoder* decoder);
  void (*info)(const VideoDecoder* decoder, VideoInfo* info);
  // The packed bitmap of a frame (from 0), owned by the decoder until its next frame call; null past the end
  // or when the frame cannot be decoded. Asking for the frame shown last, or the next one, never decodes again
  // from a key frame; a frame without picture of its own repeats the one before.
  const std::uint8_t* (*frame)(VideoDecoder* decoder, std::int64_t frame, std::size_t* size);
  // Interleaved 16-bit samples at the info's rate and channels, from the current sound position on; fewer
  // than asked at the end.
  std::size_t (*readSound)(VideoDecoder* decoder, std::int16_t* samples, std::size_t frames);
  // Moves the sound position to a sample frame.
  bool (*seekSound)(VideoDecoder* decoder, std::int64_t frame);
};

// The reasons of a picture open that found the file but no picture stream in it, and one it cannot decode.
inline constexpr const char* kVideoNoPictureStream = "no picture stream";
inline constexpr const char* kVideoNoPictureDecoder = "no decoder for the picture stream";

// The function the module exports, by this name.
using VideoBackendEntry = const VideoBackend* (*)();
inline constexpr const char* kVideoBackendEntryName = "VantoraVideoBackend";
inline constexpr const char* kVideoBackendFileName = "libvantora-ffmpeg.so";

// The module's table, loaded on the first call; null (quietly) when the module or its libraries are missing.
const VideoBackend* LoadVideoBackend();

}  // namespace vantora::host
