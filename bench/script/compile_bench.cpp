// Compiling stays linear in the number of lines: the time per line of a long script of assignments, if/else
// chains, loops and procedures, compiled against the program's vocabulary, at 10,000 and 100,000 lines.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "app/vocabulary.h"
#include "core/memory.h"
#include "core/status_log.h"
#include "script/runtime/script.h"

namespace {

// Ten lines a piece, every piece its own variables and procedure.
std::string LongScript(std::int64_t lines) {
  std::string text;
  for (std::int64_t i = 0; i < lines / 10; ++i) {
    const std::string n = std::to_string(i);
    text += "v" + n + " = " + n + " * 2 + 1\n";
    text += "if v" + n + " > 3\n\tw" + n + " = call p" + n + ": v" + n + "\nelse\n\tw" + n + " = 0\n";
    text += "for i = 1 to 2\n\tw" + n + " = w" + n + " % 7\n";
    text += "return\np" + n + ": a\n\treturn a + 1\n";
  }
  return text;
}

void CompileLines(benchmark::State& state) {
  using namespace vantora;
  SetPlayerMode(true);
  const auto language = BuildVocabulary();
  const std::string source = LongScript(state.range(0));
  for (auto _ : state) {
    GetStatusLog().Reset();
    Ref<Script> script(new Script(language));
    if (!script->CompileText("long.sxt", source)) {
      state.SkipWithError("the script does not compile");
      return;
    }
  }
  state.SetComplexityN(state.range(0));
  state.counters["lines"] = static_cast<double>(state.range(0));
}

BENCHMARK(CompileLines)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
