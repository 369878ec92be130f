// One ZIP local-file record held in memory (a local header, then the member's data, stored or deflated)
// turned into the member's bytes: compressed archive members, packed projects and the "unzip" command. Only
// the first local header is read; there is no central directory here.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace vantora {

// The member's bytes, or nothing after one error: "Not a ZIP file" (not "PK" or under 2 bytes), "Bad ZIP
// file" (not a local header, or one cut short), "Incompatible ZIP format" (neither stored nor deflated),
// "Cannot decrypt ZIP file", "Out of ZIP memory", or "Invalid ZIP compressed data" (data missing, short,
// damaged, longer than its header says, or failing the header's CRC-32 when that is not 0).
std::optional<std::string> ExtractZipMember(std::span<const std::uint8_t> image);

}  // namespace vantora
