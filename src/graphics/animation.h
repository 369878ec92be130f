// Animated pictures: a Bitmap whose picture comes, frame by frame, from an animation file that stays open while
// the object lives. Every animation format implements the one protocol of AnimatedBitmap (open, rewind, show a
// frame, step over a record, decode a frame, write frames); to scripts each is an object of type "Bitmap".
// The factory opens a file by its extension. The frame cache lets a new animation of a file go on from where
// an earlier one stopped, instead of decoding every delta frame again.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_access.h"
#include "graphics/bitmap.h"

namespace vantora {

// The script's save modes.
inline constexpr std::int32_t kSaveModeSimple = 0;
inline constexpr std::int32_t kSaveModeDelta = 1;
inline constexpr std::int32_t kSaveModeOverlay = 2;
inline constexpr std::int32_t kSaveModeSprite = 3;

class AnimatedBitmap : public Bitmap {
 public:
  AnimatedBitmap();
  ~AnimatedBitmap() override;

  // Opens the file and reads its header and palette; sets the picture's geometry.
  virtual bool Open(std::string_view name);
  // Goes back to the first frame and shows it.
  virtual bool Rewind();
  // Brings the picture to the frame (from 0; -1 is the next one) and shows it in the current graphics window
  // at the picture's position.
  virtual bool ShowFrame(std::int32_t frame);
  // Steps over one frame record without showing it; false at the end.
  virtual bool ReadNextRecord();
  // Decodes the frame into the picture's own pixels without showing it.
  virtual bool DecodeFrame(std::int32_t frame);
  // Appends the source picture as a frame of the file.
  virtual bool AppendFrame(std::string_view name, Bitmap& source, std::int32_t mode, std::int32_t rate,
                           std::int32_t loop);
  virtual bool SaveFrameWithSound(std::string_view name, Bitmap& frame, Object* sound, std::uint32_t compressor,
                                  std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e);
  virtual bool SaveFrame(std::string_view name, Bitmap& frame, Bitmap* background, std::int32_t mode);

  // Open, then DecodeFrame.
  bool LoadFile(std::string_view name, std::int32_t frame) override;
  // Removes the file, then writes the picture as its only frame.
  bool SaveFile(std::string_view name) override;

  // Positions the reader so that the next record read is the frame: 0 positioned, 1 the frame is the one read
  // last (nothing to do), -1 failure. For the formats that read records from their stream or their bytes.
  std::int32_t SeekFrame(std::int32_t frame);

  // The key of the frame cache: the name as opened, resolved against the project directory.
  const std::string& CacheKey() const { return cacheKey_; }
  std::int32_t CurrentFrame() const { return currentFrame_; }
  void SetCurrentFrame(std::int32_t frame) { currentFrame_ = frame; }
  std::int64_t CurrentRecord() const { return currentRecord_; }
  void SetCurrentRecord(std::int64_t record) { currentRecord_ = record; }
  // The last read gave a record to decode or show; 0 once a read went past the end. The view that plays an
  // animation with sound watches it.
  bool RecordAvailable() const { return recordAvailable_; }
  std::int32_t Version() const { return version_; }

 protected:
  // Remembers the name for messages, reopening and the cache.
  void SetOpenedName(std::string_view name);
  const std::string& OpenedName() const { return openedName_; }
  // The start of opening a file of a format read in place: the name is kept, the pictures are not remapped,
  // and the data is read from the file (inside an archive, from its member). False when it does not open.
  bool OpenDataFile(std::string_view name);
  // The same for data given in memory, which is read from then on.
  void OpenDataBytes(std::vector<std::uint8_t> bytes, std::string_view name);
  // Reads the data wholly into memory from the file, which is where it is read from then on.
  void ReadDataIntoMemory();
  // Reads the animation's data at the offset, from the data's start on: the bytes read; 0 at or past the end.
  std::size_t ReadAt(std::int64_t offset, std::span<std::uint8_t> out);

  std::string openedName_;
  std::string cacheKey_;
  FileHandle readHandle_ = 0;
  std::vector<std::uint8_t> memory_;
  bool inMemory_ = false;
  std::int32_t version_ = 0;
  std::int64_t dataSize_ = 0;
  std::int64_t dataStart_ = 0;
  std::int64_t firstRecord_ = 0;
  std::int64_t currentRecord_ = 0;
  std::int64_t recordLength_ = 0;
  std::int32_t currentFrame_ = 0;
  bool recordAvailable_ = false;
};

// The animation of a file by its extension (ignoring case): "flc", "gif", "vdo", "wdo", "xdo", "ico" and "cur"
// here, the formats of the layers above through the makers the program registers. Null after "Animation File
// format not supported: " + name, or after the format's own message when the file does not open.
Ref<AnimatedBitmap> CreateAnimationForFile(std::string_view name);
// A new animation object of the file type (the program's list of types), not opened; null for a type that
// opens no animation.
Ref<AnimatedBitmap> MakeAnimationOfType(std::int32_t fileType);
// Makes a format of a layer above known to the factory by its file type number (1 "avi"); at start-up.
using AnimationMaker = Ref<AnimatedBitmap> (*)();
void RegisterAnimationType(std::int32_t fileType, AnimationMaker make);

// Decoded frames of the animations shown in one top-level graphics window, keyed by the resolved file name.
// A stored picture serves one restore (or take) until the next store refills it.
class AnimationFrameCache {
 public:
  // Copies the animation's picture and its reader state.
  void StoreFrame(const AnimatedBitmap& animation);
  // Moves a stored state and picture into the animation; false (nothing changes) when the cache holds none for
  // its file, or one of another size or format.
  bool RestoreFrame(AnimatedBitmap& animation);
  // Moves the stored picture of the name into the bitmap, which must have the picture's geometry already.
  bool TakeFrame(std::string_view key, Bitmap& bitmap);
  void Clear() { entries_.clear(); }
  bool Empty() const { return entries_.empty(); }

 private:
  struct Entry {
    std::int32_t frame = 0;
    std::int64_t record = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    PixelFormat format = PixelFormat::kNone;
    bool bottomUp = true;
    bool hasPicture = false;
    std::vector<std::uint8_t> pixels;
  };
  bool Fits(const Entry& entry, const Bitmap& bitmap) const;

  std::map<std::string, Entry, std::less<>> entries_;
};

// The cache of the current graphics window's presentation; null when no window is open or it keeps none.
AnimationFrameCache* CurrentFrameCache();

}  // namespace vantora
