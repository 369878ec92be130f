// Servers for the network tests, all on loopback: a program of the host started for one test (it prints a
// line once it listens), and a scripted server on a thread of its own that answers each connection as the
// test says.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace vantora::testing {

class ChildServer {
 public:
  // Starts the program and waits (up to 10 s) until it takes connections on the port of loopback.
  ChildServer(const std::vector<std::string>& argv, std::uint16_t port);
  ~ChildServer();
  ChildServer(const ChildServer&) = delete;
  ChildServer& operator=(const ChildServer&) = delete;
  bool Ready() const { return ready_; }

 private:
  int pid_ = -1;
  bool ready_ = false;
};

// One connection's conversation: read with Receive, answer with Send.
class Peer {
 public:
  explicit Peer(int descriptor) : descriptor_(descriptor) {}
  // Reads until the text holds the terminator, the peer closes or a second passes; what came.
  std::string ReceiveUntil(const std::string& terminator);
  void Send(const std::string& bytes);
  void Pause(int milliseconds);
  int Descriptor() const { return descriptor_; }

 private:
  int descriptor_;
};

class ScriptedServer {
 public:
  using Handler = std::function<void(Peer& peer, int connection)>;
  // Connections are answered one at a time in the order they come; each is closed when its handler returns.
  // port 0: any free one.
  explicit ScriptedServer(Handler handler, std::uint16_t port = 0);
  ~ScriptedServer();
  std::uint16_t Port() const { return port_; }
  int Connections() const { return connections_.load(); }
  // A connection has come that no handler has taken yet.
  bool ConnectionWaiting() const;
  std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  int listener_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::thread thread_;
};

// A free port on loopback, for programs that need one named.
std::uint16_t FreePort();
// A connection to the port on loopback (its descriptor, -1 on failure), as a server opens a data connection.
int ConnectLoopback(std::uint16_t port);

}  // namespace vantora::testing
