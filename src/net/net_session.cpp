#include "net/net_session.h"

#include <charconv>

#include "core/status_log.h"
#include "core/string.h"
#include "net/net_wait.h"

namespace vantora {

namespace {

std::shared_ptr<NetSession>& Shared() {
  static std::shared_ptr<NetSession> session;
  return session;
}

}  // namespace

bool HasControlCharacter(std::string_view text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) return true;
  }
  return false;
}

bool NetSession::OpenSocket() {
  CancelBlockingCall();
  connection_.reset();
  control.reset();
  listener.reset();
  data.reset();
  connected_ = false;
  buffer_.clear();
  connection_ = host::TcpSocket::Open();
  if (!connection_ || !connection_->SetAbortiveClose()) {
    connection_.reset();
    Fail("Cannot open socket");
    return false;
  }
  return true;
}

bool NetSession::OpenPlainSocket() {
  connection_ = host::TcpSocket::Open();
  connected_ = false;
  if (!connection_) {
    Fail("Cannot open socket");
    return false;
  }
  return true;
}

bool NetSession::ResolveHost(std::string_view hostText) {
  CancelBlockingCall();
  if (address_ && TextsEqualNoCase(hostText, cachedHost_)) return true;
  const std::size_t colon = hostText.find(':');
  const std::string name(hostText.substr(0, colon));
  std::uint16_t port = 80;
  if (colon != std::string_view::npos) {
    const std::string_view digits = hostText.substr(colon + 1);
    unsigned value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    port = static_cast<std::uint16_t>(value);
  }
  std::optional<host::Ipv4Address> found;
  if (!name.empty() && !HasControlCharacter(hostText)) {
    found = host::ParseDottedAddress(name);
    if (!found) {
      const NetWait wait("Looking for server ...");
      const host::NameLookup lookup(name);
      if (WaitForLookup(lookup) == WaitEnd::kReady) found = lookup.Result();
    }
  }
  if (!found) {
    BeginFailure("Cannot locate server: ");
    if (reports_) AppendAndShow(hostText);
    return false;
  }
  address_ = found;
  port_ = port;
  cachedHost_ = hostText;
  if (keptAlive_) {
    // The open connection belongs to the host before.
    keptAlive_ = false;
    if (!OpenSocket()) return false;
  }
  return true;
}

std::optional<host::Endpoint> NetSession::ResolvedAddress() const {
  if (!address_) return std::nullopt;
  return host::Endpoint{*address_, port_};
}

bool NetSession::ConnectSocket(host::TcpSocket& socket, std::uint16_t port, std::string_view failText,
                               std::string_view waitText) {
  if (!address_) return false;
  bool ok = socket.StartConnect({*address_, port});
  if (ok) {
    const NetWait wait(waitText);
    ok = WaitForSocket(socket, true) == WaitEnd::kReady && socket.ConnectResult();
  }
  if (!ok) Fail(failText);
  return ok;
}

bool NetSession::Connect() {
  reused_ = false;
  if (!connection_) return false;
  CancelBlockingCall();
  if (keptAlive_ && connected_ && replyComplete_ && !connection_->Readable()) {
    reused_ = true;
    replyComplete_ = false;
    return true;
  }
  keptAlive_ = false;
  if (connected_ && !OpenSocket()) return false;
  replyComplete_ = false;
  connected_ = ConnectSocket(*connection_, port_, "Cannot connect to server");
  return connected_;
}

bool NetSession::SendAll(host::TcpSocket& socket, std::string_view bytes, std::string_view failText, bool quiet) {
  CancelBlockingCall();
  const NetWait wait("Sending data ...");
  waitEnded_ = false;
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const std::int64_t result = socket.Send(bytes.data() + sent, bytes.size() - sent);
    if (result > 0) {
      sent += static_cast<std::size_t>(result);
      NoteNetActivity();
      continue;
    }
    if (result == host::kWouldBlock) {
      if (WaitForSocket(socket, true) == WaitEnd::kReady) continue;
      waitEnded_ = true;
    }
    if (quiet) {
      broken_ = true;
      keptAlive_ = false;
    } else {
      Fail(failText);
    }
    return false;
  }
  return true;
}

bool NetSession::SendText(std::string_view text) {
  if (!connection_) return false;
  return SendAll(*connection_, text, "Cannot send request");
}

std::int64_t NetSession::ReceiveSome(host::TcpSocket& socket, void* buffer, std::size_t count) {
  waitEnded_ = false;
  for (;;) {
    const std::int64_t result = socket.Receive(buffer, count);
    if (result > 0) NoteNetActivity();
    if (result >= 0) return result;
    if (result == host::kSocketError) return -1;
    if (WaitForSocket(socket, false) != WaitEnd::kReady) {
      waitEnded_ = true;
      return -1;
    }
  }
}

void NetSession::Fail(std::string_view text) {
  CancelBlockingCall();
  if (reports_) ReportWarning(text);
  keptAlive_ = false;
  broken_ = true;
}

void NetSession::BeginFailure(std::string_view text) {
  CancelBlockingCall();
  if (reports_) BeginWarning(text);
  keptAlive_ = false;
  broken_ = true;
}

std::shared_ptr<NetSession> GetNetSession() {
  std::shared_ptr<NetSession>& shared = Shared();
  if (shared) {
    shared->SetIfModifiedSince("");
    if (shared->IsBroken()) shared.reset();
  }
  if (shared && !shared->KeptAlive() && !shared->OpenSocket()) shared.reset();
  if (!shared) {
    shared = std::make_shared<NetSession>();
    if (!shared->OpenSocket()) shared.reset();
  }
  return shared;
}

std::shared_ptr<NetSession> PeekNetSession() { return Shared(); }

void CloseNetSession() { Shared().reset(); }

}  // namespace vantora
