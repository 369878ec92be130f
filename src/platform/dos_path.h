// The pure half of host file names: taking a DOS-form name apart, the Windows-1252 and UTF-8 forms of a name,
// DOS wildcards, and the DOS form of a Linux path. Nothing here touches the disk, so all of it can be tested
// and fuzzed on its own; host_files.cpp does the lookups.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantora::host {

// A DOS-form name taken apart: its drive and the components below the drive's root, with separators,
// ".", ".." and the trailing blanks and dots of each component folded away.
struct DosName {
  char drive = 0;  // 'A' to 'Z'
  std::vector<std::string> components;

  bool operator==(const DosName&) const = default;
};

// Nothing for a name that cannot name a host file: no drive letter (a relative name, a UNC name), a ':'
// beyond the drive's own (such as "http:" or "C:a:b"), or a NUL byte.
std::optional<DosName> ParseDosName(std::string_view dosPath);

// The text form of a parsed name: "C:\" for a drive's root, otherwise "C:\A\B".
std::string FormatDosName(const DosName& name);

// The Linux path of a parsed name below the drive's folder, spelt exactly as given.
std::string HostPathOf(std::string_view driveFolder, const std::vector<std::string>& components);

// The five bytes that Windows-1252 leaves undefined become the C1 controls of the same value, so every byte
// has a form and the way back is exact.
std::string Windows1252ToUtf8(std::string_view text);
// Nothing when the text is not UTF-8 or holds a character that Windows-1252 lacks.
std::optional<std::string> Utf8ToWindows1252(std::string_view text);

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

// Whether a file name matches a DOS wildcard pattern. Case is ignored; only '*' and '?' are special; "*.*"
// and "name.*" also match names without a dot; '?' also matches nothing at the end of the base or extension.
bool MatchesDosPattern(std::string_view pattern, std::string_view name);

// The DOS form of an absolute Linux path: below the C: folder "C:\...", otherwise "Z:\...". "." and ".." are
// folded, and each component is converted from UTF-8 to Windows-1252 where it can be.
std::string DosFormOfHostPath(std::string_view absoluteHostPath, std::string_view cDriveFolder);

}  // namespace vantora::host
