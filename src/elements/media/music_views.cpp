/*
 * Plays MIDI files and CD audio by sending MCI command strings, and turns MOD away with a warning.
 * Display opens a device under an alias and starts it. The end of a piece is noticed only by
 * polling: the IsPlaying call that finds the device stopped also repeats the piece or runs
 * "finish_action". MIDI views share the single alias "midi", so displaying one closes the device
 * of another, while each CD view keeps its own name in alias_, which is empty when it has no open
 * device.
 */
#include "elements/media/music_views.h"

#include <optional>
#include <utility>

#include "core/file_access.h"
#include "core/status_log.h"
#include "core/system_utils.h"
#include "elements/element_reads.h"
#include "elements/media/sound_service.h"
#include "elements/timed/view_calls.h"
#include "presentation/element.h"
#include "presentation/play_state.h"
#include "presentation/presentation_pump.h"
#include "presentation/timer_service.h"

namespace vantora {

namespace {

bool HasMidiOutput() {
  SoundService* service = GetSoundService();
  return service && service->HasMidiOutput();
}

// Marks a poll that is running its end's work, for the length of the scope.
class Finishing {
 public:
  // Clearing the flag in the destructor covers every way out of the scope.
  explicit Finishing(bool& flag) : flag_(flag) { flag_ = true; }
  ~Finishing() { flag_ = false; }
  Finishing(const Finishing&) = delete;
  Finishing& operator=(const Finishing&) = delete;

 private:
  bool& flag_;
};

// The reply of a status query, or nothing when the query failed.
std::optional<std::string> QueryMode(const std::string& command) {
  std::string reply;
  if (SendMciCommand(command, reply) != 0) return std::nullopt;
  return reply;
}

// Track numbers are truncated, and only their low byte is a track.
std::int32_t Track(Element& element, std::string_view name) { return ReadInteger(element, name) & 0xFF; }

}  // namespace

// ---- MIDI ------------------------------------------------------------------------------------------------------

std::int32_t MidiView::Display() {
  if (!IsRunning() || !HasMidiOutput()) return 1;
  const auto keep = KeepAlive();
  Element& element = GetElement();
  // The alias may still be in use from an earlier display, and MCI refuses to open a second device
  // under the same alias.
  CloseMidi();
  // The service needs no null test here, because HasMidiOutput above has already found one.
  if (ReadFlag(element, "set_volume")) GetSoundService()->SetMidiVolume(ReadInteger(element, "volume"));
  // The file is one quoted word, so blanks in the path are part of it and nothing in it adds words to the
  // command; a name that holds a quote cannot be written so.
  const std::string file = ResolveProjectPath(element.GetFileName().View());
  const std::string open = "open \"" + file + "\" alias midi";
  if (file.find('"') != std::string::npos) {
    BeginError("MCI: ");
    AppendToMessage("The file name cannot be given to the device: ");
    AppendAndShow(open);
    return 0;
  }
  if (!SendMciString(open, nullptr, true)) return 0;
  if (!SendMciString("play midi", nullptr, true)) return 0;
  if (ReadFlag(element, "wait")) {
    for (;;) {
      const std::optional<std::string> mode = QueryMode("status midi mode");
      // A failed query ends the wait like a stop does, so a device that has gone away cannot hold
      // the call.
      if (!mode || *mode == "stopped") break;
      if (PumpAndCheckKeys() != 0 || ScriptsMustStop()) break;
      if (TimerService* timers = GetTimerService()) timers->WaitTicks(1, false);
    }
  }
  // Set after a finished wait too, so that the next IsPlaying poll finds the device stopped and
  // does the end's work.
  SetPlaying(true);
  return 1;
}

std::int32_t MidiView::Play() {
  if (!HasMidiOutput()) return 1;
  SendMciString("play midi", nullptr, true);
  SetPlaying(true);
  return 1;
}

void MidiView::Stop() {
  // Asks the base class for the plain flag. The override would query the device and could start a
  // repeat or the finish action from inside Stop.
  if (HasMidiOutput() && ElementView::IsPlaying()) {
    std::string ignored;
    SendMciCommand("pause midi", ignored);
  }
  SetPlaying(false);
}

// Not a plain question: the poll that finds "stopped" does the end's work and still answers false,
// even when a repeat has just restarted the piece. Other modes, such as paused, answer false and
// leave the flag alone. While finishing_ is set, nested polls return at once, so the end is
// handled only once.
bool MidiView::IsPlaying() {
  if (!ElementView::IsPlaying() || finishing_ || !HasMidiOutput()) return false;
  String reply;
  SendMciString("status midi mode", &reply, false);
  if (reply.View() == "playing") return true;
  if (reply.View() != "stopped") return false;
  const auto keep = KeepAlive();
  // Declared after keep and so destroyed before it, which means the flag is cleared while the view
  // still exists.
  const Finishing finishing(finishing_);
  if (ReadFlag(GetElement(), "repeat")) {
    Display();
  } else {
    RunViewAction(*this, "finish_action");
    SetPlaying(false);
  }
  return false;
}

// ---- CD Audio --------------------------------------------------------------------------------------------------

CdAudioView::~CdAudioView() { Close(); }

void CdAudioView::Close() {
  if (alias_.empty()) return;
  std::string ignored;
  // The alias is emptied as the command is built, so a second Close returns at its first line.
  SendMciCommand("close " + std::exchange(alias_, {}), ignored);
}

std::int32_t CdAudioView::Display() {
  if (!IsRunning()) return 1;
  Element& element = GetElement();
  if (ReadFlag(element, "set_volume"))
    if (SoundService* service = GetSoundService()) service->SetAuxVolume(ReadInteger(element, "volume"));
  // Each view opens a device of its own, named for the view.
  static std::uint32_t opened = 0;
  const std::string alias = "cdaudio_view" + std::to_string(++opened);
  std::string reply;
  if (SendMciCommand("open cdaudio alias " + alias, reply) != 0) {
    ReportWarning(reply);
    return 1;
  }
  // Stored only once the open has succeeded, since a filled alias_ tells the other methods that
  // there is a device to command.
  alias_ = alias;
  // In this format a bare number in the play command means a track.
  SendMciCommand("set " + alias_ + " time format tmsf", reply);
  return Play();
}

std::int32_t CdAudioView::Play() {
  if (alias_.empty()) return 0;
  Element& element = GetElement();
  std::string command = "play " + alias_;
  if (ReadFlag(element, "enable_from")) command += " from " + std::to_string(Track(element, "track_from"));
  // MCI stops at the start of the position given, so the track after the last is named: tracks 2
  // to 4 become "from 2 to 5".
  if (ReadFlag(element, "enable_to")) command += " to " + std::to_string(Track(element, "track_to") + 1);
  std::string reply;
  if (SendMciCommand(command, reply) != 0) {
    ReportWarning(reply);
    // Undisplay may drop the last other hold on the view, which must outlive this call.
    const auto keep = KeepAlive();
    Undisplay(true);
    return 0;
  }
  SetPlaying(true);
  return 1;
}

void CdAudioView::Stop() {
  if (!alias_.empty()) {
    std::string ignored;
    SendMciCommand("pause " + alias_, ignored);
  }
  SetPlaying(false);
}

bool CdAudioView::IsPlaying() {
  if (!ElementView::IsPlaying() || finishing_ || alias_.empty()) return false;
  const std::optional<std::string> mode = QueryMode("status " + alias_ + " mode");
  // A drive that no longer answers plays nothing.
  if (!mode) return false;
  // Unlike the MIDI poll, any mode but "stopped" counts as playing, a paused drive included.
  if (*mode != "stopped") return true;
  const auto keep = KeepAlive();
  const Finishing finishing(finishing_);
  if (ReadFlag(GetElement(), "repeat")) {
    Play();
  } else {
    RunViewAction(*this, "finish_action");
    SetPlaying(false);
  }
  return false;
}

void CdAudioView::Undisplay(bool /*erase*/) {
  // Stop comes first because it needs the alias that Close empties.
  Stop();
  Close();
}

// ---- MOD -------------------------------------------------------------------------------------------------------

std::int32_t ModView::Display() {
  if (IsRunning()) ReportWarning("MOD not supported with 16 bit version");
  return 0;
}

}  // namespace vantora
