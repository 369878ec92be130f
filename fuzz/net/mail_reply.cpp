// Takes any text as mail replies, one after another, and any text as a message: the data never ends early,
// its lines end in CR LF, and it ends with the end mark.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "net/mail_sender.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string message(text);
  while (const auto length = vantora::MailReplyLength(text)) {
    if (*length == 0 || *length > text.size() || text[*length - 1] != '\n') std::abort();
    text.remove_prefix(*length);
  }
  const std::string mail = vantora::MailData(message);
  if (mail.size() < 5 || mail.compare(mail.size() - 5, 5, "\r\n.\r\n") != 0) std::abort();
  // The only end mark is the last: a line of the message that is a lone "." goes out as "..".
  if (mail.find("\r\n.\r\n") != mail.size() - 5) std::abort();
  for (std::size_t i = 0; i < mail.size(); ++i) {
    if (mail[i] == '\r' && (i + 1 == mail.size() || mail[i + 1] != '\n')) std::abort();
    if (mail[i] == '\n' && (i == 0 || mail[i - 1] != '\r')) std::abort();
  }
  return 0;
}
