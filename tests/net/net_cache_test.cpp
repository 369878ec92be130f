// The download cache: its index as written and read back (forged and cut-off lines), what is requested on the
// first, a repeated and a later run, retained entries, the size limit, and two players storing at once.
#include "net/net_cache.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/memory.h"
#include "core/status_log.h"
#include "net/net_session.h"
#include "presentation/project.h"
#include "servers.h"
#include "support/status_capture.h"
#include "support/temp_dir.h"

namespace vantora {
namespace {

using testing::Peer;
using testing::ScriptedServer;

TEST(CacheIndex, AddressesCannotForgeFieldsAndBadLinesAreDropped) {
  const std::vector<CacheEntry> entries = {
      {.url = EscapeIndexUrl("http://h/a.gif?;..\\..\\x;;0;0"),
       .file = "c0.tmp",
       .modified = "M",
       .generation = 3,
       .size = 7},
      {.url = EscapeIndexUrl("http://h/b\r\nc"), .file = "c12.tmp", .modified = "", .generation = -1, .size = 0}};
  const std::string text = FormatCacheIndex(entries);
  EXPECT_EQ(text.substr(0, text.find(';')), "http://h/a.gif?%3B..\\..\\x%3B%3B0%3B0");
  const std::vector<CacheEntry> back = ParseCacheIndex(text);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].file, "c0.tmp");
  EXPECT_EQ(back[0].generation, 3);
  EXPECT_EQ(back[1].url, "http://h/b%0D%0Ac");
  EXPECT_EQ(back[1].generation, -1);

  for (const char* bad : {"http://h/x;..\\evil.txt;m;0;5\r\n", "http://h/x;c1.tmp;m;0;5", "http://h/x;c1.tmp\r\n",
                          "http://h/x;C1.TMP;m;0;5\r\n", "http://h/x;c.tmp;m;0;5\r\n"}) {
    EXPECT_TRUE(ParseCacheIndex(bad).empty()) << bad;
  }
}

// A server whose files carry a Last-Modified text and that answers a conditional request with 304.
class CacheServer {
 public:
  CacheServer()
      : server_([this](Peer& peer, int) {
          const std::string request = peer.ReceiveUntil("\r\n\r\n");
          const std::lock_guard guard(lock_);
          requests_.push_back(request);
          const std::size_t at = request.find(' ') + 1;
          const std::string path = request.substr(at, request.find(' ', at) - at);
          if (request.find("If-Modified-Since:" + modified_) != std::string::npos) {
            peer.Send("HTTP/1.0 304 Not Modified\r\n\r\n");
            return;
          }
          const std::string body = "body of " + path + std::string(size_, '.');
          peer.Send("HTTP/1.0 200 OK\r\nLast-Modified: " + modified_ +
                    "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
        }) {}
  std::string Url(const std::string& path) const { return "http://" + server_.Host() + path; }
  std::vector<std::string> Requests() {
    const std::lock_guard guard(lock_);
    return std::exchange(requests_, {});
  }
  std::size_t size_ = 0;

 private:
  std::mutex lock_;
  std::vector<std::string> requests_;
  std::string modified_ = "Tue, 01 Dec 2026 10:00:00 GMT";
  ScriptedServer server_;
};

class Cache : public ::testing::Test {
 protected:
  ~Cache() override {
    CloseNetSession();
    SetPlayerMode(false);
  }
  testing::TempDir folder_;
  testing::StatusCapture status_;
  CacheServer server_;
};

TEST_F(Cache, ARunChecksEachAddressOnceAndALaterRunAsksConditionally) {
  SetPlayerMode(true);
  {
    NetCache cache(folder_.Path().string());
    cache.LoadIndex();
    EXPECT_EQ(cache.Generation(), 0);
    for (int i = 0; i < 2; ++i) {
      cache.Fetch(server_.Url("/pic.gif"));
      EXPECT_EQ(cache.Open(server_.Url("/PIC.GIF")), "body of /pic.gif");
    }
    EXPECT_EQ(server_.Requests().size(), 1u);
    ASSERT_EQ(cache.Entries().size(), 1u);
    EXPECT_EQ(cache.Entries()[0].file, "c0.tmp");
  }
  NetCache next(folder_.Path().string());
  next.LoadIndex();
  EXPECT_EQ(next.Generation(), 1);
  next.Fetch(server_.Url("/pic.gif"));
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_NE(requests[0].find("If-Modified-Since:Tue, 01 Dec 2026"), std::string::npos) << requests[0];
  EXPECT_EQ(next.Open(server_.Url("/pic.gif")), "body of /pic.gif");
  EXPECT_EQ(next.Entries()[0].generation, 1);

  // Outside player mode every read asks again.
  SetPlayerMode(false);
  next.Fetch(server_.Url("/pic.gif"));
  EXPECT_EQ(server_.Requests().size(), 1u);
}

TEST_F(Cache, RetainedEntriesStayRetainedAndTheStoredEntrySurvivesTheSizeLimit) {
  Project project;
  project.WriteNumberProperty("cache_size", 1);  // a million bytes
  server_.size_ = 400'000;
  NetCache cache(folder_.Path().string());
  cache.LoadIndex();
  cache.Fetch(server_.Url("/keep.dat"));
  cache.Retain(server_.Url("/keep.dat"));
  cache.Fetch(server_.Url("/keep.dat"));  // using it does not end the retention
  EXPECT_EQ(cache.Entries()[0].generation, -1);
  for (const char* name : {"/a.dat", "/b.dat", "/c.dat"}) cache.Fetch(server_.Url(name));
  // The limit takes the older entries, never the retained one nor the one just stored.
  ASSERT_GE(cache.Entries().size(), 2u);
  EXPECT_TRUE(cache.CachedPath(server_.Url("/keep.dat")));
  EXPECT_TRUE(cache.CachedPath(server_.Url("/c.dat")));
  std::int64_t total = 0;
  for (const CacheEntry& e : cache.Entries()) total += e.generation == -1 ? 0 : e.size;
  EXPECT_LE(total, 1'000'000);
  // Every listed file exists and the index on disk lists the same.
  for (const CacheEntry& e : cache.Entries()) EXPECT_TRUE(std::filesystem::exists(cache.FilePath(e))) << e.url;
  EXPECT_EQ(ParseCacheIndex(folder_.Read("vantora.wci")).size(), cache.Entries().size());
}

// Two players, each a process of its own, store 20 entries each at once into one cache folder; the answer is
// 0 when every entry of both is then listed and reads back, else what went wrong, on the error output.
int StoreFromTwoPlayers(const std::string& folder) {
  constexpr int kEach = 20;
  int gate[2];
  if (::pipe(gate) != 0) return 2;
  std::vector<pid_t> players;
  for (int player = 0; player < 2; ++player) {
    const pid_t pid = ::fork();
    if (pid < 0) break;
    if (pid == 0) {
      // Both start when the gate closes, so that their stores overlap.
      ::close(gate[1]);
      char byte;
      while (::read(gate[0], &byte, 1) < 0 && errno == EINTR) {
      }
      NetCache cache(folder);
      cache.LoadIndex();
      for (int i = 0; i < kEach; ++i) {
        const std::string url = "http://h/p" + std::to_string(player) + "/" + std::to_string(i);
        if (!cache.Store(url, url, "")) ::_exit(1);
      }
      ::_exit(0);
    }
    players.push_back(pid);
  }
  ::close(gate[0]);
  ::close(gate[1]);
  // A player that has not ended within the minute is stuck: it is ended and counts as failed.
  bool allEnded = players.size() == 2;
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  for (const pid_t pid : players) {
    int state = 0;
    pid_t ended = 0;
    while ((ended = ::waitpid(pid, &state, WNOHANG)) == 0 && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (ended == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &state, 0);
    }
    allEnded = allEnded && ended == pid && WIFEXITED(state) && WEXITSTATUS(state) == 0;
  }
  if (!allEnded) {
    std::fprintf(stderr, "a player did not start, did not end or failed\n");
    return 3;
  }
  NetCache cache(folder);
  cache.LoadIndex();
  int missing = 2 * kEach - static_cast<int>(cache.Entries().size());
  for (int player = 0; player < 2; ++player) {
    for (int i = 0; i < kEach; ++i) {
      const std::string url = "http://h/p" + std::to_string(player) + "/" + std::to_string(i);
      if (cache.Open(url) != url) ++missing;
    }
  }
  if (missing != 0) std::fprintf(stderr, "%d entries lost or wrong\n", missing);
  return missing == 0 ? 0 : 4;
}

// The players are forked from a process of one thread, since a child forked beside a running thread can
// inherit a lock that the thread held and wait on it for ever: the death test's thread-safe style runs the
// scenario in a freshly started copy of this program.
TEST(CachePlayers, TwoPlayersStoringAtOnceKeepEveryEntry) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        int answer = 0;
        {
          const testing::TempDir folder;
          answer = StoreFromTwoPlayers(folder.Path().string());
        }
        ::_exit(answer);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace vantora
