// The "sequencer" driver. A device holds one MIDI file, read whole at open, and one synthesiser; a play renders
// the messages between its two positions into a stream of the sound device, each at its own sample. A play that
// starts inside the file first replays every message before it that sets up a channel (programs, controllers,
// pitch bends, system-exclusive messages), so the music sounds as if played from the start.
#include "platform/mci_sequencer.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio_output.h"
#include "platform/mci.h"
#include "platform/mci_sequencer_backend.h"
#include "platform/mci_sequencer_midi.h"
#include "platform/mci_stream_device.h"
#include "platform/shared_library.h"

#ifndef VANTORA_FLUIDSYNTH_SONAME
#define VANTORA_FLUIDSYNTH_SONAME "libfluidsynth.so.3"
#endif

namespace vantora::host {

namespace {

constexpr const char* kSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
// The synthesiser runs at the sound device's own rate, so its samples pass unchanged.
constexpr std::uint32_t kRate = 44100;
// MIDI files larger than this are not music.
constexpr std::uintmax_t kMaxFileSize = 64u << 20;

std::once_flag backendOnce;
const SynthBackend* backendTable = nullptr;
bool backendLoaded = false;

bool FileExists(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return file.good();
}

// Whether the system's loader would find a library by its name: in LD_LIBRARY_PATH, in the loader's cache or
// in the default folders. Only file names are looked at.
bool LoaderFinds(const std::string& name) {
  std::vector<std::string> folders;
  if (const char* paths = std::getenv("LD_LIBRARY_PATH"); paths && *paths) {
    const std::string list = paths;
    for (std::size_t start = 0; start <= list.size();) {
      const std::size_t colon = std::min(list.find(':', start), list.size());
      if (colon > start) folders.push_back(list.substr(start, colon - start));
      start = colon + 1;
    }
  }
  for (const char* folder : {"/lib", "/usr/lib", "/lib64", "/usr/lib64", "/usr/local/lib", "/lib/x86_64-linux-gnu",
                             "/usr/lib/x86_64-linux-gnu", "/lib/aarch64-linux-gnu", "/usr/lib/aarch64-linux-gnu"})
    folders.emplace_back(folder);
  for (const std::string& folder : folders)
    if (FileExists(folder + "/" + name)) return true;
  std::ifstream cache("/etc/ld.so.cache", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(cache)), std::istreambuf_iterator<char>());
  const std::string needle = "/" + name + std::string(1, '\0');
  return bytes.find(needle) != std::string::npos;
}

// A synthesiser with the sound font loaded. Loading the font takes a while, so the one a closed device leaves is
// kept for the next device.
class SynthPool {
 public:
  struct Deleter {
    void operator()(Synthesizer* synth) const { GetPool().Give(synth); }
  };
  using Handle = std::unique_ptr<Synthesizer, Deleter>;

  static SynthPool& GetPool() {
    static SynthPool* pool = new SynthPool;  // never destroyed: devices may close at exit
    return *pool;
  }

  Handle Take(std::string& error) {
    const SynthBackend* backend = LoadSynthBackend();
    if (!backend) {
      error = "the synthesiser module cannot be loaded";
      return nullptr;
    }
    {
      std::lock_guard guard(lock_);
      if (spare_) return Handle(std::exchange(spare_, nullptr));
    }
    char reason[512] = "";
    Synthesizer* made = backend->create(kSoundFont, kRate, reason, sizeof reason);
    if (!made) error = reason;
    return Handle(made);
  }

 private:
  void Give(Synthesizer* synth) {
    if (!synth) return;
    const SynthBackend* backend = LoadSynthBackend();
    backend->reset(synth);
    std::lock_guard guard(lock_);
    if (!spare_) {
      spare_ = synth;
      return;
    }
    backend->destroy(synth);
  }

  std::mutex lock_;
  Synthesizer* spare_ = nullptr;
};

std::uint64_t FrameOf(std::uint64_t microseconds) {
  return microseconds / 1'000'000 * kRate + microseconds % 1'000'000 * kRate / 1'000'000;
}

// What a stream plays: the messages from one frame to another. The synthesiser is the device's, which stops the
// stream before it lets go of it; Fill alone touches it meanwhile.
class SequenceSource : public AudioSource {
 public:
  SequenceSource(std::shared_ptr<const MidiSequence> sequence, const SynthBackend* backend, Synthesizer* synth,
                 std::uint64_t from, std::uint64_t to)
      : sequence_(std::move(sequence)), backend_(backend), synth_(synth), frame_(from), to_(to) {}

  std::size_t Fill(std::int16_t* samples, std::size_t frames) override {
    const auto& messages = sequence_->messages;
    if (!started_) {
      started_ = true;
      backend_->reset(synth_);
      for (; next_ < messages.size() && FrameOf(messages[next_].microseconds) < frame_; ++next_)
        if (!messages[next_].IsNote(sequence_->bytes)) Send(messages[next_]);
    }
    const std::uint64_t begin = frame_, end = std::max(begin, std::min<std::uint64_t>(begin + frames, to_));
    while (frame_ < end) {
      while (next_ < messages.size() && FrameOf(messages[next_].microseconds) <= frame_) Send(messages[next_++]);
      std::uint64_t until = end;
      if (next_ < messages.size()) until = std::min(until, FrameOf(messages[next_].microseconds));
      backend_->render(synth_, samples, static_cast<std::size_t>(until - frame_));
      samples += 2 * (until - frame_);
      frame_ = until;
    }
    return static_cast<std::size_t>(end - begin);
  }

 private:
  void Send(const MidiMessage& message) {
    backend_->send(synth_, sequence_->bytes.data() + message.offset, message.size);
  }

  std::shared_ptr<const MidiSequence> sequence_;
  const SynthBackend* backend_;
  Synthesizer* synth_;
  std::uint64_t frame_, to_;
  std::size_t next_ = 0;
  bool started_ = false;
};

}  // namespace

const SynthBackend* LoadSynthBackend() {
  // Loaded once and kept to the end of the process: synthesisers may be kept until then.
  std::call_once(backendOnce, [] {
    const std::optional<std::string> path = FindProgramLibrary(kSynthBackendFileName);
    if (!path) return;
    // Never unloaded: the library's own data lives as long as the process.
    static std::optional<SharedLibrary>* library = new std::optional<SharedLibrary>(SharedLibrary::Open(*path));
    if (!*library) return;
    backendLoaded = true;
    const auto entry = reinterpret_cast<SynthBackendEntry>((*library)->Symbol(kSynthBackendEntryName));
    const SynthBackend* loaded = entry ? entry() : nullptr;
    if (loaded && loaded->version == kSynthBackendVersion) backendTable = loaded;
  });
  return backendTable;
}

bool SynthBackendIsLoaded() { return backendLoaded; }

namespace {

constexpr MciTimeFormat kTimeFormats[] = {{"milliseconds"}};

class SequencerDevice : public StreamMciDevice {
 public:
  SequencerDevice(std::shared_ptr<const MidiSequence> sequence, const SynthBackend* backend, SynthPool::Handle synth)
      : StreamMciDevice(kTimeFormats, true),
        sequence_(std::move(sequence)),
        backend_(backend),
        synth_(std::move(synth)),
        frames_(FrameOf(sequence_->lengthMicroseconds)) {}
  // The stream ends before the synthesiser goes back to the pool.
  ~SequencerDevice() override { StopStream(); }

 private:
  static std::uint64_t ToFrames(std::uint64_t milliseconds) { return FrameOf(milliseconds * 1000); }
  static std::uint64_t ToMilliseconds(std::uint64_t frames) { return frames * 1000 / kRate; }

  std::int64_t EndFrame() const override { return static_cast<std::int64_t>(frames_); }

  // A position in milliseconds.
  std::optional<std::int64_t> ParsePosition(const std::string& word) const override {
    const std::optional<std::uint64_t> value = ParseMciDigits(word, 15);
    if (!value) return std::nullopt;
    const std::uint64_t frame = ToFrames(*value);
    // The last millisecond may end inside the last frames.
    if (frame > frames_ && *value > ToMilliseconds(frames_)) return std::nullopt;
    return static_cast<std::int64_t>(std::min(frame, frames_));
  }
  std::string FormatPosition(std::int64_t frame) const override {
    return std::to_string(ToMilliseconds(static_cast<std::uint64_t>(frame)));
  }
  std::string FormatLength(std::int64_t frames) const override { return FormatPosition(frames); }

  std::shared_ptr<AudioSource> MakeSource(std::int64_t from, std::int64_t to) override {
    return std::make_shared<SequenceSource>(sequence_, backend_, synth_.get(), static_cast<std::uint64_t>(from),
                                            static_cast<std::uint64_t>(to));
  }
  AudioFormat StreamFormat() const override {
    return {.framesPerSecond = kRate, .channels = 2, .volume = AudioVolume::kMidi};
  }

  std::shared_ptr<const MidiSequence> sequence_;
  const SynthBackend* backend_;
  SynthPool::Handle synth_;
  std::uint64_t frames_;
};

std::unique_ptr<MciDevice> MakeSequencerDevice(const MciOpenRequest& request, std::uint32_t& error) {
  error = CheckStreamFileOpen(request);
  if (error != kMciOk) return nullptr;
  std::ifstream file(request.element, std::ios::binary | std::ios::ate);
  const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : -1;
  if (size < 0 || static_cast<std::uintmax_t>(size) > kMaxFileSize) {
    error = kMciCannotOpenFile;
    return nullptr;
  }
  file.seekg(0);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::optional<MidiSequence> sequence = ReadMidiFile(bytes);
  if (!sequence) {
    error = kMciCannotOpenFile;
    return nullptr;
  }
  std::string reason;
  SynthPool::Handle synth = SynthPool::GetPool().Take(reason);
  if (!synth) {
    error = kMciNoDevice;
    return nullptr;
  }
  return std::make_unique<SequencerDevice>(std::make_shared<const MidiSequence>(std::move(*sequence)),
                                           LoadSynthBackend(), std::move(synth));
}

}  // namespace

void RegisterSequencerDevice() {
  if (CountAudioOutputs() == 0 || !FindProgramLibrary(kSynthBackendFileName) || !FileExists(kSoundFont) ||
      !LoaderFinds(VANTORA_FLUIDSYNTH_SONAME))
    return;
  RegisterMciDeviceType("sequencer", {"mid", "rmi"}, MakeSequencerDevice);
}

}  // namespace vantora::host
