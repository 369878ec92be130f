// Adding entries to a sorted list box, against adding them to one that keeps them in order given: 10,000
// sorted entries must cost about as much per entry as 1,000, not ten times as much.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/window_system.h"

namespace {

using namespace vantora::host;

std::vector<std::string> Entries(std::int64_t count) {
  std::vector<std::string> entries;
  std::uint32_t seed = 12345;
  for (std::int64_t i = 0; i < count; ++i) {
    seed = seed * 1103515245u + 12345u;
    entries.push_back((seed & 1 ? "Item " : "item ") + std::to_string(seed % 1000000));
  }
  return entries;
}

void AddEntries(benchmark::State& state, bool sorted) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  const WindowId parent = CreateHostWindow({.kind = WindowKind::kFramed, .bounds = {0, 0, 320, 240}});
  const std::vector<std::string> entries = Entries(state.range(0));
  for (auto _ : state) {
    ControlSpec request{.kind = ControlKind::kList, .parent = parent, .bounds = {10, 10, 200, 200}};
    request.list.sorted = sorted;
    const WindowId list = CreateControlWindow(request);
    ShowHostWindow(list, ShowCommand::kShow);
    for (const std::string& entry : entries) AddControlItem(list, entry);
    benchmark::DoNotOptimize(ControlItemCount(list));
    DestroyHostWindow(list);
  }
  DestroyHostWindow(parent);
  state.SetComplexityN(state.range(0));
}

void BM_AddSortedListEntries(benchmark::State& state) { AddEntries(state, true); }
void BM_AddListEntriesInOrder(benchmark::State& state) { AddEntries(state, false); }

BENCHMARK(BM_AddSortedListEntries)->Arg(1000)->Arg(10000)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddListEntriesInOrder)->Arg(1000)->Arg(10000)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
