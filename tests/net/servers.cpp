/*
 * Starts child programs, runs scripted servers on a thread and opens raw sockets, all over
 * loopback. A ScriptedServer binds and listens before its thread starts; the thread then accepts
 * one connection, lends it to the handler as a Peer and closes it before taking the next. Handlers
 * therefore run beside the test body, and state they share with it needs a lock. Waits are cut
 * into 20 ms steps so that the stop flag and the deadlines are noticed soon.
 */
#include "servers.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace vantora::testing {

ChildServer::ChildServer(const std::vector<std::string>& argv, std::uint16_t port) {
  pid_ = ::fork();
  if (pid_ == 0) {
    // The list must end in a null pointer for execvp. If the program cannot be run, _exit ends the
    // child without running the exit handlers it inherited from the test process.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!ready_ && std::chrono::steady_clock::now() < until) {
    // Each try takes a new socket, because POSIX leaves the state of one whose connect failed
    // unspecified. If no try succeeds in time, ready_ stays false.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ready_ = ::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(probe);
    if (!ready_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

ChildServer::~ChildServer() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
}

std::string Peer::ReceiveUntil(const std::string& terminator) {
  std::string text;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (std::chrono::steady_clock::now() < until) {
    // Only the end of the text is compared, so an early stop needs the terminator to be the last
    // bytes received so far.
    if (text.size() >= terminator.size() &&
        text.compare(text.size() - terminator.size(), terminator.size(), terminator) == 0)
      break;
    pollfd entry{.fd = descriptor_, .events = POLLIN, .revents = 0};
    if (::poll(&entry, 1, 20) <= 0) continue;
    char buffer[4096];
    const ssize_t got = ::recv(descriptor_, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

void Peer::Send(const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a connection closed
    // by the other side into an error instead of a SIGPIPE that would end the test process.
    const ssize_t n = ::send(descriptor_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

void Peer::Pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

ScriptedServer::ScriptedServer(Handler handler, std::uint16_t port) {
  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  const int on = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::listen(listener_, 16);
  // With port 0 the system picks the number at bind, so it is read back here.
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this, handler = std::move(handler)] {
    while (!stop_) {
      pollfd entry{.fd = listener_, .events = POLLIN, .revents = 0};
      if (::poll(&entry, 1, 20) <= 0) continue;
      const int connection = ::accept(listener_, nullptr, nullptr);
      if (connection < 0) continue;
      Peer peer(connection);
      // The handler gets the count before the increment: the first connection is 0, while
      // Connections() already answers 1.
      handler(peer, connections_++);
      ::close(connection);
    }
  });
}

bool ScriptedServer::ConnectionWaiting() const {
  pollfd entry{.fd = listener_, .events = POLLIN, .revents = 0};
  return ::poll(&entry, 1, 0) > 0;
}

ScriptedServer::~ScriptedServer() {
  // The thread polls the listener until it ends, so the descriptor is closed only after the join,
  // which also waits for a handler still running.
  stop_ = true;
  thread_.join();
  ::close(listener_);
}

std::uint16_t FreePort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(s);
  return ntohs(address.sin_port);
}

int ConnectLoopback(std::uint16_t port) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(s);
    return -1;
  }
  // The caller owns the descriptor and closes it.
  return s;
}

}  // namespace vantora::testing
