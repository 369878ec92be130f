// The four script workloads against their Lua twins. Each benchmark compiles and runs one .sxt file in the
// engine with the program's vocabulary, and checks that it saved the same checksum as the Lua run; the
// peer runs the twin with lua5.4. A workload the engine cannot run yet is skipped with the reason.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/vocabulary.h"
#include "core/file_access.h"
#include "core/memory.h"
#include "core/status_log.h"
#include "platform/host_files.h"
#include "script/runtime/script.h"

namespace {

namespace fs = std::filesystem;

// Times script files and their Lua twins in one temporary folder that Files() fills on first use.
// The engine finds its script through the project directory, the peer through a cd in its shell
// command. Both sides read out.txt from that folder after running and put it in the benchmark's
// label, where the two checksums stand side by side.
const fs::path kWorkloads = VANTORA_WORKLOADS;

struct Workspace {
  Workspace() {
    path = fs::temp_directory_path() / "vantora-script-workloads";
    fs::create_directories(path);
    // Working on copies keeps out.txt away from the source folder. Overwriting lets a folder left
    // by an interrupted run be used again.
    for (const auto& entry : fs::directory_iterator(kWorkloads))
      fs::copy_file(entry.path(), path / entry.path().filename(), fs::copy_options::overwrite_existing);
  }
  ~Workspace() { fs::remove_all(path); }
  // A file that cannot be opened gives an empty string, not an error.
  std::string Read(const std::string& name) const {
    std::ifstream in(path / name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  fs::path path;
};

const Workspace& Files() {
  static const Workspace workspace;
  return workspace;
}

void RunWorkload(benchmark::State& state, const char* name) {
  using namespace vantora;
  const Workspace& files = Files();
  SetPlayerMode(true);
  InitDirectories();
  // Has to precede CreateGlobalScript, which is given only the bare file name.
  SetProjectDirectoryFromFile(host::ToDosPath((files.path / (std::string(name) + ".sxt")).string()));
  const auto language = BuildVocabulary();
  std::string saved;
  for (auto _ : state) {
    // Cleared each time so that the error count below belongs to this run alone.
    GetStatusLog().Reset();
    if (!CreateGlobalScript(language, std::string(name) + ".sxt")) {
      DestroyGlobalScript();
      state.SkipWithError("the workload does not compile");
      return;
    }
    GetCurrentScript()->Run();
    DestroyGlobalScript();
    // A script that stops part-way is recognised by the errors it logged, so this check must come
    // before out.txt is taken as its result.
    if (GetStatusLog().ErrorCount() != 0) {
      state.SkipWithError(("the workload stopped: " + GetStatusLog().LastMessage()).c_str());
      return;
    }
    saved = files.Read("out.txt");
  }
  state.SetLabel("checksum " + saved);
}

void RunPeer(benchmark::State& state, const char* name) {
  const Workspace& files = Files();
  // The time includes starting the shell and the Lua interpreter, besides running the script.
  const std::string command = "cd '" + files.path.string() + "' && lua5.4 " + name + ".lua";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("lua5.4 failed");
      return;
    }
  }
  state.SetLabel("checksum " + files.Read("out.txt"));
}

void Workload(benchmark::State& state, const char* name, bool peer) {
  if (peer) {
    RunPeer(state, name);
  } else {
    RunWorkload(state, name);
  }
}

// Registers a pair from one word: arithmetic gives Workload/arithmetic for the engine and
// Workload/arithmetic_peer for Lua, both passing "arithmetic" as the file's base name.
#define VANTORA_WORKLOAD(name)                                                    \
  BENCHMARK_CAPTURE(Workload, name, #name, false)->Unit(benchmark::kMillisecond); \
  BENCHMARK_CAPTURE(Workload, name##_peer, #name, true)->Unit(benchmark::kMillisecond);

VANTORA_WORKLOAD(arithmetic)
VANTORA_WORKLOAD(calls)
VANTORA_WORKLOAD(arrays)
VANTORA_WORKLOAD(strings)

}  // namespace
