/*
 * Locates the per-user cache folder and reads, replaces, deletes and locks files by path. File
 * errors come back as false, an empty optional or a lock that is not held, so callers must test
 * the result. ReplaceFile builds the new content under a temporary name and renames it over the
 * old file, while FileLock ties an flock to the life of one descriptor.
 */
#include "platform/cache_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace vantora::host {

std::string UserCacheFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  // A relative XDG_CACHE_HOME is passed over, as if it were not set.
  if (cache && *cache == '/') return std::string(cache) + "/vantora";
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : "/tmp") + "/.cache/vantora";
}

bool MakeFolders(const std::string& path) {
  std::error_code error;
  std::filesystem::create_directories(path, error);
  // Asks again because create_directories also returns false when the folder was already there.
  return std::filesystem::is_directory(path, error);
}

bool FileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

std::optional<std::string> ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  // An empty file puts only bytes into a failed state, which is not tested, so the result is an
  // empty string and not nullopt.
  bytes << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(bytes).str();
}

bool ReplaceFile(const std::string& path, std::string_view bytes) {
  static std::atomic<unsigned> serial{0};
  // The process id and the counter keep the temporary names of concurrent writers apart.
  const std::string temporary = path + ".new" + std::to_string(::getpid()) + "-" + std::to_string(serial.fetch_add(1));
  const int descriptor = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (descriptor < 0) return false;
  std::size_t written = 0;
  bool ok = true;
  while (ok && written < bytes.size()) {
    // A write may take only part of the bytes; the loop goes on from where it stopped.
    const ssize_t result = ::write(descriptor, bytes.data() + written, bytes.size() - written);
    if (result < 0 && errno == EINTR) continue;
    ok = result > 0;
    if (ok) written += static_cast<std::size_t>(result);
  }
  // close stands before ok so that it runs even after a failed write.
  ok = ::close(descriptor) == 0 && ok;
  // Both names lie in the same folder, so the rename replaces the file in one step.
  if (ok) ok = ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

bool DeleteHostFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

FileLock::FileLock(const std::string& path) {
  descriptor_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (descriptor_ < 0) return;
  while (::flock(descriptor_, LOCK_EX) != 0) {
    if (errno != EINTR) {
      ::close(descriptor_);
      descriptor_ = -1;
      return;
    }
  }
}

FileLock::~FileLock() {
  // Closing the descriptor gives up the lock; the file itself stays.
  if (descriptor_ >= 0) ::close(descriptor_);
}

}  // namespace vantora::host
