// TCP over IPv4 for the network clients: non-blocking sockets that the engine waits on together with its message
// queue (window_system.h, WaitForMessageOrDescriptor), and name look-up on a thread of its own, so that the
// engine's thread never blocks and every wait can be broken off.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vantora::host {

// An IPv4 address, its bytes in network order.
using Ipv4Address = std::array<std::uint8_t, 4>;

struct Endpoint {
  Ipv4Address address{};
  std::uint16_t port = 0;
};

// A dotted address ("10.0.0.5"); nothing for any other text.
std::optional<Ipv4Address> ParseDottedAddress(std::string_view text);
// The TCP port of a named service ("ftp", "mail"), or nothing when the system does not know it.
std::optional<std::uint16_t> ServicePort(const std::string& name);

// One look-up of a host name, begun at construction on a thread of its own. The engine polls Done() between
// its waits; the thread wakes the wait when it finishes. Dropping the object before then abandons the look-up.
class NameLookup {
 public:
  // reverse: look up the name of a dotted address, which then succeeds only when the address has a name.
  explicit NameLookup(std::string name, bool reverse = false);
  ~NameLookup();
  NameLookup(const NameLookup&) = delete;
  NameLookup& operator=(const NameLookup&) = delete;

  bool Done() const;
  // The first IPv4 address found; nothing while running or after a failure.
  std::optional<Ipv4Address> Result() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// The result of a transfer step: bytes moved, or one of these.
inline constexpr std::int64_t kWouldBlock = -1;
inline constexpr std::int64_t kSocketError = -2;

// Asks the system to back a large receive buffer with large pages, which spares a page fault every 4 KB as a
// big body arrives. Only a hint; the whole pages inside the range are affected.
void PreferLargePages(void* data, std::size_t size);

class TcpSocket {
 public:
  // A fresh non-blocking socket; nothing when the system gives none.
  static std::optional<TcpSocket> Open();

  TcpSocket(TcpSocket&& other) noexcept;
  TcpSocket& operator=(TcpSocket&& other) noexcept;
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;
  ~TcpSocket();

  int Descriptor() const { return descriptor_; }
  // Closing then resets the connection at once instead of lingering.
  bool SetAbortiveClose();

  // Starts connecting; false when it failed at once. The connection is made once the socket is writable and
  // ConnectResult() answers true.
  bool StartConnect(const Endpoint& peer);
  bool ConnectResult() const;

  // Bytes moved, 0 when the peer closed (Receive), kWouldBlock or kSocketError.
  std::int64_t Receive(void* buffer, std::size_t count);
  std::int64_t Send(const void* buffer, std::size_t count);

  // Whether data (or the peer's close) can be read now, without waiting.
  bool Readable() const;
  bool Writable() const;

  bool Bind(const Endpoint& local);
  bool Listen(int backlog);
  std::optional<Endpoint> LocalEndpoint() const;
  std::optional<Endpoint> PeerEndpoint() const;
  // A connection waiting on a listening socket, made non-blocking; nothing when none waits (or on failure).
  std::optional<TcpSocket> Accept(Endpoint* peer);

 private:
  explicit TcpSocket(int descriptor) : descriptor_(descriptor) {}
  int descriptor_ = -1;
};

}  // namespace vantora::host
