#include "platform/odbc.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <span>
#include <utility>

#include "platform/dos_path.h"

namespace vantora::host {

struct OdbcDriverManager::EntryPoints {
  SQLRETURN (*allocEnv)(SQLHENV*) = nullptr;
  SQLRETURN (*freeEnv)(SQLHENV) = nullptr;
  SQLRETURN (*allocConnect)(SQLHENV, SQLHDBC*) = nullptr;
  SQLRETURN (*connect)(SQLHDBC, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT) = nullptr;
  SQLRETURN (*freeConnect)(SQLHDBC) = nullptr;
  SQLRETURN (*numResultCols)(SQLHSTMT, SQLSMALLINT*) = nullptr;
  SQLRETURN (*execDirect)(SQLHSTMT, SQLCHAR*, SQLINTEGER) = nullptr;
  SQLRETURN (*freeStmt)(SQLHSTMT, SQLUSMALLINT) = nullptr;
  SQLRETURN (*bindCol)(SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*) = nullptr;
  SQLRETURN (*fetch)(SQLHSTMT) = nullptr;
  SQLRETURN (*disconnect)(SQLHDBC) = nullptr;
  SQLRETURN (*error)(SQLHENV, SQLHDBC, SQLHSTMT, SQLCHAR*, SQLINTEGER*, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*) = nullptr;
  SQLRETURN (*allocStmt)(SQLHDBC, SQLHSTMT*) = nullptr;
  using DataSourcesFunction = SQLRETURN(SQLHENV, SQLUSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLCHAR*,
                                        SQLSMALLINT, SQLSMALLINT*);
  DataSourcesFunction* dataSources = nullptr;
};

namespace {

// The driver manager as the system installs it; the unversioned name needs the development files.
constexpr const char* kLibraryNames[] = {"libodbc.so.2", "libodbc.so"};
constexpr const char* kInstallerNames[] = {"libodbcinst.so.2", "libodbcinst.so"};

OdbcReturn Map(SQLRETURN result) {
  switch (result) {
    case SQL_SUCCESS:
      return OdbcReturn::kSuccess;
    case SQL_SUCCESS_WITH_INFO:
      return OdbcReturn::kSuccessWithInfo;
    case SQL_NO_DATA:
      return OdbcReturn::kNoData;
    case SQL_ERROR:
      return OdbcReturn::kError;
    case SQL_INVALID_HANDLE:
      return OdbcReturn::kInvalidHandle;
    default:
      return OdbcReturn::kOther;
  }
}

// ODBC takes texts as unsigned bytes with a 16-bit length; longer ones go with their terminating zero instead.
struct Text {
  explicit Text(std::string_view text) : bytes(text) {}
  SQLCHAR* Data() { return reinterpret_cast<SQLCHAR*>(bytes.data()); }
  SQLSMALLINT Length() const { return bytes.size() < 32767 ? static_cast<SQLSMALLINT>(bytes.size()) : SQL_NTS; }
  std::string bytes;
};

template <typename Function>
bool BindExact(const SharedLibrary& library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(library.Symbol(name));
  return function != nullptr;
}

std::optional<SharedLibrary> OpenFirst(std::span<const char* const> names) {
  for (const char* name : names) {
    if (auto library = SharedLibrary::Open(name)) return library;
  }
  return std::nullopt;
}

}  // namespace

OdbcDriverManager::OdbcDriverManager(SharedLibrary library, std::unique_ptr<EntryPoints> entries)
    : library_(std::move(library)), entries_(std::move(entries)) {}

OdbcDriverManager::~OdbcDriverManager() = default;

std::unique_ptr<OdbcDriverManager> OdbcDriverManager::Load() {
  std::optional<SharedLibrary> library = OpenFirst(kLibraryNames);
  if (!library) return nullptr;
  auto entries = std::make_unique<EntryPoints>();
  const bool bound =
      BindExact(*library, "SQLAllocEnv", entries->allocEnv) && BindExact(*library, "SQLFreeEnv", entries->freeEnv) &&
      BindExact(*library, "SQLAllocConnect", entries->allocConnect) &&
      BindExact(*library, "SQLConnect", entries->connect) &&
      BindExact(*library, "SQLFreeConnect", entries->freeConnect) &&
      BindExact(*library, "SQLNumResultCols", entries->numResultCols) &&
      BindExact(*library, "SQLExecDirect", entries->execDirect) &&
      BindExact(*library, "SQLFreeStmt", entries->freeStmt) && BindExact(*library, "SQLBindCol", entries->bindCol) &&
      BindExact(*library, "SQLFetch", entries->fetch) && BindExact(*library, "SQLDisconnect", entries->disconnect) &&
      BindExact(*library, "SQLError", entries->error) && BindExact(*library, "SQLAllocStmt", entries->allocStmt) &&
      BindExact(*library, "SQLDataSources", entries->dataSources);
  if (!bound) return nullptr;
  return std::unique_ptr<OdbcDriverManager>(new OdbcDriverManager(std::move(*library), std::move(entries)));
}

OdbcReturn OdbcDriverManager::AllocEnv(OdbcHandle& environment) const {
  SQLHENV handle = SQL_NULL_HENV;
  const SQLRETURN result = entries_->allocEnv(&handle);
  environment = handle;
  return Map(result);
}

OdbcReturn OdbcDriverManager::FreeEnv(OdbcHandle environment) const { return Map(entries_->freeEnv(environment)); }

OdbcReturn OdbcDriverManager::AllocConnect(OdbcHandle environment, OdbcHandle& connection) const {
  SQLHDBC handle = SQL_NULL_HDBC;
  const SQLRETURN result = entries_->allocConnect(environment, &handle);
  connection = handle;
  return Map(result);
}

OdbcReturn OdbcDriverManager::Connect(OdbcHandle connection, std::string_view dataSource, std::string_view user,
                                      std::string_view password) const {
  Text source(dataSource), name(user), secret(password);
  return Map(entries_->connect(connection, source.Data(), source.Length(), name.Data(), name.Length(), secret.Data(),
                               secret.Length()));
}

OdbcReturn OdbcDriverManager::Disconnect(OdbcHandle connection) const { return Map(entries_->disconnect(connection)); }

OdbcReturn OdbcDriverManager::FreeConnect(OdbcHandle connection) const {
  return Map(entries_->freeConnect(connection));
}

OdbcReturn OdbcDriverManager::AllocStmt(OdbcHandle connection, OdbcHandle& statement) const {
  SQLHSTMT handle = SQL_NULL_HSTMT;
  const SQLRETURN result = entries_->allocStmt(connection, &handle);
  statement = handle;
  return Map(result);
}

OdbcReturn OdbcDriverManager::ExecDirect(OdbcHandle statement, std::string_view text) const {
  std::string query(text);
  return Map(entries_->execDirect(statement, reinterpret_cast<SQLCHAR*>(query.data()), SQL_NTS));
}

OdbcReturn OdbcDriverManager::NumResultCols(OdbcHandle statement, std::int16_t& columns) const {
  SQLSMALLINT count = 0;
  const SQLRETURN result = entries_->numResultCols(statement, &count);
  columns = count;
  return Map(result);
}

OdbcReturn OdbcDriverManager::BindCol(OdbcHandle statement, std::uint16_t column, char* buffer,
                                      std::int64_t bufferLength, std::int64_t* indicator) const {
  static_assert(sizeof(SQLLEN) == sizeof(std::int64_t));
  return Map(entries_->bindCol(statement, column, SQL_C_CHAR, buffer, static_cast<SQLLEN>(bufferLength),
                               reinterpret_cast<SQLLEN*>(indicator)));
}

OdbcReturn OdbcDriverManager::Fetch(OdbcHandle statement) const { return Map(entries_->fetch(statement)); }

OdbcReturn OdbcDriverManager::FreeStmt(OdbcHandle statement, OdbcFreeOption option) const {
  const SQLUSMALLINT value = option == OdbcFreeOption::kClose  ? SQL_CLOSE
                             : option == OdbcFreeOption::kDrop ? SQL_DROP
                                                               : SQL_UNBIND;
  return Map(entries_->freeStmt(statement, value));
}

std::optional<OdbcMessage> OdbcDriverManager::Error(OdbcHandle environment, OdbcHandle connection,
                                                    OdbcHandle statement) const {
  SQLCHAR state[6] = {};
  SQLINTEGER native = 0;
  SQLCHAR text[512] = {};
  SQLSMALLINT length = 0;
  const SQLRETURN result = entries_->error(environment, connection, statement, state, &native, text, 511, &length);
  if (result != SQL_SUCCESS && result != SQL_SUCCESS_WITH_INFO) return std::nullopt;
  const auto kept = static_cast<std::size_t>(std::clamp<SQLSMALLINT>(length, 0, 511));
  OdbcMessage message{.state = reinterpret_cast<const char*>(state), .nativeError = native};
  message.text.assign(reinterpret_cast<const char*>(text), kept);
  if (const std::size_t zero = message.text.find('\0'); zero != std::string::npos) message.text.resize(zero);
  return message;
}

std::vector<OdbcDataSource> OdbcDriverManager::DataSources(OdbcHandle environment) const {
  std::vector<OdbcDataSource> sources;
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  for (;;) {
    SQLCHAR name[SQL_MAX_DSN_LENGTH + 1] = {};
    SQLCHAR description[256] = {};
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT descriptionLength = 0;
    const SQLRETURN result = entries_->dataSources(environment, direction, name, sizeof name, &nameLength, description,
                                                   sizeof description, &descriptionLength);
    if (result != SQL_SUCCESS && result != SQL_SUCCESS_WITH_INFO) break;
    sources.push_back({reinterpret_cast<const char*>(name), reinterpret_cast<const char*>(description)});
    direction = SQL_FETCH_NEXT;
  }
  return sources;
}

std::optional<bool> OdbcDriverInstalled(std::string_view driver) {
  std::optional<SharedLibrary> library = OpenFirst(kInstallerNames);
  if (!library) return std::nullopt;
  BOOL (*installed)(LPSTR, WORD, WORD*) = nullptr;
  if (!BindExact(*library, "SQLGetInstalledDrivers", installed)) return std::nullopt;
  // Names separated by zeros, the list ending with an empty one.
  std::vector<char> list(65536, '\0');
  WORD used = 0;
  if (!installed(list.data(), static_cast<WORD>(list.size() - 1), &used)) return false;
  for (std::size_t at = 0; at < list.size() && list[at] != '\0';) {
    const std::string_view name(list.data() + at);
    if (driver.empty() || EqualsIgnoringAsciiCase(name, driver)) return true;
    at += name.size() + 1;
  }
  return false;
}

}  // namespace vantora::host
