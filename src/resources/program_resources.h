// The program's own pictures and tables, compiled in: the 29 mouse cursors that projects name ("CUR_FINGER",
// "CUR_BUSY" ...), each with its hot spot; the window icons; the accelerator table of the presentation; and the
// numbered "Binary" tables. All are drawn or computed here, never loaded from anywhere.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/display_types.h"
#include "platform/window_system.h"

namespace vantora {

struct CursorResource {
  host::ArgbImage image;
  host::Point hotSpot;
};

// The cursor of that resource name (compared exactly), or nothing.
std::optional<CursorResource> FindCursorResource(std::string_view name);
// Every cursor name, in the order the program lists them.
std::span<const std::string_view> CursorResourceNames();

// "BLUEICON" (the program's own windows) and "GreenIcon"; nothing for another name.
std::optional<host::ArgbImage> FindIconResource(std::string_view name);

// One accelerator: a virtual key with the modifiers it needs, and the command it sends.
struct Accelerator {
  std::uint32_t virtualKey = 0;
  bool control = false;
  bool shift = false;
  bool alt = false;
  std::uint32_t command = 0;
};
// "PLAYACCEL": Ctrl+P gives command 40014, Ctrl+Backspace 40610. Empty for another name.
std::span<const Accelerator> FindAcceleratorResource(std::string_view name);

// The numbered tables: 200, the CRC-32 table of the ZIP reader (256 little-endian 32-bit entries); 201 to 204,
// the colour conversion tables of the JPEG decoder (256 little-endian signed 16-bit entries each, for the
// differences Cr - 128 and Cb - 128: Cr to red, Cb to blue, Cr to green and Cb to green, rounded). Empty for
// another number.
std::span<const std::uint8_t> FindBinaryResource(std::int32_t number);

}  // namespace vantora
