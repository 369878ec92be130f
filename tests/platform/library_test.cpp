// The timing library as the program loads it: found from the program's own location, bound by name without
// regard to case, and driven by the tick thread.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/clock.h"
#include "platform/shared_library.h"
#include "platform/tick_thread.h"
#include "support/temp_dir.h"
#include "timing/vantsync.h"

namespace vantora::host {
namespace {

namespace fs = std::filesystem;

// The five exports, bound under the spellings the program uses.
struct TimingLibrary {
  SetSyncTimeFn setSyncTime = nullptr;
  IncSyncTimeFn incSyncTime = nullptr;
  DecSyncTimeFn decSyncTime = nullptr;
  GetSyncSystemFn getSyncSystem = nullptr;
  GetSyncTimeFn getSyncTime = nullptr;

  explicit TimingLibrary(const SharedLibrary& library)
      : setSyncTime(library.Bind<SetSyncTimeFn>("SetSyncTime")),
        incSyncTime(library.Bind<IncSyncTimeFn>("IncSyncTime")),
        decSyncTime(library.Bind<DecSyncTimeFn>("DecSyncTime")),
        getSyncSystem(library.Bind<GetSyncSystemFn>("GetSyncSystem")),
        getSyncTime(library.Bind<GetSyncTimeFn>("GetSyncTime")) {}
  bool Complete() const { return setSyncTime && incSyncTime && decSyncTime && getSyncSystem && getSyncTime; }
};

SharedLibrary OpenTimingLibrary() {
  const auto path = FindTimingLibrary();
  EXPECT_TRUE(path.has_value());
  std::string error;
  auto library = SharedLibrary::Open(path.value_or(VANTSYNC_PATH), &error);
  EXPECT_TRUE(library.has_value()) << error;
  return std::move(*library);
}

// Polls until the condition holds; the limit only keeps a broken build from hanging.
template <typename Condition>
bool Eventually(Condition condition) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(SharedLibrary, TheProgramFindsTheTimingLibraryOfItsOwnBuild) {
  const auto found = FindTimingLibrary();
  ASSERT_TRUE(found.has_value());
  EXPECT_TRUE(fs::equivalent(*found, VANTSYNC_PATH)) << *found;
}

TEST(SharedLibrary, FindsLibrariesBesideTheProgramOrInItsLibDirectory) {
  testing::TempDir tree;
  const std::string program = tree.Write("bin/vantora", "").string();
  EXPECT_FALSE(FindLibraryNear(program, "libvantsync.so").has_value());

  // A build tree or an installation: bin/vantora and lib/libvantsync.so.
  const fs::path inLib = tree.Write("lib/libvantsync.so", "");
  auto found = FindLibraryNear(program, "libvantsync.so");
  ASSERT_TRUE(found.has_value());
  EXPECT_TRUE(fs::equivalent(*found, inLib));

  // A copy beside the program wins.
  const fs::path beside = tree.Write("bin/libvantsync.so", "");
  found = FindLibraryNear(program, "libvantsync.so");
  ASSERT_TRUE(found.has_value());
  EXPECT_TRUE(fs::equivalent(*found, beside));

  // A directory of that name is not a library.
  fs::create_directories(tree.Path() / "lib" / "libother.so");
  EXPECT_FALSE(FindLibraryNear(program, "libother.so").has_value());
}

TEST(SharedLibrary, BindsTheFiveExportsInAnyCase) {
  const SharedLibrary library = OpenTimingLibrary();
  // An unoptimised build also exports a few inline helpers of the standard library.
  EXPECT_THAT(library.ExportedNames(),
              ::testing::IsSupersetOf({"DECSYNCTIME", "GETSYNCSYSTEM", "GETSYNCTIME", "INCSYNCTIME", "SETSYNCTIME"}));

  const TimingLibrary timing(library);
  ASSERT_TRUE(timing.Complete());
  EXPECT_EQ(reinterpret_cast<void*>(timing.getSyncTime), library.Symbol("GETSYNCTIME"));
  EXPECT_EQ(library.SymbolIgnoringCase("getsynctime"), library.Symbol("GETSYNCTIME"));
  // Exact lookups keep to the exact spelling, and no name matches a longer or shorter one.
  EXPECT_EQ(library.Symbol("GetSyncTime"), nullptr);
  EXPECT_EQ(library.SymbolIgnoringCase("GetSyncTim"), nullptr);
  EXPECT_EQ(library.SymbolIgnoringCase("GetSyncTimes"), nullptr);

  EXPECT_EQ(timing.setSyncTime(65535), 65535);
  const std::uint32_t ticks = timing.getSyncSystem();
  timing.incSyncTime(0, 0, 0, 0, 0);
  EXPECT_EQ(timing.getSyncTime(), 0);
  EXPECT_EQ(timing.getSyncSystem(), ticks + 1);
  timing.decSyncTime();
  EXPECT_EQ(timing.getSyncTime(), 65535);
}

TEST(SharedLibrary, OnlyItsOwnExportsBelongToALibrary) {
  // libm needs the C library, whose malloc dlsym would find through it.
  const auto maths = SharedLibrary::Open("libm.so.6");
  ASSERT_TRUE(maths.has_value());
  EXPECT_NE(maths->Symbol("cos"), nullptr);
  EXPECT_NE(maths->SymbolIgnoringCase("COS"), nullptr);
  EXPECT_EQ(maths->Symbol("malloc"), nullptr);
  EXPECT_EQ(maths->SymbolIgnoringCase("MALLOC"), nullptr);
}

TEST(SharedLibrary, AMissingLibraryFailsWithTheReason) {
  testing::TempDir dir;
  std::string error;
  EXPECT_FALSE(SharedLibrary::Open((dir.Path() / "libnothing.so").string(), &error).has_value());
  EXPECT_NE(error.find("libnothing.so"), std::string::npos) << error;

  // A file that is not a library fails the same way.
  const fs::path text = dir.Write("libtext.so", "not a library");
  error.clear();
  EXPECT_FALSE(SharedLibrary::Open(text.string(), &error).has_value());
  EXPECT_FALSE(error.empty());
}

TEST(SharedLibrary, MovedLibrariesStayLoadedUntilTheLastOwnerGoes) {
  SharedLibrary first = OpenTimingLibrary();
  const auto set = first.Bind<SetSyncTimeFn>("SETSYNCTIME");
  SharedLibrary second = std::move(first);
  EXPECT_EQ(first.Symbol("SETSYNCTIME"), nullptr);  // NOLINT: a moved-from library binds nothing
  EXPECT_EQ(second.Bind<SetSyncTimeFn>("SETSYNCTIME"), set);
  EXPECT_EQ(set(7), 7);
}

TEST(TickThread, DrivesTheCountersAndStopsCleanly) {
  const SharedLibrary library = OpenTimingLibrary();
  const TimingLibrary timing(library);
  ASSERT_TRUE(timing.Complete());

  TickThread ticker;
  EXPECT_FALSE(ticker.IsRunning());
  const std::int64_t before = MonotonicNanoseconds();
  const std::uint32_t start = timing.getSyncSystem();
  timing.setSyncTime(0);
  ASSERT_TRUE(ticker.Start(timing.incSyncTime));
  EXPECT_TRUE(ticker.IsRunning());
  EXPECT_FALSE(ticker.Start(timing.incSyncTime));  // one thread at a time
  EXPECT_LE(before, ticker.Origin());

  ASSERT_TRUE(Eventually([&] { return timing.getSyncSystem() - start >= 3; }));
  EXPECT_GE(timing.getSyncTime(), 3);
  ticker.Stop();
  EXPECT_FALSE(ticker.IsRunning());

  // No tick arrives after Stop has returned.
  const std::uint32_t stopped = timing.getSyncSystem();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(timing.getSyncSystem(), stopped);

  // It starts again on a new grid, and the destructor stops it.
  ASSERT_TRUE(ticker.Start(timing.incSyncTime));
  ASSERT_TRUE(Eventually([&] { return timing.getSyncSystem() != stopped; }));
}

TEST(TickThread, RefusesANullCallbackAndStopsWhenIdle) {
  TickThread ticker;
  EXPECT_FALSE(ticker.Start(nullptr));
  EXPECT_FALSE(ticker.IsRunning());
  ticker.Stop();
}

}  // namespace
}  // namespace vantora::host
