#include "script/objects/arrays.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <typeinfo>

#include "core/memory.h"
#include "core/number.h"
#include "core/status_log.h"
#include "script/runtime/script_files.h"

namespace vantora {

Array::Array(std::int32_t elementSize) : elementSize_(elementSize) {
  AddTypeName("Array");
  SetAsArray(this);
}

bool Array::Allocate(std::int64_t count) {
  // Sizes are whole 32-bit counts; a product beyond them, or a block the allocator refuses, is reported as an
  // allocation that cannot be met.
  const std::int64_t bytes = RequestedBytes(count, static_cast<std::size_t>(elementSize_));
  std::vector<std::uint8_t> block;
  if (!ResizeBlock(block, std::min(bytes, kMaxBlockBytes) + 1)) return false;
  data_ = std::move(block);
  count_ = static_cast<std::int32_t>(count);
  return true;
}

bool Array::SetDimensions(std::span<const std::int32_t> sizes) {
  std::int64_t count = 1;
  for (std::int32_t size : sizes) {
    if (size < 1) {
      BeginError("Invalid array dimension: ");
      AppendAndShow(std::to_string(size));
      return false;
    }
    dimensions_.push_back(size);
  }
  for (std::int32_t size : dimensions_) {
    count *= size;
    if (count > std::numeric_limits<std::int32_t>::max()) break;
  }
  return Allocate(count);
}

bool Array::CreateMatrix(std::int32_t rows, std::int32_t columns) {
  const std::int32_t sizes[] = {rows, columns};
  return SetDimensions(sizes);
}

void Array::AttachData(std::vector<std::uint8_t> bytes, std::int32_t count) {
  data_ = std::move(bytes);
  data_.resize(static_cast<std::size_t>(count) * static_cast<std::size_t>(elementSize_) + 1, 0);
  data_.back() = 0;
  count_ = count;
  dimensions_.assign(1, count);
}

void Array::ReplaceData(std::vector<std::uint8_t> bytes, std::int32_t count) {
  FreeData();
  AttachData(std::move(bytes), count);
}

void Array::FreeData() {
  dimensions_.clear();
  data_.clear();
  count_ = 0;
}

std::int64_t Array::ElementOffset(IndexList indices, bool report) const {
  if (indices.size() != dimensions_.size()) {
    BeginError("Array takes ");
    AppendToMessage(std::to_string(dimensions_.size()));
    AppendAndShow(" index values");
    return -1;
  }
  std::int64_t offset = 0;
  for (std::size_t i = 0; i < indices.size(); ++i) {
    if (indices[i] < 0 || indices[i] >= dimensions_[i]) {
      if (report) ReportError("Array index out of range");
      return -1;
    }
    offset = offset * dimensions_[i] + indices[i];
  }
  // A table that dropped rows keeps its count, so the offset is checked against the block as well.
  if (offset >= count_) {
    if (report) ReportError("Array index out of range");
    return -1;
  }
  return offset;
}

std::uint8_t* Array::BlockAddress(IndexList indices, std::int64_t count) {
  if (count < 0) {
    ReportError("Block size less than zero");
    return nullptr;
  }
  const std::int64_t offset = ElementOffset(indices, true);
  if (offset < 0) return nullptr;
  if (offset + count > count_) {
    ReportError("Block size greater than array size");
    return nullptr;
  }
  return data_.data() + offset * elementSize_;
}

void Array::InitTable(std::int32_t columns, std::int32_t width) {
  FreeData();
  dimensions_ = {0, columns, width};
  data_.assign(1, 0);
}

bool Array::AddTableRow() {
  if (dimensions_.size() != 3) return false;
  const std::int64_t count = count_ + std::int64_t{dimensions_[1]} * dimensions_[2];
  if (!ResizeBlock(data_, count + 1)) return false;  // beyond 32 bits it reports as a block not to be had
  ++dimensions_[0];
  count_ = static_cast<std::int32_t>(count);
  return true;
}

void Array::DropTableRow() {
  if (!dimensions_.empty() && dimensions_[0] > 0) --dimensions_[0];
}

std::uint8_t* Array::GetCellAddress(std::int32_t row, std::int32_t column) {
  if (dimensions_.size() < 3) return nullptr;
  const std::int64_t offset = (std::int64_t{row} * dimensions_[1] + column) * dimensions_[2];
  if (row < 0 || column < 0 || offset + dimensions_[2] > count_) return nullptr;
  return data_.data() + offset;
}

std::uint8_t* Array::GetRowAddress(std::int32_t row) {
  if (dimensions_.size() < 2) return nullptr;
  const std::int64_t offset = std::int64_t{row} * dimensions_[1];
  if (row < 0 || offset >= count_) return nullptr;
  return data_.data() + offset;
}

std::uint8_t Array::GetByteAt(std::int32_t a, std::int32_t b) const {
  if (dimensions_.size() < 2) return 0;
  const std::int64_t offset = std::int64_t{a} * dimensions_[1] + b;
  if (a < 0 || b < 0 || offset >= static_cast<std::int64_t>(data_.size())) return 0;
  return data_[static_cast<std::size_t>(offset)];
}

bool Array::GetNumberElement(IndexList indices, float& out) {
  std::int64_t offset = OffsetIfInRange(indices);
  if (offset < 0) offset = ElementOffset(indices, true);
  if (offset < 0) return false;
  out = ElementAt(offset);
  return true;
}

bool Array::SetNumberElement(IndexList indices, float value) {
  std::int64_t offset = OffsetIfInRange(indices);
  if (offset < 0) offset = ElementOffset(indices, true);
  if (offset < 0) return false;
  SetElementAt(offset, value);
  return true;
}

void Array::CopyTo(Object& target) const {
  Object::CopyTo(target);
  auto* array = dynamic_cast<Array*>(&target);
  if (!array || data_.empty()) return;
  array->count_ = count_;
  array->elementSize_ = elementSize_;
  array->data_ = data_;
  array->dimensions_.insert(array->dimensions_.end(), dimensions_.begin(), dimensions_.end());
}

void* Array::GetDataPointer(std::int32_t minimumBytes) {
  if (std::int64_t{count_} * elementSize_ < minimumBytes || data_.empty()) {
    ReportError("Array too small");
    return nullptr;
  }
  return data_.data();
}

bool Array::CallValue(float n, float& out) {
  const std::int16_t dimension = TruncateToInt16(n);
  if (dimension < 0 || dimension >= static_cast<std::int32_t>(dimensions_.size())) {
    out = 0.0f;
    ReportError("Not a valid array dimension");
    return false;
  }
  out = static_cast<float>(dimensions_[static_cast<std::size_t>(dimension)]);
  return true;
}

bool Array::GetNumberProperty(std::string_view name, float& out) {
  if (name == "max") {
    out = static_cast<float>(dimensions_.size());
    return true;
  }
  return Object::GetNumberProperty(name, out);
}

ByteArray::ByteArray() : Array(1) { AddTypeName("Byte Array"); }

bool ByteArray::IsCutFromBlock(std::string_view text) const {
  const auto* const first = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::uint8_t* const block = data_.data();
  const std::less<const std::uint8_t*> before;
  return !before(first, block) && before(first, block + data_.size());
}

bool ByteArray::WriteStringValue(std::string_view text) {
  if (IsCutFromBlock(text)) {
    // Copied out before the block changes.
    const std::string copy(text);
    return WriteStringValue(copy);
  }
  const auto* const first = reinterpret_cast<const std::uint8_t*>(text.data());
  // The block is kept unless it would stay much larger than the text, so that a long text once held does not
  // stay with it.
  constexpr std::size_t kKeptSlack = 4096;
  if (data_.capacity() > 2 * text.size() + kKeptSlack) std::vector<std::uint8_t>().swap(data_);
  // The text, its 0 and the block's own last 0, as a one-dimensional array of length + 1.
  data_.reserve(text.size() + 2);
  data_.assign(first, first + text.size());
  data_.resize(text.size() + 2, 0);
  count_ = static_cast<std::int32_t>(text.size() + 1);
  dimensions_.assign(1, count_);
  return true;
}

bool ByteArray::ReplaceTextInPlace(std::string_view text) {
  // A string's class makes the type names "Object", "Array" and "Byte Array".
  constexpr std::size_t kStringTypeNames = 3;
  if (typeid(*this) != typeid(ByteArray) || !IsSolelyHeldAndPlain(kStringTypeNames) || dimensions_.size() != 1 ||
      IsCutFromBlock(text))
    return false;
  return WriteStringValue(text);
}

std::string_view ByteArray::Text() const {
  if (data_.empty()) return {};
  const char* text = reinterpret_cast<const char*>(data_.data());
  return std::string_view(text, std::strlen(text));
}

Ref<Object> ByteArray::Clone() {
  Ref<Object> copy(new ByteArray);
  CopyTo(*copy);
  return copy;
}

bool ByteArray::LoadFromFile(std::string_view fileName) {
  const auto text = ReadWholeFileText(fileName);
  if (!text) return false;
  FreeData();
  AttachData(std::vector<std::uint8_t>(text->begin(), text->end()), static_cast<std::int32_t>(text->size()));
  return true;
}

bool ByteArray::SaveToFile(std::string_view fileName) {
  const std::string_view bytes(reinterpret_cast<const char*>(data_.data()), static_cast<std::size_t>(count_));
  return ReplaceFileText(fileName, bytes);
}

bool ByteArray::GetStringElement(IndexList indices, String& out) {
  const std::int64_t offset = ElementOffset(indices, true);
  if (offset < 0) return false;
  const char* start = reinterpret_cast<const char*>(data_.data() + offset);
  out.Assign(std::string_view(start, std::strlen(start)));
  return true;
}

bool ByteArray::SetStringElement(IndexList indices, std::string_view text) {
  const String copy(text);
  std::uint8_t* at = BlockAddress(indices, static_cast<std::int64_t>(copy.Length()) + 1);
  if (!at) return false;
  std::memcpy(at, copy.c_str(), copy.Length() + 1);
  return true;
}

WordArray::WordArray() : Array(2) { AddTypeName("Word Array"); }

Ref<Object> WordArray::Clone() {
  Ref<Object> copy(new WordArray);
  CopyTo(*copy);
  return copy;
}

FloatArray::FloatArray() : Array(4) { AddTypeName("Float Array"); }

Ref<Object> FloatArray::Clone() {
  Ref<Object> copy(new FloatArray);
  CopyTo(*copy);
  return copy;
}

float FloatArray::GetValueAt(std::int32_t a, std::int32_t b) const {
  std::int64_t offset = 0;
  if (dimensions_.size() == 1) offset = b;
  if (dimensions_.size() == 2) offset = std::int64_t{a} * dimensions_[1] + b;
  if (offset < 0 || offset >= count_) return 0.0f;
  return ElementAt(offset);
}

Ref<ByteArray> MakeString(std::string_view text) {
  Ref<ByteArray> array(new ByteArray);
  array->WriteStringValue(text);
  return array;
}

}  // namespace vantora
