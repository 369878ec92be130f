#include "platform/file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QMessageBox>
#include <QStringList>
#include <utility>

#include "platform/dos_path.h"
#include "platform/host_files.h"
#include "platform/toolkit_text.h"
#include "platform/window_system.h"
#include "platform/window_table.h"

namespace vantora::host {

namespace {

FileDialogDriver& Driver() {
  static FileDialogDriver driver;
  return driver;
}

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

// A question or warning over the dialog, answered under the program's loop like the dialog itself.
QMessageBox::StandardButton AskOver(QWidget* dialog, QMessageBox::Icon icon, const QString& text,
                                    QMessageBox::StandardButtons buttons) {
  QMessageBox box(icon, dialog->windowTitle(), text, buttons, dialog);
  box.setWindowModality(Qt::WindowModal);
  bool done = false;
  QObject::connect(&box, &QMessageBox::finished, [&done] {
    done = true;
    WakeUp();
  });
  box.show();
  // A quit answers it as closed.
  if (!RunModalLoop(0, [&done] { return done; })) return QMessageBox::NoButton;
  QAbstractButton* clicked = box.clickedButton();
  return clicked ? box.standardButton(clicked) : QMessageBox::NoButton;
}

// The toolkit's dialog, checking the name typed as the program's dialogs did: a file to open must exist, and
// the folder of a name to save under; a name that exists is replaced only when the user says so. The toolkit
// would check some of it with boxes of its own, which stop the program's loop while they are open.
class CheckedFileDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  void accept() override {
    found_.clear();
    const QStringList files = selectedFiles();
    if (files.isEmpty()) return;
    for (const QString& file : files) {
      const QFileInfo info(file);
      // A folder typed is opened, as the toolkit does.
      if (info.isDir()) return QFileDialog::accept();
      if (fileMode() == ExistingFile || fileMode() == ExistingFiles) {
        if (!info.exists() && !FoundIgnoringCase(info))
          return Warn(tr("%1\nFile not found.\nPlease verify the correct file name was given.").arg(info.fileName()));
      } else if (fileMode() == Directory) {
        if (FoundIgnoringCase(info)) continue;
        return Warn(
            tr("%1\nDirectory not found.\nPlease verify the correct directory name was given.").arg(info.fileName()));
      } else if (!QFileInfo(info.absolutePath()).isDir()) {
        return Warn(tr("%1\nDirectory not found.\nPlease verify the correct directory name was given.")
                        .arg(QDir::toNativeSeparators(info.absolutePath())));
      } else if (info.exists() || FoundIgnoringCase(info)) {
        // A file that the name reaches in another case is replaced just the same, so it is asked about too.
        const QString question = tr("%1 already exists.\nDo you want to replace it?").arg(info.fileName());
        if (AskOver(this, QMessageBox::Warning, question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
          AcceptChecked();
        return;
      }
    }
    if (!found_.isEmpty()) {
      // Names typed in another case than the files have, which the toolkit would not find.
      AcceptChecked();
      return;
    }
    QFileDialog::accept();
  }

  // The names chosen, each as spelt on the disk.
  QStringList Chosen() const {
    QStringList chosen;
    for (const QString& file : selectedFiles()) chosen << found_.value(file, file);
    return chosen;
  }

 private:
  // Projects name their files and folders in any case, and so does a user who types one.
  bool FoundIgnoringCase(const QFileInfo& info) {
    const std::optional<std::string> found = ToHostPath(ToDosPath(info.absoluteFilePath().toStdString()));
    const QFileInfo entry(QString::fromStdString(found.value_or("")));
    if (!found || (fileMode() == Directory ? !entry.isDir() : !entry.isFile())) return false;
    found_.insert(info.filePath(), QString::fromStdString(*found));
    return true;
  }

  void Warn(const QString& text) { AskOver(this, QMessageBox::Warning, text, QMessageBox::Ok); }

  // Closes the dialog with the names already checked here, past the toolkit's own checks, which would refuse
  // names found only in another case and ask again about replacing.
  void AcceptChecked() { QDialog::accept(); }  // NOLINT(bugprone-parent-virtual-call)

  QHash<QString, QString> found_;
};

std::optional<std::vector<std::string>> RunToolkitDialog(const FileDialogRequest& request) {
  if (!DisplayAvailable() || !windows::StartToolkit() || !DisplayAvailable()) return std::nullopt;
  auto* parent = static_cast<QWidget*>(windows::ToolkitFrameOf(request.owner));
  auto* dialog = new CheckedFileDialog(parent, ToQt(request.title));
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
      // A directory has no types to choose from.
      for (const char* name : {"fileTypeCombo", "fileTypeLabel"})
        if (auto* widget = dialog->findChild<QWidget*>(QString::fromLatin1(name))) widget->hide();
      break;
  }
  if (request.kind != FileDialogKind::kDirectory) {
    QStringList filters;
    for (const FileDialogFilter& filter : request.filters)
      filters << ToQt(filter.text + " (" + CaselessPatterns(filter.patterns) + ")");
    if (!filters.isEmpty()) dialog->setNameFilters(filters);
  }
  const std::pair<QFileDialog::DialogLabel, const std::string*> labels[] = {
      {QFileDialog::LookIn, &request.labels.lookIn},     {QFileDialog::FileName, &request.labels.fileName},
      {QFileDialog::FileType, &request.labels.fileType}, {QFileDialog::Accept, &request.labels.accept},
      {QFileDialog::Reject, &request.labels.reject},
  };
  for (const auto& [label, text] : labels) {
    if (text->empty()) continue;
    // The toolkit underlines a marked letter on the name's label and the buttons; elsewhere it would show the mark.
    const bool marks = label != QFileDialog::LookIn && label != QFileDialog::FileType;
    dialog->setLabelText(label, marks ? ToQt(*text) : ToQt(WithoutMnemonic(*text)));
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
    for (const QString& file : dialog->Chosen()) names.push_back(ToDosPath(file.toStdString()));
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
