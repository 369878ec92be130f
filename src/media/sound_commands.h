// The script commands of sounds and the SOUND_SAMPLE value.
#pragma once

namespace vantora {

class Script;

void CmdLoadSound(Script& script);    // "load &filename sound @sound_handle"
void CmdSaveSound(Script& script);    // "save &filename sound !sound_handle"
void CmdPlaySound(Script& script);    // "play sound !sound_handle"
void CmdWaitSound(Script& script);    // "wait sound {!sound_handle}"
void CmdStopSound(Script& script);    // "stop sound {!sound_handle}"
void CmdSoundVolume(Script& script);  // "sound volume #percent"
// The sample position of the sound started last, -1 when none is listed.
double FuncSoundSample();

}  // namespace vantora
