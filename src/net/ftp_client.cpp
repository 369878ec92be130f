#include "net/ftp_client.h"

#include <algorithm>

#include "core/file_name.h"
#include "core/settings_cache.h"
#include "core/status_log.h"
#include "dialogs/web_action_question.h"
#include "net/net_session.h"
#include "net/net_wait.h"
#include "platform/sockets.h"
#include "presentation/play_state.h"

namespace vantora {

namespace {

constexpr std::size_t kReplyLimit = 65536;
constexpr std::size_t kPiece = 65536;

struct Login {
  std::string user = "anonymous";
  std::optional<std::string> password;  // the setting's until a script gives one
};

Login& GetLogin() {
  static Login login;
  return login;
}

std::string Password() {
  Login& login = GetLogin();
  if (login.password) return *login.password;
  return std::string(GetSettingText("Network", "FtpPassword", "guest"));
}

// The end of the line that starts at offset (after its CR LF), or nothing when it is unfinished. Replies end
// their lines with CR LF; a lone LF is part of the text.
std::optional<std::size_t> LineEnd(std::string_view text, std::size_t offset) {
  const std::size_t end = text.find("\r\n", offset);
  if (end == std::string_view::npos) return std::nullopt;
  return end + 2;
}

// One transfer's conversation on the control connection.
class FtpConversation {
 public:
  explicit FtpConversation(NetSession& session) : session_(session) {}

  // The code of one whole reply: -1 after an error, 0 when the server closed (a failure, as any code below 100).
  std::int32_t ReadReply() {
    auto& control = *session_.control;
    for (;;) {
      if (const auto length = FtpReplyLength(pending_)) {
        reply_ = pending_.substr(0, *length);
        pending_.erase(0, *length);
        ReportMessage(reply_);
        return FtpReplyCode(reply_);
      }
      if (pending_.size() >= kReplyLimit) {
        session_.Fail("Socket error");
        return -1;
      }
      char buffer[4096];
      const std::int64_t got = session_.ReceiveSome(control, buffer, sizeof buffer);
      if (got < 0) {
        session_.Fail("Socket error");
        return -1;
      }
      if (got == 0) {
        reply_ = pending_;
        pending_.clear();
        if (!reply_.empty()) ReportMessage(reply_);
        return 0;
      }
      pending_.append(buffer, static_cast<std::size_t>(got));
    }
  }

  // Sends one command and reads its reply; a send that fails counts as 500.
  std::int32_t Command(std::string_view text, std::string_view shown = {}) {
    ReportMessage(shown.empty() ? text : shown);
    if (!session_.SendAll(*session_.control, std::string(text) + "\r\n", "Cannot send FTP command")) return 500;
    return ReadReply();
  }

  const std::string& Reply() const { return reply_; }
  void FailWithReply() { session_.Fail(reply_.empty() ? std::string_view("Socket error") : std::string_view(reply_)); }

  bool Connect(std::string_view hostText) {
    std::optional<host::Ipv4Address> address = host::ParseDottedAddress(hostText);
    if (!address && !hostText.empty() && !HasControlCharacter(hostText)) {
      const NetWait wait("Looking for server ...");
      const host::NameLookup lookup{std::string(hostText)};
      if (WaitForLookup(lookup) == WaitEnd::kReady) address = lookup.Result();
    }
    if (!address) {
      session_.BeginFailure("Cannot locate server: ");
      if (session_.Reports()) AppendAndShow(hostText);
      return false;
    }
    session_.control = host::TcpSocket::Open();
    if (!session_.control) {
      session_.Fail("Could not create socket");
      return false;
    }
    const std::uint16_t port = host::ServicePort("ftp").value_or(21);
    bool ok = session_.control->StartConnect({*address, port});
    if (ok) {
      const NetWait wait("Connecting to server ...");
      ok = WaitForSocket(*session_.control, true) == WaitEnd::kReady && session_.control->ConnectResult();
    }
    if (!ok) {
      session_.Fail("Could not connect socket");
      return false;
    }
    server_ = *address;
    const std::int32_t greeting = ReadReply();
    return greeting >= 100 && greeting < 400;
  }

  bool Login(std::string_view user, std::string_view password) {
    std::int32_t code = Command("USER " + std::string(user));
    if (code >= 100 && code < 400) code = Command("PASS " + std::string(password), "PASS ");
    if (code == 230) return true;
    FailWithReply();
    return false;
  }

  // The listener for the server's data connection, on the address the control connection uses.
  bool OpenDataListener() {
    session_.listener = host::TcpSocket::Open();
    if (!session_.listener) {
      session_.Fail("Cannot open socket");
      return false;
    }
    const auto local = session_.control->LocalEndpoint();
    if (!local) {
      session_.Fail("Control socket name");
      return false;
    }
    if (!session_.listener->Bind({local->address, 0})) {
      session_.Fail("Binding socket");
      return false;
    }
    if (!session_.listener->Listen(1)) {
      session_.Fail("Listen socket");
      return false;
    }
    const auto listening = session_.listener->LocalEndpoint();
    if (!listening) {
      session_.Fail("Listen socket name");
      return false;
    }
    const auto& a = local->address;
    const std::string port = "PORT " + std::to_string(a[0]) + "," + std::to_string(a[1]) + "," + std::to_string(a[2]) +
                             "," + std::to_string(a[3]) + "," + std::to_string(listening->port >> 8) + "," +
                             std::to_string(listening->port & 255);
    if (Command(port) == 200) return true;
    session_.Fail("PORT command failed");
    return false;
  }

  // The server's data connection; a peer at any other address is turned away.
  bool AcceptData() {
    const NetWait wait("Accepting data connection");
    for (;;) {
      host::Endpoint peer;
      if (auto accepted = session_.listener->Accept(&peer)) {
        if (peer.address != server_) continue;
        session_.data = std::move(accepted);
        session_.listener.reset();
        return true;
      }
      if (WaitForSocket(*session_.listener, false) != WaitEnd::kReady) break;
    }
    session_.Fail("Error accepting data connection");
    return false;
  }

  std::optional<std::string> ReceiveData() {
    std::string block;
    {
      const NetWait wait("Receiving data ...");
      for (;;) {
        const std::size_t at = block.size();
        block.resize(at + kPiece);
        const std::int64_t got = session_.ReceiveSome(*session_.data, block.data() + at, kPiece);
        block.resize(at + static_cast<std::size_t>(std::max<std::int64_t>(got, 0)));
        if (got < 0) {
          session_.data.reset();
          session_.Fail("Error receiving data");
          return std::nullopt;
        }
        if (got == 0) break;
      }
    }
    session_.data.reset();
    return block;
  }

  bool SendData(std::span<const std::uint8_t> bytes) {
    bool ok = true;
    {
      const NetWait wait("Sending data...");
      std::size_t sent = 0;
      while (sent < bytes.size()) {
        ShowNetProgress(static_cast<std::int64_t>(sent), static_cast<std::int64_t>(bytes.size()));
        const std::size_t piece = std::min(kPiece, bytes.size() - sent);
        const std::int64_t result = session_.data->Send(bytes.data() + sent, piece);
        if (result > 0) {
          sent += static_cast<std::size_t>(result);
          NoteNetActivity();
          continue;
        }
        if (result == host::kWouldBlock && WaitForSocket(*session_.data, true) == WaitEnd::kReady) continue;
        ok = false;
        break;
      }
    }
    session_.data.reset();
    if (!ok) session_.Fail("Error sending data");
    return ok;
  }

  // After the data connection is closed: the reply that confirms the transfer.
  bool Confirmed() {
    const std::int32_t code = ReadReply();
    if (code >= 200 && code < 300) return true;
    FailWithReply();
    return false;
  }

 private:
  NetSession& session_;
  std::string pending_;
  std::string reply_;
  host::Ipv4Address server_{};
};

enum class Transfer { kDownload, kUpload, kDirectory };

struct TransferResult {
  bool ok = false;
  std::optional<std::string> block;
};

TransferResult RunTransfer(std::string_view url, Transfer kind, std::span<const std::uint8_t> data, bool create) {
  const UrlName name(url);
  const std::string hostText = name.GetHost().Std();
  const std::string path = name.GetUrlPath().Std();
  const std::string verb = kind == Transfer::kDownload    ? "RETR "
                           : kind == Transfer::kDirectory ? "MKD "
                           : create                       ? "STOR "
                                                          : "APPE ";
  ShowBusyStatus(kind == Transfer::kDirectory ? "Making ftp direcory..." : "Getting ftp file...");
  TransferResult result;
  NetSession session;
  const std::string password = Password();
  if (HasControlCharacter(path) || HasControlCharacter(GetLogin().user) || HasControlCharacter(password)) {
    // A line end in them would add commands of its own.
    session.Fail("Cannot send FTP command");
    EndBusyStatus();
    return result;
  }
  FtpConversation ftp(session);
  if (ftp.Connect(hostText) && ftp.Login(GetLogin().user, password)) {
    bool ok = true;
    if (kind != Transfer::kDirectory) {
      const std::int32_t code = ftp.Command("TYPE I");
      ok = code >= 100 && code < 300;
      if (!ok) ftp.FailWithReply();
      ok = ok && ftp.OpenDataListener();
    }
    if (ok) {
      const std::int32_t code = ftp.Command(verb + path);
      ok = code >= 100 && code < 300;
      if (!ok) ftp.FailWithReply();
    }
    if (ok && kind == Transfer::kDirectory) result.ok = true;
    if (ok && kind == Transfer::kDownload && ftp.AcceptData()) {
      auto block = ftp.ReceiveData();
      if (block && ftp.Confirmed()) {
        result.block = std::move(block);
        result.ok = true;
      }
    }
    if (ok && kind == Transfer::kUpload && ftp.AcceptData() && ftp.SendData(data)) result.ok = ftp.Confirmed();
    ftp.Command("QUIT");
  }
  EndBusyStatus();
  return result;
}

}  // namespace

std::optional<std::size_t> FtpReplyLength(std::string_view text) {
  const auto first = LineEnd(text, 0);
  if (!first) return std::nullopt;
  // "123-" opens a reply of several lines, which ends with the line "123 " (or "123" alone).
  if (text.size() < 4 || text[3] != '-') return first;
  const std::string_view code = text.substr(0, 3);
  std::size_t at = *first;
  for (;;) {
    const auto end = LineEnd(text, at);
    if (!end) return std::nullopt;
    const std::string_view line = text.substr(at, *end - at);
    if (line.size() >= 4 && line.substr(0, 3) == code && (line[3] == ' ' || line[3] == '\r')) {
      return end;
    }
    at = *end;
  }
}

std::int32_t FtpReplyCode(std::string_view reply) {
  if (reply.size() < 3) return 0;
  std::int32_t code = 0;
  for (int i = 0; i < 3; ++i) {
    if (reply[i] < '0' || reply[i] > '9') return 0;
    code = code * 10 + (reply[i] - '0');
  }
  return code;
}

void SetFtpLogin(std::string_view user, std::string_view password) {
  GetLogin().user = user;
  GetLogin().password = std::string(password);
}

std::optional<std::string> FtpDownload(std::string_view url) {
  return RunTransfer(url, Transfer::kDownload, {}, false).block;
}

bool FtpUpload(std::string_view url, std::span<const std::uint8_t> data, bool create) {
  if (!ConfirmWebAction("upload to ", url)) return false;
  return RunTransfer(url, Transfer::kUpload, data, create).ok;
}

bool FtpMakeDirectory(std::string_view url) {
  // A directory that exists already is refused by the server, yet is there: the path goes on either way.
  RunTransfer(url, Transfer::kDirectory, {}, false);
  return true;
}

}  // namespace vantora
