#include "core/memory.h"

#include <atomic>

#include "core/status_log.h"
#include "core/text_utils.h"

namespace vantora {

namespace {

std::atomic<bool> playerMode{false};

}  // namespace

void SetPlayerMode(bool on) { playerMode.store(on, std::memory_order_relaxed); }

bool IsPlayerMode() { return playerMode.load(std::memory_order_relaxed); }

void ReportAllocationFailure(std::int64_t bytes) {
  if (IsPlayerMode()) {
    ReportError("Sorry, not enough memory");
    return;
  }
  BeginError("Cannot allocate ");
  AppendToMessage(IntToText(bytes));
  AppendAndShow(" bytes");
}

void ReportReallocationFailure(std::int64_t bytes) {
  BeginError("Cannot reallocate ");
  AppendToMessage(IntToText(bytes));
  AppendAndShow(" bytes");
}

bool HugeBufferReplace(std::string& buffer, std::string_view source, std::size_t removeLength, std::size_t position) {
  if (position > buffer.size() || removeLength > buffer.size() - position) return false;
  const auto bytes = static_cast<std::int64_t>(buffer.size() - removeLength + source.size()) + 1;  // and its NUL
  if (bytes <= kMaxBlockBytes) {
    try {
      // The source may lie inside the buffer, which the edit moves or frees: take it aside first.
      const std::string insert(source);
      buffer.replace(position, removeLength, insert);
      return true;
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
  }
  ReportAllocationFailure(bytes);
  return false;
}

}  // namespace vantora
