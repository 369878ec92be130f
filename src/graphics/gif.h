// GIF files (87a and 89a read alike; 89a written): the animation of "gif" names, their use as still pictures,
// the list of finished pictures that web pages show, and the writer of single images and appended frames.
//
// The picture is the logical screen, 8-bit, holding the composite: each image is decoded over what the earlier
// ones left, so frame n looks the same however it was reached. The palette is the colour table in force (an
// image's local table holds for that image only; kept pixels are re-indexed to the same or nearest colour when
// the table changes). Pixels that no image has painted yet, or that a disposal cleared, all hold one index that
// no painted pixel holds, and the picture is transparent with exactly that index only while such pixels exist.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/memory_file.h"
#include "graphics/animation.h"
#include "graphics/byte_reader.h"

namespace vantora {

class GifAnimation : public AnimatedBitmap {
 public:
  GifAnimation();

  bool Open(std::string_view name) override;
  // Reads the file from bytes in memory; name is for the messages.
  bool OpenBytes(WholeFile bytes, std::string_view name);
  bool Rewind() override { return ShowFrame(0); }
  // Decodes every image up to the frame into the composite and draws the last; the trailer answers true once,
  // without drawing, and the call after it false.
  bool ShowFrame(std::int32_t frame) override;
  // Decodes the next image into the composite without drawing; false at the trailer or the end, neither an error.
  bool ReadNextRecord() override;
  // The composite after image frame; false when the file has no such image.
  bool DecodeFrame(std::int32_t frame) override;
  bool LoadFile(std::string_view name, std::int32_t frame) override;
  bool SaveFile(std::string_view name) override;
  bool AppendFrame(std::string_view name, Bitmap& source, std::int32_t mode, std::int32_t rate,
                   std::int32_t loop) override;

  // The delay of the last graphic control extension read, plus 20 (20 before any).
  std::int32_t Delay() const { return delay_; }
  void SetRate(std::int32_t rate) { rate_ = rate; }
  void SetLoop(std::int32_t loop) { loop_ = loop; }
  void SetRestoreToBackground(bool on) { restoreToBackground_ = on; }

 private:
  enum class Step { kImage, kTrailer, kEnd, kError };
  struct Control {
    bool transparent = false;
    std::uint8_t transparentIndex = 0;
    bool dispose = false;
  };
  struct ImageRect {
    std::int32_t left = 0, top = 0, width = 0, height = 0;
  };

  void Restart();
  // Reads on to the next image and decodes it into the composite.
  Step DecodeNextImage();
  void SkipSubBlocks();
  void ReadExtension();
  bool DecodeImage();
  void DecodeLzw(const ImageRect& rect, bool interlaced, const Control& control);
  // Hands one row of an image (count pixels of image row y) to the composite.
  void EmitRow(const std::uint8_t* src, std::int32_t count, std::int32_t y, const ImageRect& rect,
               const Control& control);
  // Makes the table the one in force; with remapKept, kept pixels go to the same or nearest colour.
  void UseTable(std::span<const Rgb> table, bool remapKept);
  void ClearRect(const ImageRect& rect);
  // Gives the unpainted pixels their one index and the picture its transparency.
  void MarkHoles();
  void DrawComposite();
  void CaptureUnder(Bitmap& window, const PixelRect& area);
  void BadFormat();

  MemoryFile file_;
  ByteReader in_;
  std::int32_t screenWidth_ = 0;
  std::int32_t screenHeight_ = 0;
  std::vector<Rgb> globalTable_;
  // The table of the image decoded last: what the composite's indices mean.
  std::vector<Rgb> tableInForce_;
  bool tableKnown_ = false;
  Control control_;
  // The rectangle the last image asks to clear before the next one.
  bool clearPending_ = false;
  ImageRect pendingClear_;
  // One byte per screen pixel: 1 where nothing is painted. Made when the first hole appears.
  std::vector<std::uint8_t> holes_;
  bool anyHoles_ = false;
  std::int64_t holeCount_ = 0;
  std::uint8_t holeIndex_ = 0;
  // No painted pixel holds the hole index.
  bool holeIndexValid_ = false;
  // The hole index's palette entry has a colour of its own.
  bool holeColorValid_ = false;
  bool fresh_ = true;
  bool ended_ = false;
  std::vector<std::uint8_t> lzwData_;
  std::vector<std::uint8_t> line_;

  // What lay under the animation in the window, shown through its unpainted pixels.
  const Bitmap* underWindow_ = nullptr;
  PixelRect underArea_{};
  PixelFormat underFormat_ = PixelFormat::kNone;
  std::vector<std::uint8_t> under_;

  std::int32_t delay_ = 20;
  std::int32_t rate_ = 0;
  std::int32_t loop_ = 0;
  bool restoreToBackground_ = false;
};

// Every image of the file as a finished picture of the whole screen, with its delay (hundredths of a second,
// plus 20). False when not even the first image decodes. Messages are warnings only.
bool LoadGifFrames(std::string_view name, std::vector<Ref<Bitmap>>& pictures, std::vector<std::int32_t>& delays);

// The bytes of a GIF89a file holding the 8-bit picture as its one image (with the looping block when loop is
// not 0, and a graphic control extension when the picture is transparent or rate is not 0); empty for a
// picture that is not 8-bit ("GIF requires 256 color format") or has no pixels.
std::vector<std::uint8_t> EncodeGif(const Bitmap& picture, std::int32_t rate, std::int32_t loop, bool restore);
bool WriteGif(const Bitmap& picture, std::string_view name, std::int32_t rate, std::int32_t loop, bool restore);

// The image data of an area of an 8-bit picture: the minimum code size, the LZW codes in sub-blocks, the 0
// block. Rows in interlaced order when asked.
void EncodeGifLzw(const Bitmap& picture, const PixelRect& area, bool interlaced, std::vector<std::uint8_t>& out);

}  // namespace vantora
