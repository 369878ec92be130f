// Stored containers of any bytes: the first byte chooses the reader and whether the stream can tell its size,
// the rest is what it reads. Nothing may be read outside the data or allocated for counts it cannot back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "core/file_access.h"
#include "core/file_source.h"
#include "core/lists.h"
#include "core/status_log.h"
#include "core/value_arrays.h"
#include "quiet_host.h"

namespace {

// Borrows the bytes without copying them, so the input must outlive the stream.
class BytesStream final : public vantora::FileStream {
 public:
  BytesStream(const std::uint8_t* data, std::size_t size, bool knowsSize)
      : data_(data), size_(static_cast<std::int64_t>(size)), knowsSize_(knowsSize) {}
  Kind GetKind() const override { return knowsSize_ ? Kind::kDisk : Kind::kWeb; }
  std::int64_t Read(void* buffer, std::int64_t count) override {
    // Near the end the count is cut: with 10 bytes and position 8, asking for 5 gives 2, and the
    // next call gives 0. A negative count copies nothing and leaves the position alone.
    const std::int64_t n = std::min(count, size_ - position_);
    if (n > 0) std::memcpy(buffer, data_ + position_, static_cast<std::size_t>(n));
    position_ += std::max<std::int64_t>(n, 0);
    return std::max<std::int64_t>(n, 0);
  }
  // Seeking is refused, so a reader can only go forward.
  std::int64_t Seek(std::int64_t, vantora::SeekOrigin) override { return -1; }
  std::int64_t Tell() const override { return position_; }
  std::int64_t Size() const override { return knowsSize_ ? size_ : -1; }

 private:
  const std::uint8_t* data_;
  std::int64_t size_;
  bool knowsSize_;
  std::int64_t position_ = 0;
};

using SilentHost = vantora::fuzzing::QuietHost;

// The member pointer picks the reader, so one body serves both element types. The read's result is
// ignored, and arrays it left in the list are deleted either way.
template <typename Array>
void ReadList(vantora::FileHandle in, bool (vantora::PointerList<Array>::*read)(vantora::FileHandle)) {
  vantora::PointerList<Array> list;
  (list.*read)(in);
  for (Array* array : list) delete array;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantora;
  static SilentHost host;
  // Must come before data[0] is read and before size - 1, which would wrap round at zero.
  if (size == 0) return 0;
  GetStatusLog().SetHost(&host);
  // A clear top bit makes the size known. 128 leaves 3 when divided by 5, so byte 3 and byte 128
  // choose the same reader, with and without a size.
  const FileHandle in = AdoptStream(std::make_unique<BytesStream>(data + 1, size - 1, (data[0] & 0x80) == 0));
  switch (data[0] % 5) {
    case 0:
      LongArray().Read(in);
      break;
    case 1:
      RecordArray(0).Read(in);
      break;
    case 2:
      StringList().Read(in);
      break;
    case 3:
      ReadList<LongArray>(in, &PointerList<LongArray>::ReadLongArrays);
      break;
    default:
      ReadList<RecordArray>(in, &PointerList<RecordArray>::ReadRecordArrays);
      break;
  }
  CloseFile(in);
  GetStatusLog().Reset();
  return 0;
}
