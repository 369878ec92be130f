#include "media/sound_commands.h"

#include "core/number.h"
#include "core/status_log.h"
#include "dialogs/web_action_question.h"
#include "graphics/command_arguments.h"
#include "media/sound.h"
#include "media/sound_volumes.h"
#include "script/runtime/script.h"

namespace vantora {

namespace {

bool HasSoundArgument(const ArgumentFrame& frame) { return !frame.objects.empty() && frame.objects[0]; }

}  // namespace

void CmdLoadSound(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  if (frame.strings.empty() || frame.variables.empty()) return;
  const Ref<Sound> sound = LoadSound(frame.strings[0].View());
  if (sound) script.Table().AssignObject(frame.variables[0], sound.Get());
}

void CmdSaveSound(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  if (frame.strings.empty()) return;
  Sound* sound = ObjectArgument<Sound>(frame, 0, "Sound");
  if (!sound) return;
  // A project from the web asks before it writes a file, as every other save does.
  const std::string_view name = frame.strings[0].View();
  if (!ConfirmWebAction("save to", name)) return;
  const Ref<Sound> keep(sound);
  sound->SaveToFile(name);
}

void CmdPlaySound(Script& script) {
  if (Sound* sound = ObjectArgument<Sound>(script.Frame(), 0, "Sound")) StartSound(sound);
}

void CmdWaitSound(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  Sound* sound = nullptr;
  if (HasSoundArgument(frame) && !(sound = ObjectArgument<Sound>(frame, 0, "Sound"))) return;
  WaitSound(sound);
}

void CmdStopSound(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  if (!HasSoundArgument(frame)) {
    StopAllSounds();
    return;
  }
  // Another object is never listed, so it stops nothing.
  if (auto* sound = dynamic_cast<Sound*>(frame.objects[0].Get())) StopSound(sound);
}

void CmdSoundVolume(Script& script) { SetWaveVolume(NumberArgument(script.Frame().numbers, 0)); }

double FuncSoundSample() {
  const Sound* sound = LastStartedSound();
  return sound ? sound->GetSamplePosition() : -1;
}

}  // namespace vantora
