/*
 * Wraps non-blocking IPv4 stream sockets and moves host name resolution to a detached thread. A
 * client socket goes from Open through StartConnect to ConnectResult once it is writable, then to
 * Send and Receive; a listening one goes from Open through Bind and Listen to Accept. A TcpSocket
 * owns its descriptor, holds -1 after being moved from, and closes what it owns when destroyed. A
 * NameLookup shares a locked state with its thread, which stores the answer there before it calls
 * WakeUp. Ports are kept in host order and swapped only at the system calls.
 */
#include "platform/sockets.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/window_system.h"

namespace vantora::host {

namespace {

sockaddr_in ToSockaddr(const Endpoint& endpoint) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(endpoint.port);
  std::memcpy(&address.sin_addr, endpoint.address.data(), 4);
  return address;
}

Endpoint FromSockaddr(const sockaddr_in& address) {
  Endpoint endpoint;
  std::memcpy(endpoint.address.data(), &address.sin_addr, 4);
  endpoint.port = ntohs(address.sin_port);
  return endpoint;
}

}  // namespace

std::optional<Ipv4Address> ParseDottedAddress(std::string_view text) {
  // inet_pton needs a terminated string, which a string_view does not promise. It takes only the
  // full four-part form, so "10.1" gives nothing.
  const std::string copy(text);
  in_addr address{};
  if (::inet_pton(AF_INET, copy.c_str(), &address) != 1) return std::nullopt;
  Ipv4Address bytes;
  std::memcpy(bytes.data(), &address, 4);
  return bytes;
}

std::optional<std::uint16_t> ServicePort(const std::string& name) {
  servent entry{};
  servent* found = nullptr;
  // Holds the strings and arrays that entry points to, so it must live as long as found is used.
  char scratch[1024];
  if (::getservbyname_r(name.c_str(), "tcp", &entry, scratch, sizeof scratch, &found) != 0 || !found) {
    return std::nullopt;
  }
  return ntohs(static_cast<std::uint16_t>(found->s_port));
}

// Shared by the engine's object and the look-up thread, which may outlive it.
struct NameLookup::State {
  std::mutex lock;
  // Set under the same lock as result, so whoever sees it true finds the final answer; true with
  // an empty result means the look-up failed.
  bool done = false;
  std::optional<Ipv4Address> result;
};

NameLookup::NameLookup(std::string name, bool reverse) : state_(std::make_shared<State>()) {
  // The thread works on its own reference to the state and its own copy of the name, never on
  // this, so the object may go first.
  std::thread([state = state_, name = std::move(name), reverse] {
    std::optional<Ipv4Address> found;
    if (reverse) {
      if (const auto dotted = ParseDottedAddress(name)) {
        sockaddr_in address = ToSockaddr({*dotted, 0});
        char hostName[NI_MAXHOST];
        // NI_NAMEREQD makes a nameless address fail instead of coming back as digits. The name
        // itself is dropped; the dotted address is the answer.
        if (::getnameinfo(reinterpret_cast<sockaddr*>(&address), sizeof address, hostName, sizeof hostName, nullptr, 0,
                          NI_NAMEREQD) == 0) {
          found = dotted;
        }
      }
    } else {
      addrinfo hints{};
      // Asking for IPv4 only is what makes the cast to sockaddr_in below valid.
      hints.ai_family = AF_INET;
      hints.ai_socktype = SOCK_STREAM;
      addrinfo* list = nullptr;
      if (::getaddrinfo(name.c_str(), nullptr, &hints, &list) == 0 && list) {
        found = FromSockaddr(*reinterpret_cast<const sockaddr_in*>(list->ai_addr)).address;
      }
      if (list) ::freeaddrinfo(list);
    }
    {
      // The inner scope frees the lock before WakeUp, so the woken thread can read the state at
      // once.
      std::lock_guard guard(state->lock);
      state->result = found;
      state->done = true;
    }
    WakeUp();
  }).detach();
}

NameLookup::~NameLookup() = default;

bool NameLookup::Done() const {
  std::lock_guard guard(state_->lock);
  return state_->done;
}

std::optional<Ipv4Address> NameLookup::Result() const {
  std::lock_guard guard(state_->lock);
  return state_->result;
}

void PreferLargePages(void* data, std::size_t size) {
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  // madvise needs a page-aligned start, so the range shrinks inwards. With 4096-byte pages, start
  // 5000 and size 10000 give 8192 to 12288; a range holding no whole page is left alone.
  const auto begin = (start + page - 1) / page * page;
  const auto end = (start + size) / page * page;
  if (end > begin) ::madvise(static_cast<char*>(data) + (begin - start), end - begin, MADV_HUGEPAGE);
}

std::optional<TcpSocket> TcpSocket::Open() {
  const int descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
  if (descriptor < 0) return std::nullopt;
  // Requests go out in one piece each; waiting for more would cost a round trip per request.
  const int one = 1;
  ::setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return TcpSocket(descriptor);
}

TcpSocket::TcpSocket(TcpSocket&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

TcpSocket& TcpSocket::operator=(TcpSocket&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

TcpSocket::~TcpSocket() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

bool TcpSocket::SetAbortiveClose() {
  const linger option{.l_onoff = 1, .l_linger = 0};
  return ::setsockopt(descriptor_, SOL_SOCKET, SO_LINGER, &option, sizeof option) == 0;
}

bool TcpSocket::StartConnect(const Endpoint& peer) {
  const sockaddr_in address = ToSockaddr(peer);
  if (::connect(descriptor_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return true;
  // An interrupted connect carries on in the background, so EINTR counts as started just as
  // EINPROGRESS does.
  return errno == EINPROGRESS || errno == EINTR;
}

bool TcpSocket::ConnectResult() const {
  int error = 0;
  socklen_t length = sizeof error;
  // SO_ERROR is also 0 while the connection is still being made, so the peer's address is asked
  // for as well: it exists only once connected.
  if (::getsockopt(descriptor_, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) return false;
  return PeerEndpoint().has_value();
}

std::int64_t TcpSocket::Receive(void* buffer, std::size_t count) {
  for (;;) {
    const ssize_t got = ::recv(descriptor_, buffer, count, 0);
    if (got >= 0) return got;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK ? kWouldBlock : kSocketError;
  }
}

std::int64_t TcpSocket::Send(const void* buffer, std::size_t count) {
  for (;;) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE. Fewer
    // bytes than count may be taken, and the caller sends the rest.
    const ssize_t sent = ::send(descriptor_, buffer, count, MSG_NOSIGNAL);
    if (sent >= 0) return sent;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK ? kWouldBlock : kSocketError;
  }
}

bool TcpSocket::Readable() const {
  pollfd entry{.fd = descriptor_, .events = POLLIN, .revents = 0};
  return ::poll(&entry, 1, 0) > 0;
}

bool TcpSocket::Writable() const {
  pollfd entry{.fd = descriptor_, .events = POLLOUT, .revents = 0};
  // A failed connect also makes the socket writable, so this alone does not prove a connection.
  return ::poll(&entry, 1, 0) > 0;
}

bool TcpSocket::Bind(const Endpoint& local) {
  const sockaddr_in address = ToSockaddr(local);
  return ::bind(descriptor_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

bool TcpSocket::Listen(int backlog) { return ::listen(descriptor_, backlog) == 0; }

std::optional<Endpoint> TcpSocket::LocalEndpoint() const {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (::getsockname(descriptor_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return std::nullopt;
  return FromSockaddr(address);
}

std::optional<Endpoint> TcpSocket::PeerEndpoint() const {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  if (::getpeername(descriptor_, reinterpret_cast<sockaddr*>(&address), &length) != 0) return std::nullopt;
  return FromSockaddr(address);
}

std::optional<TcpSocket> TcpSocket::Accept(Endpoint* peer) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  // On Linux an accepted socket does not inherit the listener's non-blocking flag, so it is asked
  // for again here.
  const int accepted =
      ::accept4(descriptor_, reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
  if (accepted < 0) return std::nullopt;
  if (peer) *peer = FromSockaddr(address);
  TcpSocket socket(accepted);
  const int one = 1;
  ::setsockopt(accepted, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return socket;
}

}  // namespace vantora::host
