// FLC animations ("flc"): 8-bit palette animations whose frames hold a full picture (byte runs or a plain
// copy) or the changes from the frame before (word-oriented deltas). Playback decodes each frame straight into
// the current graphics window at the animation's position, in the window's pixel format, and invalidates only
// what changed; as a picture, frames are applied one after another to the animation's own pixels.
//
// Only the colour table of the first frame that holds one is used, and of a frame only its last picture chunk
// (byte run, delta or copy); every other chunk is skipped. Every count, skip and run from the file is kept
// inside its frame record and inside the picture written.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "graphics/animation.h"
#include "graphics/run_coding.h"

namespace vantora {

class FlcAnimation : public AnimatedBitmap {
 public:
  // The chunk types that carry a picture.
  static constexpr std::uint16_t kDeltaChunk = 7;
  static constexpr std::uint16_t kByteRunChunk = 15;
  static constexpr std::uint16_t kCopyChunk = 16;

  FlcAnimation();

  // Reads the header and the colour table: "File version error: " + name for another magic, "Bad file format: "
  // + name for a size the picture cannot hold.
  bool Open(std::string_view name) override;
  // The same from bytes in memory; name is for the messages.
  bool OpenBytes(std::vector<std::uint8_t> bytes, std::string_view name);
  // Shows frame 0; "FLC must be positioned inside window" when the animation does not lie inside the window.
  bool Rewind() override;
  // Decodes the frame into the current window; frames stepped over on the way are not applied, so the picture
  // is right when frames are shown in order. False at or past the frame count.
  bool ShowFrame(std::int32_t frame) override;
  bool ReadNextRecord() override;
  // Frame (from 0) in the own pixels; a restart clears them first, so the picture never depends on earlier
  // loads.
  bool DecodeFrame(std::int32_t frame) override;
  // Writes nothing: the player has no FLC writer.
  bool SaveFrame(std::string_view name, Bitmap& frame, Bitmap* background, std::int32_t mode) override;

  // Decodes the frame read last into the current window at the animation's position and invalidates what it
  // changed there.
  bool Display() override;

  std::int32_t FrameCount() const { return frames_; }
  // The area the last frame shown changed in the window.
  const PixelRect& ChangedArea() const { return changed_; }

 private:
  // Where in the current frame record the picture chunk lies.
  struct ImageChunk {
    std::uint16_t type = 0;
    std::size_t offset = 0;
    std::size_t length = 0;
  };
  // A picture to decode into: the animation's own pixels or a window's, with the animation at (x, y).
  struct Target {
    Bitmap* picture = nullptr;
    std::int32_t x = 0;
    std::int32_t y = 0;
    IndexPixelWriter writer;
  };

  bool ReadHeader(std::string_view name);
  void ReadColorTable();
  void ApplyColorChunk(std::span<const std::uint8_t> body);
  // The frame header at the current record: its size, when it is a record that lies inside the data.
  bool ReadFrameHeader(std::uint32_t& size, std::uint16_t& chunks);
  bool ReadFrame();
  // Decodes the picture chunk of the frame read last into the target; the area it changed, in animation
  // coordinates.
  PixelRect Decode(Target& target);
  RunRow Row(Target& target, std::int32_t line) const;
  void DecodeByteRun(Target& target, ByteReader in);
  PixelRect DecodeDelta(Target& target, ByteReader in);
  void DecodeCopy(Target& target, ByteReader in);

  std::int32_t frames_ = 0;
  std::vector<std::uint8_t> record_;
  ImageChunk image_;
  ImageChunk color_;
  // The own pixels hold the frames up to the current one (playback moves the reader without them).
  bool ownPixelsCurrent_ = false;
  PixelRect changed_{};
};

}  // namespace vantora
