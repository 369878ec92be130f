// Audio CDs: the disc library is a module of its own (libvantora-cdio.so), loaded when a CD device is first
// opened, so that a program that plays no CD never loads it and a missing library costs only CD audio. The
// module hands out one table of plain functions over a disc in a drive or in a BIN/CUE image.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vantora::host {

struct CdDisc;

// Sectors are numbered from the start of the first track's program area; each holds 588 stereo frames of
// 16-bit samples (2352 bytes, the low byte first).
inline constexpr std::size_t kCdSectorBytes = 2352;
inline constexpr std::size_t kCdSectorFrames = 588;
inline constexpr std::uint32_t kCdSectorsPerSecond = 75;

inline constexpr std::uint32_t kCdBackendVersion = 1;

struct CdBackend {
  std::uint32_t version;
  // Opens the image whose cue sheet is at this host path, or with null the system's default drive; null when
  // there is none, with the reason in error.
  CdDisc* (*open)(const char* cueSheet, char* error, std::size_t errorSize);
  void (*close)(CdDisc* disc);
  // The first and last track numbers; 0 and 0 when there is no disc in the drive.
  void (*tracks)(CdDisc* disc, int* first, int* last);
  // The first sector of a track, or of the lead-out for the track after the last; -1 when unknown.
  std::int32_t (*trackStart)(CdDisc* disc, int track);
  bool (*trackIsAudio)(CdDisc* disc, int track);
  // Reads whole audio sectors into buffer (count x kCdSectorBytes); false when they cannot be read.
  bool (*readAudio)(CdDisc* disc, std::int32_t sector, std::uint32_t count, std::uint8_t* buffer);
};

// The function the module exports, by this name.
using CdBackendEntry = const CdBackend* (*)();
inline constexpr const char* kCdBackendEntryName = "VantoraCdBackend";
inline constexpr const char* kCdBackendFileName = "libvantora-cdio.so";

// The module's table, loaded on the first call; null (quietly) when the module or its libraries are missing.
const CdBackend* LoadCdBackend();

}  // namespace vantora::host
