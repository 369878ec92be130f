// The "cdaudio" driver of the media control interpreter: the tracks of an audio CD, read as audio sectors and
// played through a stream of the sound device at the auxiliary volume. The disc is the image whose cue sheet the
// user has linked as cdaudio.cue in the drives folder (DrivesFolderPath), or else the one in the system's
// default drive. Time formats: tmsf, msf and milliseconds.
#pragma once

namespace vantora::host {

void RegisterCdAudioDevice();

// Whether the disc module has been loaded into this process.
bool CdBackendIsLoaded();

}  // namespace vantora::host
