/*
 * Creates animations by file type, reads their data from a file or from memory, and keeps one
 * decoded frame per file for a later animation to go on from. The factory makes the object and
 * calls its Open; the formats read bytes through ReadAt or position their records with SeekFrame.
 * The frame number and record offset describe the reader's place, so the cache stores and restores
 * them together with the pixels they belong to.
 */
#include "graphics/animation.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/file_name.h"
#include "core/status_log.h"
#include "graphics/flc.h"
#include "graphics/gif.h"
#include "graphics/graphics_window.h"
#include "graphics/icon.h"
#include "graphics/presentation_windows.h"
#include "graphics/vdo.h"
#include "graphics/wdo.h"
#include "graphics/xdo.h"

namespace vantora {

namespace {

// The file types of the program's list that open as animations in this layer.
struct AnimationType {
  std::int32_t fileType;
  Ref<AnimatedBitmap> (*create)();
};

// Gives each format a plain function of the same signature, so the table can be constexpr and no
// object exists until one is asked for.
template <typename T>
Ref<AnimatedBitmap> Make() {
  return Ref<AnimatedBitmap>(new T);
}

// Searched before the registered types, so a maker registered under one of these numbers is not
// reached.
constexpr AnimationType kAnimationTypes[] = {
    {3, Make<FlcAnimation>},    // flc
    {4, Make<GifAnimation>},    // gif
    {9, Make<VdoAnimation>},    // vdo
    {10, Make<WdoAnimation>},   // wdo
    {19, Make<XdoAnimation>},   // xdo
    {20, Make<IconAnimation>},  // cur
    {21, Make<IconAnimation>},  // ico
};

// The formats registered from above, by file type.
std::map<std::int32_t, AnimationMaker>& RegisteredTypes() {
  // Built on first use, so a maker can be registered even while other static objects are still
  // being constructed.
  static std::map<std::int32_t, AnimationMaker> types;
  return types;
}

}  // namespace

// Registering a number again replaces its maker.
void RegisterAnimationType(std::int32_t fileType, AnimationMaker make) { RegisteredTypes()[fileType] = make; }

AnimatedBitmap::AnimatedBitmap() { SetRemapping(false); }

AnimatedBitmap::~AnimatedBitmap() {
  if (readHandle_ > 0) CloseFile(readHandle_);
}

bool AnimatedBitmap::OpenDataFile(std::string_view name) {
  SetName(name);
  SetOpenedName(name);
  SetRemapping(false);
  std::int64_t start = 0, size = 0;
  const FileHandle file = OpenInputFileWithExtent(name, start, size, true);
  if (file == kNoFile) return false;
  // The members are set only once the file is open; a failure leaves the previous data source in
  // place, though the name has changed.
  readHandle_ = file;
  inMemory_ = false;
  dataStart_ = start;
  dataSize_ = size;
  return true;
}

void AnimatedBitmap::OpenDataBytes(std::vector<std::uint8_t> bytes, std::string_view name) {
  SetName(name);
  SetOpenedName(name);
  SetRemapping(false);
  memory_ = std::move(bytes);
  inMemory_ = true;
  dataStart_ = 0;
  dataSize_ = static_cast<std::int64_t>(memory_.size());
}

// Reads from the handle's present position until a read gives nothing, so the handle must stand at
// the start of the data: offsets count from the first byte read here. With full reads, 150000
// bytes come in pieces of 65536, 65536 and 18928.
void AnimatedBitmap::ReadDataIntoMemory() {
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint8_t> piece(65536);
  for (std::int32_t n; (n = ReadFileBytes(static_cast<std::int32_t>(piece.size()), piece.data(), readHandle_)) > 0;)
    bytes.insert(bytes.end(), piece.begin(), piece.begin() + n);
  memory_ = std::move(bytes);
  inMemory_ = true;
  dataStart_ = 0;
  dataSize_ = static_cast<std::int64_t>(memory_.size());
}

std::size_t AnimatedBitmap::ReadAt(std::int64_t offset, std::span<std::uint8_t> out) {
  if (offset < 0 || out.empty()) return 0;
  if (inMemory_) {
    if (static_cast<std::uint64_t>(offset) >= memory_.size()) return 0;
    // Cut to what is left: with 100 bytes in memory, 20 asked for at offset 90 give 10.
    const std::size_t n = std::min(out.size(), memory_.size() - static_cast<std::size_t>(offset));
    std::memcpy(out.data(), memory_.data() + offset, n);
    return n;
  }
  if (readHandle_ <= 0) return 0;
  // Offsets count from the start of the data, not of the file: offset 128 of an archive member
  // that begins at 4096 is file position 4224.
  const std::int64_t position = dataStart_ + offset;
  // Reads that follow on from each other need no seek.
  if (TellFile(readHandle_) != position && SeekFile(readHandle_, position, SeekOrigin::kStart) < 0) return 0;
  std::size_t done = 0;
  // One read may give fewer bytes than asked for, so it is repeated until the buffer is full. The
  // end of the file or an error stops it, and the caller sees a short count.
  while (done < out.size()) {
    const std::size_t want = std::min<std::size_t>(out.size() - done, std::numeric_limits<std::int32_t>::max());
    const std::int32_t n = ReadFileBytes(static_cast<std::int32_t>(want), out.data() + done, readHandle_);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

void AnimatedBitmap::SetOpenedName(std::string_view name) {
  openedName_ = name;
  // Names that resolve to the same path share one cache entry, however they were written.
  cacheKey_ = ResolveProjectPath(name);
}

// These defaults refuse, so a format overrides just the operations it supports and the others
// report failure to the caller.
bool AnimatedBitmap::Open(std::string_view) { return false; }
bool AnimatedBitmap::Rewind() { return false; }
bool AnimatedBitmap::ShowFrame(std::int32_t) { return false; }
bool AnimatedBitmap::ReadNextRecord() { return false; }
bool AnimatedBitmap::DecodeFrame(std::int32_t) { return false; }
bool AnimatedBitmap::AppendFrame(std::string_view, Bitmap&, std::int32_t, std::int32_t, std::int32_t) { return false; }
bool AnimatedBitmap::SaveFrameWithSound(std::string_view, Bitmap&, Object*, std::uint32_t, std::int32_t, std::int32_t,
                                        std::int32_t, std::int32_t, std::int32_t) {
  return false;
}
bool AnimatedBitmap::SaveFrame(std::string_view, Bitmap&, Bitmap*, std::int32_t) { return false; }

bool AnimatedBitmap::LoadFile(std::string_view name, std::int32_t frame) { return Open(name) && DecodeFrame(frame); }

bool AnimatedBitmap::SaveFile(std::string_view name) {
  RemoveFile(name);
  return SaveFrame(name, *this, nullptr, kSaveModeSimple);
}

std::int32_t AnimatedBitmap::SeekFrame(std::int32_t frame) {
  // The reader already stands before the next record.
  if (frame == -1) return 0;
  if (currentFrame_ > frame || currentFrame_ < 0) {
    // currentFrame_ is the number of the next record to be read. After frame 4 it is 5, so asking
    // for 4 again gives 1, while asking for 3 has to start over from the first record.
    if (currentFrame_ - frame == 1) return 1;
    // Data in memory goes back without opening anything again. A web stream cannot go back: it is opened again.
    if (!inMemory_) {
      if (!IsDiskFile(readHandle_)) {
        CloseFile(readHandle_);
        readHandle_ = OpenInputFile(openedName_, true);
        if (readHandle_ == kNoFile) {
          // This class marks a missing file with 0, which the destructor and ReadAt test for, so
          // the failed handle is not kept.
          readHandle_ = 0;
          return -1;
        }
      }
      // Needed after reopening too, since a new stream stands before the header and not at the
      // first record.
      if (SeekFile(readHandle_, dataStart_ + firstRecord_, SeekOrigin::kStart) < 0) return -1;
    }
    // For data in memory this offset is all there is to move back.
    currentRecord_ = firstRecord_;
    currentFrame_ = 0;
  }
  // Steps forward record by record, so ReadNextRecord must raise currentFrame_ whenever it
  // succeeds, or the loop would not end. Frame 7 from frame 4 takes three steps.
  while (currentFrame_ < frame)
    if (!ReadNextRecord()) return -1;
  return 0;
}

Ref<AnimatedBitmap> MakeAnimationOfType(std::int32_t fileType) {
  for (const AnimationType& entry : kAnimationTypes)
    if (entry.fileType == fileType) return entry.create();
  if (const auto found = RegisteredTypes().find(fileType); found != RegisteredTypes().end()) return found->second();
  return {};
}

Ref<AnimatedBitmap> CreateAnimationForFile(std::string_view name) {
  if (Ref<AnimatedBitmap> animation = MakeAnimationOfType(GetFileTypeNumber(name))) {
    if (!animation->Open(name)) return {};
    return animation;
  }
  BeginError("Animation File format not supported: ");
  AppendAndShow(name);
  return {};
}

// The pixels are handed over as one block without conversion, so the size, format, row order and
// byte count must all agree.
bool AnimationFrameCache::Fits(const Entry& entry, const Bitmap& bitmap) const {
  return entry.hasPicture && entry.width == bitmap.Width() && entry.height == bitmap.Height() &&
         entry.format == bitmap.Format() && entry.bottomUp == bitmap.BottomUp() &&
         static_cast<std::int64_t>(entry.pixels.size()) == bitmap.ImageSize();
}

void AnimationFrameCache::StoreFrame(const AnimatedBitmap& animation) {
  if (!animation.HasPixels()) return;
  const std::span<const std::uint8_t> pixels = animation.Pixels();
  // Each file has one entry, so a later frame replaces the earlier one, even if another animation
  // of that file stored it.
  Entry& entry = entries_[animation.CacheKey()];
  entry.frame = animation.CurrentFrame();
  entry.record = animation.CurrentRecord();
  entry.width = animation.Width();
  entry.height = animation.Height();
  entry.format = animation.Format();
  entry.bottomUp = animation.BottomUp();
  // Copies exactly ImageSize bytes, the count that Fits compares later; Pixels must hold at least
  // that many.
  entry.pixels.assign(pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(animation.ImageSize()));
  entry.hasPicture = true;
}

bool AnimationFrameCache::RestoreFrame(AnimatedBitmap& animation) {
  const auto found = entries_.find(animation.CacheKey());
  if (found == entries_.end() || !Fits(found->second, animation)) return false;
  Entry& entry = found->second;
  if (!animation.AdoptPixels(std::move(entry.pixels))) return false;
  // The reader's place is set only after the pixels are taken over, so a refusal leaves the frame
  // and record matching the old picture.
  animation.SetCurrentRecord(entry.record);
  animation.SetCurrentFrame(entry.frame);
  // A vector that was moved from has no defined content, so it is emptied; the cleared flag makes
  // Fits turn the entry down until the next store.
  entry.pixels = {};
  entry.hasPicture = false;
  return true;
}

// Hands over the picture without the reader's place, and uses it up for RestoreFrame as well. The
// key must be in the resolved form that CacheKey gives.
bool AnimationFrameCache::TakeFrame(std::string_view key, Bitmap& bitmap) {
  const auto found = entries_.find(key);
  if (found == entries_.end() || !Fits(found->second, bitmap)) return false;
  if (!bitmap.AdoptPixels(std::move(found->second.pixels))) return false;
  found->second.pixels = {};
  found->second.hasPicture = false;
  return true;
}

AnimationFrameCache* CurrentFrameCache() {
  // Looked up at each call, so the result follows a change of the current window.
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  WindowCompanion* companion = window ? window->Companion() : nullptr;
  return companion ? companion->FrameCache() : nullptr;
}

}  // namespace vantora
