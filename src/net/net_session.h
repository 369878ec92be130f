// A conversation with one server over TCP: the connection (and for the file-transfer client its control and data
// sockets), the host looked up last, the receive buffer, and the broken mark that makes the next user start
// afresh. Every failure becomes a warning (while reports are on) and marks the session broken.
//
// One session, the shared session, serves web requests, downloads and the web stream; the mail and file-transfer
// clients make private ones. Whoever uses a session holds it until the call returns, so replacing the shared
// session from inside a wait never pulls it from under its user.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/sockets.h"

namespace vantora {

class NetSession {
 public:
  NetSession() = default;
  NetSession(const NetSession&) = delete;
  NetSession& operator=(const NetSession&) = delete;

  // A fresh connection socket, which closes by resetting the connection; false after "Cannot open socket".
  bool OpenSocket();
  // The same without the reset on close, for mail.
  bool OpenPlainSocket();
  // host: a name or dotted address, optionally ":" and a decimal port (80 without one). A dotted address is
  // used as it stands; a name is looked up, once for as long as the same host text comes again.
  bool ResolveHost(std::string_view host);
  // Connects the connection socket to the host and port resolved, or keeps a kept-alive connection that is
  // still sound: its last reply was read to its end and nothing more has arrived on it.
  bool Connect();
  // Connects a socket to the resolved address on the given port; waitText is what the wait shows, failText the
  // warning on failure.
  bool ConnectSocket(host::TcpSocket& socket, std::uint16_t port, std::string_view failText,
                     std::string_view waitText = "Connecting to server ...");
  // Sends every byte, else "Cannot send request".
  bool SendText(std::string_view text);
  // Sends every byte on the socket; false after failing with failText. Reports nothing when quiet.
  bool SendAll(host::TcpSocket& socket, std::string_view bytes, std::string_view failText, bool quiet = false);
  // One receive of at most count bytes: the bytes received, 0 when the peer closed, -1 on an error or when the
  // wait was ended (its reason has been reported).
  std::int64_t ReceiveSome(host::TcpSocket& socket, void* buffer, std::size_t count);
  // The last send or receive failed because its wait was cancelled or timed out, not because the peer went.
  bool WaitEnded() const { return waitEnded_; }

  // The failure step: the warning (while reports are on), no keep-alive, and the broken mark. BeginFailure
  // begins the warning, which the caller completes with AppendAndShow.
  void Fail(std::string_view text);
  void BeginFailure(std::string_view text);

  bool Reports() const { return reports_; }
  void SetReports(bool on) { reports_ = on; }
  bool IsBroken() const { return broken_; }
  bool KeptAlive() const { return keptAlive_; }
  void SetKeptAlive(bool on) { keptAlive_ = on; }
  // Whether the last reply on the connection was read to its end, so that the connection may carry another.
  void SetReplyComplete(bool complete) { replyComplete_ = complete; }
  // The connection being used was kept from an earlier request.
  bool Reused() const { return reused_; }

  const std::string& IfModifiedSince() const { return ifModifiedSince_; }
  void SetIfModifiedSince(std::string_view text) { ifModifiedSince_ = text; }

  std::optional<host::TcpSocket>& Connection() { return connection_; }
  std::optional<host::Endpoint> ResolvedAddress() const;
  std::uint16_t Port() const { return port_; }

  // The received bytes not yet consumed: the header phase and the web stream keep theirs here.
  std::string& Buffer() { return buffer_; }

  // The streamed GET's state. A stream number tells whether a web file's stream is still the one on the session.
  struct Stream {
    std::int64_t position = 0;
    std::int64_t contentLength = -1;
    std::uint64_t number = 0;
  };
  Stream& StreamState() { return stream_; }
  // Every request ends the stream that was on the session.
  std::uint64_t BeginStream() { return stream_.number = ++streamCount_; }
  void EndStream() { stream_.number = 0; }

  // The file-transfer client's sockets.
  std::optional<host::TcpSocket> control;
  std::optional<host::TcpSocket> listener;
  std::optional<host::TcpSocket> data;

 private:
  std::optional<host::TcpSocket> connection_;
  std::optional<host::Ipv4Address> address_;
  std::string cachedHost_;
  std::uint16_t port_ = 80;
  bool reports_ = true;
  bool broken_ = false;
  bool keptAlive_ = false;
  bool replyComplete_ = false;
  bool connected_ = false;
  bool reused_ = false;
  bool waitEnded_ = false;
  std::string ifModifiedSince_;
  std::string buffer_;
  Stream stream_;
  std::uint64_t streamCount_ = 0;
};

// The shared session ready for a request (a fresh socket unless it keeps a connection alive), or null.
std::shared_ptr<NetSession> GetNetSession();
// The shared session as it is, without preparing it; null when there is none.
std::shared_ptr<NetSession> PeekNetSession();
void CloseNetSession();

// Whether the text holds a control character (below 32, or 127), which nothing sent may carry.
bool HasControlCharacter(std::string_view text);

}  // namespace vantora
