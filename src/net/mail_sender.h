// The mail sender: one message from a script, delivered by talking SMTP directly to the recipient's domain on
// the mail port. Its session reports nothing; the caller learns only whether the mail went out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantora {

// The length of the first whole reply in the text (through its last line, the one whose code is followed by a
// blank or ends the line), or nothing while it is incomplete.
std::optional<std::size_t> MailReplyLength(std::string_view text);
// The message as it goes after DATA: every line end CR LF, leading full stops doubled, and the end mark.
std::string MailData(std::string_view message);

bool SendMailMessage(std::string_view from, std::string_view to, std::string_view message);

}  // namespace vantora
