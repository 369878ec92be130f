// The web client against a scripted server: replies split anywhere, cut short, lying or silent, kept
// connections that the server closed, and what goes into the request line.
#include "net/http_client.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/status_log.h"
#include "net/net_session.h"
#include "net/net_wait.h"
#include "net/web_files.h"
#include "platform/window_system.h"
#include "servers.h"
#include "support/status_capture.h"

namespace vantora {
namespace {

using namespace std::string_literals;
using testing::Peer;
using testing::ScriptedServer;

class HttpClient : public ::testing::Test {
 protected:
  ~HttpClient() override {
    CloseNetSession();
    SetNetTimeout(30000);
  }
  // The last message reported since the previous call, or "".
  std::string TakeMessage() {
    std::string last = GetStatusLog().LastMessage() == seen_ ? "" : GetStatusLog().LastMessage();
    // Every message is unique enough here: a marker stands in for the one taken.
    ReportMessage("-");
    seen_ = GetStatusLog().LastMessage();
    GetStatusLog().Reset();
    return last;
  }
  testing::StatusCapture status_;
  std::string seen_;
};

TEST(HttpReply, HeaderCompleteOnlyWithTheWholeEmptyLine) {
  struct Case {
    std::string text;
    bool complete;
  };
  for (const Case& c : std::vector<Case>{{"HTTP/1.0 200 OK\r\n\r\n", true},
                                         {"HTTP/1.0 200 OK\n\n", true},
                                         {"HTTP/1.0 200 OK\r\n\r", false},  // its LF may still come
                                         {"HTTP/1.0 200 OK\r\nA: b\r\n", false},
                                         {"HTTP/1.0 200 OK\r\nA: b\r\n\r\nbody", true},
                                         {"HTTP/1.0 200 OK\r\n\0\r\n\r\n"s, false},
                                         {"", false}}) {
    EXPECT_EQ(IsHeaderComplete(c.text), c.complete) << c.text;
  }
}

TEST(HttpReply, ParsesStatusFieldsAndWhereTheBodyBegins) {
  const std::string text = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection:   Keep-Alive\r\n\r\nhello";
  const ReplyHeader header = ParseReplyHeader(text);
  ASSERT_EQ(header.outcome, ReplyHeader::Outcome::kComplete);
  EXPECT_EQ(header.status, 200);
  EXPECT_EQ(text.substr(static_cast<std::size_t>(header.headerLength)), "hello");
  ASSERT_NE(header.Find("connection"), nullptr);
  EXPECT_EQ(*header.Find("connection"), "Keep-Alive");
  EXPECT_EQ(ContentLength(header), 5);

  struct Case {
    std::string text;
    ReplyHeader::Outcome outcome;
    const char* statusText;
  };
  for (const Case& c :
       std::vector<Case>{{"HTTP/1.0 404 Not Found\r\n\r\n", ReplyHeader::Outcome::kServerError, "404 Not Found"},
                         {"HTTP/1.0 500", ReplyHeader::Outcome::kServerError, ""},
                         {"SMTP/1.0 200 OK\r\n\r\n", ReplyHeader::Outcome::kSyntaxError, ""},
                         {"HTTP/1.0", ReplyHeader::Outcome::kSyntaxError, ""},
                         {"HTTP/1.0 OK\r\n\r\n", ReplyHeader::Outcome::kSyntaxError, ""},
                         {"HTTP/1.0 200 OK\r\nA: b", ReplyHeader::Outcome::kSyntaxError, ""},   // a line cut off
                         {"HTTP/1.0 200 OK\r\nA: b\r\n", ReplyHeader::Outcome::kComplete, ""},  // ends after a line
                         {"HTTP/1.0 200 OK\r\nA: \0b\r\n\r\n"s, ReplyHeader::Outcome::kSyntaxError, ""},
                         {"HTTP/1.0 404 N\0ot\r\n\r\n"s, ReplyHeader::Outcome::kServerError, ""}}) {
    const ReplyHeader parsed = ParseReplyHeader(c.text);
    EXPECT_EQ(parsed.outcome, c.outcome) << c.text;
    EXPECT_EQ(parsed.statusText, c.statusText) << c.text;
  }
  for (const char* length : {"-5", "2147483647", "99999999999999999999"}) {
    const ReplyHeader lying =
        ParseReplyHeader(std::string("HTTP/1.0 200 OK\r\nContent-Length: ") + length + "\r\n\r\n");
    EXPECT_EQ(ContentLength(lying), -1) << length;
  }
}

TEST(HttpReply, RequestPathLosesItsFragmentAndEscapesBlanksAndControls) {
  EXPECT_EQ(RequestPath("/a b/c%20d.htm#part"), "/a%20b/c%20d.htm");
  EXPECT_EQ(RequestPath("/x\r\nHost: evil\x7f"), "/x%0D%0AHost:%20evil%7F");
}

// The reply is sent in two pieces, split at every offset: the body arrives whole each time, for a get and a post.
TEST_F(HttpClient, AReplySplitAnywhereGivesTheWholeBody) {
  const std::string body = "line one\r\n\r\nline two";
  const std::string reply = "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  std::size_t split = 1;
  ScriptedServer server([&](Peer& peer, int) {
    peer.ReceiveUntil("\r\n\r\n");
    peer.Send(reply.substr(0, split));
    peer.Pause(3);
    peer.Send(reply.substr(split));
  });
  for (; split < reply.size(); ++split) {
    auto session = GetNetSession();
    ASSERT_TRUE(session);
    const auto got = HttpGet(*session, server.Host(), "/f.txt");
    ASSERT_TRUE(got) << "split at " << split << ": " << TakeMessage();
    EXPECT_EQ(*got, body) << "split at " << split;
    // A post's reply too: its head is read until it is whole, not from one receive.
    session = GetNetSession();
    const auto posted = HttpPost(*session, server.Host(), "/form", "");
    ASSERT_TRUE(posted) << "post split at " << split << ": " << TakeMessage();
    EXPECT_EQ(*posted, body) << "post split at " << split;
  }
}

TEST_F(HttpClient, LyingAndCutOffRepliesFailAsDescribed) {
  struct Case {
    std::string reply;
    const char* warning;
  };
  const std::vector<Case> cases = {
      {"HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nonly this", "Connection closed by server"},
      {"HTTP/1.0 404 Not Found\r\n\r\n", "Server error: 404 Not Found"},
      {"HTTP/1.0 200 OK\r\nContent-Length: -3\r\n\r\n", "Server syntax error"},
      {"HTTP/1.0 200 OK\r\nX: " + std::string(3000, 'x') + "\r\n\r\n", "Server syntax error"},
      {"garbage\r\n\r\n", "Server syntax error"},
      {"", "Server syntax error"},
  };
  std::size_t index = 0;
  ScriptedServer server([&](Peer& peer, int) {
    peer.ReceiveUntil("\r\n\r\n");
    peer.Send(cases[index].reply);
  });
  for (; index < cases.size(); ++index) {
    auto session = GetNetSession();
    EXPECT_FALSE(HttpGet(*session, server.Host(), "/f"));
    EXPECT_NE(TakeMessage().find(cases[index].warning), std::string::npos) << cases[index].reply.substr(0, 60);
    EXPECT_TRUE(session->IsBroken());
  }
}

TEST_F(HttpClient, ASilentServerTimesOutAndAnAbortEndsTheWait) {
  ScriptedServer server([](Peer& peer, int) {
    peer.ReceiveUntil("\r\n\r\n");
    peer.Pause(800);
  });
  SetNetTimeout(200);
  auto session = GetNetSession();
  EXPECT_FALSE(HttpGet(*session, server.Host(), "/slow"));
  const std::string timedOut = TakeMessage();
  EXPECT_NE(timedOut.find("Error receiving data"), std::string::npos) << timedOut;

  // An abort from a timer that fires during the wait ends it.
  SetNetTimeout(30000);
  const std::uint32_t timer = host::SetHostTimer(0, 0, 50, [](host::WindowId, std::uint32_t) { RequestAbort(); });
  session = GetNetSession();
  EXPECT_FALSE(HttpGet(*session, server.Host(), "/slow"));
  host::KillHostTimer(0, timer);
  EXPECT_TRUE(IsAbortRequested());
  ClearAbort();
}

// The time-out limits a stall, not a transfer: a body that keeps coming, slower in all than the time-out, arrives
// whole, whole or as a stream.
TEST_F(HttpClient, ABodyThatKeepsComingNeverTimesOut) {
  ScriptedServer server([](Peer& peer, int) {
    peer.ReceiveUntil("\r\n\r\n");
    peer.Send("HTTP/1.0 200 OK\r\nContent-Length: 8\r\n\r\n");
    for (const char c : std::string("abcdefgh")) {
      peer.Pause(100);
      peer.Send(std::string(1, c));
    }
  });
  SetNetTimeout(400);
  auto session = GetNetSession();
  const auto got = HttpGet(*session, server.Host(), "/slow");
  ASSERT_TRUE(got) << TakeMessage();
  EXPECT_EQ(*got, "abcdefgh");
  session = GetNetSession();
  ASSERT_EQ(HttpOpenStream(*session, server.Host(), "/slow"), 8);
  char buffer[8];
  EXPECT_EQ(ReadStream(*session, buffer, 8), 8) << TakeMessage();
}

TEST_F(HttpClient, AKeptConnectionIsReusedAndRepeatedWhenTheServerDroppedIt) {
  std::vector<std::string> requests;
  ScriptedServer server([&](Peer& peer, int connection) {
    // The first connection answers two requests, then closes without a word when the third comes.
    for (int i = 0; i < (connection == 0 ? 3 : 1); ++i) {
      const std::string request = peer.ReceiveUntil("\r\n\r\n");
      if (request.empty()) return;
      if (connection == 0 && i == 2) return;
      requests.push_back(request);
      peer.Send("HTTP/1.0 200 OK\r\nConnection: keep-alive\r\nContent-Length: 2\r\n\r\nok");
    }
  });
  TakeMessage();
  for (int i = 0; i < 3; ++i) {
    auto session = GetNetSession();
    const auto got = HttpGet(*session, server.Host(), "/r" + std::to_string(i));
    ASSERT_TRUE(got) << i << ": " << TakeMessage();
    EXPECT_EQ(*got, "ok");
  }
  EXPECT_EQ(server.Connections(), 2);
  EXPECT_EQ(TakeMessage(), "");
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].substr(0, 35), "GET /r0 HTTP/1.0\r\nConnection: Keep-");
}

// A wait on a kept connection that times out ends the request: only a connection the server dropped is tried
// again, so the user does not wait twice.
TEST_F(HttpClient, ATimeOutOnAKeptConnectionIsNotRepeated) {
  ScriptedServer server([](Peer& peer, int connection) {
    peer.ReceiveUntil("\r\n\r\n");
    peer.Send("HTTP/1.0 200 OK\r\nConnection: keep-alive\r\nContent-Length: 2\r\n\r\nok");
    if (connection > 0) return;
    peer.ReceiveUntil("\r\n\r\n");
    peer.Pause(800);
  });
  auto session = GetNetSession();
  ASSERT_TRUE(HttpGet(*session, server.Host(), "/a"));
  SetNetTimeout(200);
  session = GetNetSession();
  EXPECT_FALSE(HttpGet(*session, server.Host(), "/b"));
  EXPECT_NE(TakeMessage().find("Error receiving data"), std::string::npos);
  // The first connection's handler is still waiting: a repeat would stand in the queue behind it.
  EXPECT_FALSE(server.ConnectionWaiting());
  EXPECT_EQ(server.Connections(), 1);
}

TEST_F(HttpClient, AStreamDeliversNoMoreThanItsLengthAndACutIsAnError) {
  ScriptedServer server([](Peer& peer, int connection) {
    peer.ReceiveUntil("\r\n\r\n");
    if (connection == 0) {
      peer.Send("HTTP/1.0 200 OK\r\nConnection: keep-alive\r\nContent-Length: 10\r\n\r\n0123456789");
      peer.Pause(500);  // kept open: a read past the end must not wait for it
    } else {
      peer.Send("HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\n01234");
    }
  });
  auto session = GetNetSession();
  ASSERT_EQ(HttpOpenStream(*session, server.Host(), "/s.dat"), 10);
  char buffer[32] = {};
  EXPECT_EQ(ReadStream(*session, buffer, 3), 3);
  EXPECT_EQ(ReadStream(*session, buffer + 3, 30), 7);
  EXPECT_EQ(std::string(buffer), "0123456789");
  EXPECT_EQ(ReadStream(*session, buffer, 30), 0);

  CloseNetSession();
  session = GetNetSession();
  ASSERT_EQ(HttpOpenStream(*session, server.Host(), "/cut.dat"), 10);
  EXPECT_EQ(ReadStream(*session, buffer, 10), -1);
  EXPECT_NE(TakeMessage().find("Connection closed by server"), std::string::npos);
}

TEST_F(HttpClient, AWebStreamSeeksOnlyForwardsAndEndsWhenAnotherRequestTakesTheSession) {
  ScriptedServer server([](Peer& peer, int) {
    peer.ReceiveUntil("\r\n\r\n");
    peer.Send("HTTP/1.0 200 OK\r\nContent-Length: 10\r\n\r\n0123456789");
  });
  const std::string url = "http://" + server.Host() + "/s.dat";
  auto stream = OpenWebFile(url);
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->Seek(3, SeekOrigin::kStart), 3);
  EXPECT_EQ(stream->Seek(0, SeekOrigin::kCurrent), 3);
  for (const auto& [offset, origin] : std::vector<std::pair<std::int64_t, SeekOrigin>>{
           {-1, SeekOrigin::kCurrent}, {1, SeekOrigin::kStart}, {-8, SeekOrigin::kEnd}}) {
    EXPECT_EQ(stream->Seek(offset, origin), -1) << offset;
    EXPECT_EQ(TakeMessage(), "Error: Cannot seek web file backwards") << offset;
  }
  char buffer[16] = {};
  EXPECT_EQ(stream->Read(buffer, 2), 2);
  EXPECT_EQ(std::string(buffer), "34");
  EXPECT_EQ(stream->Seek(0, SeekOrigin::kEnd), 10);
  EXPECT_EQ(stream->Read(buffer, 4), 0);

  // A second stream takes the session: the first reads -1, and closing it leaves the second alone.
  auto second = OpenWebFile(url);
  ASSERT_TRUE(second);
  EXPECT_EQ(stream->Read(buffer, 4), -1);
  stream.reset();
  EXPECT_EQ(second->Read(buffer, 10), 10);
  EXPECT_EQ(std::string(buffer, 10), "0123456789");
}

TEST_F(HttpClient, NothingGoesOutForAnotherSchemeOrAHostWithALineEnd) {
  ScriptedServer server([](Peer& peer, int) { peer.ReceiveUntil("\r\n\r\n"); });
  auto session = GetNetSession();
  EXPECT_FALSE(CheckWebScheme(*session, SplitWebAddress("https://" + server.Host() + "/secret")));
  EXPECT_NE(TakeMessage().find("Cannot locate server: "), std::string::npos);
  session = GetNetSession();
  EXPECT_FALSE(HttpGet(*session, server.Host() + "\r\nX: y", "/"));
  EXPECT_EQ(server.Connections(), 0);
}

TEST(NetProgress, UnknownTotalsShowKilobytesReceived) { EXPECT_EQ(FormatReceivedText(5000), "Recieved 4Kb"); }

}  // namespace
}  // namespace vantora
