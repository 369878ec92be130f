#include "platform/processes.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "platform/dos_path.h"
#include "platform/host_files.h"

extern char** environ;

namespace vantora::host {

namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The name, then without ".exe": projects name programs the way their own platform spelt them.
std::vector<std::string> Candidates(std::string_view name) {
  std::vector<std::string> names{std::string(name)};
  if (name.size() > 4 && EqualsIgnoringAsciiCase(name.substr(name.size() - 4), ".exe"))
    names.emplace_back(name.substr(0, name.size() - 4));
  return names;
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Children started only to be forgotten (the desktop's opener) are reaped whenever processes are looked at,
// so that none stays behind as a zombie.
std::mutex& DetachedLock() {
  static std::mutex lock;
  return lock;
}
std::vector<ProcessId>& Detached() {
  static std::vector<ProcessId> processes;
  return processes;
}
void ReapDetached() {
  const std::lock_guard<std::mutex> guard(DetachedLock());
  std::erase_if(Detached(), [](ProcessId process) {
    int status = 0;
    return waitpid(process, &status, WNOHANG) != 0;
  });
}

}  // namespace

std::optional<std::string> FindProgramFile(std::string_view name, const std::vector<std::string>& dosDirectories) {
  if (name.empty()) return std::nullopt;
  const bool hasPath = name.find_first_of("\\/:") != std::string_view::npos;
  for (const std::string& candidate : Candidates(name)) {
    if (hasPath) {
      std::string dos = candidate;
      if (!ParseDosName(dos)) dos = WorkingDirectory() + "\\" + dos;
      if (auto path = ToHostPath(dos); path && IsExecutableFile(*path)) return path;
      continue;
    }
    for (const std::string& directory : dosDirectories) {
      if (auto path = ToHostPath(directory + "\\" + candidate); path && IsExecutableFile(*path)) return path;
    }
  }
  if (hasPath) return std::nullopt;
  const char* pathVariable = std::getenv("PATH");
  const std::string_view searchPath = pathVariable ? pathVariable : "/usr/bin:/bin";
  for (const std::string& candidate : Candidates(name)) {
    const std::string utf8 = Windows1252ToUtf8(candidate);
    for (const std::string& spelling : {utf8, Lower(utf8)}) {
      std::size_t start = 0;
      while (start <= searchPath.size()) {
        std::size_t end = searchPath.find(':', start);
        if (end == std::string_view::npos) end = searchPath.size();
        const std::string folder(searchPath.substr(start, end - start));
        start = end + 1;
        if (folder.empty()) continue;  // an empty entry would mean the process's folder, tried above
        const std::string path = folder + "/" + spelling;
        if (IsExecutableFile(path)) return path;
      }
    }
  }
  return std::nullopt;
}

std::optional<ProcessId> StartProcess(const std::string& program, const std::vector<std::string>& arguments,
                                      std::string_view dosWorkingDirectory) {
  ReapDetached();
  std::vector<std::string> words;
  words.reserve(arguments.size() + 1);
  words.push_back(program);
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (const auto folder = ToHostPath(dosWorkingDirectory))
    posix_spawn_file_actions_addchdir_np(&actions, folder->c_str());
  // The child starts with no signal blocked, whatever the engine's threads block.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGCHLD);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  ProcessId process = 0;
  const int failed = posix_spawn(&process, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return std::nullopt;
  return process;
}

bool ProcessRunning(ProcessId process) {
  ReapDetached();
  if (process <= 0) return false;
  int status = 0;
  const ProcessId reaped = waitpid(process, &status, WNOHANG);
  if (reaped == 0) return true;
  if (reaped == process) return false;
  // Not a child of ours: it lives while signals can reach it.
  return errno != ECHILD ? false : kill(process, 0) == 0 || errno == EPERM;
}

bool TerminateProcess(ProcessId process) { return process > 0 && kill(process, SIGTERM) == 0; }

bool ProgramOfNameRunning(std::string_view name) {
  // The kernel keeps the first 15 bytes of a program's name.
  const std::string wanted = Lower(Windows1252ToUtf8(name)).substr(0, 15);
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string pid = entry.path().filename().string();
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream comm(entry.path() / "comm");
    std::string command;
    if (std::getline(comm, command) && Lower(command) == wanted) return true;
  }
  return false;
}

bool StartDetachedProcess(const std::string& program, const std::vector<std::string>& arguments,
                          std::string_view dosWorkingDirectory) {
  const std::optional<ProcessId> process = StartProcess(program, arguments, dosWorkingDirectory);
  if (!process) return false;
  const std::lock_guard<std::mutex> guard(DetachedLock());
  Detached().push_back(*process);
  return true;
}

bool OpenWithDesktop(std::string_view target, std::string_view dosWorkingDirectory) {
  const std::optional<std::string> opener = FindProgramFile("xdg-open", {});
  return opener && StartDetachedProcess(*opener, {std::string(target)}, dosWorkingDirectory);
}

}  // namespace vantora::host
