// Takes any text as file-transfer replies, one after another: each ends within the text on a line end.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "net/ftp_client.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  while (const auto length = vantora::FtpReplyLength(text)) {
    if (*length == 0 || *length > text.size() || text[*length - 1] != '\n') std::abort();
    const std::int32_t code = vantora::FtpReplyCode(text.substr(0, *length));
    if (code < 0 || code > 999) std::abort();
    text.remove_prefix(*length);
  }
  return 0;
}
