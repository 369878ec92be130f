// The audio CD module: libcdio over a drive or a BIN/CUE image.
#include <cdio/cdio.h>
#include <cdio/logging.h>

#include <cstdio>

#include "platform/mci_cdaudio_backend.h"

namespace vantora::host {

// Open makes one only around a handle that is not null, so the other functions use cdio unchecked;
// Close frees both.
struct CdDisc {
  CdIo_t* cdio = nullptr;
};

namespace {

// The library's messages would go to the terminal; failures are reported by the caller instead.
void Quiet(cdio_log_level_t, const char*) {}

CdDisc* Open(const char* cueSheet, char* error, std::size_t errorSize) {
  // The handler is global to the library and goes in before the open calls, which may already log.
  cdio_log_set_handler(Quiet);
  CdIo_t* cdio = cueSheet ? cdio_open_cue(cueSheet) : cdio_open(nullptr, DRIVER_DEVICE);
  if (!cdio) {
    if (cueSheet)
      std::snprintf(error, errorSize, "the disc image %s cannot be read", cueSheet);
    else
      std::snprintf(error, errorSize, "there is no CD drive");
    return nullptr;
  }
  return new CdDisc{cdio};
}

void Close(CdDisc* disc) {
  if (!disc) return;
  cdio_destroy(disc->cdio);
  delete disc;
}

void Tracks(CdDisc* disc, int* first, int* last) {
  *first = *last = 0;
  const track_t firstTrack = cdio_get_first_track_num(disc->cdio);
  const track_t count = cdio_get_num_tracks(disc->cdio);
  // Both outputs stay 0 here, which TrackStart takes as no readable disc. Otherwise a first track
  // of 1 and a count of 12 give a last track of 12.
  if (firstTrack == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0) return;
  *first = firstTrack;
  *last = firstTrack + count - 1;
}

std::int32_t TrackStart(CdDisc* disc, int track) {
  int first = 0, last = 0;
  Tracks(disc, &first, &last);
  // One past the last track is accepted and means the lead-out, so that the last track's end can
  // be asked for: with tracks 1 to 12, track 13 gives the sector where the lead-out begins.
  if (first == 0 || track < first || track > last + 1) return -1;
  const lsn_t lsn = cdio_get_track_lsn(
      disc->cdio, track == last + 1 ? static_cast<track_t>(CDIO_CDROM_LEADOUT_TRACK) : static_cast<track_t>(track));
  return lsn == CDIO_INVALID_LSN ? -1 : lsn;
}

bool TrackIsAudio(CdDisc* disc, int track) {
  return cdio_get_track_format(disc->cdio, static_cast<track_t>(track)) == TRACK_FORMAT_AUDIO;
}

// Audio sectors are raw, 2352 bytes each, so buffer must hold count * 2352 bytes.
bool ReadAudio(CdDisc* disc, std::int32_t sector, std::uint32_t count, std::uint8_t* buffer) {
  return cdio_read_audio_sectors(disc->cdio, buffer, sector, count) == DRIVER_OP_SUCCESS;
}

constexpr CdBackend kBackend = {
    .version = kCdBackendVersion,
    .open = Open,
    .close = Close,
    .tracks = Tracks,
    .trackStart = TrackStart,
    .trackIsAudio = TrackIsAudio,
    .readAudio = ReadAudio,
};

}  // namespace

}  // namespace vantora::host

// C linkage keeps the symbol's name unmangled for a lookup by name; the table is static and not
// the caller's to free.
extern "C" __attribute__((visibility("default"))) const vantora::host::CdBackend* VantoraCdBackend() {
  return &vantora::host::kBackend;
}
