// Building a long text by appends: String against std::string, which it must stay close to.
#include <benchmark/benchmark.h>

#include <string>

#include "core/string.h"

namespace {

constexpr int kAppends = 1'000'000;

template <typename Text>
void AppendChars(benchmark::State& state) {
  for (auto _ : state) {
    Text text;
    for (int i = 0; i < kAppends; ++i) text += static_cast<char>('a' + i % 26);
    benchmark::DoNotOptimize(text);
  }
}

template <typename Text>
void AppendTexts(benchmark::State& state) {
  static const char* const kWords[] = {"go", "frame", "set", "x", "label1"};
  for (auto _ : state) {
    Text text;
    for (int i = 0; i < kAppends; ++i) text += kWords[i % 5];
    benchmark::DoNotOptimize(text);
  }
}

void StringAppendChar(benchmark::State& state) { AppendChars<vantora::String>(state); }
void StringAppendChar_peer(benchmark::State& state) { AppendChars<std::string>(state); }
void StringAppendText(benchmark::State& state) { AppendTexts<vantora::String>(state); }
void StringAppendText_peer(benchmark::State& state) { AppendTexts<std::string>(state); }

BENCHMARK(StringAppendChar)->Unit(benchmark::kMillisecond);
BENCHMARK(StringAppendChar_peer)->Unit(benchmark::kMillisecond);
BENCHMARK(StringAppendText)->Unit(benchmark::kMillisecond);
BENCHMARK(StringAppendText_peer)->Unit(benchmark::kMillisecond);

}  // namespace
