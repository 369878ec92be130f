// Databases that scripts query: "Database" objects connected to ODBC data sources, by name or through a dialog
// that lists them, whose queries fetch their whole result as text into a table of cells (rows x columns x cell
// bytes). The driver manager is loaded with the first "Database" and let go with the last one, and all of them
// share one environment. "setup database" succeeds when the driver named is installed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/odbc.h"
#include "script/objects/object.h"

namespace vantora {

class Array;
class Script;

// The bytes of a query's cells for a field width: the smallest power of two above it, at least 2; 32 for a
// width of 16384 or more and for a negative one.
std::int32_t DatabaseCellSize(std::int32_t fieldWidth);

class Database : public Object {
 public:
  Database();
  ~Database() override;

  // Connects to the data source; false after the driver manager's messages (or quietly without an environment).
  bool Connect(std::string_view dataSource, std::string_view user, std::string_view password);
  // Lets the user choose one of the data sources; false, quietly, when none is chosen.
  bool ConnectWithDialog();
  // Runs the statement. With a table, its rows become the table's rows of text cells (DatabaseCellSize); a
  // statement without a result set leaves an empty table. False after the messages of the failure.
  bool Query(std::int32_t fieldWidth, Array* table, std::string_view text);
  bool Connected() const { return connection_ != nullptr; }

 private:
  void ReportErrors() const;
  void DropStatement();

  host::OdbcHandle connection_ = nullptr;
  host::OdbcHandle statement_ = nullptr;
  bool counted_ = false;  // took part in loading the driver manager
};

// The data-source dialog, for tests and plays: the sources it lists are those the driver manager reports.
std::optional<std::string> ChooseDataSource(const std::vector<host::OdbcDataSource>& sources);

void CmdNewDatabase(Script& script);
void CmdNewDatabaseDialog(Script& script);
void CmdDatabaseQuery(Script& script);
void CmdSetupDatabase(Script& script);

}  // namespace vantora
