// The timing library, loaded as the program loads it: by path, bound by name.
#include "timing/vantsync.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

struct Library {
  Library() : handle(dlopen(VANTSYNC_PATH, RTLD_NOW | RTLD_LOCAL)) {}
  ~Library() {
    if (handle) dlclose(handle);
  }
  template <typename Fn>
  Fn Bind(const char* name) const {
    return reinterpret_cast<Fn>(dlsym(handle, name));
  }
  void* handle;
};

TEST(VantSync, CountersWrapAndShareOneSet) {
  Library first;
  ASSERT_NE(first.handle, nullptr) << dlerror();
  const auto set = first.Bind<SetSyncTimeFn>("SETSYNCTIME");
  const auto get = first.Bind<GetSyncTimeFn>("GETSYNCTIME");
  const auto inc = first.Bind<IncSyncTimeFn>("INCSYNCTIME");
  const auto dec = first.Bind<DecSyncTimeFn>("DECSYNCTIME");
  const auto ticks = first.Bind<GetSyncSystemFn>("GETSYNCSYSTEM");
  ASSERT_TRUE(set && get && inc && dec && ticks);

  EXPECT_EQ(set(65535), 65535);
  const auto before = ticks();
  inc(0, 0, 0, 0, 0);
  EXPECT_EQ(get(), 0);
  EXPECT_EQ(ticks(), before + 1);
  dec();
  EXPECT_EQ(get(), 65535);

  // A second load in one process shares the counters.
  Library second;
  EXPECT_EQ(second.Bind<GetSyncTimeFn>("GETSYNCTIME")(), 65535);
}

TEST(VantSync, NeedsNoOtherLibrary) {
  Library library;
  ASSERT_NE(library.handle, nullptr);
  // No DT_NEEDED entries: the library loads into any process on its own.
  FILE* pipe = popen("readelf -d " VANTSYNC_PATH " 2>/dev/null | grep -c NEEDED", "r");
  ASSERT_NE(pipe, nullptr);
  int needed = -1;
  ASSERT_EQ(fscanf(pipe, "%d", &needed), 1);
  pclose(pipe);
  EXPECT_EQ(needed, 0);
}

}  // namespace
