/*
 * Reads, appends, replaces and deletes whole files by name, and holds a table of language settings
 * in memory. The file functions turn names into host paths through HostPath, which uses the
 * directory stored by SetStandInProjectDirectory, so that must be set before relative names are
 * used. The settings table is separate and lasts only as long as the process.
 */
#include "script/runtime/files_stand_in.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace vantora {

namespace {

std::string& ProjectDirectory() {
  static std::string directory;
  return directory;
}

// With the directory "/p", "a\b.txt" becomes "/p/a/b.txt"; an absolute name, or an empty
// directory, leaves the path as given.
std::filesystem::path HostPath(std::string_view name) {
  std::string path(name);
  for (char& c : path)
    if (c == '\\') c = '/';
  std::filesystem::path host(path);
  if (host.is_relative() && !ProjectDirectory().empty()) host = std::filesystem::path(ProjectDirectory()) / host;
  return host;
}

}  // namespace

void SetStandInProjectDirectory(std::string_view directory) { ProjectDirectory() = std::string(directory); }

std::optional<std::string> ReadWholeFileText(std::string_view name) {
  std::ifstream in(HostPath(name), std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  // An empty file gives an empty string, so nullopt means only that opening failed.
  bytes << in.rdbuf();
  return bytes.str();
}

bool AppendFileText(std::string_view name, std::string_view text) {
  std::ofstream out(HostPath(name), std::ios::binary | std::ios::app);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // The flush comes before the test so that a failed buffered write also counts.
  return static_cast<bool>(out.flush());
}

bool WriteFileText(std::string_view name, std::string_view text) {
  std::ofstream out(HostPath(name), std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  return static_cast<bool>(out.flush());
}

bool DeleteNamedFile(std::string_view name) {
  std::error_code error;
  std::filesystem::remove(HostPath(name), error);
  // A file that never existed counts as deleted.
  return !std::filesystem::exists(HostPath(name), error);
}

}  // namespace vantora

#include <map>

namespace vantora {

namespace {
std::map<std::string, std::string, std::less<>>& LanguageSection() {
  static std::map<std::string, std::string, std::less<>> section;
  return section;
}
}  // namespace

String LanguageSetting(std::string_view key) {
  const auto it = LanguageSection().find(key);
  return it == LanguageSection().end() ? String() : String(it->second);
}

void SetLanguageSetting(std::string_view key, std::string_view value) {
  LanguageSection()[std::string(key)] = std::string(value);
}

}  // namespace vantora
