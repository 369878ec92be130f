// Fetching 100,000 rows of three columns through the driver manager and SQLite's driver into a table of
// cells, beside the driver manager's own command-line client reading the same rows in batch mode.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "script/objects/arrays.h"
#include "system/database.h"

namespace {

namespace fs = std::filesystem;

// Both benchmarks read this constant, so the library and the client are timed on the same
// statement.
constexpr const char* kQuery = "select id, name, town from guests";

// The environment set here names the two configuration files. Connect finds "bench" through it,
// and so does the isql child process, which inherits it.
struct Source {
  Source() {
    std::random_device random;
    root = fs::temp_directory_path() / ("vantora-bench-" + std::to_string(random()));
    fs::create_directories(root);
    const std::string db = (root / "bench.db").string();
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before a driver manager can read it.
    std::ofstream(root / "odbcinst.ini") << "[SQLite3]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so\n";
    std::ofstream(root / "odbc.ini") << "[bench]\nDriver=SQLite3\nDatabase=" << db << "\n";
    setenv("ODBCSYSINI", root.c_str(), 1);
    setenv("ODBCINI", (root / "odbc.ini").c_str(), 1);
    // The recursive select counts i from 1 to 100000, one row each; row 98 becomes 'guest 98',
    // 'town 1', since 98 % 97 is 1.
    const std::string fill = "sqlite3 '" + db +
                             "' \"create table guests(id integer, name text, town text);"
                             "with recursive n(i) as (select 1 union all select i + 1 from n where i < 100000) "
                             "insert into guests select i, 'guest ' || i, 'town ' || (i % 97) from n;\"";
    ok = std::system(fill.c_str()) == 0;
  }
  ~Source() {
    // With an error_code, remove_all reports a failure instead of throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  fs::path root;
  bool ok = false;
};

// Built on the first call, outside the timed loops, then shared by both benchmarks until the
// program exits.
const Source& TheSource() {
  static const Source source;
  return source;
}

void BM_Fetch100000Rows(benchmark::State& state) {
  if (!TheSource().ok) return state.SkipWithError("no database");
  vantora::Ref<vantora::Database> database(new vantora::Database);
  if (!database->Connect("bench", {}, {})) return state.SkipWithError("no connection");
  // The connection is already open here, so an iteration times the query and a fresh table; the
  // client's iterations also pay for starting processes and connecting.
  for (auto _ : state) {
    vantora::Ref<vantora::ByteArray> table(new vantora::ByteArray);
    if (!database->Query(32, table.Get(), kQuery)) return state.SkipWithError("query failed");
    benchmark::DoNotOptimize(table->Data());
  }
}
BENCHMARK(BM_Fetch100000Rows)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Fetch100000Rows_peer(benchmark::State& state) {
  if (!TheSource().ok) return state.SkipWithError("no database");
  const std::string command = std::string("echo '") + kQuery + "' | isql -b bench > /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) return state.SkipWithError("isql failed");
  }
}
BENCHMARK(BM_Fetch100000Rows_peer)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
