// The tests' DDE peer: a private session bus of its own (dbus-run-session) with tests/support/dde_peer.py
// owning the services given (Debian's own Python, which has the D-Bus module). While it lives, DBUS_SESSION_BUS_ADDRESS
// names its bus.
#pragma once

#include <signal.h>
#include <stdio.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace vantora::testing {

class DdePeer {
 public:
  // services: blank-separated; log: the file that receives the peer's record of calls.
  DdePeer(const std::string& services, const std::filesystem::path& log) {
    // Tests may change the working directory, so outside ctest the script is found beside this header.
    const char* source = std::getenv("VANTORA_SOURCE_DIR");
    const std::string script = source ? std::string(source) + "/tests/support/dde_peer.py"
                                      : (std::filesystem::path(__FILE__).parent_path() / "dde_peer.py").string();
    const std::string command =
        "exec dbus-run-session -- /usr/bin/python3 '" + script + "' '" + log.string() + "' " + services;
    pipe_ = ::popen(command.c_str(), "r");
    if (!pipe_) return;
    char line[1024] = {};
    if (!std::fgets(line, sizeof line, pipe_)) return;
    std::istringstream in(line);
    std::string address;
    in >> pid_ >> address;
    if (!address.empty()) bus_.emplace("DBUS_SESSION_BUS_ADDRESS", address);
  }
  ~DdePeer() {
    if (pid_ > 0) ::kill(pid_, SIGTERM);
    if (pipe_) ::pclose(pipe_);
  }
  DdePeer(const DdePeer&) = delete;
  DdePeer& operator=(const DdePeer&) = delete;

  bool Running() const { return bus_.has_value(); }

 private:
  FILE* pipe_ = nullptr;
  int pid_ = 0;
  std::optional<ScopedEnv> bus_;
};

}  // namespace vantora::testing
