#include "platform/file_dialog.h"

#include <QFileDialog>
#include <QStringList>
#include <utility>

#include "platform/dos_path.h"
#include "platform/host_files.h"
#include "platform/window_system.h"
#include "platform/window_table.h"

namespace vantora::host {

namespace {

FileDialogDriver& Driver() {
  static FileDialogDriver driver;
  return driver;
}

QString ToQt(std::string_view text) { return QString::fromStdString(Windows1252ToUtf8(text)); }

// "*.bmp;*.dib" becomes "*.[bB][mM][pP] *.[dD][iI][bB]": the toolkit matches names with case on Linux, and
// projects spell extensions either way.
std::string CaselessPatterns(std::string_view patterns) {
  std::string out;
  for (char c : patterns) {
    if (c == ';') {
      out += ' ';
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      const char lower = static_cast<char>(c | 0x20);
      out += '[';
      out += lower;
      out += static_cast<char>(lower - 'a' + 'A');
      out += ']';
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<std::vector<std::string>> RunToolkitDialog(const FileDialogRequest& request) {
  if (!DisplayAvailable() || !windows::StartToolkit() || !DisplayAvailable()) return std::nullopt;
  auto* parent = static_cast<QWidget*>(windows::ToolkitFrameOf(request.owner));
  auto* dialog = new QFileDialog(parent, ToQt(request.title));
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  // The filter shows its own text; the patterns that follow it in brackets only filter.
  dialog->setOption(QFileDialog::HideNameFilterDetails);
  const std::string directory = request.directory.empty() ? WorkingDirectory() : request.directory;
  if (const auto folder = ToHostPath(directory)) dialog->setDirectory(QString::fromStdString(*folder));
  switch (request.kind) {
    case FileDialogKind::kOpen:
      dialog->setFileMode(QFileDialog::ExistingFile);
      break;
    case FileDialogKind::kOpenMultiple:
      dialog->setFileMode(QFileDialog::ExistingFiles);
      break;
    case FileDialogKind::kSave:
      dialog->setFileMode(QFileDialog::AnyFile);
      dialog->setAcceptMode(QFileDialog::AcceptSave);
      break;
    case FileDialogKind::kDirectory:
      dialog->setFileMode(QFileDialog::Directory);
      dialog->setOption(QFileDialog::ShowDirsOnly);
      break;
  }
  if (request.kind != FileDialogKind::kDirectory) {
    QStringList filters;
    for (const FileDialogFilter& filter : request.filters)
      filters << ToQt(filter.text + " (" + CaselessPatterns(filter.patterns) + ")");
    if (!filters.isEmpty()) dialog->setNameFilters(filters);
  }
  if (!request.fileName.empty()) dialog->selectFile(ToQt(request.fileName));
  dialog->setWindowModality(Qt::ApplicationModal);

  bool done = false;
  bool accepted = false;
  QObject::connect(dialog, &QFileDialog::finished, [&done, &accepted](int result) {
    accepted = result == QDialog::Accepted;
    done = true;
    WakeUp();
  });
  dialog->show();
  // A quit ends the dialog as cancelled.
  if (!RunModalLoop(0, [&done] { return done; })) accepted = false;
  std::optional<std::vector<std::string>> chosen;
  if (accepted) {
    std::vector<std::string> names;
    for (const QString& file : dialog->selectedFiles()) names.push_back(ToDosPath(file.toStdString()));
    if (!names.empty()) chosen = std::move(names);
  }
  dialog->disconnect();
  delete dialog;
  return chosen;
}

}  // namespace

std::optional<std::vector<std::string>> RunFileDialog(const FileDialogRequest& request) {
  if (const FileDialogDriver driver = Driver()) return driver(request);
  return RunToolkitDialog(request);
}

void SetFileDialogDriver(FileDialogDriver driver) { Driver() = std::move(driver); }

}  // namespace vantora::host
