#include "system/screen_saver.h"

#include <memory>
#include <optional>
#include <string_view>

#include "core/file_access.h"
#include "core/memory.h"
#include "core/status_log.h"
#include "core/string.h"
#include "dialogs/dialog_engine.h"
#include "platform/ini_file.h"
#include "platform/message_box.h"
#include "platform/password_hash.h"
#include "platform/window_messages.h"
#include "presentation/play.h"
#include "presentation/presentation_pump.h"
#include "presentation/project.h"
#include "presentation/resource_cache.h"
#include "presentation/screen_saver_filter.h"
#include "system/file_dialogs.h"

namespace vantora {

namespace {

constexpr std::string_view kSection = "Screen Saver.Vantora Graphics";
constexpr std::string_view kIni = "control.ini";
constexpr std::size_t kMaxText = 255;
constexpr std::int32_t kFreeMouseMoves = 3;

std::int32_t ReadInteger(std::string_view key, std::int32_t otherwise) {
  const std::optional<std::string> text = host::ReadProfileString(kSection, key, kIni);
  if (!text) return otherwise;
  try {
    return static_cast<std::int32_t>(std::stol(*text));
  } catch (...) {
    return 0;  // a value that is no number reads as 0, as the profile calls read it
  }
}

std::string ReadText(std::string_view key) {
  std::string text = host::ReadProfileString(kSection, key, kIni).value_or("");
  if (text.size() > kMaxText) text.resize(kMaxText);
  return text;
}

// A stored value not in the hashed form was written in plain text by an earlier configuration.
bool PasswordMatches(std::string_view typed, std::string_view stored) {
  if (host::IsPasswordHash(stored)) return host::PasswordMatchesHash(typed, stored);
  return typed == stored;
}

// What is written for a password: a newly typed one is always hashed, a stored one only when it is still plain.
// Nothing when it cannot be hashed here, so that no password silently becomes none.
std::optional<std::string> StoredForm(std::string_view password, bool typed) {
  if (password.empty() || (!typed && host::IsPasswordHash(password))) return std::string(password);
  return host::HashPassword(password);
}

// The "SCREEN_PASSWORD" question: the typed text, or nothing on Cancel.
std::optional<std::string> AskForPassword() {
  PumpMessages();
  String typed;
  auto descriptor = std::make_unique<DialogClass>();
  descriptor->BindString(1001, &typed);
  if (RunModalDialog("SCREEN_PASSWORD", 0, std::move(descriptor)) != host::kIdOk) return std::nullopt;
  return typed.Std();
}

void RefusePassword() {
  host::ShowMessageBox(0, "That password was incorrect,\nplease try again", "Sorry", host::kMbOk | host::kMbIconHand);
  PumpMessages();
}

}  // namespace

SaverSettings ReadSaverSettings() {
  return {.interrupt = ReadInteger("Interrupt", 1),
          .enablePassword = ReadInteger("EnablePassword", 0),
          .project = ReadText("Project"),
          .password = ReadText("Password")};
}

bool ScreenSaver::Interrupts(std::uint32_t message) {
  if (message != host::kWmChar && message != host::kWmMouseMove) return false;
  // The question pumps; what it takes in meanwhile ends nothing.
  if (asking_) return false;
  if (message == host::kWmMouseMove && mouseMoves_ < kFreeMouseMoves) {
    ++mouseMoves_;
    return false;
  }
  if (settings_.interrupt == 0) return false;
  ShowMouseCursor(true);
  return settings_.enablePassword == 0 || AskPassword();
}

bool ScreenSaver::MayEnd(bool askPassword) {
  if (settings_.interrupt == 0 || settings_.enablePassword == 0 || settings_.password.empty()) return true;
  return askPassword && !asking_ && AskPassword();
}

bool ScreenSaver::AskPassword() {
  if (ScriptsMustStop()) return false;
  if (settings_.password.empty()) return true;
  asking_ = true;
  const std::optional<std::string> typed = AskForPassword();
  bool pass = typed && PasswordMatches(*typed, settings_.password);
  if (typed && !pass) RefusePassword();
  asking_ = false;
  return pass;
}

std::int32_t RunScreenSaver() {
  const SaverSettings settings = ReadSaverSettings();
  if (!FileExists(settings.project)) {
    host::ShowMessageBox(0, "Cannot find " + settings.project, "Failure", host::kMbOk | host::kMbIconHand);
    return 0;
  }
  SetPlayerMode(true);
  ScreenSaver saver(settings);
  SetSaverJudge(&saver);
  {
    Project project;
    project.LoadFromFile(settings.project);
    // A saver covers the whole screen, whatever the project asks for itself.
    project.SetNumberProperty("cover_desktop", 1);
    project.SetNumberProperty("always_on_top", 1);
    if (settings.interrupt == 1) ShowMouseCursor(false);
    FlushInputMessages();
    // A project that failed to load is still handed to play, which ends at once.
    PlayProject(project);
  }
  SetSaverJudge(nullptr);
  return 1;
}

std::int32_t ConfigureScreenSaver() {
  const SaverSettings settings = ReadSaverSettings();
  String project(settings.project);
  String newPassword;
  std::int32_t interrupt = settings.interrupt != 0 ? 1 : 0;
  std::int32_t enablePassword = settings.enablePassword;
  auto descriptor = std::make_unique<DialogClass>();
  descriptor->BindString(1001, &project);
  descriptor->BindString(1002, &newPassword);
  descriptor->BindButton(
      1100, nullptr,
      [&project](const ButtonCall&) {
        if (auto chosen = OpenFileDialog("Select project", "Project", std::nullopt, GetFileDialogMemory()))
          project = String(*chosen);
        return 1;
      },
      nullptr, -1);
  descriptor->BindButton(
      1368, nullptr,
      [&](const ButtonCall&) {
        const std::string compared = newPassword.Empty() ? settings.password : newPassword.Std();
        if (compared.empty()) {
          enablePassword = 1;
          return 1;
        }
        // A new password is compared as typed; only the stored one may be a hash.
        const std::optional<std::string> typed = AskForPassword();
        if (typed && (newPassword.Empty() ? PasswordMatches(*typed, compared) : *typed == compared)) {
          enablePassword = 1;
        } else if (typed) {
          RefusePassword();
        }
        return 1;
      },
      nullptr, -1);
  descriptor->BindRadioGroup(1070, 2, &interrupt);
  descriptor->BindCheckBox(1051, &enablePassword);
  if (RunModalDialog("SCREEN_SAVER", 0, std::move(descriptor)) != host::kIdOk) return 1;
  host::WriteProfileString(kSection, "Project", project.View(), kIni);
  const std::optional<std::string> stored =
      newPassword.Empty() ? StoredForm(settings.password, false) : StoredForm(newPassword.View(), true);
  if (stored) {
    host::WriteProfileString(kSection, "Password", *stored, kIni);
  } else {
    // The stored password stays, and so does whether it is asked for.
    ReportError("The password could not be stored");
    enablePassword = settings.enablePassword;
  }
  host::WriteProfileString(kSection, "EnablePassword", std::to_string(enablePassword), kIni);
  host::WriteProfileString(kSection, "Interrupt", std::to_string(interrupt), kIni);
  return 1;
}

}  // namespace vantora
