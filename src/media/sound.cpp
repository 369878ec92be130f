/*
 * Holds sounds as a wave format block and a shared buffer of sample bytes, reads and writes them
 * as wave files, and plays them through audio streams. A sound usually passes from LoadSound
 * through the file reader to StartSound, which puts it on a list of started sounds and plays it.
 * The list holds a reference to each entry, so a sound its caller has let go of lives on while
 * listed. Stopping, waiting and finding the latest sound work from that list, and waits advance in
 * short steps that the host or a script stop can break off.
 */
#include "media/sound.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <string>
#include <thread>

#include "core/file_access.h"
#include "core/settings_cache.h"
#include "core/status_log.h"
#include "dialogs/dialog_engine.h"
#include "graphics/progress.h"
#include "media/sound_volumes.h"
#include "platform/clock.h"

namespace vantora {

namespace {

constexpr std::int32_t kNewButton = 1306;
constexpr std::int32_t kSamplesField = 1001;
// Indexed by the dialog's rate choice; the stored "Rate" setting is this index, not a frequency.
constexpr std::uint32_t kRates[] = {11025, 22050, 44100};

// Not owned. While it is null, waits only sleep and LoadSound goes straight to the file.
SoundHost* soundHost = nullptr;

// The sounds started, oldest first; each entry holds its sound.
std::vector<Ref<Sound>>& StartedSounds() {
  // Never deleted, so the sounds still listed when the program exits are not destroyed with the
  // static objects.
  static auto* sounds = new std::vector<Ref<Sound>>;
  return *sounds;
}

// One step of a wait: true when it is broken off.
bool WaitStep() {
  // A step lasts at most about 10 ms when nothing happens, which bounds how late a wait notices
  // the end of a sound.
  const std::int64_t deadline = host::MonotonicNanoseconds() + 10'000'000;
  if (soundHost) return soundHost->PumpAndCheckBreak(deadline);
  if (ScriptsMustStop()) return true;
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return false;
}

bool HasWaveDevice() { return host::CountAudioOutputs() > 0; }

// Takes the sound at index off the list, stops it and lets the list's reference go.
void RemoveStarted(std::size_t index) {
  auto& sounds = StartedSounds();
  // The local reference keeps the sound alive through Stop, as the list's may have been the last.
  // It leaves the list first, so the list no longer shows it while it is being stopped.
  Ref<Sound> sound = std::move(sounds[index]);
  sounds.erase(sounds.begin() + static_cast<std::ptrdiff_t>(index));
  sound->Stop();
}

// Also drops sounds whose Play failed, since they have no stream and count as not playing.
void ReclaimEnded() {
  auto& sounds = StartedSounds();
  // Runs from the end so that a removal does not shift the entries still to be looked at. The
  // index is checked again in case a removal shortened the list by more than one.
  for (std::size_t i = sounds.size(); i-- > 0;)
    if (i < sounds.size() && !sounds[i]->IsPlaying()) RemoveStarted(i);
}

// Searches from the newest entry and answers the list's size when the sound is not there.
std::size_t FindStarted(const Sound* sound) {
  const auto& sounds = StartedSounds();
  for (std::size_t i = sounds.size(); i-- > 0;)
    if (sounds[i].Get() == sound) return i;
  return sounds.size();
}

}  // namespace

Sound::Sound() : formatBlock_(host::WriteWaveFormat({})) {
  AddTypeName("Sound");
  SetDefaultExtension("wav");
}

// Ends the stream, so a sound destroyed while playing falls silent.
Sound::~Sound() { Sound::Stop(); }

// 16 bits in stereo make blocks of 4 bytes and, at 44100 a second, 176400 bytes a second. The
// sample count is not worked out again here, so the format has to be set before AllocSamples.
void Sound::SetFormat(std::uint16_t bits, std::uint16_t channels, std::uint32_t samplesPerSecond) {
  const auto blockAlign = static_cast<std::uint16_t>(channels * (bits / 8));
  const host::WaveFormat format{.tag = host::kWaveFormatPcm,
                                .channels = channels,
                                .samplesPerSecond = samplesPerSecond,
                                .averageBytesPerSecond = samplesPerSecond * blockAlign,
                                .blockAlign = blockAlign,
                                .bitsPerSample = bits};
  formatBlock_ = host::WriteWaveFormat(format);
}

bool Sound::AllocSamples(std::uint32_t byteCount) {
  Stop();
  // A new buffer replaces the old one instead of resizing it, so whoever still shares the old
  // samples keeps them unchanged.
  samples_ = std::make_shared<std::vector<std::uint8_t>>(byteCount, 0);
  byteCount_ = byteCount;
  CountSamples();
  return true;
}

// A sample here is one block across all channels: 1000 bytes of 16-bit stereo are 250 samples. A
// format with no block size counts as 0 samples instead of dividing by zero.
void Sound::CountSamples() {
  const std::uint16_t blockAlign = Format().blockAlign;
  sampleCount_ = blockAlign == 0 ? 0 : byteCount_ / blockAlign;
}

host::WaveFormat Sound::Format() const { return host::ReadWaveFormat(formatBlock_); }

std::span<const std::uint8_t> Sound::Samples() const {
  if (!samples_) return {};
  return {samples_->data(), byteCount_};
}

Ref<Object> Sound::Clone() { return Ref<Object>(new Sound); }

bool Sound::CreateInteractively() {
  std::int32_t bits = GetSettingNumber("Sound", "Bits", 0);
  std::int32_t channels = GetSettingNumber("Sound", "Channels", 0);
  std::int32_t rate = GetSettingNumber("Sound", "Rate", 0);
  std::int32_t samples = GetSettingNumber("Sound", "Samples", 0);
  // The dialog is bound to the addresses of the four locals above, so they must outlive it. The
  // radio ids are taken in runs: two for bits, two for channels and three for the rate.
  auto dialog = std::make_unique<DialogClass>();
  dialog->BindRadioGroup(kRadioButtonIds[0], 2, &bits);
  dialog->BindRadioGroup(kRadioButtonIds[2], 2, &channels);
  dialog->BindRadioGroup(kRadioButtonIds[4], 3, &rate);
  dialog->BindLongField(kSamplesField, &samples, 0, 1000000);
  dialog->BindButton(kNewButton, nullptr, {}, nullptr, -1);
  // Leaving by another button returns before the sound or the settings change.
  if (RunModalDialog("NEW_SOUND", 0, std::move(dialog)) != kNewButton) return false;
  // The starting values come from stored settings and may be out of range; rate in particular
  // indexes kRates below.
  bits = std::clamp(bits, 0, 1);
  channels = std::clamp(channels, 0, 1);
  rate = std::clamp(rate, 0, 2);
  SetFormat(static_cast<std::uint16_t>((bits + 1) * 8), static_cast<std::uint16_t>(channels + 1), kRates[rate]);
  AllocSamples(static_cast<std::uint32_t>(std::max(samples, 0)));
  SetSettingNumber("Sound", "Bits", bits);
  SetSettingNumber("Sound", "Channels", channels);
  SetSettingNumber("Sound", "Rate", rate);
  SetSettingNumber("Sound", "Samples", samples);
  return true;
}

bool Sound::LoadFromFile(std::string_view name) {
  SetName(name);
  std::int64_t size = 0;
  const FileHandle file = OpenInputFileWithSize(name, size, true);
  if (file == kNoFile) return false;
  ProgressStatus busy("Loading " + std::string(name), StatusCursor::kHourglass);
  // The stream ends with the file or the archive member, so nothing beyond it is read.
  std::vector<std::uint8_t> bytes;
  constexpr std::int32_t kChunk = 1 << 16;
  for (;;) {
    const std::size_t had = bytes.size();
    // The buffer grows by a whole chunk, then is cut to what was read; a failed read counts as no
    // bytes.
    bytes.resize(had + kChunk);
    const std::int32_t got = ReadFileBytes(kChunk, bytes.data() + had, file);
    bytes.resize(had + static_cast<std::size_t>(std::max(got, 0)));
    // A short read is the end. A file of exactly 65536 bytes takes a second read, which brings
    // nothing.
    if (got < kChunk) break;
  }
  CloseFile(file);
  return ReadWaveFile(bytes);
}

bool Sound::ReadWaveFile(std::span<const std::uint8_t> bytes) {
  const std::optional<host::WaveChunks> chunks = host::FindWaveChunks(bytes);
  // Checked before Stop, so data that is no wave file leaves the present sound playing and
  // unchanged. The size must also fit the 32-bit byte count.
  if (!chunks || chunks->dataSize > std::numeric_limits<std::uint32_t>::max()) return false;
  Stop();
  const auto at = [&](std::size_t offset) { return bytes.begin() + static_cast<std::ptrdiff_t>(offset); };
  // The format chunk is kept whole, including anything that follows its basic fields.
  formatBlock_.assign(at(chunks->formatOffset), at(chunks->formatOffset + chunks->formatSize));
  samples_ =
      std::make_shared<std::vector<std::uint8_t>>(at(chunks->dataOffset), at(chunks->dataOffset + chunks->dataSize));
  byteCount_ = static_cast<std::uint32_t>(chunks->dataSize);
  CountSamples();
  return true;
}

bool Sound::SaveToFile(std::string_view name) {
  // Refused before the file is created, so that an existing file is left as it was.
  if (Format().tag != host::kWaveFormatPcm) {
    ReportError("Cannot play compressed sound with 16 bit version");
    return false;
  }
  const FileHandle file = CreateOutputFile(name, true);
  if (file == kNoFile) return false;
  ProgressStatus busy("Saving " + std::string(name), StatusCursor::kHourglass);
  // Wave files store numbers with the low byte first, whatever the machine's own order.
  const auto put32 = [&](std::uint32_t value) {
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                   static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    WriteFileBytes(4, bytes, file);
  };
  WriteFileBytes(4, "RIFF", file);
  // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
  // for the data header make 36, so 1000 sample bytes give 1036.
  put32(byteCount_ + 36);
  WriteFileBytes(4, "WAVE", file);
  WriteFileBytes(4, "fmt ", file);
  put32(16);
  WriteFileBytes(16, formatBlock_.data(), file);
  WriteFileBytes(4, "data", file);
  put32(byteCount_);
  const std::span<const std::uint8_t> samples = Samples();
  if (!samples.empty() && WriteFileBytes(static_cast<std::int32_t>(samples.size()), samples.data(), file) !=
                              static_cast<std::int32_t>(samples.size())) {
    BeginError("Could not write: ");
    AppendAndShow(name);
    CloseFile(file);
    return false;
  }
  // Stored files have always carried one byte more than their sizes say.
  WriteFileByte(0, file);
  CloseFile(file);
  return true;
}

bool Sound::Play() {
  // started_ stays set when the stream runs out by itself. Until Stop clears it, another Play
  // answers true without starting anything.
  if (started_) return true;
  if (!HasWaveDevice()) return false;
  const host::WaveFormat format = Format();
  if (!host::IsPlayablePcm(format)) {
    ReportWarning("The sound device cannot play this sound's format");
    return false;
  }
  if (!host::OpenAudioOutput()) {
    ReportWarning("The sound device cannot be opened");
    return false;
  }
  if (!samples_ || byteCount_ == 0) return false;
  // The old device dropped the last byte of a buffer whose size is a whole multiple of 64 KB.
  std::uint32_t bytes = byteCount_;
  // 131072 bytes play as 131071. The count cannot be 0 here, as empty sounds were turned away
  // above, so the subtraction does not wrap.
  if (bytes % 65536 == 0) --bytes;
  // -1 means the sound has no volume of its own and leaves the wave volume as it is.
  if (volume_ != -1) SetWaveVolume(volume_);
  // A loop count of 0 or below becomes 1, a single pass.
  const auto loops = static_cast<std::uint32_t>(loopCount_ > 1 ? loopCount_ : 1);
  std::shared_ptr<host::AudioSource> source =
      host::MakePcmSource(samples_, 0, bytes, format, 0, std::numeric_limits<std::uint64_t>::max(), loops);
  const host::AudioStreamId stream =
      host::StartAudioStream(source, {.framesPerSecond = format.samplesPerSecond, .channels = format.channels});
  if (stream == 0) {
    ReportWarning("The sound device cannot play this sound");
    return false;
  }
  stream_ = stream;
  started_ = true;
  return true;
}

// May be called repeatedly; without a stream it only resets the fields. Clearing started_ is what
// lets Play begin again.
void Sound::Stop() {
  if (stream_ != 0) host::StopAudioStream(stream_);
  stream_ = 0;
  started_ = false;
}

bool Sound::GetNumberProperty(std::string_view name, float& out) {
  const host::WaveFormat format = Format();
  if (name == "samples") {
    out = static_cast<float>(sampleCount_);
  } else if (name == "channels") {
    out = format.channels;
  } else if (name == "sample_rate") {
    out = static_cast<float>(format.samplesPerSecond);
  } else if (name == "sample_bits") {
    out = format.bitsPerSample;
  } else {
    return Object::GetNumberProperty(name, out);
  }
  return true;
}

bool Sound::IsPlaying() const { return stream_ != 0 && !host::AudioStreamEnded(stream_); }

std::int32_t Sound::GetSamplePosition() const {
  if (!IsPlaying()) return -1;
  // Positions beyond the 32-bit range stay at its maximum, so they cannot turn negative and be
  // taken for "not playing".
  return static_cast<std::int32_t>(
      std::min<std::uint64_t>(host::AudioStreamPosition(stream_), std::numeric_limits<std::int32_t>::max()));
}

std::int32_t Sound::GetFramePosition(std::int32_t framesPerSecond) const {
  const std::int32_t samples = GetSamplePosition();
  if (samples < 0) return -1;
  const std::uint32_t rate = Format().samplesPerSecond;
  if (rate == 0) return 0;
  // At 44100 samples a second and 12 frames a second, position 22050 is frame 6, and a
  // frameOffset_ of 2 makes it 4. The product is taken in 64 bits, as it can outgrow 32 in a long
  // sound.
  const std::int64_t frames = static_cast<std::int64_t>(samples) * framesPerSecond / rate - frameOffset_;
  // Frames before the offset read as 0, which keeps them apart from the -1 of a sound that is not
  // playing.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(frames, 0, std::numeric_limits<std::int32_t>::max()));
}

// With seconds of 0 or less it waits for the end of the sound; otherwise it also returns once that
// many whole seconds have played. At 44100 a second, a wait for 2 ends at sample 88200 or at the
// first step after it.
void Sound::WaitUntil(std::int32_t seconds) {
  if (stream_ == 0) return;
  // What the pump runs may let go of this sound; a counted sound lives until the wait is over.
  const Ref<Sound> keep(ReferenceCount() > 0 ? this : nullptr);
  const std::uint32_t rate = Format().samplesPerSecond;
  while (IsPlaying()) {
    if (seconds > 0) {
      const std::int32_t position = GetSamplePosition();
      if (position < 0 || rate == 0 ||
          static_cast<std::uint32_t>(position) / rate >= static_cast<std::uint32_t>(seconds))
        return;
    }
    if (WaitStep()) return;
  }
}

void SetSoundHost(SoundHost* host) { soundHost = host; }

Ref<Sound> LoadSound(std::string_view name) {
  if (soundHost) {
    // A preloaded sound is handed out itself, not as a copy, so its callers share one playing
    // state. A cached object of another type is passed over and the file is read.
    if (Ref<Object> cached = soundHost->FindPreloadedSound(name))
      if (auto* sound = dynamic_cast<Sound*>(cached.Get())) return Ref<Sound>(sound);
  }
  Ref<Sound> sound(new Sound);
  if (!sound->LoadFromFile(name)) return {};
  return sound;
}

bool StartSound(Sound* sound) {
  if (!sound) return false;
  // Taken before the list is emptied, because the list may hold the last reference to this very
  // sound. Its removal also stops it, so starting a playing sound again begins it anew.
  const Ref<Sound> keep(sound);
  auto& sounds = StartedSounds();
  if (!HasWaveDevice() || !host::OpenAudioOutput()) {
    ReclaimEnded();
  } else {
    // One sound at a time.
    while (!sounds.empty()) RemoveStarted(sounds.size() - 1);
  }
  // Listed before Play and left there if Play fails; a later start or stop takes it off.
  sounds.push_back(keep);
  return sound->Play();
}

void StartSoundIfIdle(Sound* sound) {
  if (!sound) return;
  // Without a usable device nothing can be playing, so the call goes straight on to StartSound,
  // which reports the failure only through the result dropped here.
  if (HasWaveDevice() && host::OpenAudioOutput()) {
    ReclaimEnded();
    if (!StartedSounds().empty()) return;
  }
  StartSound(sound);
}

void WaitSound(Sound* sound) {
  if (!HasWaveDevice()) return;
  // Null means the latest sound started. With an empty list there is nothing to wait for.
  Ref<Sound> waited(sound ? sound : LastStartedSound());
  if (waited) waited->WaitUntil(0);
}

void StopSound(Sound* sound) {
  if (!sound) sound = LastStartedSound();
  if (!sound) return;
  const std::size_t index = FindStarted(sound);
  // A sound that is not on the list, such as one started by calling Play directly, is left alone.
  if (index < StartedSounds().size()) RemoveStarted(index);
}

void StopAllSounds() {
  auto& sounds = StartedSounds();
  while (!sounds.empty()) RemoveStarted(sounds.size() - 1);
  // The device is the sounds' own only while nothing else plays through it: music and CD audio are devices
  // of their own, which stopping the sounds leaves alone.
  host::CloseAudioOutputWhenIdle();
}

// The pointer is borrowed from the list: a caller that lets other code run must take a reference,
// as WaitSound does.
Sound* LastStartedSound() {
  const auto& sounds = StartedSounds();
  return sounds.empty() ? nullptr : sounds.back().Get();
}

}  // namespace vantora
