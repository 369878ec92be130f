#include "system/database.h"

#include <memory>

#include "core/number.h"
#include "core/status_log.h"
#include "dialogs/dialog_host.h"
#include "platform/dialog_window.h"
#include "platform/window_messages.h"
#include "script/objects/arrays.h"
#include "script/runtime/script.h"

namespace vantora {

namespace {

using host::OdbcFreeOption;
using host::OdbcSucceeded;

// What every "Database" shares: the driver manager while one of them lives, and its environment.
struct OdbcState {
  std::unique_ptr<host::OdbcDriverManager> manager;
  host::OdbcHandle environment = nullptr;
  std::int32_t count = 0;
};

OdbcState& Odbc() {
  static OdbcState state;
  return state;
}

// A driver that keeps answering the same message must not hold the program.
constexpr int kMessageLimit = 100;

constexpr std::int32_t kSourceList = 100;
constexpr std::int32_t kOk = 1;
constexpr std::int32_t kCancel = 2;

}  // namespace

std::int32_t DatabaseCellSize(std::int32_t fieldWidth) {
  if (fieldWidth < 0) return 32;
  std::int32_t size = 1;
  for (std::int32_t width = fieldWidth; width > 0; width /= 2) size *= 2;
  // The cell size was a signed 16-bit number.
  if (size > 16384) return 32;
  return size < 2 ? 2 : size;
}

Database::Database() {
  AddTypeName("Database");
  OdbcState& odbc = Odbc();
  if (odbc.manager) {
    ++odbc.count;
    counted_ = true;
    return;
  }
  odbc.manager = host::OdbcDriverManager::Load();
  if (!odbc.manager) {
    ReportError("ODBC.DLL not found");
    return;
  }
  ++odbc.count;
  counted_ = true;
  if (!OdbcSucceeded(odbc.manager->AllocEnv(odbc.environment))) {
    odbc.environment = nullptr;
    ReportError("Cannot initialize database");
  }
}

Database::~Database() {
  OdbcState& odbc = Odbc();
  if (connection_ && odbc.manager) {
    DropStatement();
    odbc.manager->Disconnect(connection_);
    odbc.manager->FreeConnect(connection_);
    connection_ = nullptr;
  }
  // Only the objects that took part in loading may let the library go: another may still be connected.
  if (!counted_ || --odbc.count > 0) return;
  if (odbc.environment && odbc.manager) odbc.manager->FreeEnv(odbc.environment);
  odbc.environment = nullptr;
  odbc.manager.reset();
}

void Database::ReportErrors() const {
  const OdbcState& odbc = Odbc();
  if (!odbc.manager) return;
  for (int i = 0; i < kMessageLimit; ++i) {
    const std::optional<host::OdbcMessage> message = odbc.manager->Error(odbc.environment, connection_, statement_);
    if (!message) break;
    ReportError(message->text);
  }
}

void Database::DropStatement() {
  if (!statement_) return;
  Odbc().manager->FreeStmt(statement_, OdbcFreeOption::kDrop);
  statement_ = nullptr;
}

bool Database::Connect(std::string_view dataSource, std::string_view user, std::string_view password) {
  const OdbcState& odbc = Odbc();
  if (!odbc.environment || connection_) return false;
  if (!OdbcSucceeded(odbc.manager->AllocConnect(odbc.environment, connection_))) {
    ReportErrors();
    connection_ = nullptr;
    return false;
  }
  if (OdbcSucceeded(odbc.manager->Connect(connection_, dataSource, user, password))) return true;
  ReportErrors();
  odbc.manager->FreeConnect(connection_);
  connection_ = nullptr;
  return false;
}

bool Database::ConnectWithDialog() {
  const OdbcState& odbc = Odbc();
  if (!odbc.environment || connection_) return false;
  if (!OdbcSucceeded(odbc.manager->AllocConnect(odbc.environment, connection_))) {
    ReportErrors();
    connection_ = nullptr;
    return false;
  }
  const std::optional<std::string> source = ChooseDataSource(odbc.manager->DataSources(odbc.environment));
  // A data source chosen from the list is connected by its name alone; the driver asks nothing more here.
  if (source && OdbcSucceeded(odbc.manager->Connect(connection_, *source, {}, {}))) return true;
  odbc.manager->FreeConnect(connection_);
  connection_ = nullptr;
  return false;
}

bool Database::Query(std::int32_t fieldWidth, Array* table, std::string_view text) {
  const OdbcState& odbc = Odbc();
  if (!odbc.manager || !connection_) {
    ReportError("Cannot initialize database");
    return false;
  }
  const host::OdbcDriverManager& manager = *odbc.manager;
  const std::int32_t cellSize = DatabaseCellSize(fieldWidth);
  if (!OdbcSucceeded(manager.AllocStmt(connection_, statement_))) {
    ReportErrors();
    statement_ = nullptr;
    return false;
  }
  if (!OdbcSucceeded(manager.ExecDirect(statement_, text))) {
    ReportErrors();
    DropStatement();
    return false;
  }
  std::int16_t columns = 0;
  manager.NumResultCols(statement_, columns);
  if (columns <= 0 || !table) {
    DropStatement();
    return true;
  }
  table->InitTable(columns, cellSize);
  std::int64_t indicator = 0;
  for (std::int32_t row = 0;; ++row) {
    if (!table->AddTableRow()) {
      DropStatement();
      return false;
    }
    // The block may have moved with the new row: bind again each time.
    for (std::int32_t column = 0; column < columns; ++column) {
      auto* cell = reinterpret_cast<char*>(table->GetCellAddress(row, column));
      manager.BindCol(statement_, static_cast<std::uint16_t>(column + 1), cell, cellSize - 1, &indicator);
    }
    const host::OdbcReturn fetched = manager.Fetch(statement_);
    if (OdbcSucceeded(fetched)) continue;
    table->DropTableRow();
    // Only the end of the data ends the table; anything else is a failure of the query. Its messages are read
    // before the statement is touched again, since a driver may forget them with the next call.
    const bool ended = fetched == host::OdbcReturn::kNoData;
    if (!ended) ReportErrors();
    manager.FreeStmt(statement_, OdbcFreeOption::kUnbind);
    DropStatement();
    return ended;
  }
}

std::optional<std::string> ChooseDataSource(const std::vector<host::OdbcDataSource>& sources) {
  std::optional<std::string> chosen;
  host::WindowId dialog = 0;
  auto choose = [&](host::WindowId window) {
    for (std::int32_t i = 0; i < host::DialogListCount(window, kSourceList); ++i) {
      if (!host::DialogListItemSelected(window, kSourceList, i)) continue;
      const auto index = static_cast<std::size_t>(host::DialogListItemData(window, kSourceList, i));
      if (index < sources.size()) chosen = sources[index].name;
      break;
    }
    if (chosen) host::EndDialogWindow(window, kOk);
  };
  host::DialogSpec layout{
      .owner = GetDialogHost().OwnerWindow(),
      .caption = "SQL Data Sources",
      .rect = {40, 30, 240, 150},
      .modal = true,
      .controls =
          {
              {host::DialogControlKind::kStaticText, 0, "Select a &data source:", {6, 6, 194, 16}},
              {host::DialogControlKind::kListBox, kSourceList, "", {6, 18, 194, 96}},
              {host::DialogControlKind::kDefaultPushButton, kOk, "OK", {46, 102, 96, 116}},
              {host::DialogControlKind::kPushButton, kCancel, "Cancel", {104, 102, 154, 116}},
          },
      .procedure = [&](const host::Message& message) -> std::int64_t {
        if (message.message == host::kWmInitDialog) {
          for (std::size_t i = 0; i < sources.size(); ++i) {
            const std::string line = sources[i].name + "\t" + sources[i].description;
            host::AddDialogListItem(message.window, kSourceList, line, static_cast<std::int64_t>(i));
          }
          host::SetDialogListTabStop(message.window, kSourceList, 90);
          if (!sources.empty()) host::SelectDialogListItem(message.window, kSourceList, 0);
          return 1;
        }
        if (message.message != host::kWmCommand) return 0;
        const auto id = static_cast<std::int32_t>(message.wParam & 0xFFFF);
        const auto notification = static_cast<std::uint32_t>((message.wParam >> 16) & 0xFFFF);
        if (id == kOk || (id == kSourceList && notification == host::kLbnDblClk)) choose(message.window);
        if (id == kCancel) host::EndDialogWindow(message.window, kCancel);
        return 1;
      },
  };
  dialog = host::CreateDialogWindow(layout);
  if (dialog == 0) return std::nullopt;
  host::RunDialogWindow(dialog);
  return chosen;
}

void CmdNewDatabase(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  const std::int32_t variable = frame.variables[0];
  const std::string source = frame.strings[0].Std();
  const std::string user = frame.strings.size() > 1 ? frame.strings[1].Std() : std::string();
  const std::string password = frame.strings.size() > 2 ? frame.strings[2].Std() : std::string();
  Ref<Database> database(new Database);
  // The variable holds the object even when it could not connect; a query on it then fails.
  script.Table().AssignObject(variable, database.Get());
  database->Connect(source, user, password);
}

void CmdNewDatabaseDialog(Script& script) {
  const std::int32_t variable = script.Frame().variables[0];
  Ref<Database> database(new Database);
  script.Table().AssignObject(variable, database.Get());
  database->ConnectWithDialog();
}

void CmdDatabaseQuery(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  const std::vector<std::int32_t> variables = frame.variables;
  Database* found = script.Table().GetObjectOf<Database>(variables.back(), "Database");
  if (!found) return;
  const Ref<Database> database(found);
  const std::string text = frame.strings[0].Std();
  const std::int32_t width = TruncateToLow32(frame.numbers[0]);
  if (variables.size() < 2) {
    database->Query(width, nullptr, text);
    return;
  }
  Ref<ByteArray> table(new ByteArray);
  // A failed query leaves the variable as it was.
  if (database->Query(width, table.Get(), text)) script.Table().AssignObject(variables[0], table.Get());
}

void CmdSetupDatabase(Script& script) {
  std::string driver = script.Frame().strings[0].Std();
  if (driver.size() > 254) driver.resize(254);
  const std::optional<bool> installed = host::OdbcDriverInstalled(driver);
  if (!installed) {
    ReportError("ODBCINST.DLL not found");
  } else if (!*installed) {
    ReportError("ODBC drivers could not be properly installed");
  }
}

}  // namespace vantora
