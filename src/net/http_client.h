// The web client: HTTP/1.0 requests on a session. A GET brings the whole body (optionally only when changed
// since the session's If-Modified-Since text), a HEAD the body's length, a streamed GET leaves the body on the
// connection for the web stream, and a POST sends a message and brings the reply. Every request asks the server
// to keep the connection, which the next request to the same host then reuses.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantora {

class NetSession;

// The head of a reply as read from the received text.
struct ReplyHeader {
  enum class Outcome { kComplete, kServerError, kSyntaxError };
  Outcome outcome = Outcome::kSyntaxError;
  std::int32_t status = 600;
  // The offset of the first body byte; -1 unless the head is complete.
  std::int64_t headerLength = -1;
  std::vector<std::pair<std::string, std::string>> fields;
  // For a server error: the status line from the code on ("404 Not Found"), empty when it has no line end.
  std::string statusText;

  // The value of the first field of that name, any case.
  const std::string* Find(std::string_view name) const;
};

// Parses the text received so far (a close may have cut it short; what came is read as it stands).
ReplyHeader ParseReplyHeader(std::string_view text);
// True once the text holds a line end directly followed by a whole empty line.
bool IsHeaderComplete(std::string_view text);
// The Content-Length value: nothing when the field is missing, -1 when it is negative or above 2^31 - 2.
std::optional<std::int64_t> ContentLength(const ReplyHeader& header);
// The path as it goes into the request line: cut at '#', blanks and control characters as %XX.
std::string RequestPath(std::string_view path);

// An address taken apart for a request. Only "http:" is spoken: any other scheme is not sent at all.
struct WebAddress {
  std::string host;
  std::string path;
  bool http = false;
};
WebAddress SplitWebAddress(std::string_view url);
// False for an address that is not "http:", after failing as an unreachable server would.
bool CheckWebScheme(NetSession& session, const WebAddress& address);

// Each answers nothing after reporting the failure through the session (a 3xx reply is silent).
std::optional<std::string> HttpGet(NetSession& session, std::string_view host, std::string_view path);
// The Content-Length, or -1.
std::int64_t HttpHead(NetSession& session, std::string_view host, std::string_view path);
// Leaves the body on the connection; the Content-Length, or -1 after failure.
std::int64_t HttpOpenStream(NetSession& session, std::string_view host, std::string_view path);
// At most count bytes of the stream's body (into destination unless it is null): 0 at its end, -1 after an
// error or a close before the promised length.
std::int64_t ReadStream(NetSession& session, void* destination, std::int64_t count);
std::int64_t SkipStream(NetSession& session, std::int64_t count);
std::optional<std::string> HttpPost(NetSession& session, std::string_view host, std::string_view path,
                                    std::string_view message);

}  // namespace vantora
