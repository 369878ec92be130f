/*
 * Speaks HTTP/1.0 over the connection held by a NetSession: whole downloads, length queries, posts
 * and streams read piece by piece. Each request goes through Exchange, which sends it, reads and
 * parses the head, and leaves the first body bytes in the session's buffer. The caller must use
 * those bytes before receiving more. For a stream the buffer and position stay in the session
 * between ReadStream calls, and the next Exchange ends that stream. SetReplyComplete tells the
 * session whether the reply was read to its end, which decides if the connection can carry another
 * request.
 */
#include "net/http_client.h"

#include <algorithm>
#include <charconv>

#include "core/file_name.h"
#include "core/status_log.h"
#include "core/string.h"
#include "net/net_session.h"
#include "net/net_wait.h"
#include "platform/sockets.h"

namespace vantora {

namespace {

// kStream is sent as a GET too, but its body stays on the connection for ReadStream instead of
// being collected at once.
enum class Method { kGet, kHead, kStream, kPost };

// The most bytes read while waiting for the end of a head. A longer head is refused, and body
// bytes that arrive along with the head count towards the limit as well.
constexpr std::size_t kHeadLimit = 2000;
constexpr std::size_t kPostHeadLimit = 5000;
// The largest single receive, 1 MiB, so that progress can be shown between pieces.
constexpr std::size_t kPiece = std::size_t{1} << 20;
constexpr std::int64_t kLargestLength = 2147483646;  // 2^31 - 2

std::string_view MethodName(Method method) {
  switch (method) {
    case Method::kHead:
      return "HEAD";
    case Method::kPost:
      return "POST";
    default:
      return "GET";
  }
}

std::string BuildRequest(Method method, const NetSession& session, std::string_view host, std::string_view path,
                         std::string_view message) {
  std::string request(MethodName(method));
  request += ' ';
  request += RequestPath(path);
  request += " HTTP/1.0\r\nConnection: Keep-Alive\r\nUser-Agent: Vantora Graphics\r\nHost: ";
  request += host;
  request += "\r\n";
  if (method != Method::kPost) request += "Accept: */*\r\n";
  // Only a plain GET asks conditionally. The date is the one HttpGet stored from an earlier
  // Last-Modified field, and a server with nothing newer answers 304 without a body.
  if (method == Method::kGet && !session.IfModifiedSince().empty()) {
    request += "If-Modified-Since:";
    request += session.IfModifiedSince();
    request += "\r\n";
  }
  // The length counts the bytes of the message alone; the server needs it to know where the posted
  // data ends.
  if (method == Method::kPost) request += "Content-Length: " + std::to_string(message.size()) + "\r\n";
  request += "\r\n";
  if (method == Method::kPost) request += message;
  return request;
}

// The length of the line end at offset (CR LF, CR or LF), 0 when there is none there; a CR at the very end of
// the text may still be followed by its LF, so it counts as unfinished (-1).
int LineEndAt(std::string_view text, std::size_t offset) {
  if (offset >= text.size()) return 0;
  if (text[offset] == '\n') return 1;
  if (text[offset] != '\r') return 0;
  if (offset + 1 == text.size()) return -1;
  return text[offset + 1] == '\n' ? 2 : 1;
}

// A head is text: it ends at a NUL byte, so a NUL inside a line cuts that line off.
std::string_view HeadText(std::string_view text) { return text.substr(0, text.find('\0')); }

void ShowDebugReply(std::string_view path, std::string_view text) {
  if (!GetStatusLog().IsDebugMode()) return;
  BeginMessage(path);
  AppendToMessage(": Server: ");
  AppendAndShow(text.substr(0, 50));
}

// Sends the request and reads the head of the reply, which it leaves parsed in header, with the body bytes
// that came with it in the session's buffer. A kept connection that the server has meanwhile closed gets the
// request again on a new one, once, for the requests that may be repeated.
bool Exchange(NetSession& session, Method method, std::string_view host, std::string_view path,
              std::string_view message, ReplyHeader& header) {
  // An open stream shares the buffer and connection that this request is about to use, so it is
  // ended first.
  session.EndStream();
  if (!session.ResolveHost(host)) return false;
  const std::string request = BuildRequest(method, session, host, path, message);
  // A POST may already have taken effect on the server when its connection drops, so it is never
  // sent twice.
  const bool repeatable = method != Method::kPost;
  const std::size_t limit = method == Method::kPost ? kPostHeadLimit : kHeadLimit;
  for (int attempt = 0;; ++attempt) {
    if (!session.Connect()) return false;
    // Only a connection kept from an earlier request can have gone stale in the meantime. On a
    // fresh one, or on the second attempt, a failure is final.
    const bool mayRepeat = repeatable && attempt == 0 && session.Reused();
    auto& connection = *session.Connection();
    if (!session.SendAll(connection, request, "Cannot send request", mayRepeat)) {
      // Only a connection that the server dropped is tried again: a cancelled or timed-out wait ends the request.
      if (mayRepeat && session.WaitEnded()) session.Fail("Cannot send request");
      if (mayRepeat && !session.WaitEnded() && session.OpenSocket()) continue;
      return false;
    }
    std::string& buffer = session.Buffer();
    buffer.assign(limit, '\0');
    std::size_t received = 0;
    std::int64_t result = 1;
    {
      const NetWait wait("Receiving data ...");
      while (received < limit) {
        // A receive may bring any part of the head, so the whole text so far is tested again after
        // each one. Bytes behind the head are kept, as they begin the body.
        result = session.ReceiveSome(connection, buffer.data() + received, limit - received);
        if (result <= 0) break;
        received += static_cast<std::size_t>(result);
        if (method == Method::kGet) ShowNetProgress(static_cast<std::int64_t>(received), kHeadLimit);
        if (IsHeaderComplete(std::string_view(buffer).substr(0, received))) break;
      }
    }
    buffer.resize(received);
    // No byte at all on a kept connection means that the server had let it go before the request
    // came. Once a single byte has arrived the request was taken, and it is not repeated.
    if (received == 0 && mayRepeat && !session.WaitEnded() && !IsAbortRequested()) {
      session.SetKeptAlive(false);
      if (session.OpenSocket()) continue;
      return false;
    }
    if (result < 0) {
      session.Fail("Error receiving data");
      return false;
    }
    if (received == 0 && (method == Method::kStream || method == Method::kPost)) {
      session.Fail("Connection closed by server");
      return false;
    }
    ShowDebugReply(path, buffer);
    // When the server has closed, no more can come, so a head without its final blank line is
    // still handed to the parser, which accepts it if its last line is whole.
    const bool closed = result == 0;
    if (!closed && !IsHeaderComplete(buffer)) {
      // The head filled the limit without ending.
      session.Fail("Server syntax error");
      return false;
    }
    header = ParseReplyHeader(buffer);
    break;
  }
  if (header.outcome == ReplyHeader::Outcome::kSyntaxError) {
    session.Fail("Server syntax error");
    return false;
  }
  if (header.outcome == ReplyHeader::Outcome::kServerError) {
    if (header.statusText.empty()) {
      session.Fail("Server error");
    } else {
      session.BeginFailure("Server error: ");
      if (session.Reports()) AppendAndShow(header.statusText);
    }
    return false;
  }
  if (method != Method::kStream) {
    const std::string* connection = header.Find("Connection");
    // An HTTP/1.0 connection closes after the reply unless the server agrees to keep it, so a
    // missing Connection field counts as not kept.
    session.SetKeptAlive(connection && TextsEqualNoCase(*connection, "keep-alive"));
  }
  // From here on the buffer holds body bytes only: of 500 bytes received with a head of 120, 380
  // remain.
  session.Buffer().erase(0, static_cast<std::size_t>(header.headerLength));
  // Redirections are not followed. The caller gets a plain failure without a message, which is
  // also how an unchanged page (304) is told.
  if (header.status >= 300) {
    // No body follows a 304; the body of another redirection is not read, and the connection is not reused.
    const auto length = ContentLength(header);
    session.SetReplyComplete(header.status == 304 || (length && *length == 0 && session.Buffer().empty()));
    return false;
  }
  return true;
}

// The Content-Length of a reply that must have one: -1 after "No content length" or "Server syntax error".
std::int64_t RequiredLength(NetSession& session, const ReplyHeader& header) {
  const auto length = ContentLength(header);
  if (!length) {
    session.Fail("No content length");
    return -1;
  }
  if (*length < 0) session.Fail("Server syntax error");
  return *length;
}

// Receives the rest of a body of known length after the bytes in the buffer; nothing after the failure.
std::optional<std::string> ReceiveBody(NetSession& session, std::int64_t size, bool progress) {
  std::string body = std::move(session.Buffer());
  session.Buffer().clear();
  const auto whole = static_cast<std::size_t>(size);
  // Bytes beyond the announced length belong to no known reply. They are cut off, and the reply is
  // then reported as incomplete, so that they are not taken for the start of the next one.
  const bool surplus = body.size() > whole;
  if (surplus) body.resize(whole);
  // The whole length at once (up to a limit a lying server cannot push us past): no copies as it grows.
  body.reserve(std::min<std::size_t>(whole, std::size_t{256} << 20));
  // Only bodies with at least 4 MiB reserved ask for large pages. This comes after the reserve and
  // before the bytes arrive, while the memory is still mostly untouched.
  if (body.capacity() >= (std::size_t{4} << 20)) host::PreferLargePages(body.data(), body.capacity());
  auto& connection = *session.Connection();
  // Progress counts what arrives in this loop, not the bytes that came with the head.
  const std::size_t before = body.size();
  const NetWait wait("Receiving data ...");
  while (body.size() < whole) {
    const std::size_t piece = std::min(kPiece, whole - body.size());
    const std::size_t at = body.size();
    // The string grows by a full piece to give the receive room, then shrinks to what really came.
    // If 300 bytes arrive for a piece of 1000, the last 700 are dropped again.
    body.resize(at + piece);
    const std::int64_t result = session.ReceiveSome(connection, body.data() + at, piece);
    body.resize(at + static_cast<std::size_t>(std::max<std::int64_t>(result, 0)));
    if (result < 0) {
      session.Fail("Error receiving data");
      return std::nullopt;
    }
    // The server closed before the announced length was reached, so the partial body is given up.
    // In HttpGet's loop without a length the same event is the normal end.
    if (result == 0) {
      session.Fail("Connection closed by server");
      return std::nullopt;
    }
    if (progress) ShowNetProgress(static_cast<std::int64_t>(body.size() - before), size);
  }
  session.SetReplyComplete(!surplus);
  return body;
}

}  // namespace

WebAddress SplitWebAddress(std::string_view url) {
  const UrlName name(url);
  return {name.GetHost().Std(), name.GetUrlPath().Std(), IsHttpUrl(name.View())};
}

bool CheckWebScheme(NetSession& session, const WebAddress& address) {
  if (address.http) return true;
  // The host is added only when the session reports errors; otherwise it would be appended to a
  // message that was never begun.
  session.BeginFailure("Cannot locate server: ");
  if (session.Reports()) AppendAndShow(address.host);
  return false;
}

// The first field of that name wins, in any case. The pointer leads into this header and is valid
// only while its fields are unchanged.
const std::string* ReplyHeader::Find(std::string_view name) const {
  for (const auto& [fieldName, value] : fields) {
    if (TextsEqualNoCase(fieldName, name)) return &value;
  }
  return nullptr;
}

// Looks for two line ends in a row. "HTTP/1.0 200 OK" followed by CR LF CR LF is complete: one
// line end at offset 15, the next at 17. Without the last LF the answer is still false, since that
// LF would otherwise arrive later and be taken for the first byte of the body.
bool IsHeaderComplete(std::string_view text) {
  text = HeadText(text);
  std::size_t i = 0;
  while (i < text.size()) {
    const int end = LineEndAt(text, i);
    if (end < 0) return false;
    if (end == 0) {
      ++i;
      continue;
    }
    i += static_cast<std::size_t>(end);
    const int next = LineEndAt(text, i);
    if (next > 0) return true;
    if (next < 0) return false;
  }
  return false;
}

// Reads the status line, then one "name: value" field per line. The outcome is set to complete
// only at the very end, so each early return leaves the initial outcome, apart from server errors,
// which set their own.
ReplyHeader ParseReplyHeader(std::string_view text) {
  text = HeadText(text);
  ReplyHeader header;
  if (text.size() < 4 || !TextsEqualNoCase(text.substr(0, 4), "HTTP")) return header;
  const std::size_t blank = text.find(' ');
  if (blank == std::string_view::npos || blank + 1 >= text.size()) return header;
  const std::size_t codeAt = blank + 1;
  // At most nine digits are read, which keeps the code within 32 bits.
  std::size_t i = codeAt;
  std::int32_t code = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i < codeAt + 9) code = code * 10 + (text[i++] - '0');
  if (i == codeAt) return header;  // no status code where one must be
  header.status = code;
  // For an error only the text is wanted, such as "404 Not Found" with its number. Fields and
  // headerLength stay unset, and without a CR the text stays empty and Exchange shows a general
  // message.
  if (code >= 400) {
    header.outcome = ReplyHeader::Outcome::kServerError;
    const std::size_t cr = text.find('\r', codeAt);
    if (cr != std::string_view::npos) header.statusText = text.substr(codeAt, cr - codeAt);
    return header;
  }
  // The rest of the status line.
  while (i < text.size() && LineEndAt(text, i) == 0) ++i;
  if (i >= text.size()) return header;
  // A lone CR at the very end of the text is reported as -1; the maximum makes it count as one
  // character, so the position never moves backwards.
  i += static_cast<std::size_t>(std::max(LineEndAt(text, i), 1));
  for (;;) {
    if (i >= text.size()) {
      // The text ends cleanly after a whole line.
      header.headerLength = static_cast<std::int64_t>(i);
      break;
    }
    std::size_t end = i;
    while (end < text.size() && LineEndAt(text, end) == 0) ++end;
    if (end >= text.size()) return header;  // a line cut off
    const std::string_view line = text.substr(i, end - i);
    const std::size_t next = end + static_cast<std::size_t>(std::max(LineEndAt(text, end), 1));
    const std::size_t colon = line.find(':');
    // The blank line ends the head, and so does a line without a colon. headerLength includes that
    // line, so the body starts right behind it.
    if (line.empty() || colon == std::string_view::npos) {
      header.headerLength = static_cast<std::int64_t>(next);
      break;
    }
    std::size_t valueAt = colon + 1;
    while (valueAt < line.size() && line[valueAt] == ' ') ++valueAt;
    header.fields.emplace_back(std::string(line.substr(0, colon)), std::string(line.substr(valueAt)));
    i = next;
  }
  header.outcome = ReplyHeader::Outcome::kComplete;
  return header;
}

// Nothing means the field is absent, and -1 means it is unusable: below zero or above the limit.
// Reading stops at the first character that is not a digit, so "12 bytes" gives 12, and "-0" gives
// 0. The limit is checked after every digit, before the value could overflow.
std::optional<std::int64_t> ContentLength(const ReplyHeader& header) {
  const std::string* text = header.Find("Content-Length");
  if (!text) return std::nullopt;
  std::size_t i = 0;
  bool negative = false;
  if (i < text->size() && (text->at(i) == '-' || text->at(i) == '+')) negative = text->at(i++) == '-';
  std::int64_t value = 0;
  for (; i < text->size() && text->at(i) >= '0' && text->at(i) <= '9'; ++i) {
    value = value * 10 + (text->at(i) - '0');
    if (value > kLargestLength) return -1;
  }
  return negative && value != 0 ? -1 : value;
}

std::string RequestPath(std::string_view path) {
  // The part from '#' on names a place within the page and is not sent to the server.
  path = path.substr(0, path.find('#'));
  std::string out;
  out.reserve(path.size());
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    // A blank or control character would break up the request line, so it is sent as a code: "a b"
    // becomes "a%20b". A '%' is left alone, so a path that is already coded is not coded twice.
    if (byte <= 32 || byte == 127) {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<std::string> HttpGet(NetSession& session, std::string_view host, std::string_view path) {
  ReplyHeader header;
  if (!Exchange(session, Method::kGet, host, path, {}, header)) return std::nullopt;
  // Kept in the session so that BuildRequest can make the next GET conditional on this date.
  if (const std::string* modified = header.Find("Last-Modified")) session.SetIfModifiedSince(*modified);
  if (const auto length = ContentLength(header)) {
    if (*length < 0) {
      session.Fail("Server syntax error");
      return std::nullopt;
    }
    return ReceiveBody(session, *length, true);
  }
  // Without a length the body ends where the server closes.
  std::string body = std::move(session.Buffer());
  session.Buffer().clear();
  auto& connection = *session.Connection();
  const std::size_t before = body.size();
  const NetWait wait("Receiving data ...");
  for (;;) {
    const std::size_t at = body.size();
    body.resize(at + kPiece);
    const std::int64_t result = session.ReceiveSome(connection, body.data() + at, kPiece);
    body.resize(at + static_cast<std::size_t>(std::max<std::int64_t>(result, 0)));
    if (result < 0) {
      session.Fail("Error receiving data");
      return std::nullopt;
    }
    if (result == 0) break;
    // The total is unknown here, so 0 is passed in its place.
    ShowNetProgress(static_cast<std::int64_t>(body.size() - before), 0);
  }
  // The end of this body was the closing of the connection, so nothing more can be sent on it.
  session.SetReplyComplete(false);
  return body;
}

std::int64_t HttpHead(NetSession& session, std::string_view host, std::string_view path) {
  ReplyHeader header;
  if (!Exchange(session, Method::kHead, host, path, {}, header)) return -1;
  // A reply to HEAD has no body even when it gives a length, so leftover bytes are dropped and the
  // reply is complete already. This is noted before the length is checked, so it holds for a
  // missing length too.
  session.Buffer().clear();
  session.SetReplyComplete(true);
  return RequiredLength(session, header);
}

// Returns the length of the body and leaves the reading to ReadStream. Bytes that came with the
// head wait in the buffer and are delivered first.
std::int64_t HttpOpenStream(NetSession& session, std::string_view host, std::string_view path) {
  ReplyHeader header;
  if (!Exchange(session, Method::kStream, host, path, {}, header)) return -1;
  const std::int64_t length = RequiredLength(session, header);
  if (length < 0) return -1;
  NetSession::Stream& stream = session.StreamState();
  stream.position = 0;
  stream.contentLength = length;
  session.BeginStream();
  const auto whole = static_cast<std::size_t>(length);
  if (session.Buffer().size() > whole) session.Buffer().resize(whole);
  // An empty body is finished at once; for others ReadStream reports completion when the position
  // reaches the length.
  session.SetReplyComplete(length == 0);
  return length;
}

// Delivers up to count bytes, first from the buffer and then from the connection. The count is cut
// to what is left: at position 90 of 100 a request for 50 gives 10, and at the end 0. After an
// error the result is -1 even if part of the data was already delivered and the position has
// moved.
std::int64_t ReadStream(NetSession& session, void* destination, std::int64_t count) {
  if (!session.Connection()) return -1;
  NetSession::Stream& stream = session.StreamState();
  count = std::min(count, stream.contentLength - stream.position);
  std::int64_t delivered = 0;
  // Created only when the connection must be read, so a request met from the buffer shows no
  // waiting message.
  std::optional<NetWait> wait;
  std::string& buffer = session.Buffer();
  while (count > 0) {
    if (!buffer.empty()) {
      const auto take =
          static_cast<std::size_t>(std::min<std::int64_t>(count, static_cast<std::int64_t>(buffer.size())));
      // Without a destination the bytes are dropped, but the position still advances; SkipStream
      // relies on this.
      if (destination) std::copy_n(buffer.data(), take, static_cast<char*>(destination) + delivered);
      buffer.erase(0, take);
      delivered += static_cast<std::int64_t>(take);
      count -= static_cast<std::int64_t>(take);
      stream.position += static_cast<std::int64_t>(take);
      continue;
    }
    if (!wait) wait.emplace("Receiving data ...");
    const auto piece = static_cast<std::size_t>(std::min<std::int64_t>(count, kPiece));
    // The buffer is empty here and serves as the receiving space, from which the next turn copies.
    // A piece is never larger than the count still wanted, so no byte beyond the body is taken
    // from the connection.
    buffer.resize(piece);
    const std::int64_t result = session.ReceiveSome(*session.Connection(), buffer.data(), piece);
    buffer.resize(static_cast<std::size_t>(std::max<std::int64_t>(result, 0)));
    if (result < 0) {
      session.Fail("Error receiving data");
      return -1;
    }
    if (result == 0) {
      session.Fail("Connection closed by server");
      return -1;
    }
  }
  if (stream.position == stream.contentLength) session.SetReplyComplete(true);
  return delivered;
}

// A stream only moves forwards, so skipping means receiving the bytes and dropping them. The
// blocking call is cancelled even when there is nothing to skip.
std::int64_t SkipStream(NetSession& session, std::int64_t count) {
  CancelBlockingCall();
  if (count == 0) return 0;
  return ReadStream(session, nullptr, count);
}

// The reply must state its length: unlike HttpGet, this does not read on until the server closes.
// No progress is shown while the body arrives.
std::optional<std::string> HttpPost(NetSession& session, std::string_view host, std::string_view path,
                                    std::string_view message) {
  ReplyHeader header;
  if (!Exchange(session, Method::kPost, host, path, message, header)) return std::nullopt;
  const std::int64_t length = RequiredLength(session, header);
  if (length < 0) return std::nullopt;
  return ReceiveBody(session, length, false);
}

}  // namespace vantora
