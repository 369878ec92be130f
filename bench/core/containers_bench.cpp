// A million appends to each container, beside the same appends to the standard vector they are built on.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/lists.h"
#include "core/value_arrays.h"

namespace vantora {
namespace {

constexpr int kAppends = 1'000'000;

template <typename Container, typename Make>
void AppendMillion(benchmark::State& state, Make make) {
  for (auto _ : state) {
    Container container;
    for (int i = 0; i < kAppends; ++i) container.Append(make(i));
    benchmark::DoNotOptimize(container.Count());
  }
}

template <typename Value, typename Make>
void PushMillion(benchmark::State& state, Make make) {
  for (auto _ : state) {
    std::vector<Value> container;
    for (int i = 0; i < kAppends; ++i) container.push_back(make(i));
    benchmark::DoNotOptimize(container.size());
  }
}

const auto kShort = [](int i) { return static_cast<std::int16_t>(i); };
const auto kLong = [](int i) { return static_cast<std::int32_t>(i); };
const auto kReal = [](int i) { return static_cast<float>(i); };
int gItem;
const auto kPointer = [](int i) { return &gItem + (i & 1); };
const auto kText = [](int) { return "a script line"; };
std::uint64_t gRecord;

void ShortArrayAppend(benchmark::State& state) { AppendMillion<ShortArray>(state, kShort); }
void ShortArrayAppend_peer(benchmark::State& state) { PushMillion<std::int16_t>(state, kShort); }
void LongArrayAppend(benchmark::State& state) { AppendMillion<LongArray>(state, kLong); }
void LongArrayAppend_peer(benchmark::State& state) { PushMillion<std::int32_t>(state, kLong); }
void RealArrayAppend(benchmark::State& state) { AppendMillion<RealArray>(state, kReal); }
void RealArrayAppend_peer(benchmark::State& state) { PushMillion<float>(state, kReal); }
void PointerListAppend(benchmark::State& state) { AppendMillion<PointerList<int>>(state, kPointer); }
void PointerListAppend_peer(benchmark::State& state) { PushMillion<int*>(state, kPointer); }
void StringListAppend(benchmark::State& state) { AppendMillion<StringList>(state, kText); }
void StringListAppend_peer(benchmark::State& state) { PushMillion<std::optional<std::string>>(state, kText); }

void RecordArrayAppend(benchmark::State& state) {
  for (auto _ : state) {
    RecordArray records(sizeof gRecord);
    for (int i = 0; i < kAppends; ++i) {
      gRecord = static_cast<std::uint64_t>(i);
      records.Append(&gRecord);
    }
    benchmark::DoNotOptimize(records.Count());
  }
}
void RecordArrayAppend_peer(benchmark::State& state) {
  PushMillion<std::uint64_t>(state, [](int i) { return gRecord = static_cast<std::uint64_t>(i); });
}

void BlobListAppend(benchmark::State& state) {
  AppendMillion<BlobList>(state, [](int i) { return std::vector<std::uint8_t>(4, static_cast<std::uint8_t>(i)); });
}
void BlobListAppend_peer(benchmark::State& state) {
  PushMillion<std::vector<std::uint8_t>>(
      state, [](int i) { return std::vector<std::uint8_t>(4, static_cast<std::uint8_t>(i)); });
}

BENCHMARK(ShortArrayAppend);
BENCHMARK(ShortArrayAppend_peer);
BENCHMARK(LongArrayAppend);
BENCHMARK(LongArrayAppend_peer);
BENCHMARK(RealArrayAppend);
BENCHMARK(RealArrayAppend_peer);
BENCHMARK(PointerListAppend);
BENCHMARK(PointerListAppend_peer);
BENCHMARK(RecordArrayAppend);
BENCHMARK(RecordArrayAppend_peer);
BENCHMARK(StringListAppend);
BENCHMARK(StringListAppend_peer);
BENCHMARK(BlobListAppend);
BENCHMARK(BlobListAppend_peer);

}  // namespace
}  // namespace vantora
