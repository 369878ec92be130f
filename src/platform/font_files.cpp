/*
 * Resolves a DOS name to its Linux path and hands that file to Qt's application font database,
 * once the toolkit has been started.
 */
#include "platform/font_files.h"

#include <QFontDatabase>
#include <QString>
#include <optional>
#include <string>

#include "platform/host_files.h"
#include "platform/window_table.h"

namespace vantora::host {

bool AddFontFile(std::string_view dosPath) {
  const std::optional<std::string> path = ToHostPath(dosPath);
  if (!path || !windows::StartToolkit()) return false;
  return QFontDatabase::addApplicationFont(QString::fromStdString(*path)) != -1;
}

}  // namespace vantora::host
