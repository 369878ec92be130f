/*
 * Opens a run-coded animation and steps through its records, which end up either in the
 * animation's own pixels (DecodeFrame) or in the current window (ShowFrame, then Display). Both
 * paths share one position: currentRecord_ is the offset of the next record from the start of the
 * data, and currentFrame_ is its number, so the two must move together. A record's data waits in
 * data_ between reading and painting and is dropped afterwards. Open has to succeed first, because
 * it sets the handle and the first position.
 */
#include "graphics/vdo_records.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/settings_cache.h"
#include "core/status_log.h"
#include "graphics/graphics_window.h"
#include "graphics/presentation_windows.h"
#include "graphics/update_modes.h"

namespace vantora {

namespace {

constexpr std::size_t kFileHeaderBytes = 16;
constexpr std::size_t kMagicBytes = 8;
// Version 3 records stand alone; playback puts the background back before each of them (exactly 3: later
// versions leave that to the project).
constexpr std::int32_t kStandAloneVersion = 3;

bool ReadExactly(FileHandle file, std::span<std::uint8_t> bytes) {
  return ReadFileBytes(static_cast<std::int32_t>(bytes.size()), bytes.data(), file) ==
         static_cast<std::int32_t>(bytes.size());
}

}  // namespace

bool RunCodedAnimation::Open(std::string_view name) {
  SetName(name);
  SetOpenedName(name);
  SetRemapping(false);
  // Opening again on the same object would otherwise lose the handle of the earlier file.
  if (readHandle_ > 0) CloseFile(readHandle_);
  readHandle_ = OpenInputFileWithExtent(name, dataStart_, dataSize_, true);
  if (readHandle_ == kNoFile) {
    // The other methods take a handle above 0 as an open file, so a failed opening is stored as 0.
    readHandle_ = 0;
    return false;
  }
  std::array<std::uint8_t, kFileHeaderBytes> header{};
  // The buffer starts zeroed, so a short header can be parsed before the result of the read is
  // tested below.
  const bool whole = ReadExactly(readHandle_, header);
  ByteReader in(header);
  const std::span<const std::uint8_t> magic = in.Take(kMagicBytes);
  version_ = in.I16();
  const std::int16_t width = in.I16(), height = in.I16();
  const std::uint16_t lastWord = in.U16();
  const bool isMagic = magic.back() == 0 && std::memcmp(magic.data(), format_.magic.data(), format_.magic.size()) == 0;
  // The order matters: ReadAfterHeader reads on from the file position just behind the header, and
  // runs only once the size has been accepted.
  if (!whole || !isMagic || !SetGeometry(width, height, format_.pixels) || !ReadAfterHeader(lastWord)) {
    ReportError(format_.formatError);
    CloseFile(readHandle_);
    readHandle_ = 0;
    return false;
  }
  firstRecord_ = currentRecord_ = format_.firstRecord;
  currentFrame_ = 0;
  recordAvailable_ = false;
  data_.clear();
  return true;
}

bool RunCodedAnimation::ReadRecordHeader() {
  if (readHandle_ <= 0 || (dataSize_ >= 0 && currentRecord_ >= dataSize_)) return false;
  const std::int64_t at = dataStart_ + currentRecord_;
  // After ReadRecord the file already stands at the next record and no seek is needed; after
  // ReadNextRecord it stands before the skipped data.
  if (TellFile(readHandle_) != at && SeekFile(readHandle_, at, SeekOrigin::kStart) != at) return false;
  std::array<std::uint8_t, kRecordHeaderBytes> header{};
  if (!ReadExactly(readHandle_, header)) return false;
  ByteReader in(header);
  record_.x = in.I16();
  record_.y = in.I16();
  record_.width = in.I16();
  record_.height = in.I16();
  in.Skip(4);
  record_.length = in.I32();
  recordLength_ = record_.length;
  // The sum is made in 64 bits, so a huge length cannot wrap. A length of -16 gives next ==
  // currentRecord_ and is refused, which keeps a loop over the records from standing still.
  const std::int64_t next = currentRecord_ + kRecordHeaderBytes + record_.length;
  return next > currentRecord_ && (dataSize_ < 0 || next <= dataSize_);
}

bool RunCodedAnimation::ReadRecord() {
  data_.clear();
  if (!ReadRecordHeader()) {
    recordAvailable_ = false;
    return false;
  }
  if (record_.length > 0) {
    // The length is bounded by the size of the data, checked above.
    data_.resize(static_cast<std::size_t>(record_.length));
    if (!ReadExactly(readHandle_, data_)) {
      data_.clear();
      recordAvailable_ = false;
      return false;
    }
  }
  // Position and frame number move only after the whole record has been read, so a failed read
  // leaves both at the same record.
  currentRecord_ += kRecordHeaderBytes + record_.length;
  ++currentFrame_;
  recordAvailable_ = true;
  return true;
}

// Drops any waiting data, so a later Display paints nothing rather than an older record.
bool RunCodedAnimation::ReadNextRecord() {
  data_.clear();
  if (!ReadRecordHeader()) {
    recordAvailable_ = false;
    return false;
  }
  // The data is passed over by the next read's seek.
  currentRecord_ += kRecordHeaderBytes + record_.length;
  ++currentFrame_;
  return true;
}

void RunCodedAnimation::DecodeRecord() {
  if (!data_.empty()) PaintRecord(*this, record_.x, record_.y, true);
  data_.clear();
}

bool RunCodedAnimation::DecodeFrame(std::int32_t frame) {
  if (format_.resetsStatusLog) ResetStatusLog(0);
  if (AnimationFrameCache* cache = CurrentFrameCache()) cache->RestoreFrame(*this);
  // currentFrame_ is the number of the next record: after frame 5 it is 6, so asking for 6 or 8
  // reads on, while asking for 5 again starts over.
  bool restart = currentFrame_ > frame || currentFrame_ < 0;
  if (restart) {
    currentRecord_ = firstRecord_;
    currentFrame_ = 0;
  }
  if (!AllocPixels()) return false;
  // A restart paints on a clear picture, so that frame n never depends on what was decoded before.
  if (restart) std::ranges::fill(Pixels(), std::uint8_t{0});
  if (version_ >= kStandAloneVersion) {
    const auto component = [](std::string_view key, std::int32_t value) {
      // Only the low byte of a setting counts: 300 becomes 44.
      return static_cast<std::uint8_t>(GetSettingNumber("Graphics", key, value) & 0xFF);
    };
    FillWithKey({component("Red", 0), component("Green", 255), component("Blue", 0)});
    // Records that stand alone need none of their predecessors, so these are stepped over by their
    // headers; the older versions below must paint each one on the way.
    while (currentFrame_ < frame && !ScriptsMustStop())
      if (!ReadNextRecord()) {
        ReportError(format_.endOfRecords);
        return false;
      }
  } else {
    while (currentFrame_ < frame && !ScriptsMustStop()) {
      if (!ReadRecord()) return false;
      DecodeRecord();
    }
  }
  // A negative frame has forced a restart above, so after the message record 0 is decoded.
  if (frame < 0) ReportError(format_.negativeFrame);
  if (ScriptsMustStop()) return false;
  if (!ReadRecord()) return false;
  DecodeRecord();
  if (AnimationFrameCache* cache = CurrentFrameCache()) cache->StoreFrame(*this);
  return true;
}

bool RunCodedAnimation::Rewind() {
  currentFrame_ = 0;
  currentRecord_ = firstRecord_;
  return ShowFrame(0);
}

bool RunCodedAnimation::ShowFrame(std::int32_t frame) {
  switch (SeekFrame(frame)) {
    case -1:
      return false;
    case 1:
      return true;
    default:
      break;
  }
  if (!ReadRecord()) return false;
  // The record was just read with the file's coordinates, so the animation's position is added
  // exactly once. DecodeFrame leaves it out, as it paints into the picture itself.
  record_.x += Left();
  record_.y += Top();
  if (version_ == kStandAloneVersion) {
    // Putting the background back only invalidates here, so the window is not painted at once
    // without a frame; leaving the scope does not paint either.
    const UpdateModeGuard invalidate(GetCurrentGraphicsWindow(), UpdateMode::kInvalidate, false);
    // Restore must come before the capture, or the saved area would contain the previous frame.
    background_.Restore(false);
    CaptureBackground();
  }
  if (!data_.empty()) {
    Display();
    data_.clear();
  }
  // Tells that a record was read; a record that Display refused still gives true.
  return recordAvailable_;
}

void RunCodedAnimation::CaptureBackground() {
  if (record_.width <= 0 || record_.height <= 0) return;
  const Bitmap* window = CurrentWindowPicture();
  if (!window) return;
  // Only what lies in the window can be put back; the rest of a crafted rectangle is not kept.
  const std::int64_t left = std::max<std::int64_t>(record_.x, 0), top = std::max<std::int64_t>(record_.y, 0);
  // With x = -5 and width 20, columns 0 to 14 are kept: left is 0 and right is 15.
  const std::int64_t right = std::min<std::int64_t>(record_.x + record_.width, window->Width());
  const std::int64_t bottom = std::min<std::int64_t>(record_.y + record_.height, window->Height());
  if (right <= left || bottom <= top) {
    background_.Free();
    return;
  }
  background_.Capture(static_cast<std::int32_t>(left), static_cast<std::int32_t>(top),
                      static_cast<std::int32_t>(right - left), static_cast<std::int32_t>(bottom - top));
}

bool RunCodedAnimation::Display() {
  if (data_.empty()) return true;
  Bitmap* window = CurrentWindowPicture();
  if (!window || !window->HasPixels()) return false;
  // The right and bottom edges may touch the window's: in a window 320 wide, x = 300 with width 20
  // passes and x = 301 is refused.
  if (record_.x < 0 || record_.x + record_.width > window->Width() || record_.y < 0 ||
      record_.y + record_.height > window->Height()) {
    ReportError(format_.outsideWindow);
    return false;
  }
  PaintRecord(*window, record_.x, record_.y, false);
  window->InvalidateArea(
      {static_cast<std::int32_t>(record_.x), static_cast<std::int32_t>(record_.y), record_.width, record_.height});
  return true;
}

}  // namespace vantora
