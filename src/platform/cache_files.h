// The per-user cache folder and what the download cache needs of it: a lock that several running copies of the
// program take in turn, and files replaced whole, so that a reader sees the old or the new copy, never a part.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantora::host {

// $XDG_CACHE_HOME/vantora, else ~/.cache/vantora (a Linux path; it may not exist yet).
std::string UserCacheFolder();
// Makes the folder and its parents; true when it exists afterwards.
bool MakeFolders(const std::string& path);
bool FileExists(const std::string& path);
std::optional<std::string> ReadHostFile(const std::string& path);
// Writes the bytes beside the file, then puts them in its place in one step.
bool ReplaceFile(const std::string& path, std::string_view bytes);
bool DeleteHostFile(const std::string& path);

// An exclusive lock on a file (made when missing), held while the object lives; waits for other holders.
class FileLock {
 public:
  explicit FileLock(const std::string& path);
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  bool Held() const { return descriptor_ >= 0; }

 private:
  int descriptor_ = -1;
};

}  // namespace vantora::host
