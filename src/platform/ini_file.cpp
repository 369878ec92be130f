/*
 * Reads and edits ini files in two layers: IniText splits bytes into lines and edits that list,
 * and IniFile moves whole texts between the list and the disk. Each read loads the file afresh,
 * and nothing is cached between calls. A write loads, edits, and goes on to Replace only when the
 * edit changed something. The profile calls at the end turn a DOS-form name into a host path
 * first, then do one such operation. Text() writes back the raw text and end of a line, not its
 * parsed fields, so edits go through ParseLine to keep the two in step.
 */
#include "platform/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

#include "platform/host_files.h"

namespace vantora::host {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kWindowsDirectory = "C:\\WINDOWS\\";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the caller's characters, so it must not outlive them. Text made of
// blanks alone comes back empty.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Folds A to Z only, whatever the locale, so bytes of non-ASCII characters pass through unchanged.
char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

std::string Folded(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = Fold(c);
  return folded;
}

// True the first time a name is seen, in any case.
bool FirstSeen(std::unordered_set<std::string>& seen, const std::string& folded) { return seen.insert(folded).second; }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

IniText::IniText(std::string_view text) {
  if (text.starts_with(kBom)) {
    bom_ = kBom;
    text.remove_prefix(kBom.size());
  }
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t brk = text.find_first_of("\r\n", start);
    // A last line without a break keeps an empty end, so that Text() adds none. Text that does end
    // in a break leaves the loop by its condition and gets no extra empty line.
    if (brk == std::string_view::npos) {
      lines_.push_back(ParseLine(std::string(text.substr(start)), ""));
      break;
    }
    // CR LF counts as one end, a lone CR or LF as one each. In "a=1\r\nb=2" the break is at 3 and
    // has length 2, so the next line starts at 5.
    const std::size_t endLength = text[brk] == '\r' && brk + 1 < text.size() && text[brk + 1] == '\n' ? 2 : 1;
    lines_.push_back(ParseLine(std::string(text.substr(start, brk - start)), std::string(text.substr(brk, endLength))));
    start = brk + endLength;
  }
}

IniText::Line IniText::ParseLine(std::string text, std::string end) {
  Line line{.text = std::move(text), .end = std::move(end)};
  const std::string_view body = Trim(line.text);
  if (body.starts_with('[')) {
    std::string_view name = body.substr(1);
    // Without a ']' find gives npos and the rest of the line is the name: "[Main" opens the same
    // section as "[Main]". Text after the ']' is ignored here but stays in line.text.
    name = name.substr(0, name.find(']'));
    line.kind = Kind::kSection;
    line.name = Trim(name);
    line.folded = Folded(line.name);
  } else if (!body.starts_with(';')) {
    // The first '=' divides the line, so "a=b=c" is key "a" with value "b=c". A line with no '='
    // or nothing before it stays kOther, which lookups skip and Text() still writes.
    const std::size_t equals = body.find('=');
    if (equals != std::string_view::npos) {
      const std::string_view key = Trim(body.substr(0, equals));
      if (!key.empty()) {
        line.kind = Kind::kEntry;
        line.name = key;
        line.folded = Folded(key);
        line.value = Trim(body.substr(equals + 1));
      }
    }
  }
  return line;
}

// The end is exclusive. For the lines "[A]", "x=1", "[B]" the range of A is {0, 2}. A later
// section of the same name is not merged in: reads and edits see the first one alone.
std::optional<IniText::Range> IniText::FindSection(std::string_view section) const {
  const std::string folded = Folded(Trim(section));
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind != Kind::kSection || lines_[i].folded != folded) continue;
    std::size_t end = i + 1;
    while (end < lines_.size() && lines_[end].kind != Kind::kSection) ++end;
    return Range{i, end};
  }
  return std::nullopt;
}

std::optional<std::string> IniText::Value(std::string_view section, std::string_view key) const {
  const auto range = FindSection(section);
  if (!range) return std::nullopt;
  const std::string folded = Folded(Trim(key));
  for (std::size_t i = range->header + 1; i < range->end; ++i)
    if (lines_[i].kind == Kind::kEntry && lines_[i].folded == folded) return lines_[i].value;
  return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> IniText::Entries(std::string_view section) const {
  std::vector<std::pair<std::string, std::string>> entries;
  if (const auto range = FindSection(section)) {
    // Holds folded names, so of "Key=1" and "KEY=2" the first is listed, the same one that Value
    // finds.
    std::unordered_set<std::string> seen;
    for (std::size_t i = range->header + 1; i < range->end; ++i)
      if (lines_[i].kind == Kind::kEntry && FirstSeen(seen, lines_[i].folded))
        entries.emplace_back(lines_[i].name, lines_[i].value);
  }
  return entries;
}

std::vector<std::string> IniText::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  for (auto& entry : Entries(section)) keys.push_back(std::move(entry.first));
  return keys;
}

std::vector<std::string> IniText::Sections() const {
  std::vector<std::string> sections;
  std::unordered_set<std::string> seen;
  for (const auto& line : lines_)
    if (line.kind == Kind::kSection && FirstSeen(seen, line.folded)) sections.push_back(line.name);
  return sections;
}

bool IniText::HasSection(std::string_view section) const { return FindSection(section).has_value(); }

// New lines take the first line end found in the text, so an LF file gets LF lines.
std::string IniText::NewLineEnd() const {
  for (const auto& line : lines_)
    if (!line.end.empty()) return line.end;
  return "\r\n";  // as the files that projects bring along are written
}

void IniText::Insert(std::size_t at, std::string text) {
  const std::string end = NewLineEnd();
  // The last line may have no end. Without this, the inserted line would run on from it when
  // Text() joins the two.
  if (at > 0 && lines_[at - 1].end.empty()) lines_[at - 1].end = end;
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), ParseLine(std::move(text), end));
  changed_ = true;
}

bool IniText::Set(std::string_view section, std::string_view key, std::string_view value) {
  // Blanks around a name are not part of it when the file is read.
  section = Trim(section);
  key = Trim(key);
  // Refuses names that would parse back as something else. Key "a=b" would return as key "a", ";a"
  // as a comment, and section "x]y" as "x". The check precedes any edit, so a refusal leaves the
  // text as it was.
  if (key.empty() || HasLineBreak(section) || HasLineBreak(key) || section.find(']') != std::string_view::npos ||
      key.find('=') != std::string_view::npos || key.starts_with(';') || key.starts_with('['))
    return false;
  // A line break would start lines of its own: further keys, or sections that were never asked for.
  value = value.substr(0, value.find_first_of("\r\n"));
  std::string entry(key);
  (entry += '=') += value;

  const auto range = FindSection(section);
  if (!range) {
    // Sets the new section off with an empty line, unless the text is empty or already ends in a
    // blank line.
    if (!lines_.empty() && !Trim(lines_.back().text).empty()) Insert(lines_.size(), "");
    std::string header = "[";
    (header += section) += ']';
    Insert(lines_.size(), std::move(header));
    Insert(lines_.size(), std::move(entry));
    return true;
  }
  const std::string folded = Folded(Trim(key));
  // Where a new key will go: behind the last entry, or right below the header if there is none.
  // Blank lines and comments that close the section stay below it. With the header at 4, entries
  // at 5 and 6 and a blank line at 7, the key goes in at 7.
  std::size_t after = range->header + 1;
  for (std::size_t i = range->header + 1; i < range->end; ++i) {
    Line& line = lines_[i];
    if (line.kind != Kind::kEntry) continue;
    if (line.folded == folded) {
      // An equal value leaves changed_ alone, which lets WriteString skip the disk.
      if (line.value == value) return true;
      // The file's spelling of the key stays.
      std::string text = line.name;
      (text += '=') += value;
      // Parsing the new text refreshes the name, folded name and value together, and the old line
      // end is handed on. Blanks around the parts are dropped: "  Color = red" set to blue becomes
      // "Color=blue".
      line = ParseLine(std::move(text), std::move(line.end));
      changed_ = true;
      return true;
    }
    after = i + 1;
  }
  Insert(after, std::move(entry));
  return true;
}

bool IniText::RemoveKey(std::string_view section, std::string_view key) {
  const auto range = FindSection(section);
  if (!range) return false;
  const std::string folded = Folded(Trim(key));
  bool removed = false;
  // Runs backwards so that an erase shifts only lines already visited. With the header at 2 and
  // the end at 5 it visits 4, then 3, and stops before the header.
  for (std::size_t i = range->end; i-- > range->header + 1;) {
    if (lines_[i].kind == Kind::kEntry && lines_[i].folded == folded) {
      lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
      removed = true;
    }
  }
  changed_ = changed_ || removed;
  return removed;
}

bool IniText::RemoveSection(std::string_view section) {
  const auto range = FindSection(section);
  if (!range) return false;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(range->header),
               lines_.begin() + static_cast<std::ptrdiff_t>(range->end));
  changed_ = true;
  return true;
}

std::string IniText::Text() const {
  std::string text = bom_;
  for (const auto& line : lines_) (text += line.text) += line.end;
  return text;
}

std::string IniDosPath(std::string_view iniName) {
  if (iniName.empty()) return {};
  if (iniName.find_first_of("\\/:") == std::string_view::npos)
    return std::string(kWindowsDirectory) + std::string(iniName);
  if (iniName.size() >= 2 && iniName[1] == ':') return std::string(iniName);
  std::string directory = WorkingDirectory();
  // A rooted name lacks only the drive, which is taken from the working directory: in "C:\GAME",
  // "\data\a.ini" becomes "C:\data\a.ini".
  if (IsSeparator(iniName.front())) return directory.substr(0, 2) + std::string(iniName);
  if (directory.empty() || !IsSeparator(directory.back())) directory += '\\';
  return directory + std::string(iniName);
}

std::optional<IniFile> IniFile::Named(std::string_view iniName) {
  const std::string dosPath = IniDosPath(iniName);
  if (dosPath.empty()) return std::nullopt;
  auto hostPath = ToHostPath(dosPath, PathUse::kCreate);
  if (!hostPath) return std::nullopt;
  return IniFile(std::move(*hostPath));
}

std::optional<IniText> IniFile::Load() const {
  const int descriptor = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    // Only a missing file counts as empty. Any other failure must stay distinct, or WriteString
    // would replace a file it could not read with one holding a single key.
    if (errno == ENOENT) return IniText();
    return std::nullopt;
  }
  std::string bytes;
  char buffer[8192];
  for (;;) {
    const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      ::close(descriptor);
      return std::nullopt;
    }
    if (count == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(descriptor);
  return IniText(bytes);
}

namespace {

bool WriteAll(int descriptor, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t count = ::write(descriptor, bytes.data(), bytes.size());
    if (count < 0 && errno == EINTR) continue;
    // A write may take fewer bytes than offered, so the loop goes on with the rest. Zero counts as
    // failure, since retrying it could loop forever.
    if (count <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(count));
  }
  return true;
}

// A fresh name beside the target. It begins with '.', so that listings of the directory leave it out should a
// crash leave it behind.
std::string TemporaryName(const std::string& directory, const std::string& base) {
  static std::atomic<unsigned> counter{0};
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  const unsigned long long tag = static_cast<unsigned long long>(now) ^
                                 (static_cast<unsigned long long>(::getpid()) << 20) ^ (counter++ * 0x9E3779B9ull);
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, ".%016llx", tag);
  return directory + "/." + base + suffix;
}

}  // namespace

bool IniFile::Replace(const IniText& text) const {
  if (path_.empty()) return false;
  // Through a link the file it names is replaced, not the link.
  std::string target = path_;
  struct stat status {};
  if (::lstat(target.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
    if (char* real = ::realpath(target.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  const std::size_t slash = target.rfind('/');
  // "/a/b.ini" gives "/a", "/b.ini" gives "/", and a bare "b.ini" gives ".". The temporary file
  // must lie in this directory because rename cannot cross file systems.
  const std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  if (base.empty()) return false;
  std::optional<mode_t> oldMode;
  if (::stat(target.c_str(), &status) == 0) {
    // A rename would put a plain file in the place of a device or pipe, so only regular files are
    // replaced.
    if (!S_ISREG(status.st_mode)) return false;
    oldMode = status.st_mode & 07777;
  }

  std::string temporary;
  int descriptor = -1;
  for (int attempt = 0; attempt < 16 && descriptor < 0; ++attempt) {
    temporary = TemporaryName(directory, base);
    // O_EXCL makes a name that is already taken fail with EEXIST instead of opening that file. The
    // loop then tries another name, up to 16 in all; other errors end it at once.
    descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0 && errno != EEXIST) return false;
  }
  if (descriptor < 0) return false;
  bool ok = WriteAll(descriptor, text.Text());
  // The mode given to open is cut down by the umask, so the old permissions are set explicitly. A
  // new file keeps what open gave it.
  if (ok && oldMode) ok = ::fchmod(descriptor, *oldMode) == 0;
  // Durable before it takes the old file's place, so that not even a power cut leaves a part of it.
  if (ok) ok = ::fsync(descriptor) == 0;
  // Closes even after a failed step, and counts an error reported at close as a failed write, so
  // the rename is skipped.
  if (::close(descriptor) != 0) ok = false;
  if (ok) ok = ::rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  // Syncs the directory so that the rename itself lasts. Failure here is not reported, since the
  // new file is already in place.
  const int directoryDescriptor = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directoryDescriptor >= 0) {
    ::fsync(directoryDescriptor);
    ::close(directoryDescriptor);
  }
  return true;
}

std::optional<std::string> IniFile::ReadString(std::string_view section, std::string_view key) const {
  const auto text = Load();
  return text ? text->Value(section, key) : std::nullopt;
}

std::vector<std::string> IniFile::ReadKeys(std::string_view section) const {
  const auto text = Load();
  return text ? text->Keys(section) : std::vector<std::string>{};
}

std::vector<std::string> IniFile::ReadSections() const {
  const auto text = Load();
  return text ? text->Sections() : std::vector<std::string>{};
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) const {
  auto text = Load();
  if (!text || !text->Set(section, key, value)) return false;
  return !text->Changed() || Replace(*text);
}

bool IniFile::DeleteKey(std::string_view section, std::string_view key) const {
  auto text = Load();
  if (!text) return false;
  // RemoveKey answers false when there was nothing to remove; that counts as success and skips
  // Replace.
  return !text->RemoveKey(section, key) || Replace(*text);
}

bool IniFile::DeleteSection(std::string_view section) const {
  auto text = Load();
  if (!text) return false;
  return !text->RemoveSection(section) || Replace(*text);
}

std::optional<std::string> ReadProfileString(std::string_view section, std::string_view key, std::string_view iniName) {
  const auto file = IniFile::Named(iniName);
  return file ? file->ReadString(section, key) : std::nullopt;
}

std::vector<std::string> ReadProfileKeys(std::string_view section, std::string_view iniName) {
  const auto file = IniFile::Named(iniName);
  return file ? file->ReadKeys(section) : std::vector<std::string>{};
}

std::vector<std::string> ReadProfileSections(std::string_view iniName) {
  const auto file = IniFile::Named(iniName);
  return file ? file->ReadSections() : std::vector<std::string>{};
}

bool WriteProfileString(std::string_view section, std::string_view key, std::string_view value,
                        std::string_view iniName) {
  const auto file = IniFile::Named(iniName);
  // A name that reaches no host file gives false here, while the read calls answer it with an
  // empty result.
  return file && file->WriteString(section, key, value);
}

bool DeleteProfileKey(std::string_view section, std::string_view key, std::string_view iniName) {
  const auto file = IniFile::Named(iniName);
  return file && file->DeleteKey(section, key);
}

bool DeleteProfileSection(std::string_view section, std::string_view iniName) {
  const auto file = IniFile::Named(iniName);
  return file && file->DeleteSection(section);
}

}  // namespace vantora::host
