// The layout cache file of a hypertext document: the restart point of every page laid out so far, kept beside
// the document under its name with the extension "che", so that a late page can start directly. The file has
// no header: six blocks of little-endian 32-bit counts and records (offsets, character states of 42 bytes,
// line heights, paragraph states of 12 bytes, group stacks, cell lists), entry i of each belonging to page i.
// Distances are in the pixels of the screen the points were recorded for.
//
// A file is taken only when it fits together: equal counts, the record sizes of the format, offsets inside the
// document and nothing cut off. Any other file is ignored, so it costs at most one pass over its bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/rtf_layout.h"

namespace vantora {

std::string FormatHypertextCache(const std::vector<RtfRestartPoint>& pages, const RtfDevice& screen);
// The page restart points of the file, or nothing when it does not fit a document of textSize bytes.
std::optional<std::vector<RtfRestartPoint>> ParseHypertextCache(std::string_view bytes, std::size_t textSize,
                                                                const RtfDevice& screen);

// The cache file's name: the document's with the extension "che".
std::string HypertextCacheName(std::string_view documentName);

}  // namespace vantora
