// The registry of file types, kept for the user in one file ($XDG_CONFIG_HOME/vantora/registry): keys named by
// paths of names parted by '\', each with one text value. Key names ignore ASCII case and keep the spelling
// they were first given. Every change replaces the whole file atomically. And the desktop's own side of a file
// type: the MIME type and the desktop entry that let a double click open a file with a program.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantora::host {

class RegistryFile {
 public:
  explicit RegistryFile(std::string hostPath) : path_(std::move(hostPath)) {}
  // The user's registry file.
  static RegistryFile ForUser();

  // The value of an existing key: the empty text for a key that exists only as the parent of others, or that
  // was created without one; nothing for a key that does not exist, or when the file cannot be read. The key ""
  // is the root, which always exists.
  std::optional<std::string> Read(std::string_view key) const;
  // Sets the key's value, creating the key. False when the file cannot be read or replaced.
  bool Write(std::string_view key, std::string_view value) const;
  // Creates the key with an empty value unless it exists.
  bool Create(std::string_view key) const;

  const std::string& Path() const { return path_; }

 private:
  using Entries = std::vector<std::pair<std::string, std::string>>;
  std::optional<Entries> Load() const;
  bool Save(const Entries& entries) const;

  std::string path_;
};

// A file type as the desktop knows it.
struct DesktopFileType {
  std::string mimeType;     // "application/x-vantora-project"
  std::string comment;      // the type's name, shown by file managers
  std::string glob;         // "*.vtx"
  std::string entryName;    // the desktop entry's file name, "vantora.desktop"
  std::string programName;  // the entry's name, "Vantora"
  std::string program;      // the Linux path of the program, which gets the file as its one argument
};

// Writes the MIME type ($XDG_DATA_HOME/mime/packages) and the desktop entry ($XDG_DATA_HOME/applications),
// makes the entry the type's default ($XDG_CONFIG_HOME/mimeapps.list) and refreshes the desktop's caches when
// their tools are installed. False when a file cannot be written.
bool RegisterDesktopFileType(const DesktopFileType& type);

// The user's data and configuration folders ($XDG_DATA_HOME or ~/.local/share, $XDG_CONFIG_HOME or ~/.config).
std::string UserDataFolder();
std::string UserConfigFolder();

}  // namespace vantora::host
