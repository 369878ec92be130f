#include "platform/registry_file.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>

#include "platform/clock.h"
#include "platform/dos_path.h"
#include "platform/ini_file.h"
#include "platform/processes.h"

namespace vantora::host {

namespace {

// A line is the key, a tab and the value; these bytes are written as '%' and two hexadecimal digits.
bool NeedsEscape(char c) { return c == '%' || c == '\t' || c == '\n' || c == '\r'; }

std::string Escape(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    if (NeedsEscape(c)) {
      out += '%';
      out += kHex[static_cast<unsigned char>(c) >> 4];
      out += kHex[static_cast<unsigned char>(c) & 15];
    } else {
      out += c;
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string Unescape(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Separators at either end and repeated ones name the same key.
std::string Normalise(std::string_view key) {
  std::string out;
  for (const char c : key) {
    if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

bool IsWithin(std::string_view key, std::string_view parent) {
  return key.size() > parent.size() && key[parent.size()] == '\\' &&
         EqualsIgnoringAsciiCase(key.substr(0, parent.size()), parent);
}

std::string FromEnvironment(const char* name, const char* fallbackBelowHome) {
  if (const char* value = std::getenv(name); value && *value == '/') return value;
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + fallbackBelowHome;
}

bool WriteWhole(const std::string& path, std::string_view text) {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  if (error) return false;
  return IniFile(path).Replace(IniText(text));
}

std::string XmlEscaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The program as the first word of an entry's Exec line: quoted when it holds anything but plain path bytes,
// with the quoting rule's own escapes, and the backslashes doubled again for the file's string escape.
std::string ExecWord(std::string_view program) {
  const bool plain = std::all_of(program.begin(), program.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '.' ||
           c == '-' || c == '_' || c == '+';
  });
  if (plain) return std::string(program);
  std::string out = "\"";
  for (const char c : program) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += "\\\\";
    if (c == '\n' || c == '\r') continue;
    out += c;
  }
  return out + "\"";
}

// Runs a desktop tool on a folder when it is installed, and waits a little for it.
void Refresh(const char* tool, const std::string& folder) {
  const std::optional<std::string> program = FindProgramFile(tool, {});
  if (!program) return;
  const std::optional<ProcessId> process = StartProcess(*program, {folder}, {});
  if (!process) return;
  const std::int64_t deadline = MonotonicNanoseconds() + 10'000'000'000;
  while (ProcessRunning(*process) && MonotonicNanoseconds() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

}  // namespace

RegistryFile RegistryFile::ForUser() { return RegistryFile(UserConfigFolder() + "/vantora/registry"); }

std::optional<RegistryFile::Entries> RegistryFile::Load() const {
  std::error_code error;
  if (!std::filesystem::exists(path_, error)) return error ? std::nullopt : std::optional(Entries{});
  std::ifstream in(path_, std::ios::binary);
  if (!in) return std::nullopt;
  Entries entries;
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    entries.emplace_back(Unescape(std::string_view(line).substr(0, tab)),
                         Unescape(std::string_view(line).substr(tab + 1)));
  }
  if (in.bad()) return std::nullopt;
  return entries;
}

bool RegistryFile::Save(const Entries& entries) const {
  std::string text;
  for (const auto& [key, value] : entries) text += Escape(key) + "\t" + Escape(value) + "\n";
  return WriteWhole(path_, text);
}

std::optional<std::string> RegistryFile::Read(std::string_view key) const {
  const std::string name = Normalise(key);
  const std::optional<Entries> entries = Load();
  if (!entries) return std::nullopt;
  if (name.empty()) {
    for (const auto& [stored, value] : *entries) {
      if (stored.empty()) return value;
    }
    return std::string();
  }
  bool parent = false;
  for (const auto& [stored, value] : *entries) {
    if (EqualsIgnoringAsciiCase(stored, name)) return value;
    parent = parent || IsWithin(stored, name);
  }
  return parent ? std::optional(std::string()) : std::nullopt;
}

bool RegistryFile::Write(std::string_view key, std::string_view value) const {
  const std::string name = Normalise(key);
  std::optional<Entries> entries = Load();
  if (!entries) return false;
  const auto found = std::find_if(entries->begin(), entries->end(),
                                  [&](const auto& entry) { return EqualsIgnoringAsciiCase(entry.first, name); });
  if (found != entries->end()) {
    found->second = value;
  } else {
    entries->emplace_back(name, value);
  }
  return Save(*entries);
}

bool RegistryFile::Create(std::string_view key) const {
  if (Read(key)) return true;
  return Write(key, {});
}

std::string UserDataFolder() { return FromEnvironment("XDG_DATA_HOME", "/.local/share"); }
std::string UserConfigFolder() { return FromEnvironment("XDG_CONFIG_HOME", "/.config"); }

bool RegisterDesktopFileType(const DesktopFileType& type) {
  const std::string data = UserDataFolder();
  const std::string stem = type.entryName.substr(0, type.entryName.rfind('.'));
  const std::string mime =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
      "  <mime-type type=\"" +
      XmlEscaped(type.mimeType) + "\">\n    <comment>" + XmlEscaped(type.comment) + "</comment>\n    <glob pattern=\"" +
      XmlEscaped(type.glob) + "\"/>\n  </mime-type>\n</mime-info>\n";
  const std::string entry = "[Desktop Entry]\nType=Application\nName=" + type.programName +
                            "\nComment=" + type.comment + "\nExec=" + ExecWord(type.program) +
                            " %f\nMimeType=" + type.mimeType + ";\nTerminal=false\nNoDisplay=true\n";
  const std::string mimeFolder = data + "/mime";
  const std::string applications = data + "/applications";
  if (!WriteWhole(mimeFolder + "/packages/" + stem + ".xml", mime)) return false;
  if (!WriteWhole(applications + "/" + type.entryName, entry)) return false;
  const std::string defaults = UserConfigFolder() + "/mimeapps.list";
  std::error_code error;
  std::filesystem::create_directories(UserConfigFolder(), error);
  if (!IniFile(defaults).WriteString("Default Applications", type.mimeType, type.entryName)) return false;
  Refresh("update-mime-database", mimeFolder);
  Refresh("update-desktop-database", applications);
  return true;
}

}  // namespace vantora::host
