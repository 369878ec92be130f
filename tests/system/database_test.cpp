// Databases through the real driver manager and SQLite's ODBC driver, with the sqlite3 shell as the judge.
#include "system/database.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "platform/dialog_window.h"
#include "platform/window_messages.h"
#include "script/objects/arrays.h"
#include "system_fixture.h"

namespace vantora {
namespace {

// Written into odbcinst.ini by the fixture, so the tests need the driver at exactly this path.
constexpr const char* kDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

// The driver manager unloads SQLite's driver, and itself goes with the last database, so what they never free
// could only be reported from an unknown place: the leak checker leaves what these tests allocate alone.
struct DriverLeaksIgnored {
#if defined(__SANITIZE_ADDRESS__)
  // The calls count per thread and must be paired, which the object's lifetime ensures. Without
  // the address sanitizer the struct is empty.
  DriverLeaksIgnored() { __lsan_disable(); }
  ~DriverLeaksIgnored() { __lsan_enable(); }
#endif
};

// Gives each test its own driver list and data sources. The two variables point the driver manager
// at the test's folder instead of the machine's settings, and the constructor then writes both ini
// files and fills tour.db with three guests.
class Databases : public SystemFixture {
 protected:
  // Stands before system_ and user_, so it is built ahead of them and of the constructor's body
  // and goes after them. Allocations in the test body fall within its life too.
  DriverLeaksIgnored leaksIgnored_;
  Databases()
      : system_("ODBCSYSINI", folder_.Path().string()), user_("ODBCINI", (folder_.Path() / "odbc.ini").string()) {
    folder_.Write("odbcinst.ini", std::string("[SQLite3]\nDescription=SQLite\nDriver=") + kDriver + "\n");
    // The fixture never puts tables into other.db, so a query on guests can only succeed through
    // "tour".
    folder_.Write("odbc.ini", "[other]\nDriver=SQLite3\nDatabase=" + (folder_.Path() / "other.db").string() +
                                  "\n\n[tour]\nDriver=SQLite3\nDatabase=" + Db() + "\n");
    Sqlite(
        "create table guests(name text, town text, age integer);"
        "insert into guests values('Ann', 'Oslo', 31), ('Bob', NULL, 7),"
        "('Carolina Maria Magdalena', 'Rio de Janeiro', 45);");
  }
  // The dialog driver outlives a test unless it is cleared. One of them refers to a local vector,
  // which would be gone if an ASSERT left the test early.
  ~Databases() override { host::SetDialogDriver({}); }

  std::string Db() const { return (folder_.Path() / "tour.db").string(); }
  // What the sqlite3 shell prints for the statements, rows as lines and fields parted by '|'.
  std::string Sqlite(const std::string& sql) const {
    // The SQL stands in double quotes for the shell, so it may use single quotes but no double
    // quotes, dollar signs or backticks.
    const std::string command = "sqlite3 -batch '" + Db() + "' \"" + sql + "\"";
    // Closing the pipe waits for sqlite3 to end, so its changes are finished when this method
    // returns.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    std::string out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
    return out;
  }
  Array* Table(std::string_view name) {
    // The cast gives null for an object that is not an Array, and Rows then answers "(none)". A
    // table without rows gives the empty text instead, so the two cases stay apart.
    return dynamic_cast<Array*>(script_->Table().GetObject(script_->Table().FindSymbol(name)));
  }
  // The table's cells in the shell's form.
  std::string Rows(std::string_view name) {
    Array* table = Table(name);
    if (!table) return "(none)";
    std::string out;
    // The dimensions are rows, columns and bytes in a cell. Each cell is read as text ending in a
    // zero byte.
    for (std::int32_t row = 0; row < table->Dimensions()[0]; ++row) {
      for (std::int32_t column = 0; column < table->Dimensions()[1]; ++column) {
        if (column) out += '|';
        out += reinterpret_cast<const char*>(table->GetCellAddress(row, column));
      }
      out += '\n';
    }
    return out;
  }

  testing::ScopedEnv system_;
  testing::ScopedEnv user_;
};

TEST(DatabaseCells, AreTheNextPowerOfTwoAboveTheWidth) {
  // The power lies strictly above the width, so 32 gives 64 while 31 gives 32, and the smallest
  // size is 2, even for 0. Widths outside the range, here -1 and 16384, give 32.
  const std::pair<std::int32_t, std::int32_t> cases[] = {{32, 64}, {100, 128}, {31, 32},       {1, 2},
                                                         {0, 2},   {-1, 32},   {16383, 16384}, {16384, 32}};
  for (const auto& [width, size] : cases) EXPECT_EQ(DatabaseCellSize(width), size) << width;
}

TEST_F(Databases, AQueryFetchesEveryRowAsTheShellShowsIt) {
  ASSERT_TRUE(
      Run("db = new database \"tour\"\n"
          "rows = database db query \"select name, town, age from guests order by name\"\n"
          "cut = database db query \"select name from guests order by name\" fieldwidth 7\n"
          "none = database db query \"select name, age from guests where age > 100\"\n"))
      << host_.shown;
  // NULL reads as the empty text, as the shell shows it.
  EXPECT_EQ(Rows("rows"), Sqlite("select name, town, age from guests order by name"));
  // Three guests, three columns and cells of 64 bytes, with no width given in the script.
  EXPECT_EQ(Table("rows")->Dimensions(), (std::vector<std::int32_t>{3, 3, 64}));
  // Width 7: 8-byte cells keep 6 characters.
  EXPECT_EQ(Rows("cut"), "Ann\nBob\nCaroli\n");
  // A query that matches nothing still yields its columns, with 0 rows.
  EXPECT_EQ(Table("none")->Dimensions(), (std::vector<std::int32_t>{0, 2, 64}));
}

TEST_F(Databases, StatementsWithoutResultsSucceedAndChangeTheData) {
  ASSERT_TRUE(
      Run("db = new database \"tour\";\"\";\"\"\n"
          "database db query \"update guests set age = age + 1\"\n"
          "done = database db query \"delete from guests where name = 'Bob'\"\n"))
      << host_.shown;
  // The shell reads the file itself, so this shows that the changes reached the database: 31
  // became 32, 45 became 46, and Bob is gone.
  EXPECT_EQ(Sqlite("select name, age from guests order by name"), "Ann|32\nCarolina Maria Magdalena|46\n");
  ASSERT_NE(Table("done"), nullptr);
  // A statement without a result set still assigns an array, one with no elements.
  EXPECT_EQ(Table("done")->ElementCount(), 0);
}

TEST_F(Databases, FailuresReportTheDriversMessagesAndLeaveTheVariable) {
  struct Case {
    const char* lines;
    const char* shown;
  };
  // t is set to 5 ahead of the line that fails, so the check in the loop can tell an untouched
  // variable from an overwritten one. In the last case the first row is good. The second is the
  // smallest 64-bit integer, whose absolute value does not fit, so the error comes in the middle
  // of fetching.
  const Case cases[] = {
      {"db = new database \"tour\"\nt = 5\nt = database db query \"select name from nowhere\"", "no such table"},
      {"t = 5\ndb = new database \"missing\"", "Data source name not found"},
      // A row that fails while it is fetched fails the query, not ends it.
      {"db = new database \"tour\"\nt = 5\n"
       "t = database db query \"select abs(x) from (select 1 as x union all select -9223372036854775808)\"",
       "overflow"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Run(c.lines)) << c.lines;
    EXPECT_NE(host_.shown.find(c.shown), std::string::npos) << c.lines << "\n" << host_.shown;
    EXPECT_EQ(Number("t"), 5) << c.lines;
  }
}

TEST_F(Databases, TheDialogListsTheSourcesAndConnectsTheOneChosen) {
  std::vector<std::string> listed;
  // Records one entry for each list row, then moves down and accepts. Only the count is of use:
  // the entries are row numbers, not source names.
  host::SetDialogDriver([&listed](host::WindowId dialog) {
    for (std::int32_t i = 0; i < host::DialogListCount(dialog, 100); ++i) listed.push_back(std::to_string(i));
    host::SendDialogKey(dialog, {.virtualKey = host::kVkDown});
    host::SendDialogKey(dialog, {.virtualKey = host::kVkReturn});
  });
  ASSERT_TRUE(Run("db = new database dialog\nt = database db query \"select count(*) from guests\"")) << host_.shown;
  EXPECT_EQ(listed.size(), 2u);
  // The three guests prove that "tour" was the source connected.
  EXPECT_EQ(Rows("t"), "3\n");

  // Escape cancels the dialog. Setting this driver also drops the one that refers to listed.
  host::SetDialogDriver([](host::WindowId dialog) { host::SendDialogKey(dialog, {.virtualKey = host::kVkEscape}); });
  EXPECT_FALSE(Run("db = new database dialog\nt = 5\nt = database db query \"select 1\""));
  EXPECT_NE(host_.shown.find("Cannot initialize database"), std::string::npos) << host_.shown;
}

TEST_F(Databases, ALaterDatabaseKeepsWorkingWhenAnEarlierOneGoes) {
  // Assigning to a again lets its first database go while b is still connected to the same source.
  // The query through b must still find Bob, the one guest aged 7.
  ASSERT_TRUE(
      Run("a = new database \"tour\"\nb = new database \"tour\"\n"
          "a = new database \"other\"\n"
          "t = database b query \"select name from guests where age = 7\""))
      << host_.shown;
  EXPECT_EQ(Rows("t"), "Bob\n");
}

TEST_F(Databases, SetupSucceedsWhenTheDriverIsInstalled) {
  // The section in odbcinst.ini is [SQLite3], so the first command shows that case does not
  // matter.
  EXPECT_TRUE(Run("setup database \"sqlite3\"\ninstall database \"SQLite3\"")) << host_.shown;
  EXPECT_FALSE(Run("setup database \"Nothing Such\""));
  EXPECT_NE(host_.shown.find("ODBC drivers could not be properly installed"), std::string::npos) << host_.shown;
}

}  // namespace
}  // namespace vantora
