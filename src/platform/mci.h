// The media control interpreter: command strings such as "open c:\show\intro.mid alias midi", "play midi from
// 0" and "status midi mode" for the wave audio, sequencer, CD audio and digital video devices. It parses the
// words, keeps the open devices with their 16-bit ids and aliases, and hands every other verb to the device.
// Scripts (the "MCI" command) and the element views share it; the views may also address a device by id.
// Each device type is a driver of its own, registered by name and file extensions when the program starts.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vantora::host {

// Error codes; the texts are MciErrorText's.
enum MciError : std::uint32_t {
  kMciOk = 0,
  kMciUnrecognizedCommand,  // the verb is unknown, or the device does not take it
  kMciUnknownDevice,        // no open device has this name or alias, and none can be opened by it
  kMciDeviceInUse,          // the alias is taken
  kMciCannotOpenFile,       // the element is missing, unreadable or not in the device's format
  kMciNoDevice,             // the hardware or library that the device needs is not there
  kMciMissingParameter,
  kMciBadParameter,  // a word the verb does not take, or a value out of range
  kMciNotReady,
  kMciUnsupportedFunction,
};

// The modes that "status ... mode" names and the element views test by number.
enum class MciMode : std::uint32_t {
  kNotReady = 524,
  kStopped = 525,
  kPlaying = 526,
  kRecording = 527,
  kSeeking = 528,
  kPaused = 529,
  kOpen = 530,
};
// "not ready", "stopped", "playing", ...
std::string_view MciModeName(MciMode mode);

// One command for an open device: the verb and the words after the device name, each as written; "wait" and
// "notify" are taken out first.
struct MciRequest {
  std::string verb;                // lower case
  std::vector<std::string> words;  // keywords compare without regard to case
  bool wait = false;
  bool notify = false;
};

// What "open" asks of a driver.
struct MciOpenRequest {
  std::string type;                // the device type, lower case ("sequencer")
  std::string element;             // the file as a host path, empty for a device without one (a CD drive)
  std::vector<std::string> words;  // what else the open command said ("shareable", "style child", ...)
};

class MciDevice {
 public:
  virtual ~MciDevice() = default;
  // Runs one verb other than open and close: 0 and its reply, or an error code.
  virtual std::uint32_t Run(const MciRequest& request, std::string& reply) = 0;
};

// Makes a device of a type; null with the error set when it cannot.
using MciDeviceMaker = std::unique_ptr<MciDevice> (*)(const MciOpenRequest& request, std::uint32_t& error);

// Makes a device type known, with the file extensions (lower case, without the dot) that select it when the
// open command names a file and no type.
void RegisterMciDeviceType(std::string_view type, std::initializer_list<std::string_view> extensions,
                           MciDeviceMaker make);

// Whether a driver of the type is registered (a device of it may still fail to open).
bool IsMciDeviceTypeRegistered(std::string_view type);

// Runs a whole command string: 0 and its reply, or an error code. The reply to "open" is the new device's id.
// Words in double quotes are one word (a file name with blanks); a quote left open is kMciBadParameter. A file
// name without a drive is taken from the working directory. A command for a device that is not open opens it
// first, by type or file, under the name written. "play ... wait" returns once the device's "status mode" no
// longer answers "playing" (drivers need not wait themselves); "notify" is passed on and posts nothing.
std::uint32_t SendMciString(std::string_view command, std::string& reply);
// Runs a command for the device with this id; command holds the verb and its words, without the device name.
std::uint32_t SendMciToDevice(std::uint16_t device, std::string_view command, std::string& reply);
// The id of an open device by its alias or name, 0 when none is open.
std::uint16_t FindMciDevice(std::string_view name);
std::string MciErrorText(std::uint32_t error);

// What a waiting command does between its polls, about every 10 ms: pump, then sleep until the deadline (on the
// monotonic clock); true ends the wait (scripts must stop, or the user broke it off). Without one the wait only
// sleeps.
using MciWaitStep = bool (*)(std::int64_t deadlineNanoseconds);
void SetMciWaitStep(MciWaitStep step);

// The "waveaudio" driver: WAV files of 8 or 16-bit PCM, mono or stereo, played through the sound device, with
// the time formats milliseconds, samples and bytes.
void RegisterWaveAudioDevice();

}  // namespace vantora::host
