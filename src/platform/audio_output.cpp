// The sound device on SDL2 audio. The device runs at one fixed format, 44100 frames a second in stereo, with a
// buffer of 256 frames, so its callback comes about every 6 ms and every stream's position moves on at least that
// often. Each stream is converted from its own rate by linear interpolation; at the device's own rate its samples
// pass unchanged. All state is behind one lock that the callback holds while it mixes; sources are only ever let
// go of on the engine's thread. SDL itself, with the sound servers' libraries it needs, is loaded only when the
// device is first opened, so that a silent project's start-up costs nothing for it.
#include "platform/audio_output.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/shared_library.h"

namespace vantora::host {

namespace {

constexpr int kDeviceRate = 44100;
constexpr int kDeviceFrames = 256;
constexpr std::size_t kFillFrames = 1024;
constexpr std::uint32_t kUnityGain = 65536;

struct Stream {
  AudioStreamId id = 0;
  std::shared_ptr<AudioSource> source;
  AudioFormat format;
  bool paused = false;
  std::uint32_t gainLeft = kUnityGain, gainRight = kUnityGain;
  // Source frames per device frame, and the source position of the next device frame, both in 32.32.
  std::uint64_t step = 0;
  std::uint64_t cursor = 0;
  // Source frames from bufferStart on, as the source gave them.
  std::vector<std::int16_t> buffer;
  std::uint64_t bufferStart = 0;
  bool sourceEnded = false;
  std::uint64_t heard = 0;
  bool ended = false;

  std::uint64_t BufferFrames() const { return buffer.size() / format.channels; }
  std::uint64_t BufferEnd() const { return bufferStart + BufferFrames(); }
};

// The few calls of SDL that the device needs.
struct SdlAudio {
  std::optional<SharedLibrary> library;
  int (*InitSubSystem)(Uint32 flags) = nullptr;
  void (*QuitSubSystem)(Uint32 flags) = nullptr;
  SDL_AudioDeviceID (*OpenAudioDevice)(const char* device, int isCapture, const SDL_AudioSpec* desired,
                                       SDL_AudioSpec* obtained, int allowedChanges) = nullptr;
  void (*PauseAudioDevice)(SDL_AudioDeviceID device, int pauseOn) = nullptr;
  void (*CloseAudioDevice)(SDL_AudioDeviceID device) = nullptr;

  bool Bind() {
    return library->BindExactly(InitSubSystem, "SDL_InitSubSystem") &&
           library->BindExactly(QuitSubSystem, "SDL_QuitSubSystem") &&
           library->BindExactly(OpenAudioDevice, "SDL_OpenAudioDevice") &&
           library->BindExactly(PauseAudioDevice, "SDL_PauseAudioDevice") &&
           library->BindExactly(CloseAudioDevice, "SDL_CloseAudioDevice");
  }
  static const SdlAudio* Get() { return LoadOnFirstUse<SdlAudio>("libSDL2-2.0.so.0"); }
};

class Mixer {
 public:
  std::mutex lock;
  SDL_AudioDeviceID device = 0;
  bool openFailed = false;
  AudioStreamId lastId = 0;
  std::vector<Stream> streams;
  std::array<AudioLevels, 3> volumes{};
  std::vector<std::int32_t> mixed;  // the callback's own

  Stream* Find(AudioStreamId id) {
    for (Stream& stream : streams)
      if (stream.id == id) return &stream;
    return nullptr;
  }

  // Makes source frame `frame` present in the buffer; false once the source has ended before it.
  static bool Ensure(Stream& stream, std::uint64_t frame) {
    const std::size_t channels = stream.format.channels;
    while (frame >= stream.BufferEnd()) {
      if (stream.sourceEnded || !stream.source) return false;
      // Keep only what the next frames still need: the frame under the cursor and the one after it.
      const std::uint64_t keepFrom = std::min(stream.cursor >> 32, stream.BufferEnd());
      if (keepFrom > stream.bufferStart) {
        const std::size_t drop = static_cast<std::size_t>(keepFrom - stream.bufferStart) * channels;
        stream.buffer.erase(stream.buffer.begin(), stream.buffer.begin() + static_cast<std::ptrdiff_t>(drop));
        stream.bufferStart = keepFrom;
      }
      const std::size_t had = stream.buffer.size();
      stream.buffer.resize(had + kFillFrames * channels);
      const std::size_t got = std::min(stream.source->Fill(stream.buffer.data() + had, kFillFrames), kFillFrames);
      stream.buffer.resize(had + got * channels);
      if (got < kFillFrames) stream.sourceEnded = true;
    }
    return true;
  }

  void MixStream(Stream& stream, std::int32_t* mix, int frames) {
    const AudioLevels level = volumes[static_cast<std::size_t>(stream.format.volume)];
    const auto scale = [](std::uint32_t gain, std::uint16_t volume) {
      return static_cast<std::int64_t>(static_cast<std::uint64_t>(gain) * volume / 0xFFFF);
    };
    const std::int64_t left = scale(stream.gainLeft, level.left), right = scale(stream.gainRight, level.right);
    const std::size_t channels = stream.format.channels;
    for (int i = 0; i < frames; ++i) {
      const std::uint64_t at = stream.cursor >> 32;
      if (!Ensure(stream, at)) break;
      const bool hasNext = Ensure(stream, at + 1);
      const std::size_t index = static_cast<std::size_t>(at - stream.bufferStart) * channels;
      const std::size_t next = hasNext ? index + channels : index;
      const auto fraction = static_cast<std::int32_t>((stream.cursor & 0xFFFFFFFFu) >> 16);
      std::int32_t sample[2] = {0, 0};
      for (std::size_t c = 0; c < channels; ++c) {
        const std::int32_t a = stream.buffer[index + c], b = stream.buffer[next + c];
        sample[c] = a + (((b - a) * fraction) >> 16);
      }
      if (channels == 1) sample[1] = sample[0];
      mix[2 * i] += static_cast<std::int32_t>((sample[0] * left) >> 16);
      mix[2 * i + 1] += static_cast<std::int32_t>((sample[1] * right) >> 16);
      stream.cursor += stream.step;
    }
    const std::uint64_t position = stream.cursor >> 32;
    if (stream.sourceEnded && position >= stream.BufferEnd()) {
      stream.heard = stream.BufferEnd();
      stream.ended = true;
    } else {
      stream.heard = position;
    }
  }

  void Render(std::int16_t* out, int frames) {
    mixed.assign(static_cast<std::size_t>(frames) * 2, 0);
    {
      std::lock_guard guard(lock);
      for (Stream& stream : streams)
        if (!stream.paused && !stream.ended) MixStream(stream, mixed.data(), frames);
    }
    for (std::size_t i = 0; i < mixed.size(); ++i)
      out[i] = static_cast<std::int16_t>(std::clamp(mixed[i], -32768, 32767));
  }

  // On the engine's thread: sources of ended streams are let go of here.
  void ReleaseEnded(std::unique_lock<std::mutex>& held) {
    std::vector<std::shared_ptr<AudioSource>> done;
    for (Stream& stream : streams)
      if (stream.ended && stream.source) done.push_back(std::move(stream.source));
    if (done.empty()) return;
    held.unlock();
    done.clear();
    held.lock();
  }

  bool Open() {
    if (device != 0) return true;
    if (openFailed || CountAudioOutputs() == 0) return false;
    const SdlAudio* sdl = SdlAudio::Get();
    if (!sdl || sdl->InitSubSystem(SDL_INIT_AUDIO) != 0) {
      openFailed = true;
      return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kDeviceRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = kDeviceFrames;
    wanted.callback = [](void* self, Uint8* bytes, int length) {
      static_cast<Mixer*>(self)->Render(reinterpret_cast<std::int16_t*>(bytes),
                                        length / static_cast<int>(2 * sizeof(std::int16_t)));
    };
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    device = sdl->OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
      sdl->QuitSubSystem(SDL_INIT_AUDIO);
      openFailed = true;
      return false;
    }
    sdl->PauseAudioDevice(device, 0);
    return true;
  }

  void Close() {
    std::vector<Stream> old;
    if (device != 0) {
      const SdlAudio* sdl = SdlAudio::Get();  // loaded, since the device is open
      sdl->CloseAudioDevice(device);          // waits for a callback in progress
      sdl->QuitSubSystem(SDL_INIT_AUDIO);
      device = 0;
    }
    {
      std::lock_guard guard(lock);
      old.swap(streams);
      openFailed = false;
    }
  }
};

// Never destroyed: streams may be stopped from other objects' destructors at exit.
Mixer& GetMixer() {
  static Mixer* mixer = new Mixer;
  return *mixer;
}

bool PathExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(path, error);
}

bool HasSoundCard() {
  std::error_code error;
  for (std::filesystem::directory_iterator entry("/dev/snd", error), end; !error && entry != end;
       entry.increment(error)) {
    const std::string name = entry->path().filename().string();
    if (name.starts_with("pcmC") && name.ends_with("p")) return true;
  }
  return false;
}

}  // namespace

int CountAudioOutputs() {
  if (const char* driver = std::getenv("SDL_AUDIODRIVER"); driver && *driver) return 1;
  if (const char* server = std::getenv("PULSE_SERVER"); server && *server) return 1;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    const std::string folder = runtime;
    if (PathExists(folder + "/pulse/native") || PathExists(folder + "/pipewire-0")) return 1;
  }
  return HasSoundCard() ? 1 : 0;
}

bool OpenAudioOutput() { return GetMixer().Open(); }

void CloseAudioOutput() { GetMixer().Close(); }

void CloseAudioOutputWhenIdle() {
  Mixer& mixer = GetMixer();
  {
    std::lock_guard guard(mixer.lock);
    for (const Stream& stream : mixer.streams)
      if (!stream.ended) return;
  }
  mixer.Close();
}

bool AudioOutputIsOpen() { return GetMixer().device != 0; }

void SetAudioVolume(AudioVolume kind, AudioLevels levels) {
  Mixer& mixer = GetMixer();
  std::lock_guard guard(mixer.lock);
  mixer.volumes[static_cast<std::size_t>(kind)] = levels;
}

AudioLevels GetAudioVolume(AudioVolume kind) {
  Mixer& mixer = GetMixer();
  std::lock_guard guard(mixer.lock);
  return mixer.volumes[static_cast<std::size_t>(kind)];
}

AudioStreamId StartAudioStream(std::shared_ptr<AudioSource> source, AudioFormat format, bool paused) {
  if (!source || format.framesPerSecond == 0 || (format.channels != 1 && format.channels != 2)) return 0;
  Mixer& mixer = GetMixer();
  if (!mixer.Open()) return 0;
  std::unique_lock held(mixer.lock);
  mixer.ReleaseEnded(held);
  Stream stream;
  do {
    stream.id = ++mixer.lastId;
  } while (stream.id == 0 || mixer.Find(stream.id));
  stream.source = std::move(source);
  stream.format = format;
  stream.paused = paused;
  stream.step = (static_cast<std::uint64_t>(format.framesPerSecond) << 32) / kDeviceRate;
  mixer.streams.push_back(std::move(stream));
  return mixer.streams.back().id;
}

void StopAudioStream(AudioStreamId id) {
  Mixer& mixer = GetMixer();
  std::shared_ptr<AudioSource> source;
  {
    std::lock_guard guard(mixer.lock);
    auto found = std::find_if(mixer.streams.begin(), mixer.streams.end(),
                              [id](const Stream& stream) { return stream.id == id; });
    if (found == mixer.streams.end()) return;
    source = std::move(found->source);
    mixer.streams.erase(found);
  }
}

void PauseAudioStream(AudioStreamId id, bool paused) {
  Mixer& mixer = GetMixer();
  std::lock_guard guard(mixer.lock);
  if (Stream* stream = mixer.Find(id)) stream->paused = paused;
}

void SetAudioStreamGain(AudioStreamId id, float left, float right) {
  const auto toGain = [](float gain) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(gain, 0.0f, 1.0f) * static_cast<float>(kUnityGain)));
  };
  Mixer& mixer = GetMixer();
  std::lock_guard guard(mixer.lock);
  if (Stream* stream = mixer.Find(id)) {
    stream->gainLeft = toGain(left);
    stream->gainRight = toGain(right);
  }
}

std::uint64_t AudioStreamPosition(AudioStreamId id) {
  Mixer& mixer = GetMixer();
  std::unique_lock held(mixer.lock);
  mixer.ReleaseEnded(held);
  const Stream* stream = mixer.Find(id);
  return stream ? stream->heard : 0;
}

bool AudioStreamEnded(AudioStreamId id) {
  Mixer& mixer = GetMixer();
  std::unique_lock held(mixer.lock);
  mixer.ReleaseEnded(held);
  const Stream* stream = mixer.Find(id);
  return !stream || stream->ended;
}

}  // namespace vantora::host
