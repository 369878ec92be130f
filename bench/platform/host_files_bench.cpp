// Opening a file by its exactly spelt DOS name against opening its Linux path with open(2): the translation
// must cost next to nothing, and in particular must not read any folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/host_files.h"

namespace {

namespace fs = std::filesystem;

struct Tree {
  Tree() {
    std::random_device random;
    root = fs::temp_directory_path() / ("vantora-bench-" + std::to_string(random()));
    fs::create_directories(root / "Project Files/Pics/Large Set");
    // Neighbours that a folder listing would have to wade through.
    for (int i = 0; i < 500; ++i) std::ofstream(root / "Project Files/Pics/Large Set" / ("pic" + std::to_string(i)));
    hostPath = (root / "Project Files/Pics/Large Set/Cat.BMP").string();
    std::ofstream(hostPath) << "cat";
    dosPath = "Z:" + hostPath;
    for (char& c : dosPath)
      if (c == '/') c = '\\';
  }
  ~Tree() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  fs::path root;
  std::string hostPath;
  std::string dosPath;
};

const Tree& TheTree() {
  static const Tree tree;
  return tree;
}

void BM_OpenExactName(benchmark::State& state) {
  const std::string& name = TheTree().dosPath;
  for (auto _ : state) {
    auto file = vantora::host::HostFile::Open(name, vantora::host::HostFile::Mode::kRead);
    if (!file) state.SkipWithError("cannot open");
    benchmark::DoNotOptimize(file);
  }
}
BENCHMARK(BM_OpenExactName);

void BM_OpenExactName_peer(benchmark::State& state) {
  const std::string& path = TheTree().hostPath;
  for (auto _ : state) {
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) state.SkipWithError("cannot open");
    benchmark::DoNotOptimize(descriptor);
    close(descriptor);
  }
}
BENCHMARK(BM_OpenExactName_peer);

// For comparison only: a name in another case, which has to read the folder.
void BM_OpenOtherCase(benchmark::State& state) {
  std::string name = TheTree().dosPath;
  name.replace(name.size() - 7, 7, "cat.bmp");
  for (auto _ : state) {
    auto file = vantora::host::HostFile::Open(name, vantora::host::HostFile::Mode::kRead);
    if (!file) state.SkipWithError("cannot open");
    benchmark::DoNotOptimize(file);
  }
}
BENCHMARK(BM_OpenOtherCase);

}  // namespace
