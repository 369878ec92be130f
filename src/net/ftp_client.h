// The file-transfer client: whole files to and from "ftp:" addresses in active mode, and making directories,
// each in a session of its own that lives for one transfer. One login serves every server.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vantora {

class NetSession;

// The length of the first whole reply in the text (through the line end of its last line: for a reply of
// several lines, the line that starts with its code and a blank), or nothing while it is incomplete.
std::optional<std::size_t> FtpReplyLength(std::string_view text);
// The reply's code: its first three characters as a number, 0 when they are not digits.
std::int32_t FtpReplyCode(std::string_view reply);

// The login for every server; at start the user "anonymous" and the password of the setting
// [Network] FtpPassword ("guest" by default).
void SetFtpLogin(std::string_view user, std::string_view password);

std::optional<std::string> FtpDownload(std::string_view url);
// false when refused, failed or not confirmed by the server as stored.
bool FtpUpload(std::string_view url, std::span<const std::uint8_t> data, bool create);
bool FtpMakeDirectory(std::string_view url);

}  // namespace vantora
