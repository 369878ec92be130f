#include "app/startup.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "app/media_services.h"
#include "app/video_services.h"
#include "app/vocabulary.h"
#include "core/archive.h"
#include "core/file_access.h"
#include "core/file_name.h"
#include "core/file_source.h"
#include "core/memory.h"
#include "core/rect.h"
#include "core/settings_cache.h"
#include "core/status_log.h"
#include "core/string.h"
#include "dialogs/dialog_engine.h"
#include "dialogs/prompts.h"
#include "elements/element_views.h"
#include "graphics/graphics_window.h"
#include "graphics/palette_commands.h"
#include "graphics/presentation_windows.h"
#include "media/sound.h"
#include "media/sound_volumes.h"
#include "net/html/html_view.h"
#include "net/hypertext_view.h"
#include "net/net_cache.h"
#include "net/net_session.h"
#include "net/net_wait.h"
#include "net/web_files.h"
#include "platform/audio_output.h"
#include "platform/dialog_window.h"
#include "platform/host_files.h"
#include "platform/mci.h"
#include "platform/message_box.h"
#include "platform/screen_surface.h"
#include "platform/shared_library.h"
#include "platform/stop_signals.h"
#include "platform/window_messages.h"
#include "platform/window_system.h"
#include "presentation/display_state.h"
#include "presentation/play.h"
#include "presentation/play_state.h"
#include "presentation/preload.h"
#include "presentation/presentation_dialogs.h"
#include "presentation/presentation_pump.h"
#include "presentation/project.h"
#include "presentation/resource_cache.h"
#include "presentation/screen_saver_filter.h"
#include "presentation/timer_service.h"
#include "presentation/transitions/transitions.h"
#include "presentation/transitions/window_transition_canvas.h"
#include "render3d/views/sprite_views.h"
#include "render3d/world.h"
#include "script/runtime/script.h"
#include "system/print_job.h"
#include "system/programs.h"
#include "system/screen_saver.h"

namespace vantora {

namespace {

constexpr std::uint32_t kStopBox = host::kMbOk | host::kMbIconHand;
constexpr std::int32_t kSplashTicks = 1500;  // 15 seconds

// Errors are shown in the "Status" box, owned by the current graphics window, and beep. Until windows are on a
// display they are written to standard error as the console reporter does, so that a script that opens no
// window never starts the toolkit. This host also knows whether a project runs, and stops the script timers
// when play is aborted.
class PlayStatusHost : public ConsoleStatusHost {
 public:
  void ShowStatusBox(std::string_view text) override {
    if (!host::ToolkitStarted() || !host::DisplayAvailable()) {
      ConsoleStatusHost::ShowStatusBox(text);
      return;
    }
    host::ShowMessageBox(CurrentGraphicsWindowHandle(), text, "Status",
                         host::kMbOk | host::kMbIconHand | host::kMbSystemModal);
  }
  void Beep() override { host::MessageBeep(); }
  bool IsRunning() const override { return vantora::IsRunning(); }
  bool ProjectIgnoresErrors() const override {
    Project* project = GetCurrentProject();
    return project && project->ReadNumberProperty("ignore_error") != 0;
  }
  bool HasGraphicsWindow() const override { return GetCurrentGraphicsWindow() != nullptr; }
  void CancelBlockingCall() override { vantora::CancelBlockingCall(); }
  void OnAbort() override {
    if (TimerService* timers = GetTimerService()) timers->StopAllTimers();
    StopAllSounds();
  }
};

// Long file copies let messages through between their buffers, and the user's key or a stop breaks them off.
class CopyBreak : public FileCopyObserver {
 public:
  bool PumpAndCheckBreak() override { return vantora::PumpAndCheckBreak() != 0; }
};

// In break mode the executor lets the pending messages through before every line.
class BreakModePump : public MessagePump {
 public:
  void PumpAndCheckKeys() override { vantora::PumpAndCheckKeys(); }
};

// A script that runs on without waiting still shows what it draws and, after a while, lets the desktop hear from
// the program. A close of the presentation's window, or the quit its end posts, makes the scripts stop as SIGINT
// does; the message stays queued for the loop that ends the play. A screen saver's close is left to that loop,
// which asks for its password, and so is the quit of a child window, which ends nothing.
class RunningScriptService final : public DisplayService {
 public:
  void ServeWhileRunning() override {
    // A short run will soon be back in the pump: until then only the drawing is shown, since a control that
    // heard a click meanwhile would act on it ahead of the messages already queued.
    constexpr std::uint32_t kTicksBeforeListening = 20;
    if (host::TicksSinceToolkitHeard() < kTicksBeforeListening) {
      host::PresentNow();
      return;
    }
    host::ServiceDisplay();
    StatusLog& log = GetStatusLog();
    if (!log.IsStopRequested() && ProgramIsClosing()) log.RequestStop();
  }

 private:
  static bool ProgramIsClosing() {
    constexpr host::PeekMode kKeep = host::PeekMode::kKeep;
    if (!GetCurrentGraphicsWindow())
      return host::PeekHostMessage({.first = host::kWmQuit, .last = host::kWmQuit}, kKeep).has_value();
    const host::WindowId frame = GetPresentationWindowHandle();
    if (frame == 0 || ScreenSaverModeOn()) return false;
    const std::optional<host::Message> close =
        host::PeekHostMessage({.window = frame, .first = host::kWmClose, .last = host::kWmClose}, kKeep);
    return close && close->window == frame;
  }
};

// Pictures that scripts show through a transition are revealed by the presentation's effects.
bool ShowThroughTransition(GraphicsWindow& window, Bitmap& picture, std::int32_t x, std::int32_t y,
                           std::string_view name) {
  WindowTransitionCanvas canvas(window);
  return ShowBitmapWithTransition(picture, x, y, name, canvas);
}

void InstallServices() {
  static PlayStatusHost statusHost;
  static CopyBreak copyBreak;
  static BreakModePump breakModePump;
  static RunningScriptService runningScriptService;
  SetDisplayService(&runningScriptService);
  SetTransitionShower(ShowThroughTransition);
  GetStatusLog().SetHost(&statusHost);
  InitDirectories();
  InstallArchiveSource(&GetMountedArchives());
  InstallWebSource(&GetNetWebSource());
  InstallFileCopyObserver(&copyBreak);
  SetMessagePump(&breakModePump);
  GetNetCache().LoadIndex();
  InstallPlayServices();
  SetStatusTextSink(SetProgressDialogText);
  SetGlobalScriptEndHook(CloseNetSession);
  InstallDisplayStates();
  RegisterElementViews();
  RegisterHtmlView();
  RegisterSpriteViews();
  RegisterHypertextView();
  InstallWorldTransforms();
  InstallScriptPalettes();
  InstallVideoServices();
  CreateResourceCache();
  InstallPreloads(nullptr);
  InstallPresentationDialogHost();
  InstallProgramStarter();
  InstallMediaServices();
  SaveAudioVolumes();
  SetWindowPrinter(PrintScreen);
  SetPlayLanguage(BuildVocabulary(
      {.midiOutputs = host::IsMciDeviceTypeRegistered("sequencer") ? 1 : 0, .waveOutputs = host::CountAudioOutputs()}));
}

bool IsWebAddress(std::string_view path) {
  return TextsEqualNoCase(path.substr(0, std::min<std::size_t>(path.size(), 5)), "http:");
}

// The extension of the path as the host names it: a file name given on the command line may hold blanks.
bool HasExtension(std::string_view name, std::string_view extension) {
  if (IsWebAddress(name)) return TextsEqualNoCase(GetPathExtension(name).View(), extension);
  const std::string hostExtension = std::filesystem::path(name).extension().string();
  return !hostExtension.empty() && TextsEqualNoCase(std::string_view(hostExtension).substr(1), extension);
}

// The host path in the drive form the program uses inside, made absolute first, so that play does not depend
// on the working directory. Web addresses stay as they are.
std::string DosPathOf(const std::string& hostPath) {
  if (IsWebAddress(hostPath)) return hostPath;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(hostPath, error);
  return host::ToDosPath(error ? hostPath : absolute.string());
}

// Plays a project or script file; false when it could not be loaded or play counted an error.
bool PlayFile(const std::string& path) {
  SetPlayerMode(true);
  Project project;
  bool ok = true;
  const std::string dosPath = DosPathOf(path);
  SaveAudioVolumes();
  if (HasExtension(path, "vtx") || HasExtension(path, "vtc")) {
    ok = project.LoadFromFile(dosPath) && GetErrorCount() == 0;
    if (ok && !ScriptsMustStop()) ok = PlayProject(project);
  } else if (HasExtension(path, "sxt")) {
    // The script's own "include", "load" and "save" names resolve beside it.
    SetProjectDirectoryFromFile(dosPath);
    ok = PlayScriptFile(GetFileNamePart(dosPath));
  } else {
    std::fprintf(stderr, "vantora: %s is neither a project (.vtx) nor a script (.sxt)\n", path.c_str());
    ok = false;
  }
  StopAllSounds();
  RestoreAudioVolumes();
  std::string reply;
  host::SendMciString("close all", reply);
  // A script run on its own opens archives that no presentation closes.
  UnmountAllArchives();
  GetSettingsCache().WriteAll();
  return ok;
}

// One centred line of raised lettering: a white highlight, a black shadow two pixels down and right, and the
// light grey face between them.
void DrawEmbossedText(host::WindowId window, std::string_view text, std::int32_t y, std::int32_t width,
                      bool highlight) {
  const host::Rect box{-1, y - 1, width & ~1, y};
  constexpr std::uint32_t kLayout = host::kTextCentre | host::kTextNoClip;
  if (highlight) {
    host::SetTextColour(window, {255, 255, 255});
    host::DrawSurfaceTextInRect(window, box, text, kLayout);
  }
  host::SetTextColour(window, {0, 0, 0});
  host::DrawSurfaceTextInRect(window, box.Offset(2, 2), text, kLayout);
  host::SetTextColour(window, {192, 192, 192});
  host::DrawSurfaceTextInRect(window, box.Offset(1, 1), text, kLayout);
}

// The splash of a project that comes from the web, shown while its first files arrive: a blue gradient with the
// program's name, for the given ticks or until a key or a click. Without a display nobody would see it, and
// nobody could end it early.
void ShowSplash(std::int32_t ticks) {
  if (!host::DisplayAvailable()) return;
  Rect desktop{0, 0, host::ScreenWidth(), host::ScreenHeight()};
  CentreSizeInRect(400, 250, desktop);
  const host::WindowId window =
      host::CreateHostWindow({.kind = host::WindowKind::kFramed,
                              .bounds = {desktop.left, desktop.top, desktop.right, desktop.bottom},
                              .visible = true});
  PumpMessages();
  if (window == 0) return;
  const std::int32_t width = desktop.Width(), height = desktop.Height();
  for (std::int32_t y = 0; y < height; y += 4) {
    const auto blue = static_cast<std::uint8_t>((height - y) * 150 / height + 100);
    host::FillSurfaceRect(window, {0, y, width, y + 4}, {0, 0, blue});
  }
  host::SetTextBackground(window, {0, 0, 0}, false);
  host::SetFont(window, {.face = "Arial", .height = 48, .weight = 700});
  DrawEmbossedText(window, "Vantora Graphics", 70, width, true);
  host::SetFont(window, {.face = "Arial", .height = 42, .weight = 700});
  DrawEmbossedText(window, "Multimedia System", 130, width, true);
  CreateTimerService();
  if (TimerService* timers = GetTimerService()) WaitTicksOrInput(ticks, *timers);
  DestroyTimerService();
  host::DestroyHostWindow(window);
  PumpMessages();
}

// Where a presentation that followed a link leaves the user: the "UPGRADES" dialog, which any of its commands
// ends. The place it names is a setting; without one the dialog's own words stand.
void ShowUpgrades() {
  // The link ended the presentation through an abort, and the closed presentation window left its quit
  // message; either would end the dialog at once.
  ClearAbort();
  while (host::PeekHostMessage({.first = host::kWmQuit, .last = host::kWmQuit})) {
  }
  const std::string where(GetSettingText("Upgrade", "Location", ""));
  std::fprintf(stderr, "Upgrade: newer versions can be downloaded%s%s\n", where.empty() ? "" : " from ", where.c_str());
  RunDialogWithProc(
      "UPGRADES",
      [&where](const host::Message& message) {
        if (message.message == host::kWmInitDialog && !where.empty())
          host::SetDialogItemText(message.window, 1121, "A newer version can be downloaded from " + where + ".");
        return GreyDialogProc(message);
      },
      0);
}

// The program insists on finding its own file again before it ends, as it did when run from a removable
// disk. Without a display nobody can answer, so the box comes once.
void WaitForOwnFile(const std::string& ownPath) {
  while (!ownPath.empty() && !FileExists(ownPath)) {
    host::ShowMessageBox(0, "Please re-insert disk to exit", "Goodbye", kStopBox);
    if (!host::DisplayAvailable()) break;
  }
}

}  // namespace

int RunProgram(int argc, char** argv) {
  // First, before any thread starts: they all leave the two signals to the watcher.
  host::WatchStopSignals([] {
    GetStatusLog().RequestStop();
    host::PostQuitMessage(0);
  });
  CreateStatusLog();
  InstallServices();
  const std::string self = argc > 0 && argv[0] ? argv[0] : "vantora";
  std::string ownPath = host::ExecutablePath();
  if (ownPath.empty()) ownPath = DosPathOf(self);
  const std::string baseName = std::filesystem::path(self).stem().string();

  if (!host::FindTimingLibrary()) {
    // The library is our libvantsync.so; the box keeps the name projects know it by.
    host::ShowMessageBox(0, "Cannot find 'vantsync.dll'", "Failure", kStopBox);
    FlushInputMessages();
    return 1;
  }

  // A copy or link named "....scr" is a screen saver: "/s" plays it, "/c" configures it.
  if (HasExtension(self, "scr")) {
    LoadSettings("vantora.ini");
    const std::string mode = argc > 1 ? argv[1] : std::string();
    auto is = [&mode](std::string_view a, std::string_view b, std::string_view c) {
      return TextsEqualNoCase(mode, a) || TextsEqualNoCase(mode, b) || TextsEqualNoCase(mode, c);
    };
    if (is("/s", "-s", "s")) {
      RunScreenSaver();
    } else if (is("/c", "-c", "c")) {
      ConfigureScreenSaver();
    }
    if (!GetLinkTarget().Empty()) ShowUpgrades();
    WaitForOwnFile(ownPath);
    DestroyTimerService();
    FlushInputMessages();
    return 0;
  }

  std::string project = argc > 1 ? argv[1] : std::string();
  // A renamed copy of the program plays the project of its own name.
  if (argc <= 1 && !TextsEqualNoCase(baseName, "vantora") && !TextsEqualNoCase(baseName.substr(0, 3), "vtx"))
    project = baseName + ".vtx";
  if (argc > 2) SetInstallProgram(DosPathOf(argv[2]));  // in the drive form the program uses inside

  const std::string settingsName = project.empty() ? "vantora" : std::filesystem::path(project).stem().string();
  LoadSettings(settingsName + ".ini");

  // A project from the web shows the splash first and keeps its timing service for the whole play.
  if (IsWebAddress(project)) {
    ShowSplash(kSplashTicks);
    CreateTimerService();
  }

  bool ok = true;
  if (project.empty()) {
    std::fprintf(stderr, "usage: %s project.vtx|script.sxt [install program]\n", self.c_str());
  } else {
    ok = PlayFile(project);
  }

  // An install program named after the project is started once play is over, and then the program ends at
  // once, also when the disk is not put back.
  if (!project.empty() && !GetInstallProgram().empty()) {
    const std::string install = GetInstallProgram();
    for (;;) {
      if (FileExists(install)) {
        RunProgram(install + " /Q");
        break;
      }
      if (!AskOkCancel("Setup", "Please re-insert setup disk 1 to\n complete the installation")) break;
    }
    DestroyTimerService();
    return ok ? 0 : 1;
  }
  if (!GetLinkTarget().Empty()) ShowUpgrades();
  WaitForOwnFile(ownPath);
  DestroyTimerService();
  FlushInputMessages();
  return ok ? 0 : 1;
}

}  // namespace vantora
