// The media control interpreter: it splits a command string into words, keeps the table of open devices and
// their aliases, carries out "open", "close" and the "wait" of a command itself, and hands every other verb to
// the device's driver. A driver may run scripts while it works (through the wait step), and they may close the
// very device in use: each call holds the device until it returns.
#include "platform/mci.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>

#include "platform/clock.h"
#include "platform/dos_path.h"
#include "platform/host_files.h"

namespace vantora::host {

namespace {

struct DeviceType {
  std::string name;
  std::vector<std::string> extensions;
  MciDeviceMaker make = nullptr;
};

struct OpenDevice {
  std::uint16_t id = 0;
  std::string alias;  // as written; compared without regard to case
  std::string type;
  std::string element;
  bool shareable = false;
  std::shared_ptr<MciDevice> device;
};

// The device types a command may name before their drivers are there; opening one gives kMciNoDevice.
struct KnownType {
  std::string_view name;
  std::string_view extensions[2];
};
constexpr KnownType kKnownTypes[] = {
    {"waveaudio", {"wav"}},
    {"sequencer", {"mid", "rmi"}},
    {"cdaudio", {"cda"}},
    {"digitalvideo", {"avi"}},
};

struct Interpreter {
  std::vector<DeviceType> types;
  std::vector<OpenDevice> devices;
  std::uint16_t lastId = 0;
  MciWaitStep waitStep = nullptr;

  OpenDevice* FindByAlias(std::string_view name) {
    for (OpenDevice& open : devices)
      if (EqualsIgnoringAsciiCase(open.alias, name)) return &open;
    return nullptr;
  }
  OpenDevice* FindById(std::uint16_t id) {
    for (OpenDevice& open : devices)
      if (open.id == id) return &open;
    return nullptr;
  }
  const DeviceType* FindType(std::string_view name) const {
    for (const DeviceType& type : types)
      if (EqualsIgnoringAsciiCase(type.name, name)) return &type;
    return nullptr;
  }
  std::optional<std::string> TypeForExtension(std::string_view extension) const {
    for (const DeviceType& type : types)
      for (const std::string& known : type.extensions)
        if (EqualsIgnoringAsciiCase(known, extension)) return type.name;
    for (const KnownType& known : kKnownTypes)
      for (std::string_view candidate : known.extensions)
        if (!candidate.empty() && EqualsIgnoringAsciiCase(candidate, extension)) return std::string(known.name);
    return std::nullopt;
  }
  std::uint16_t NextId() {
    do {
      ++lastId;
    } while (lastId == 0 || FindById(lastId));
    return lastId;
  }
};

// Never destroyed: drivers may still be closed from other objects' destructors at exit.
Interpreter& GetInterpreter() {
  static Interpreter* interpreter = new Interpreter;
  return *interpreter;
}

bool IsKnownTypeName(std::string_view name) {
  return std::any_of(std::begin(kKnownTypes), std::end(kKnownTypes),
                     [&](const KnownType& known) { return EqualsIgnoringAsciiCase(known.name, name); });
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

// Words are separated by blanks and tabs; a word in double quotes may hold blanks. Nothing when a quote is left
// open.
std::optional<std::vector<std::string>> SplitWords(std::string_view command) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < command.size()) {
    const char c = command[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    if (c == '"') {
      const std::size_t close = command.find('"', i + 1);
      if (close == std::string_view::npos) return std::nullopt;
      words.emplace_back(command.substr(i + 1, close - i - 1));
      i = close + 1;
      continue;
    }
    std::size_t end = i;
    while (end < command.size() && command[end] != ' ' && command[end] != '\t' && command[end] != '\r' &&
           command[end] != '\n')
      ++end;
    words.emplace_back(command.substr(i, end - i));
    i = end;
  }
  return words;
}

// Takes "wait" and "notify" out of the words.
void TakeFlags(std::vector<std::string>& words, bool& wait, bool& notify) {
  std::erase_if(words, [&](const std::string& word) {
    if (EqualsIgnoringAsciiCase(word, "wait")) return wait = true;
    if (EqualsIgnoringAsciiCase(word, "notify")) return notify = true;
    return false;
  });
}

std::string_view ExtensionOf(std::string_view name) {
  const std::size_t dot = name.find_last_of(".\\/:");
  if (dot == std::string_view::npos || name[dot] != '.') return {};
  return name.substr(dot + 1);
}

// The host path of a file named in a command: a DOS-form name, taken from the working directory when it has
// no drive.
std::optional<std::string> HostPathOfElement(std::string_view element) {
  std::string dos(element);
  if (!(dos.size() >= 2 && dos[1] == ':')) {
    const std::string here = WorkingDirectory();
    if (!dos.empty() && (dos[0] == '\\' || dos[0] == '/'))
      dos = here.substr(0, 2) + dos;
    else
      dos = here + (here.ends_with('\\') ? "" : "\\") + dos;
  }
  return ToHostPath(dos, PathUse::kExisting);
}

struct OpenWords {
  std::string name;  // what followed the verb
  std::string type;
  std::string alias;
  bool shareable = false;
  std::vector<std::string> rest;
};

std::uint32_t ParseOpenWords(const std::vector<std::string>& words, OpenWords& parsed) {
  if (words.size() < 2) return kMciMissingParameter;
  parsed.name = words[1];
  for (std::size_t i = 2; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (EqualsIgnoringAsciiCase(word, "type") || EqualsIgnoringAsciiCase(word, "alias")) {
      if (i + 1 >= words.size()) return kMciMissingParameter;
      (EqualsIgnoringAsciiCase(word, "type") ? parsed.type : parsed.alias) = words[++i];
    } else if (EqualsIgnoringAsciiCase(word, "shareable")) {
      parsed.shareable = true;
      parsed.rest.push_back(word);
    } else {
      parsed.rest.push_back(word);
    }
  }
  return kMciOk;
}

std::uint32_t OpenDeviceFor(Interpreter& mci, const OpenWords& parsed, std::string& reply) {
  std::string type = Lower(parsed.type);
  std::string element;
  if (const std::size_t bang = parsed.name.find('!'); bang != std::string::npos) {
    type = Lower(parsed.name.substr(0, bang));
    element = parsed.name.substr(bang + 1);
    if (type.empty() || element.empty()) return kMciBadParameter;
  } else if (type.empty() && (mci.FindType(parsed.name) || IsKnownTypeName(parsed.name))) {
    type = Lower(parsed.name);
  } else {
    element = parsed.name;
    if (type.empty()) {
      const std::optional<std::string> byExtension = mci.TypeForExtension(ExtensionOf(element));
      if (!byExtension) return kMciUnknownDevice;
      type = *byExtension;
    }
  }
  const std::string alias = parsed.alias.empty() ? parsed.name : parsed.alias;
  if (OpenDevice* open = mci.FindByAlias(alias)) {
    // A shareable device opened again the same way is the same device.
    if (parsed.shareable && open->shareable && open->type == type && open->element == element) {
      reply = std::to_string(open->id);
      return kMciOk;
    }
    return kMciDeviceInUse;
  }
  const DeviceType* driver = mci.FindType(type);
  if (!driver) return IsKnownTypeName(type) ? kMciNoDevice : kMciUnknownDevice;

  MciOpenRequest request{.type = type, .element = {}, .words = parsed.rest};
  if (!element.empty()) {
    const std::optional<std::string> path = HostPathOfElement(element);
    if (!path) return kMciCannotOpenFile;
    request.element = *path;
  }
  std::uint32_t error = kMciOk;
  std::unique_ptr<MciDevice> made = driver->make(request, error);
  if (!made) return error != kMciOk ? error : kMciCannotOpenFile;
  // The driver may have run scripts that took the alias meanwhile.
  if (mci.FindByAlias(alias)) return kMciDeviceInUse;
  OpenDevice open{.id = mci.NextId(),
                  .alias = alias,
                  .type = type,
                  .element = element,
                  .shareable = parsed.shareable,
                  .device = std::shared_ptr<MciDevice>(std::move(made))};
  reply = std::to_string(open.id);
  mci.devices.push_back(std::move(open));
  return kMciOk;
}

void CloseDevice(Interpreter& mci, std::uint16_t id) {
  std::shared_ptr<MciDevice> device;
  auto found = std::find_if(mci.devices.begin(), mci.devices.end(), [id](const OpenDevice& d) { return d.id == id; });
  if (found == mci.devices.end()) return;
  device = std::move(found->device);
  mci.devices.erase(found);
  // The driver's destructor runs here, after the table no longer names it.
}

// Waits while the device plays, stepping the caller's pump; the wait ends when scripts must stop or the mode
// cannot be read.
void WaitWhilePlaying(Interpreter& mci, const std::shared_ptr<MciDevice>& device) {
  const MciRequest status{.verb = "status", .words = {"mode"}};
  for (;;) {
    std::string mode;
    if (device->Run(status, mode) != kMciOk || mode != MciModeName(MciMode::kPlaying)) return;
    const std::int64_t deadline = MonotonicNanoseconds() + 10'000'000;
    if (mci.waitStep) {
      if (mci.waitStep(deadline)) return;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
}

// The device is held by value: a script run while it plays may close it, which drops the table's hold on it.
std::uint32_t RunOnDevice(Interpreter& mci,
                          std::shared_ptr<MciDevice> device,  // NOLINT(performance-unnecessary-value-param)
                          const MciRequest& request, std::string& reply) {
  const std::uint32_t result = device->Run(request, reply);
  if (result == kMciOk && request.wait && request.verb == "play") WaitWhilePlaying(mci, device);
  return result;
}

}  // namespace

std::string_view MciModeName(MciMode mode) {
  switch (mode) {
    case MciMode::kNotReady:
      return "not ready";
    case MciMode::kStopped:
      return "stopped";
    case MciMode::kPlaying:
      return "playing";
    case MciMode::kRecording:
      return "recording";
    case MciMode::kSeeking:
      return "seeking";
    case MciMode::kPaused:
      return "paused";
    case MciMode::kOpen:
      return "open";
  }
  return "not ready";
}

void RegisterMciDeviceType(std::string_view type, std::initializer_list<std::string_view> extensions,
                           MciDeviceMaker make) {
  Interpreter& mci = GetInterpreter();
  std::vector<std::string> lowered;
  for (std::string_view extension : extensions) lowered.push_back(Lower(extension));
  for (DeviceType& known : mci.types) {
    if (EqualsIgnoringAsciiCase(known.name, type)) {
      known.extensions = std::move(lowered);
      known.make = make;
      return;
    }
  }
  mci.types.push_back({Lower(type), std::move(lowered), make});
}

bool IsMciDeviceTypeRegistered(std::string_view type) { return GetInterpreter().FindType(type) != nullptr; }

void SetMciWaitStep(MciWaitStep step) { GetInterpreter().waitStep = step; }

std::uint32_t SendMciString(std::string_view command, std::string& reply) {
  reply.clear();
  Interpreter& mci = GetInterpreter();
  std::optional<std::vector<std::string>> split = SplitWords(command);
  if (!split) return kMciBadParameter;
  std::vector<std::string>& words = *split;
  if (words.empty()) return kMciUnrecognizedCommand;
  bool wait = false, notify = false;
  TakeFlags(words, wait, notify);
  const std::string verb = Lower(words[0]);
  if (verb == "open") {
    OpenWords parsed;
    if (const std::uint32_t error = ParseOpenWords(words, parsed); error != kMciOk) return error;
    return OpenDeviceFor(mci, parsed, reply);
  }
  if (words.size() < 2) return kMciMissingParameter;
  const std::string& name = words[1];
  if (verb == "close") {
    if (EqualsIgnoringAsciiCase(name, "all")) {
      while (!mci.devices.empty()) CloseDevice(mci, mci.devices.front().id);
      return kMciOk;
    }
    const OpenDevice* open = mci.FindByAlias(name);
    if (!open) return kMciUnknownDevice;
    CloseDevice(mci, open->id);
    return kMciOk;
  }
  OpenDevice* open = mci.FindByAlias(name);
  if (!open) {
    // A device named by its type or file opens itself, and stays open under that name.
    OpenWords parsed{.name = name};
    std::string ignored;
    if (const std::uint32_t error = OpenDeviceFor(mci, parsed, ignored); error != kMciOk) return error;
    open = mci.FindByAlias(name);
    if (!open) return kMciUnknownDevice;
  }
  const MciRequest request{.verb = verb, .words = {words.begin() + 2, words.end()}, .wait = wait, .notify = notify};
  return RunOnDevice(mci, open->device, request, reply);
}

std::uint32_t SendMciToDevice(std::uint16_t device, std::string_view command, std::string& reply) {
  reply.clear();
  Interpreter& mci = GetInterpreter();
  OpenDevice* open = mci.FindById(device);
  if (!open) return kMciUnknownDevice;
  std::optional<std::vector<std::string>> split = SplitWords(command);
  if (!split) return kMciBadParameter;
  std::vector<std::string>& words = *split;
  if (words.empty()) return kMciUnrecognizedCommand;
  bool wait = false, notify = false;
  TakeFlags(words, wait, notify);
  const std::string verb = Lower(words[0]);
  if (verb == "open") return kMciDeviceInUse;
  if (verb == "close") {
    CloseDevice(mci, device);
    return kMciOk;
  }
  const MciRequest request{.verb = verb, .words = {words.begin() + 1, words.end()}, .wait = wait, .notify = notify};
  return RunOnDevice(mci, open->device, request, reply);
}

std::uint16_t FindMciDevice(std::string_view name) {
  const OpenDevice* open = GetInterpreter().FindByAlias(name);
  return open ? open->id : 0;
}

std::string MciErrorText(std::uint32_t error) {
  switch (error) {
    case kMciOk:
      return "The command succeeded.";
    case kMciUnrecognizedCommand:
      return "The device does not know this command.";
    case kMciUnknownDevice:
      return "No device of this name is open, and none could be opened by it.";
    case kMciDeviceInUse:
      return "The device or its alias is already in use.";
    case kMciCannotOpenFile:
      return "The file cannot be opened: it is missing, unreadable or not in the device's format.";
    case kMciNoDevice:
      return "The device this command needs is not installed.";
    case kMciMissingParameter:
      return "The command is missing a parameter.";
    case kMciBadParameter:
      return "The command holds a word or value the device does not take.";
    case kMciNotReady:
      return "The device is not ready.";
    case kMciUnsupportedFunction:
      return "The device cannot do this.";
  }
  return "Unknown media error " + std::to_string(error) + ".";
}

}  // namespace vantora::host
