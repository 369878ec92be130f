/*
 * Implements handle allocation, bulk appending, wrapping arithmetic and sorted insertion on top of
 * ValueArray. Both NewHandle methods step a counter and, once it has wrapped, let SkipTakenHandles
 * search the array for a free number. Those searches, like AddUnique, IndexOfMax and InsertSorted,
 * can move the shared cursor, which decides where the next Find starts.
 */
#include "core/value_arrays.h"

#include <functional>

#include "core/status_log.h"

namespace vantora {

namespace {

std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
  // Signed overflow is undefined, so the sum is made unsigned: 2147483647 + 1 gives -2147483648.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

// Tries candidate handles as long as they are taken, moving on with advance, and gives up after tries of them.
template <typename Array, typename Advance>
bool SkipTakenHandles(Array& array, std::int32_t& handle, std::int32_t tries, Advance advance) {
  // Compared in stored form: in a ShortArray handle 40000 is held as -25536 and would not be found
  // as 40000.
  for (std::int32_t tried = 1; array.Find(static_cast<typename Array::value_type>(handle)) >= 0; ++tried) {
    if (tried >= tries) {
      ReportError("No more handles");
      return false;
    }
    advance();
  }
  return true;
}

}  // namespace

std::int16_t ShortArray::NewHandle() {
  constexpr std::int32_t kLastHandle = 65534;  // 65535 would read as -1, the failure
  const auto advance = [this] {
    if (nextHandle_ >= kLastHandle) {
      nextHandle_ = 1;
      wrapped_ = true;
    } else {
      ++nextHandle_;
    }
  };
  advance();
  // Before the first wrap the counter only rises and cannot repeat a handle it gave out, so the
  // search is skipped.
  if (wrapped_ && !SkipTakenHandles(*this, nextHandle_, kLastHandle + 1, advance)) return -1;
  const auto handle = static_cast<std::int16_t>(nextHandle_);
  return Append(handle) < 0 ? std::int16_t{-1} : handle;
}

std::int32_t LongArray::NewHandle() {
  constexpr std::int32_t kLastHandle = 32767;
  const auto advance = [this] {
    if (++nextHandle_ > kLastHandle) {
      nextHandle_ = 1;
      wrapped_ = true;
    }
  };
  advance();
  if (wrapped_ && !SkipTakenHandles(*this, nextHandle_, kLastHandle, advance)) return -1;
  return Append(nextHandle_) < 0 ? -1 : nextHandle_;
}

std::ptrdiff_t LongArray::AppendMany(std::span<const std::int32_t> values) {
  try {
    const std::less<> before;
    // Inserting a vector's own elements into itself is not allowed, as growth may move them, so
    // such values are copied first. std::less orders even unrelated pointers.
    if (!before(values.data(), values_.data()) && before(values.data(), values_.data() + values_.size())) {
      const std::vector<std::int32_t> copy(values.begin(), values.end());
      values_.insert(values_.end(), copy.begin(), copy.end());
    } else {
      values_.insert(values_.end(), values.begin(), values.end());
    }
  } catch (const std::exception&) {
    ReportContainerGrowthFailure(values_.size() + values.size(), sizeof(std::int32_t));
    return -1;
  }
  return static_cast<std::ptrdiff_t>(values_.size()) - 1;
}

std::ptrdiff_t LongArray::AddUnique(std::int32_t value) {
  const auto found = Find(value);
  return found >= 0 ? found : Append(value);
}

void LongArray::AddTo(std::size_t index, std::int32_t delta) {
  if (index < values_.size()) values_[index] = WrapAdd(values_[index], delta);
}

std::size_t LongArray::IndexOfMax() {
  std::size_t best = 0;
  std::int32_t max = 0;
  for (std::size_t i = 0; i < values_.size(); ++i) {
    // Strictly greater keeps the first of equal maxima: {2, 7, 7} answers 1, and {-3, -1} answers
    // 0.
    if (values_[i] > max) {
      max = values_[i];
      best = i;
    }
  }
  cursor_ = best;
  return best;
}

std::int32_t LongArray::Sum() const {
  std::int32_t sum = 0;
  for (const auto value : values_) sum = WrapAdd(sum, value);
  return sum;
}

std::int32_t LongArray::Difference(std::size_t index) const {
  if (index == 0 || index >= values_.size()) return 0;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(values_[index]) -
                                   static_cast<std::uint32_t>(values_[index - 1]));
}

void LongArray::SetWhereEqual(const LongArray& source, std::int32_t value) {
  // Only indexes present in both arrays are visited; the longer one's tail is left alone.
  const std::size_t count = std::min(values_.size(), source.values_.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (source.values_[i] == value) values_[i] = value;
  }
}

std::unique_ptr<LongArray> LongArray::Clone() const {
  auto copy = std::make_unique<LongArray>();
  // When the copying fails, the caller still gets an array, but an empty one.
  copy->CopyFrom(*this);
  return copy;
}

std::ptrdiff_t RealArray::InsertSorted(float value) {
  // The array must already be ascending. With {1, 3} and the cursor at 0, inserting 2 walks to
  // position 1 and gives {1, 2, 3}.
  const std::size_t position = SortedPosition(value);
  return Insert(position, value) ? static_cast<std::ptrdiff_t>(position) : -1;
}

float RealArray::AddTo(std::size_t index, float delta) {
  if (index >= values_.size()) return 0.0f;
  return values_[index] += delta;
}

}  // namespace vantora
