// The ODBC driver manager (unixODBC), loaded at run time: the database commands need it only when a project
// opens a database. Its entry points are bound by name when the library is loaded, and called here with the
// host's own sizes (lengths are 64-bit). Handles are opaque; texts go to the drivers as the bytes given.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/shared_library.h"

namespace vantora::host {

using OdbcHandle = void*;

enum class OdbcReturn { kSuccess, kSuccessWithInfo, kNoData, kError, kInvalidHandle, kOther };
inline bool OdbcSucceeded(OdbcReturn result) {
  return result == OdbcReturn::kSuccess || result == OdbcReturn::kSuccessWithInfo;
}
enum class OdbcFreeOption { kClose, kDrop, kUnbind };

struct OdbcDataSource {
  std::string name;
  std::string description;  // the driver's name, as the driver manager lists it
};

struct OdbcMessage {
  std::string state;
  std::int32_t nativeError = 0;
  std::string text;
};

class OdbcDriverManager {
 public:
  // Loads the driver manager and binds its entry points; nothing when the library, or one of them, is missing.
  static std::unique_ptr<OdbcDriverManager> Load();
  ~OdbcDriverManager();

  OdbcReturn AllocEnv(OdbcHandle& environment) const;
  OdbcReturn FreeEnv(OdbcHandle environment) const;
  OdbcReturn AllocConnect(OdbcHandle environment, OdbcHandle& connection) const;
  OdbcReturn Connect(OdbcHandle connection, std::string_view dataSource, std::string_view user,
                     std::string_view password) const;
  OdbcReturn Disconnect(OdbcHandle connection) const;
  OdbcReturn FreeConnect(OdbcHandle connection) const;
  OdbcReturn AllocStmt(OdbcHandle connection, OdbcHandle& statement) const;
  OdbcReturn ExecDirect(OdbcHandle statement, std::string_view text) const;
  OdbcReturn NumResultCols(OdbcHandle statement, std::int16_t& columns) const;
  // Binds a column (from 1) as text into the buffer; the driver writes the length or the null mark at indicator.
  OdbcReturn BindCol(OdbcHandle statement, std::uint16_t column, char* buffer, std::int64_t bufferLength,
                     std::int64_t* indicator) const;
  OdbcReturn Fetch(OdbcHandle statement) const;
  OdbcReturn FreeStmt(OdbcHandle statement, OdbcFreeOption option) const;
  // The next diagnostic message of the handles given (any may be null), as long as there is one.
  std::optional<OdbcMessage> Error(OdbcHandle environment, OdbcHandle connection, OdbcHandle statement) const;
  // The data sources of the user and of the system, in the driver manager's order.
  std::vector<OdbcDataSource> DataSources(OdbcHandle environment) const;

 private:
  struct EntryPoints;
  OdbcDriverManager(SharedLibrary library, std::unique_ptr<EntryPoints> entries);

  SharedLibrary library_;
  std::unique_ptr<EntryPoints> entries_;
};

// Whether the driver is installed (listed in the driver manager's odbcinst.ini, name compared ignoring case);
// an empty name asks whether any is. Nothing when the installer library cannot be loaded.
std::optional<bool> OdbcDriverInstalled(std::string_view driver);

}  // namespace vantora::host
