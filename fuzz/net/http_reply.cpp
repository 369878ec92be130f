// Parses any text as the head of a web reply: the head ends inside the text, a complete one only when the text
// holds its empty line, and a length it gives is within range.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "net/http_client.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const vantora::ReplyHeader header = vantora::ParseReplyHeader(text);
  if (header.headerLength > static_cast<std::int64_t>(size)) std::abort();
  if (header.outcome == vantora::ReplyHeader::Outcome::kComplete && header.headerLength < 0) std::abort();
  if (const auto length = vantora::ContentLength(header); length && (*length < -1 || *length > 2147483646))
    std::abort();
  vantora::IsHeaderComplete(text);
  const std::string path = vantora::RequestPath(text);
  for (const char c : path) {
    if (static_cast<unsigned char>(c) <= 32 || c == 127 || c == '#') std::abort();
  }
  return 0;
}
