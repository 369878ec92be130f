#include "media/avi_animation.h"

#include <array>

#include "core/file_access.h"
#include "core/status_log.h"
#include "platform/host_files.h"

namespace vantora {

std::optional<std::string> LocalVideoPath(std::string_view name) {
  // The name resolves to a drive path or stays an address; only a drive path becomes a host path, so neither
  // an address nor anything in the file reaches the decoder as a place to read from.
  return host::ToHostPath(GetFileDirectories().MakeHostName(ResolveProjectPath(name)));
}

AviAnimation::~AviAnimation() { Release(); }

void AviAnimation::Release() {
  if (decoder_) backend_->close(decoder_);
  decoder_ = nullptr;
}

bool AviAnimation::Open(std::string_view name) {
  SetOpenedName(name);
  Release();
  backend_ = host::LoadVideoBackend();
  if (!backend_) return false;
  const std::optional<std::string> path = LocalVideoPath(name);
  std::array<char, 128> reason{};
  decoder_ = path ? backend_->open(path->c_str(), host::kVideoPicture, reason.data(), reason.size()) : nullptr;
  if (!decoder_) {
    // The file itself may open and still hold no picture, or one no decoder here reads.
    const std::string_view why = reason.data();
    if (why == host::kVideoNoPictureStream) {
      ReportError("Cannot open AVI stream");
    } else if (why == host::kVideoNoPictureDecoder) {
      ReportError("Cannot decode AVI frame");
    } else {
      ReportError("Cannot open AVI file");
    }
    return false;
  }
  host::VideoInfo info;
  backend_->info(decoder_, &info);
  frameCount_ = info.frameCount;
  PixelFormat format = PixelFormat::kBgr24;
  if (info.bitsPerPixel == 8) {
    format = PixelFormat::kIndex8;
  } else if (info.bitsPerPixel == 16) {
    format = PixelFormat::kRgb555;
  }
  std::size_t size = 0;
  const std::uint8_t* first = backend_->frame(decoder_, 0, &size);
  if (!first || !SetGeometry(static_cast<std::int16_t>(info.width), static_cast<std::int16_t>(info.height), format)) {
    ReportError("Cannot decode AVI frame");
    Release();
    return false;
  }
  if (format == PixelFormat::kIndex8 && AllocPalette() && size >= 40 + 4 * 256) {
    // Every entry of the first frame's table, whatever its count of colours used says.
    Palette& palette = *GetPalette();
    for (std::size_t i = 0; i < 256; ++i) {
      const std::uint8_t* q = first + 40 + 4 * i;
      palette[i] = {q[2], q[1], q[0]};
    }
  }
  currentFrame_ = 0;
  recordAvailable_ = false;
  return true;
}

const std::uint8_t* AviAnimation::Fetch(std::int64_t frame, std::size_t& size) {
  if (!decoder_ || frame < 0) return nullptr;
  return backend_->frame(decoder_, frame, &size);
}

bool AviAnimation::ShowFrame(std::int32_t frame) {
  if (frame != -1) currentFrame_ = frame;
  std::size_t size = 0;
  const std::uint8_t* dib = Fetch(currentFrame_, size);
  if (!dib) {
    recordAvailable_ = false;
    return false;
  }
  ++currentFrame_;
  recordAvailable_ = true;
  if (!ImportDibHeader({dib, size})) return true;
  Bitmap* window = CurrentWindowPicture();
  if (!window) return true;
  if (Format() == PixelFormat::kIndex8) {
    // 8-bit frames go through the picture's remap table when it has one, else through its own palette.
    if (Remapping()) {
      const RemapTable& table = ActiveRemapTable();
      for (std::uint8_t& index : Pixels()) index = table[index];
      window->DrawBitmap(*this, Left(), Top());
      return true;
    }
    return DisplayWithPalette(Left(), Top());
  }
  window->DrawBitmap(*this, Left(), Top());
  return true;
}

bool AviAnimation::ReadNextRecord() {
  // A file that tells its length is stepped over by counting; the next frame shown decodes what lies between.
  if (decoder_ && frameCount_ > 0) {
    recordAvailable_ = currentFrame_ >= 0 && currentFrame_ < frameCount_;
  } else {
    std::size_t size = 0;
    recordAvailable_ = Fetch(currentFrame_, size) != nullptr;
  }
  if (recordAvailable_) ++currentFrame_;
  return recordAvailable_;
}

bool AviAnimation::DecodeFrame(std::int32_t frame) {
  std::size_t size = 0;
  const std::uint8_t* dib = Fetch(frame, size);
  if (!dib) {
    ReportError("Cannot decode AVI frame");
    return false;
  }
  ImportDibHeader({dib, size});
  return true;
}

bool AviAnimation::SaveFrameWithSound(std::string_view, Bitmap&, Object*, std::uint32_t, std::int32_t, std::int32_t,
                                      std::int32_t, std::int32_t, std::int32_t) {
  return true;
}

bool AviAnimation::SaveFrame(std::string_view name, Bitmap& frame, Bitmap*, std::int32_t) {
  constexpr std::uint32_t kCompressor = 'M' | 'S' << 8 | 'V' << 16 | 'C' << 24;
  return SaveFrameWithSound(name, frame, nullptr, kCompressor, -1, -1, 0, 300, 12);
}

Ref<AnimatedBitmap> MakeAviAnimation() { return Ref<AnimatedBitmap>(new AviAnimation); }

}  // namespace vantora
