#include "net/mail_sender.h"

#include "core/file_name.h"
#include "net/net_session.h"
#include "net/net_wait.h"
#include "platform/sockets.h"
#include "presentation/play_state.h"

namespace vantora {

namespace {

constexpr std::size_t kReplyLimit = 65536;

std::optional<std::size_t> LineEnd(std::string_view text, std::size_t offset) {
  const std::size_t end = text.find('\n', offset);
  if (end == std::string_view::npos) return std::nullopt;
  return end + 1;
}

class MailConversation {
 public:
  explicit MailConversation(NetSession& session) : session_(session) {}

  // The first character of one whole reply ('2', '3'...), or 0 after a failure.
  char ReadReply() {
    auto& connection = *session_.Connection();
    for (;;) {
      if (const auto length = MailReplyLength(pending_)) {
        const std::string reply = pending_.substr(0, *length);
        pending_.erase(0, *length);
        if (reply[0] == '4' || reply[0] == '5') {
          session_.Fail(reply);
          return 0;
        }
        return reply[0];
      }
      char buffer[4096];
      const std::int64_t got =
          pending_.size() < kReplyLimit ? session_.ReceiveSome(connection, buffer, sizeof buffer) : -1;
      if (got <= 0) {
        session_.Fail("Mail recieve socket error");
        return 0;
      }
      pending_.append(buffer, static_cast<std::size_t>(got));
    }
  }

  char Step(std::string_view text) {
    if (!session_.SendAll(*session_.Connection(), text, "Mail send socket error")) return 0;
    return ReadReply();
  }

 private:
  NetSession& session_;
  std::string pending_;
};

bool ConnectMail(NetSession& session) {
  if (!session.Connection()) return false;
  const std::uint16_t port = host::ServicePort("mail").value_or(25);
  return session.ConnectSocket(*session.Connection(), port, "Cannot connect to mail server",
                               "Connecting to mail server ...");
}

bool SendMail(NetSession& session, std::string_view from, std::string_view to, std::string_view message) {
  MailConversation mail(session);
  // The greeting comes first; each command then gets exactly one reply.
  if (mail.ReadReply() == 0) return false;
  const std::string domain = MailAddress(from).GetDomain().Std();
  if (mail.Step("HELO " + domain + "\r\n") == 0) return false;
  if (mail.Step("MAIL FROM:<" + std::string(from) + ">\r\n") == 0) return false;
  if (mail.Step("RCPT TO:<" + std::string(to) + ">\r\n") == 0) return false;
  if (mail.Step("DATA\r\n") != '3') return false;
  if (mail.Step(MailData(message)) == 0) return false;
  return mail.Step("QUIT\r\n") != 0;
}

}  // namespace

std::optional<std::size_t> MailReplyLength(std::string_view text) {
  std::size_t at = 0;
  for (;;) {
    const auto end = LineEnd(text, at);
    if (!end) return std::nullopt;
    // "250-" continues the reply; "250 " or a bare "250" ends it.
    const std::string_view line = text.substr(at, *end - at);
    if (line.size() < 4 || line[3] != '-') return end;
    at = *end;
  }
}

std::string MailData(std::string_view message) {
  std::string lines;
  lines.reserve(message.size() + 16);
  for (std::size_t i = 0; i < message.size(); ++i) {
    const char c = message[i];
    if (c == '\r') {
      lines += "\r\n";
      if (i + 1 < message.size() && message[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      lines += "\r\n";
    } else {
      lines += c;
    }
  }
  std::string data;
  data.reserve(lines.size() + 16);
  bool lineStart = true;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lineStart && lines[i] == '.') data += '.';
    data += lines[i];
    lineStart = lines[i] == '\n';
  }
  data += "\r\n.\r\n";
  return data;
}

bool SendMailMessage(std::string_view from, std::string_view to, std::string_view message) {
  const std::string mailHost = MailAddress(to).GetDomain().Std();
  ShowBusyStatus("Sending mail ...");
  CloseNetSession();
  NetSession session;
  session.SetReports(false);
  bool sent = false;
  // A line end in an address would add commands of its own.
  if (!HasControlCharacter(from) && !HasControlCharacter(to) && session.ResolveHost(mailHost) &&
      session.OpenPlainSocket() && ConnectMail(session)) {
    sent = SendMail(session, from, to, message);
  }
  EndBusyStatus();
  return sent;
}

}  // namespace vantora
