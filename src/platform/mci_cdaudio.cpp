// The "cdaudio" driver. A device reads the disc's table of contents once at open; a play reads the audio sectors
// between its two positions on the sound thread, as the stream asks for them. Positions are kept in frames from
// the start of the program area (588 frames a sector); msf and millisecond positions count the two seconds
// before it, as on every CD player.
#include "platform/mci_cdaudio.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/audio_output.h"
#include "platform/host_files.h"
#include "platform/mci.h"
#include "platform/mci_cdaudio_backend.h"
#include "platform/mci_stream_device.h"
#include "platform/shared_library.h"

namespace vantora::host {

namespace {

constexpr std::int64_t kLeadIn = 150;  // sectors before the program area that msf positions count
constexpr std::uint32_t kReadSectors = 8;

std::once_flag backendOnce;
const CdBackend* backendTable = nullptr;
bool backendLoaded = false;

struct TableOfContents {
  int first = 0, last = 0;
  std::vector<std::int64_t> starts;  // of each track from the first, then of the lead-out
  std::vector<bool> audio;

  bool HasDisc() const { return first > 0 && last >= first; }
  std::int64_t DiscStart() const { return starts.front(); }
  std::int64_t DiscEnd() const { return starts.back(); }
  std::int64_t TrackStart(int track) const { return starts[static_cast<std::size_t>(track - first)]; }
  // The track that holds a sector; the last one for the end of the disc.
  int TrackAt(std::int64_t sector) const {
    for (int track = last; track > first; --track)
      if (sector >= TrackStart(track)) return track;
    return first;
  }
  bool IsAudio(std::int64_t sector) const { return audio[static_cast<std::size_t>(TrackAt(sector) - first)]; }
};

// An open disc, closed with its last user.
struct Disc {
  Disc(const CdBackend* b, CdDisc* d) : backend(b), disc(d) {}
  ~Disc() { backend->close(disc); }
  Disc(const Disc&) = delete;
  Disc& operator=(const Disc&) = delete;
  const CdBackend* backend;
  CdDisc* disc;
};

// What a stream plays: the frames from one sector to another, read a few sectors at a time. Sectors of data
// tracks and sectors that cannot be read sound as silence, so the position stays true.
class SectorSource : public AudioSource {
 public:
  SectorSource(std::shared_ptr<Disc> disc, std::shared_ptr<const TableOfContents> toc, std::int64_t fromFrame,
               std::int64_t toFrame)
      : disc_(std::move(disc)), toc_(std::move(toc)), frame_(fromFrame), to_(toFrame) {}

  std::size_t Fill(std::int16_t* samples, std::size_t frames) override {
    std::size_t written = 0;
    while (written < frames && frame_ < to_) {
      const std::int64_t sector = frame_ / static_cast<std::int64_t>(kCdSectorFrames);
      if (sector < bufferSector_ || sector >= bufferSector_ + bufferCount_) Read(sector);
      const std::size_t inSector = static_cast<std::size_t>(frame_ % static_cast<std::int64_t>(kCdSectorFrames));
      const std::size_t base = static_cast<std::size_t>(sector - bufferSector_) * kCdSectorBytes + inSector * 4;
      const std::size_t n =
          std::min<std::size_t>({frames - written, kCdSectorFrames - inSector, static_cast<std::size_t>(to_ - frame_)});
      for (std::size_t i = 0; i < 2 * n; ++i) {
        const std::size_t at = base + 2 * i;
        samples[2 * written + i] = static_cast<std::int16_t>(buffer_[at] | (buffer_[at + 1] << 8));
      }
      written += n;
      frame_ += static_cast<std::int64_t>(n);
    }
    return written;
  }

 private:
  void Read(std::int64_t sector) {
    const std::int64_t sectorEnd =
        (to_ + static_cast<std::int64_t>(kCdSectorFrames) - 1) / static_cast<std::int64_t>(kCdSectorFrames);
    // A read stops at the next track, whose sectors may be of another kind.
    const int track = toc_->TrackAt(sector);
    const std::int64_t trackEnd = track < toc_->last ? toc_->TrackStart(track + 1) : toc_->DiscEnd();
    const auto count = static_cast<std::uint32_t>(std::max<std::int64_t>(
        1, std::min({static_cast<std::int64_t>(kReadSectors), sectorEnd - sector, trackEnd - sector})));
    bufferSector_ = sector;
    bufferCount_ = count;
    const bool read = toc_->IsAudio(sector) &&
                      disc_->backend->readAudio(disc_->disc, static_cast<std::int32_t>(sector), count, buffer_.data());
    if (!read) std::fill(buffer_.begin(), buffer_.end(), std::uint8_t{0});
  }

  std::shared_ptr<Disc> disc_;
  std::shared_ptr<const TableOfContents> toc_;
  std::int64_t frame_, to_;
  std::array<std::uint8_t, kReadSectors * kCdSectorBytes> buffer_{};
  std::int64_t bufferSector_ = -1;
  std::int64_t bufferCount_ = 0;
};

// In the order of kTimeFormats.
enum class TimeFormat { kMsf, kTmsf, kMilliseconds };
constexpr MciTimeFormat kTimeFormats[] = {{"msf"}, {"tmsf"}, {"milliseconds"}};

// Numbers separated by colons, at most `parts` of them; missing ones are 0.
std::optional<std::array<std::int64_t, 4>> ParseParts(const std::string& word, std::size_t parts) {
  std::array<std::int64_t, 4> values{};
  std::size_t part = 0, digits = 0;
  for (char c : word) {
    if (c == ':') {
      if (digits == 0 || ++part >= parts) return std::nullopt;
      digits = 0;
    } else if (c >= '0' && c <= '9' && digits < 12) {
      values[part] = values[part] * 10 + (c - '0');
      ++digits;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0) return std::nullopt;
  return values;
}

std::string TwoDigits(std::int64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%02lld", static_cast<long long>(value));
  return text;
}

std::string Msf(std::int64_t sectors) {
  return TwoDigits(sectors / (60 * kCdSectorsPerSecond)) + ":" + TwoDigits(sectors / kCdSectorsPerSecond % 60) + ":" +
         TwoDigits(sectors % kCdSectorsPerSecond);
}

class CdAudioDevice : public StreamMciDevice {
 public:
  CdAudioDevice(std::shared_ptr<Disc> disc, std::shared_ptr<const TableOfContents> toc)
      : StreamMciDevice(kTimeFormats, true), disc_(std::move(disc)), toc_(std::move(toc)) {
    if (toc_->HasDisc()) PlaceAt(CdAudioDevice::StartFrame());
  }

 private:
  static constexpr std::int64_t kFrames = static_cast<std::int64_t>(kCdSectorFrames);

  TimeFormat Format() const { return static_cast<TimeFormat>(TimeFormatIndex()); }

  bool Ready() const override { return toc_->HasDisc(); }
  std::int64_t StartFrame() const override { return toc_->DiscStart() * kFrames; }
  std::int64_t EndFrame() const override { return toc_->DiscEnd() * kFrames; }
  int TrackCount() const override { return toc_->last - toc_->first + 1; }
  int TrackAt(std::int64_t frame) const override { return toc_->TrackAt(frame / kFrames); }

  std::optional<std::int64_t> ParsePosition(const std::string& word) const override {
    const std::optional<std::int64_t> sector = ParseSector(word);
    if (!sector) return std::nullopt;
    return *sector * kFrames;
  }

  // A position in the time format, as a sector; nothing when it is not one or lies past the end. A track just
  // past the last one is the end of the disc.
  std::optional<std::int64_t> ParseSector(const std::string& word) const {
    std::int64_t sector = 0;
    if (Format() == TimeFormat::kMilliseconds) {
      const auto parts = ParseParts(word, 1);
      if (!parts) return std::nullopt;
      sector = (*parts)[0] * kCdSectorsPerSecond / 1000 - kLeadIn;
    } else if (Format() == TimeFormat::kMsf) {
      const auto parts = ParseParts(word, 3);
      if (!parts) return std::nullopt;
      sector = ((*parts)[0] * 60 + (*parts)[1]) * kCdSectorsPerSecond + (*parts)[2] - kLeadIn;
    } else {
      const auto parts = ParseParts(word, 4);
      if (!parts) return std::nullopt;
      const std::int64_t track = (*parts)[0];
      const std::int64_t offset = ((*parts)[1] * 60 + (*parts)[2]) * kCdSectorsPerSecond + (*parts)[3];
      if (track == toc_->last + 1 && offset == 0) return toc_->DiscEnd();
      if (track < toc_->first || track > toc_->last) return std::nullopt;
      sector = toc_->TrackStart(static_cast<int>(track)) + offset;
    }
    if (sector > toc_->DiscEnd()) return std::nullopt;
    return std::max(sector, toc_->DiscStart());
  }

  std::string FormatPosition(std::int64_t frame) const override { return FormatSector(frame / kFrames); }

  std::string FormatSector(std::int64_t sector) const {
    switch (Format()) {
      case TimeFormat::kMilliseconds:
        return std::to_string((sector + kLeadIn) * 1000 / kCdSectorsPerSecond);
      case TimeFormat::kMsf:
        return Msf(sector + kLeadIn);
      case TimeFormat::kTmsf:
        break;
    }
    const int track = toc_->TrackAt(sector);
    return TwoDigits(track) + ":" + Msf(sector - toc_->TrackStart(track));
  }

  std::string FormatLength(std::int64_t frames) const override { return FormatSectors(frames / kFrames); }

  // Lengths have no track, and no lead-in.
  std::string FormatSectors(std::int64_t sectors) const {
    if (Format() == TimeFormat::kMilliseconds) return std::to_string(sectors * 1000 / kCdSectorsPerSecond);
    return Msf(sectors);
  }

  std::shared_ptr<AudioSource> MakeSource(std::int64_t from, std::int64_t to) override {
    if (to == from) return nullptr;
    return std::make_shared<SectorSource>(disc_, toc_, from, to);
  }
  AudioFormat StreamFormat() const override {
    return {.framesPerSecond = 44100, .channels = 2, .volume = AudioVolume::kAux};
  }

  // "track N" after an item: the track, or nothing when it names none of the disc.
  std::optional<int> TrackWord(const std::vector<std::string>& words, std::size_t at) const {
    if (words.size() != at + 2 || !IsMciWord(words[at], "track")) return std::nullopt;
    const auto parts = ParseParts(words[at + 1], 1);
    if (!parts || (*parts)[0] < toc_->first || (*parts)[0] > toc_->last) return std::nullopt;
    return static_cast<int>((*parts)[0]);
  }

  // The items of one track: "position track N", "length track N" and "type track N".
  std::uint32_t OwnStatus(const std::string& /*item*/, const std::vector<std::string>& words,
                          std::string& reply) const override {
    const std::optional<int> track = TrackWord(words, 1);
    if (!track) return kMciBadParameter;
    if (IsMciWord(words[0], "position")) {
      reply = FormatSector(toc_->TrackStart(*track));
    } else if (IsMciWord(words[0], "length")) {
      const std::int64_t end = *track < toc_->last ? toc_->TrackStart(*track + 1) : toc_->DiscEnd();
      reply = FormatSectors(end - toc_->TrackStart(*track));
    } else if (IsMciWord(words[0], "type")) {
      reply = toc_->audio[static_cast<std::size_t>(*track - toc_->first)] ? "audio" : "other";
    } else {
      return kMciBadParameter;
    }
    return kMciOk;
  }

  std::uint32_t OwnSet(const std::vector<std::string>& words) override {
    if (IsMciWord(words[0], "door")) return kMciUnsupportedFunction;
    return kMciBadParameter;
  }

  std::shared_ptr<Disc> disc_;
  std::shared_ptr<const TableOfContents> toc_;
};

// The cue sheet the user has linked, with its link followed so that the sheet's own folder holds its BIN file.
std::optional<std::string> LinkedImage() {
  const std::optional<std::string> drives = DrivesFolderPath();
  if (!drives) return std::nullopt;
  std::error_code error;
  const std::filesystem::path cue = std::filesystem::path(*drives) / "cdaudio.cue";
  if (!std::filesystem::exists(cue, error)) return std::nullopt;
  const std::filesystem::path target = std::filesystem::canonical(cue, error);
  return error ? cue.string() : target.string();
}

std::optional<TableOfContents> ReadTableOfContents(const CdBackend& backend, CdDisc* disc) {
  TableOfContents toc;
  backend.tracks(disc, &toc.first, &toc.last);
  if (!toc.HasDisc()) return TableOfContents{};
  for (int track = toc.first; track <= toc.last + 1; ++track) {
    const std::int32_t start = backend.trackStart(disc, track);
    if (start < 0 || (!toc.starts.empty() && start < toc.starts.back())) return std::nullopt;
    toc.starts.push_back(start);
    if (track <= toc.last) toc.audio.push_back(backend.trackIsAudio(disc, track));
  }
  return toc;
}

std::unique_ptr<MciDevice> MakeCdAudioDevice(const MciOpenRequest& /*request*/, std::uint32_t& error) {
  error = kMciNoDevice;
  if (CountAudioOutputs() == 0) return nullptr;
  const CdBackend* backend = LoadCdBackend();
  if (!backend) return nullptr;
  const std::optional<std::string> image = LinkedImage();
  char reason[512] = "";
  CdDisc* opened = backend->open(image ? image->c_str() : nullptr, reason, sizeof reason);
  if (!opened) {
    if (image) error = kMciCannotOpenFile;
    return nullptr;
  }
  auto disc = std::make_shared<Disc>(backend, opened);
  std::optional<TableOfContents> toc = ReadTableOfContents(*backend, opened);
  if (!toc) {
    error = kMciCannotOpenFile;
    return nullptr;
  }
  error = kMciOk;
  return std::make_unique<CdAudioDevice>(std::move(disc), std::make_shared<const TableOfContents>(std::move(*toc)));
}

}  // namespace

const CdBackend* LoadCdBackend() {
  // Loaded once and kept to the end of the process.
  std::call_once(backendOnce, [] {
    const std::optional<std::string> path = FindProgramLibrary(kCdBackendFileName);
    if (!path) return;
    // Never unloaded: the library's own data lives as long as the process.
    static std::optional<SharedLibrary>* library = new std::optional<SharedLibrary>(SharedLibrary::Open(*path));
    if (!*library) return;
    backendLoaded = true;
    const auto entry = reinterpret_cast<CdBackendEntry>((*library)->Symbol(kCdBackendEntryName));
    const CdBackend* loaded = entry ? entry() : nullptr;
    if (loaded && loaded->version == kCdBackendVersion) backendTable = loaded;
  });
  return backendTable;
}

bool CdBackendIsLoaded() { return backendLoaded; }

void RegisterCdAudioDevice() { RegisterMciDeviceType("cdaudio", {"cda"}, MakeCdAudioDevice); }

}  // namespace vantora::host
