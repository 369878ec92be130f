// The text statements over byte arrays: searching, reading one token at a time, inserting and removing,
// replacing every occurrence, and cutting a delimited text into a table of fixed-width cells. A text in a
// byte array counts its terminating 0, which is why the last start a search tries is the count less the
// searched length.
#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "core/number.h"
#include "core/status_log.h"
#include "script/objects/arrays.h"
#include "script/runtime/conversions.h"
#include "script/runtime/script.h"
#include "script/statements/statements.h"

namespace vantora {

namespace {

bool SameIgnoringCase(const std::uint8_t* at, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (at[i] == 0) return false;
    if (ToLowerAscii(static_cast<char>(at[i])) != ToLowerAscii(text[i])) return false;
  }
  return true;
}

// The first position from start at which the text occurs in the array's elements, or -1. Any mode but 0
// compares ignoring case.
std::int64_t SearchArray(const ByteArray& array, std::int64_t start, std::string_view text, std::int32_t mode) {
  const std::uint8_t* data = array.Data();
  const std::int64_t last = std::int64_t{array.ElementCount()} - static_cast<std::int64_t>(text.size());
  if (!data) return -1;
  for (std::int64_t position = start; position <= last; ++position) {
    const std::uint8_t* at = data + position;
    const bool found = mode == 0 ? std::memcmp(at, text.data(), text.size()) == 0 : SameIgnoringCase(at, text);
    if (found) return position;
  }
  return -1;
}

ByteArray* GetByteArray(Script& script, std::size_t variable) {
  return script.Table().GetObjectOf<ByteArray>(script.Frame().variables[variable], "Byte Array");
}

void ReportOffsetOutOfRange() { ReportError("Array offset out of range"); }

constexpr bool IsLetterOrDigit(std::uint8_t c) {
  return IsAsciiLetter(static_cast<char>(c)) || IsAsciiDigit(static_cast<char>(c));
}

struct ReplaceOptions {
  std::string_view search;
  std::string_view replacement;
  bool caseSensitive = true;
  bool wholeWord = false;
};

// Whether the search text stands at the address; the byte after the source's last one is its block's 0.
bool MatchAt(const ReplaceOptions& options, std::size_t scannedBefore, const std::uint8_t* at) {
  const std::size_t length = options.search.size();
  if (options.wholeWord) {
    if (scannedBefore > 0 && IsLetterOrDigit(at[-1])) return false;
    if (IsLetterOrDigit(at[length])) return false;
  }
  if (!options.caseSensitive) return SameIgnoringCase(at, options.search);
  for (std::size_t i = 0; i < length; ++i) {
    if (at[i] != static_cast<std::uint8_t>(options.search[i])) return false;
    if (at[i] == 0) return false;
  }
  return true;
}

// The source with every occurrence replaced, left to right and never overlapping; replaced text is not
// searched again. The result is the bytes written, its two 0 bytes behind it not included.
std::vector<std::uint8_t> ReplaceAllInBlock(const ReplaceOptions& options, const std::uint8_t* source,
                                            std::size_t length, std::size_t& replacements) {
  const std::size_t s = options.search.size();
  const std::size_t r = options.replacement.size();
  replacements = 0;
  std::vector<std::uint8_t> out;
  out.reserve(r <= s || s == 0 ? length + 2 : (length / s) * r + length % s + 2);
  std::size_t position = 0;
  if (s > 0) {
    for (std::size_t scanned = 0; length - position >= s; ++scanned) {
      if (MatchAt(options, scanned, source + position)) {
        out.insert(out.end(), options.replacement.begin(), options.replacement.end());
        position += s;
        ++replacements;
      } else {
        out.push_back(source[position]);
        ++position;
      }
    }
  }
  out.insert(out.end(), source + position, source + length);
  return out;
}

// The cell width of a table: a power of two of at least the field width and at least 2; beyond 16384, 32.
std::int32_t CellWidth(std::int32_t fieldWidth) {
  std::int32_t width = 2;
  while (width < fieldWidth && width <= 16384) width *= 2;
  return width > 16384 ? 32 : width;
}

bool DelimiterAt(std::string_view text, std::size_t position, std::string_view delimiter) {
  return !delimiter.empty() && text.substr(position, delimiter.size()) == delimiter;
}

}  // namespace

void CmdSearch(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  ByteArray* array = GetByteArray(script, 1);
  if (!array) return;
  const std::int64_t start = TruncateToInt64(frame.numbers[0]);
  if (start < 0 || start >= array->ElementCount()) {
    ReportOffsetOutOfRange();
    return;
  }
  const std::int64_t found = SearchArray(*array, start, frame.strings[0], TruncateToLow32(frame.numbers[1]));
  script.Table().AssignNumber(frame.variables[0], static_cast<float>(found));
}

void CmdParseFor(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  ByteArray* array = GetByteArray(script, 1);
  if (!array) return;
  const std::int64_t start = array->ElementOffset(frame.indices, true);
  if (start < 0) return;
  const std::int64_t found = SearchArray(*array, start, frame.strings[0], TruncateToLow32(frame.numbers[0]));
  script.Table().AssignNumber(frame.variables[0], static_cast<float>(found));
}

void CmdParseTo(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  ByteArray* array = GetByteArray(script, 1);
  if (!array) return;
  const std::int64_t start = array->ElementOffset(frame.indices, false);
  SymbolTable& table = script.Table();
  if (start < 0) {
    table.AssignNumber(frame.variables[0], -1.0f);
    table.AssignString(frame.variables[2], {});
    return;
  }
  // The scanners end the text at its first 0 or at the end of the elements.
  const std::string_view text(reinterpret_cast<const char*>(array->Data()),
                              static_cast<std::size_t>(array->ElementCount()));
  auto at = [&](std::size_t i) { return i < text.size() ? text[i] : '\0'; };
  std::size_t position = static_cast<std::size_t>(start);
  std::string token;
  if (at(position) != '\0') {
    if (!frame.strings.empty()) {
      token = ScanUntilDelimiter(text, position, frame.strings[0]);
    } else {
      for (;;) {
        const char c = at(position);
        if (c == '\0') break;
        if (IsAsciiDigit(c) || (c == '-' && IsAsciiDigit(at(position + 1)))) {
          token = ScanNumber(text, position, false);
          break;
        }
        if (IsAsciiLetter(c)) {
          token = ScanTerm(text, position);
          break;
        }
        if (c == '"') {
          ++position;
          token = ScanQuotedString(text, position, false);
          if (at(position) == '"') ++position;
          break;
        }
        ++position;
      }
    }
  }
  table.AssignNumber(frame.variables[0], static_cast<float>(position));
  table.AssignString(frame.variables[2], token);
}

void CmdInsertRemove(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  ByteArray* array = GetByteArray(script, 0);
  if (!array) return;
  const std::string_view text = frame.strings[0];
  const std::int64_t count = TruncateToInt64(frame.numbers[0]);
  const std::int64_t position = TruncateToInt64(frame.numbers[1]);
  const std::int64_t elements = array->ElementCount();
  if (count < 0 || position < 0 || position + count > elements) {
    ReportOffsetOutOfRange();
    return;
  }
  const auto n = static_cast<std::int64_t>(text.size());
  const std::int64_t length = elements - count + n;
  std::uint8_t* data = array->Data();
  if (length <= elements) {
    // In place: the count and the dimensions stay, the text ends at its new length.
    if (!data) return;
    std::memcpy(data + position, text.data(), text.size());
    std::memmove(data + position + n, data + position + count, static_cast<std::size_t>(elements - position - count));
    data[length] = 0;
    return;
  }
  if (length > std::numeric_limits<std::int32_t>::max() - 1) {
    ReportError("Cannot reallocate " + std::to_string(length + 1) + " bytes");
    return;
  }
  std::vector<std::uint8_t> bytes;
  bytes.reserve(static_cast<std::size_t>(length) + 1);
  if (data) bytes.insert(bytes.end(), data, data + position);
  bytes.insert(bytes.end(), text.begin(), text.end());
  if (data) bytes.insert(bytes.end(), data + position + count, data + elements);
  bytes.push_back(0);
  array->ReplaceData(std::move(bytes), static_cast<std::int32_t>(length));
}

void CmdSearchReplace(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  ByteArray* array = GetByteArray(script, 0);
  if (!array) return;
  const std::int32_t mode = TruncateToLow32(frame.numbers[0]);
  const ReplaceOptions options{frame.strings[0], frame.strings[1], (mode & 1) == 0, (mode & 2) != 0};
  const std::uint8_t empty = 0;
  const std::uint8_t* source = array->Data() ? array->Data() : &empty;
  std::size_t replacements = 0;
  std::vector<std::uint8_t> result =
      ReplaceAllInBlock(options, source, static_cast<std::size_t>(array->ElementCount()), replacements);
  if (result.size() + 1 > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    ReportError("Cannot reallocate " + std::to_string(result.size() + 2) + " bytes");
    return;
  }
  // The count takes in the first of the two 0 bytes behind the result, replaced or not.
  const auto count = static_cast<std::int32_t>(result.size() + 1);
  result.push_back(0);
  array->ReplaceData(std::move(result), count);
}

void CmdParseDatabase(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  ByteArray* source = GetByteArray(script, 1);
  if (!source) return;
  const std::string text(source->Text());  // the table below may be the source's own variable
  SymbolTable& table = script.Table();
  if (text.empty()) {
    table.AssignString(frame.variables[0], {});
    return;
  }
  const std::string_view column = frame.strings[0];
  const std::string_view row = frame.strings[1];
  const std::int32_t width = CellWidth(TruncateToLow32(frame.numbers[0]));

  std::int32_t columns = 1;
  for (std::size_t i = 0; i < text.size();) {
    if (DelimiterAt(text, i, column)) {
      ++columns;
      i += column.size();
    } else if (DelimiterAt(text, i, row)) {
      break;
    } else {
      ++i;
    }
  }

  Ref<ByteArray> cells(new ByteArray);
  cells->InitTable(columns, width);
  if (!cells->AddTableRow()) return;
  std::int32_t rowIndex = 0;
  std::int32_t columnIndex = 0;
  std::int32_t filled = 0;
  auto endCell = [&] {
    if (std::uint8_t* cell = cells->GetCellAddress(rowIndex, columnIndex)) cell[filled] = 0;
    filled = 0;
  };
  for (std::size_t i = 0; i < text.size();) {
    if (DelimiterAt(text, i, column)) {
      endCell();
      if (columnIndex + 1 < columns) ++columnIndex;
      i += column.size();
    } else if (DelimiterAt(text, i, row)) {
      endCell();
      if (!cells->AddTableRow()) return;
      ++rowIndex;
      columnIndex = 0;
      i += row.size();
    } else {
      if (filled < width - 1) {
        if (std::uint8_t* cell = cells->GetCellAddress(rowIndex, columnIndex))
          cell[filled++] = static_cast<std::uint8_t>(text[i]);
      }
      ++i;
    }
  }
  endCell();
  table.AssignObject(frame.variables[0], cells.Get());
}

}  // namespace vantora
