// A thousand screen changes (fewer under the address checker) through pictures, text, buttons, a sound and an animation
// leave the program's open files and resident memory where they stood after the first changes. The project comes from
// scripts/screen-soak, which also runs the long form and prints the figures.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"
#include "support/xvfb.h"

namespace vantora::testing {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// The address checker holds freed memory back for a while, so resident memory grows under it whatever the
// program does; its leak check at exit stands in for the memory figures there, and fewer changes show open
// files that pile up.
constexpr bool kMemoryMeasurable = false;
constexpr int kChanges = 300;
constexpr int kWarmUp = 100;
#else
constexpr bool kMemoryMeasurable = true;
constexpr int kChanges = 1000;
constexpr int kWarmUp = 200;
#endif
constexpr int kStretch = 100;  // changes measured at each end

struct Sample {
  int changes;
  long residentKib;
  long files;
};

// The last count the project noted, or 0 before the first.
int Progress(const std::filesystem::path& file) {
  std::ifstream in(file);
  int last = 0;
  for (float count; in >> count;) last = static_cast<int>(count);
  return last;
}

long ResidentKib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmRSS:")) return std::atol(line.c_str() + 6);
  return -1;
}

long OpenFiles(pid_t pid) {
  std::error_code error;
  long count = 0;
  for (std::filesystem::directory_iterator it("/proc/" + std::to_string(pid) + "/fd", error), end; !error && it != end;
       it.increment(error))
    ++count;
  return error ? -1 : count;
}

long Median(std::vector<long> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

TEST(ScreenChanges, LeaveOpenFilesAndMemoryFlat) {
  const char* source = std::getenv("VANTORA_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  if (std::system("command -v python3 >/dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not installed";
  TempDir dir;
  const std::string make = "python3 '" + std::string(source) + "/scripts/screen-soak' --quick --changes " +
                           std::to_string(kChanges) + " --make '" + dir.Path().string() + "' >/dev/null";
  ASSERT_EQ(std::system(make.c_str()), 0);
  // Under the leak checker the helper passes over what the font library keeps to the end, which is not ours.
  OwnProcess program({VANTORA_PROGRAM, "soak.vtx"}, {.offScreen = true,
                                                     .environment = {"XDG_DATA_HOME=" + (dir.Path() / "data").string()},
                                                     .folder = dir.Path(),
                                                     .quietToolkit = true});
  ASSERT_TRUE(program.Running());
  std::vector<Sample> samples;
  int status = -1;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  while ((status = program.WaitForExit(std::chrono::milliseconds(0))) < 0) {
    if (std::chrono::steady_clock::now() > limit) FAIL() << "the changes did not end";
    const int changes = Progress(dir.Path() / "progress.txt");
    const long resident = ResidentKib(program.Pid()), files = OpenFiles(program.Pid());
    if (changes >= kWarmUp && resident > 0 && files > 0) samples.push_back({changes, resident, files});
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(status, 0) << program.State();
  ASSERT_EQ(Progress(dir.Path() / "progress.txt"), kChanges);

  // The first and the last stretch of changes after the warm-up, memory by its median.
  std::vector<long> earlyMemory, lateMemory;
  long earlyFiles = 0, lateFiles = 0;
  for (const Sample& s : samples) {
    if (s.changes < kWarmUp + kStretch) {
      earlyMemory.push_back(s.residentKib);
      earlyFiles = std::max(earlyFiles, s.files);
    } else if (s.changes >= kChanges - kStretch) {
      lateMemory.push_back(s.residentKib);
      lateFiles = std::max(lateFiles, s.files);
    }
  }
  ASSERT_FALSE(earlyMemory.empty());
  ASSERT_FALSE(lateMemory.empty());
  EXPECT_LE(lateFiles, earlyFiles + 2) << "open files grew from " << earlyFiles << " to " << lateFiles;
  if (kMemoryMeasurable) {
    const long early = Median(earlyMemory), late = Median(lateMemory);
    EXPECT_LE(late, early + 8 * 1024) << "resident memory grew from " << early << " KiB to " << late << " KiB";
  }
}

}  // namespace
}  // namespace vantora::testing
