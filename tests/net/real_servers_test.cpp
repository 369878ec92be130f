// The clients against real servers on loopback: a project played from a web server, a web server that keeps
// connections for a short idle time and answers conditional requests, and file transfer (with a scripted server
// that cuts transfers too) and mail (a sink and a real mail server) in a private network of their own (their
// ports are fixed, and low).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "core/memory.h"
#include "core/status_log.h"
#include "net/ftp_client.h"
#include "net/http_client.h"
#include "net/mail_sender.h"
#include "net/net_cache.h"
#include "net/net_session.h"
#include "servers.h"
#include "support/status_capture.h"
#include "support/temp_dir.h"

namespace vantora {
namespace {

using testing::ChildServer;
using testing::FreePort;
using testing::TempDir;

// A fixed seed makes mt19937 give the same bytes on each run, so a failure can be repeated. Each
// character keeps the low eight bits of one draw, so zero bytes, line ends and 8-bit values turn
// up too, and a transfer that altered any of them would show in the comparison.
std::string RandomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// Debian's own interpreter, which has the packages of packages.txt, before any other on PATH.
std::string Python() { return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3"; }

// The shell's own lookup answers, with status 0 only when the name is found. The name goes into
// the command unquoted, so it has to be a plain word.
bool HaveProgram(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

int RunProgram(const std::string& arguments, const TempDir& dir) {
  const std::string command = "cd '" + dir.Path().string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY " +
                              "QT_QPA_PLATFORM=offscreen XDG_CACHE_HOME='" + (dir.Path() / "cache").string() +
                              "' XDG_DATA_HOME='" + (dir.Path() / "data").string() + "' " + VANTORA_PROGRAM + " " +
                              arguments + " >/dev/null 2>&1";
  // std::system gives a wait status, not the exit code itself: on Linux an exit with 3 comes back
  // as 768, and the macro takes the 3 out again.
  return WEXITSTATUS(std::system(command.c_str()));
}

// Two runs of the program against one server: first the project itself is played from its address,
// judged by the server's log, then a local script copies a web file, judged by the bytes it saves.
TEST(RealServers, AProjectPlaysFromAWebServerAndItsFilesArriveWhole) {
  TempDir dir;
  const std::string data = RandomBytes(300'000, 1);
  // The project names its script, and the script its include and data file, by bare names. They
  // can only be requested under /dir/ if each is resolved against the address of the project.
  dir.Write("site/dir/show.vtx", "[Project]\r\ntitle = Web\r\nscript = s.sxt\r\nplay_mode = 1\r\n");
  dir.Write("site/dir/s.sxt", "include \"inc.sxt\"\nload \"data.bin\" byte bytes\n");
  dir.Write("site/dir/inc.sxt", "y = 1\n");
  dir.Write("site/dir/data.bin", data);
  const std::uint16_t port = FreePort();
  const std::string site = (dir.Path() / "site").string();
  // The exec replaces the shell, so the child process is the web server itself and not a shell
  // that waits for it. Python's server writes its request lines to the error output, which is why
  // that is sent to the log file.
  ChildServer server({"sh", "-c",
                      "exec " + Python() + " -m http.server " + std::to_string(port) +
                          " --bind 127.0.0.1 --directory '" + site + "' 2>'" + (dir.Path() / "log").string() + "'"},
                     port);
  ASSERT_TRUE(server.Ready());
  const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/dir/";
  EXPECT_EQ(RunProgram(base + "show.vtx", dir), 0);
  const std::string log = dir.Read("log");
  // An exit code of 0 alone would not show where the files came from, so each of the four has to
  // appear in the server's log as a request.
  for (const char* file : {"show.vtx", "s.sxt", "inc.sxt", "data.bin"}) {
    EXPECT_NE(log.find(std::string("GET /dir/") + file), std::string::npos) << file << "\n" << log;
  }

  // A local script reads the web file through the file layer and writes it out: byte for byte.
  dir.Write("copy.sxt", "load \"" + base + "data.bin\" byte bytes\nsave \"out.bin\" byte bytes\n");
  EXPECT_EQ(RunProgram("copy.sxt", dir), 0);
  // Compared inside EXPECT_TRUE, since EXPECT_EQ would print 300,000 random bytes on a mismatch.
  EXPECT_TRUE(dir.Read("out.bin") == data);
}

TEST(RealServers, KeptConnectionsAndConditionalRequestsWithAWebServer) {
  // The second check is for systems where /usr/sbin is not on an ordinary user's PATH.
  if (!HaveProgram("nginx") && !std::filesystem::exists("/usr/sbin/nginx")) GTEST_SKIP() << "no nginx";
  TempDir dir;
  testing::StatusCapture status;
  const std::string big = RandomBytes(2'000'000, 2);
  dir.Write("www/big.bin", big);
  dir.Write("www/pic.gif", "GIF89a-ish");
  const std::uint16_t port = FreePort();
  const std::string prefix = dir.Path().string();
  // With daemon and master process off, nginx stays one foreground process, the very child that
  // was started. All its temporary folders are named because the built-in defaults may lie where
  // an ordinary user cannot write. The keepalive_timeout of 2 seconds is what the pause further
  // down has to exceed.
  dir.Write("nginx.conf",
            "daemon off; master_process off; pid " + prefix + "/nginx.pid; error_log " + prefix +
                "/error.log;\nevents {}\nhttp { access_log " + prefix +
                "/access.log; keepalive_timeout 2; client_body_temp_path " + prefix + "; proxy_temp_path " + prefix +
                "; fastcgi_temp_path " + prefix + "; uwsgi_temp_path " + prefix + "; scgi_temp_path " + prefix +
                ";\n server { listen 127.0.0.1:" + std::to_string(port) + "; root " + prefix + "/www; } }\n");
  ChildServer server({"/usr/sbin/nginx", "-p", prefix, "-c", prefix + "/nginx.conf"}, port);
  ASSERT_TRUE(server.Ready());
  const std::string host = "127.0.0.1:" + std::to_string(port);

  // Each pass lets go of its session at the end of the block. The first must have opened a new
  // connection and the second must get that one back, so Reused() is expected to be false for i =
  // 0 and true for i = 1.
  for (int i = 0; i < 2; ++i) {
    auto session = GetNetSession();
    const auto body = HttpGet(*session, host, "/big.bin");
    ASSERT_TRUE(body) << GetStatusLog().LastMessage();
    EXPECT_TRUE(*body == big);
    EXPECT_EQ(session->Reused(), i == 1);
  }
  // Past the server's idle time the kept connection is gone: the next request goes on a new one, unharmed.
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  // The pause of 2.5 seconds has outlasted the server's 2, so the kept connection is closed at the
  // far end by now. The size must still come back as the full 2,000,000 bytes.
  auto session = GetNetSession();
  EXPECT_EQ(HttpHead(*session, host, "/big.bin"), 2'000'000);
  EXPECT_FALSE(session->IsBroken());

  NetCache cache((dir.Path() / "cache").string());
  cache.LoadIndex();
  const std::string url = "http://" + host + "/pic.gif";
  // This test does not turn player mode on, so the second Fetch asks the server again instead of
  // relying on the first: one plain request and one conditional one.
  cache.Fetch(url);
  cache.Fetch(url);
  // A 304 carries no body, so after the second Fetch these bytes can only be the ones stored by
  // the first.
  EXPECT_EQ(cache.Open(url), "GIF89a-ish");
  CloseNetSession();
  const std::string access = dir.Read("access.log");
  // The quoted request line followed by the status ties each answer to the picture: 200 for the
  // first Fetch, 304 for the second.
  EXPECT_NE(access.find("\"GET /pic.gif HTTP/1.0\" 200"), std::string::npos) << access;
  EXPECT_NE(access.find("\"GET /pic.gif HTTP/1.0\" 304"), std::string::npos) << access;
}

// Runs the scenario in a child process with a network of its own (loopback only); what it answers is the
// list of its failures. Empty, or "skip" when no private network can be made here.
std::string InPrivateNetwork(const std::function<std::string()>& scenario) {
  // The scenario reports by text through this pipe because it runs in another process, where a
  // failed EXPECT would not be counted by the parent's test. The child writes to pipes[1] and the
  // parent reads from pipes[0].
  int pipes[2];
  if (::pipe(pipes) != 0) return "no pipe";
  // unshare changes only the process that calls it, so the child takes the new network and the
  // tests that follow keep the old one. Variables the scenario changes are the child's copies,
  // while files are shared with the parent. The child leaves by _exit, so its copies of the
  // parent's objects, temporary folders among them, are not destroyed a second time.
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipes[0]);
    std::string result;
    // Both ids are read before unshare: inside a new user namespace they read as the overflow id
    // until a mapping has been written.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    // Root may make a network namespace directly. Anyone else needs a user namespace along with
    // it, which grants the needed rights inside it.
    const int flags = CLONE_NEWNET | (uid == 0 ? 0 : CLONE_NEWUSER);
    if (::unshare(flags) != 0) {
      result = "skip";
    } else {
      if (uid != 0) {
        auto write = [](const char* path, const std::string& text) {
          const int fd = ::open(path, O_WRONLY);
          if (fd >= 0) {
            (void)!::write(fd, text.data(), text.size());
            ::close(fd);
          }
        };
        // This has to come before gid_map, since the kernel refuses an unprivileged process that
        // write while setgroups is still allowed.
        write("/proc/self/setgroups", "deny");
        // Maps one id: for user 1000 the text is "0 1000 1", so 1000 outside is 0 inside. As user
        // 0, the programs started from here keep their rights across exec, which ip needs to
        // change the interface and the servers need to bind ports 21 and 25.
        write("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
        write("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
      }
      // A new network namespace starts with its loopback interface down, and until it is up
      // nothing can connect to 127.0.0.1.
      result = std::system("ip link set lo up 2>/dev/null") == 0 ? scenario() : "skip";
    }
    (void)!::write(pipes[1], result.data(), result.size());
    ::_exit(0);
  }
  ::close(pipes[1]);
  // The parent's own write end is closed by now. Were it still open, the read loop would never see
  // the end of the pipe.
  std::string result;
  char buffer[4096];
  // The pipe is emptied before the child is waited for. The other way round, a result larger than
  // the pipe's buffer would block the child in write and the parent in waitpid.
  for (ssize_t got; (got = ::read(pipes[0], buffer, sizeof buffer)) > 0;)
    result.append(buffer, static_cast<std::size_t>(got));
  ::close(pipes[0]);
  ::waitpid(pid, nullptr, 0);
  return result;
}

TEST(RealServers, FilesGoBothWaysByFileTransfer) {
  // The same interpreter that will run the server is asked to import the package, so the answer
  // holds for the server too.
  if (std::system((Python() + " -c 'import pyftpdlib' 2>/dev/null").c_str()) != 0) GTEST_SKIP() << "no pyftpdlib";
  TempDir dir;
  const std::string data = RandomBytes(200'000, 3);
  dir.Write("root/dir/a.bin", data);
  const std::string root = (dir.Path() / "root").string();
  dir.Write("ftp.py",
            "import sys\n"
            "from pyftpdlib.authorizers import DummyAuthorizer\n"
            "from pyftpdlib.handlers import FTPHandler\n"
            "from pyftpdlib.servers import FTPServer\n"
            "import logging\nlogging.disable(logging.CRITICAL)\n"
            "a = DummyAuthorizer()\n"
            "a.add_anonymous(sys.argv[1], perm='elradfmwMT')\n"
            "class H(FTPHandler):\n"
            // A banner this long goes out as a greeting of several lines.
            "    banner = 'Welcome to the file server that the network tests start for themselves\\r\\nwhose "
            "greeting\\r\\nruns over lines'\n"
            "H.authorizer = a\n"
            "FTPServer(('127.0.0.1', 21), H).serve_forever()\n");
  const std::string script = (dir.Path() / "ftp.py").string();
  const std::string failures = InPrivateNetwork([&]() -> std::string {
    // Started inside the scenario, the server inherits the private network, where port 21 is free
    // and may be bound.
    ChildServer server({Python(), script, root}, 21);
    if (!server.Ready()) return "server did not start";
    std::string out;
    const auto got = FtpDownload("ftp://127.0.0.1/dir/a.bin");
    if (!got || *got != data) out += "download differs; " + GetStatusLog().LastMessage() + "\n";
    // A seed other than that of a.bin, so the downloaded bytes could not pass for the uploaded
    // ones.
    const std::string up = RandomBytes(150'000, 4);
    if (!FtpUpload("ftp://127.0.0.1/dir/up.bin", {reinterpret_cast<const std::uint8_t*>(up.data()), up.size()}, true))
      out += "upload failed\n";
    // Confirmed by the server, so stored once the call returns.
    if (dir.Read("root/dir/up.bin") != up) out += "upload differs\n";
    if (FtpDownload("ftp://127.0.0.1/dir/none.bin")) out += "a missing file downloaded\n";
    // The refusal, 550, may be followed by the 221 that answers QUIT, and only the last message is
    // kept here, so either one is accepted.
    if (GetStatusLog().LastMessage().find("550") == std::string::npos &&
        GetStatusLog().LastMessage().find("221") == std::string::npos)
      out += "no refusal: " + GetStatusLog().LastMessage() + "\n";
    // Judged by the folder on disk, not by the call: only the network is private, so the server's
    // files are visible here.
    FtpMakeDirectory("ftp://127.0.0.1/made");
    if (!std::filesystem::is_directory(dir.Path() / "root/made")) out += "no directory\n";
    return out;
  });
  // The skip is made here and not in the helper, because GTEST_SKIP returns only from the function
  // it stands in.
  if (failures == "skip") GTEST_SKIP() << "no private network";
  EXPECT_EQ(failures, "");
}

// A server that cuts every transfer off and says so after the data connection closes, and addresses and logins
// that carry a line end: nothing is passed off as whole, and nothing at all goes out for the second kind.
TEST(RealServers, FileTransfersTheServerDoesNotConfirmFailAndLineEndsSendNothing) {
  const std::string failures = InPrivateNetwork([]() -> std::string {
    std::string received;  // what the upload's data connection brought
    testing::ScriptedServer server(
        [&](testing::Peer& peer, int) {
          // The greeting and the reply to USER come in one piece with the first line of the next one.
          peer.Send("220-first\r\n220 ready\r\n");
          // Set by PORT and used by the RETR or STOR that follows on the same connection.
          int dataPort = 0;
          for (;;) {
            const std::string line = peer.ReceiveUntil("\r\n");
            if (line.empty()) return;
            // Four characters are enough for the verbs handled here. A shorter one such as CWD
            // keeps the space behind it, matches no branch and gets the general 200.
            const std::string verb = line.substr(0, 4);
            if (verb == "USER") {
              peer.Send("331 password\r\n");
            } else if (verb == "PASS") {
              peer.Send("230 in\r\n");
            } else if (verb == "PORT") {
              // The last two fields are the port's high and low byte: "PORT 127,0,0,1,156,64"
              // gives 156 * 256 + 64 = 40000. std::stoi stops at the comma and at the line end, so
              // the fields need no trimming.
              const std::size_t last = line.rfind(',');
              const std::size_t high = line.rfind(',', last - 1);
              dataPort = std::stoi(line.substr(high + 1)) * 256 + std::stoi(line.substr(last + 1));
              peer.Send("200 ok\r\n");
            } else if (verb == "RETR" || verb == "STOR") {
              // In this mode the server opens the data connection, to the port on which the client
              // listens.
              testing::Peer data(testing::ConnectLoopback(static_cast<std::uint16_t>(dataPort)));
              peer.Send("150 opening\r\n");
              if (verb == "RETR") {
                data.Send("half of the fi");
              } else {
                // The text waited for does not occur in the upload, so this reads on until the
                // client closes the connection and yields all that was sent.
                received = data.ReceiveUntil("never");
              }
              ::close(data.Descriptor());
              // Sent after the data connection is closed. To the client that close looks like the
              // normal end of a file, and only this reply tells it that the transfer failed.
              peer.Send(verb == "RETR" ? "426 transfer aborted\r\n" : "552 no room\r\n");
            } else if (verb == "QUIT") {
              peer.Send("221 bye\r\n");
              return;
            } else {
              peer.Send("200 ok\r\n");
            }
          }
        },
        21);
    std::string out;
    if (FtpDownload("ftp://127.0.0.1/a.bin")) out += "a cut download counted as whole\n";
    // Finding 221 last shows that the client still took its leave properly after the failed
    // transfer.
    if (GetStatusLog().LastMessage().find("221") == std::string::npos) out += "no QUIT after the cut\n";
    const std::string up = "all of it";
    if (FtpUpload("ftp://127.0.0.1/up.bin", {reinterpret_cast<const std::uint8_t*>(up.data()), up.size()}, true))
      out += "an unconfirmed upload counted as stored\n";
    // The data itself did arrive whole, so the upload's failure rests on the 552 reply alone.
    if (received != up) out += "upload data: " + received + "\n";
    // Counted before the addresses and logins with line ends are tried, so that one more
    // connection, even without a command, would show.
    const int connections = server.Connections();
    if (FtpDownload("ftp://127.0.0.1/a\r\nDELE b")) out += "a path with a line end downloaded\n";
    // The path is a plain one this time, which leaves the login as the sole reason to refuse. The
    // login is set in the child process and does not reach other tests.
    SetFtpLogin("anonymous\r\nDELE b", "x");
    if (FtpDownload("ftp://127.0.0.1/a.bin")) out += "a login with a line end downloaded\n";
    // Leaves a stray connection time to arrive and be counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (server.Connections() != connections) out += "a line end reached the server\n";
    return out;
  });
  if (failures == "skip") GTEST_SKIP() << "no private network";
  EXPECT_EQ(failures, "");
}

TEST(RealServers, MailArrivesWholeAndARefusalStopsIt) {
  TempDir dir;
  const std::string transcript = (dir.Path() / "transcript").string();
  const std::string data = (dir.Path() / "data").string();
  // A sink that answers with replies of several lines and keeps what it was sent, byte for byte.
  dir.Write("smtp.py",
            "import socket, sys\n"
            "s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)\n"
            "s.bind(('127.0.0.1', 25)); s.listen(4)\n"
            "log = open(sys.argv[1], 'ab')\n"
            "while True:\n"
            "    c, _ = s.accept(); f = c.makefile('rb')\n"
            "    c.sendall(b'220-mail.test greets\\r\\n220 ready\\r\\n')\n"
            "    while True:\n"
            "        line = f.readline()\n"
            "        if not line: break\n"
            "        log.write(b'C: ' + line); log.flush()\n"
            "        cmd = line[:4].upper()\n"
            "        if cmd == b'DATA':\n"
            "            c.sendall(b'354 go on\\r\\n'); body = b''\n"
            "            while not body.endswith(b'\\r\\n.\\r\\n'):\n"
            "                more = f.readline()\n"
            "                if not more: break\n"
            "                body += more\n"
            "            open(sys.argv[2], 'wb').write(body); c.sendall(b'250 queued\\r\\n')\n"
            "        elif cmd == b'QUIT': c.sendall(b'221 bye\\r\\n'); break\n"
            "        elif cmd == b'HELO': c.sendall(b'250-hello\\r\\n250 there\\r\\n')\n"
            "        elif cmd == b'RCPT' and b'refuse' in line: c.sendall(b'550 no such user\\r\\n')\n"
            "        else: c.sendall(b'250 ok\\r\\n')\n"
            "    c.close()\n");
  const std::string script = (dir.Path() / "smtp.py").string();
  const std::string failures = InPrivateNetwork([&]() -> std::string {
    // The sink takes the transcript's path and then the body's. It creates the body file only
    // after a DATA command, so whether that file exists tells if a mail got that far.
    ChildServer server({Python(), script, transcript, data}, 25);
    if (!server.Ready()) return "server did not start";
    std::string out;
    if (!SendMailMessage("ann@example.org", "bob@127.0.0.1", "Subject: hi\r\n\r\n.dot\nlone LF\rlone CR\r\nend"))
      out += "mail not sent\n";
    // The body as sent on the wire: ".dot" gets a second full stop, the lone LF and the lone CR
    // each become CR LF, and "end" gets the line end it lacked before the closing full stop. The
    // sink writes the file before it answers 250, so it is there once the call returns.
    if (dir.Read("data") != "Subject: hi\r\n\r\n..dot\r\nlone LF\r\nlone CR\r\nend\r\n.\r\n")
      out += "data differs: " + dir.Read("data") + "\n";
    // The file of the first mail must go, or the check after the refused one would find it.
    std::filesystem::remove(data);
    if (SendMailMessage("ann@example.org", "refuse@127.0.0.1", "x")) out += "a refused mail counted as sent\n";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (std::filesystem::exists(data)) out += "data sent after a refusal\n";
    const std::string log = dir.Read("transcript");
    // One search for all the lines in a row also proves their order and that nothing came between
    // them. The name after HELO is the part of the sender's address behind the @.
    if (log.find("C: HELO example.org\r\nC: MAIL FROM:<ann@example.org>\r\nC: RCPT TO:<bob@127.0.0.1>\r\nC: DATA") ==
        std::string::npos)
      out += "transcript: " + log + "\n";
    // Sent as it stands, this sender would end the MAIL line early and put a second RCPT command
    // behind it. The sink would log that line, so "eve" in the transcript would give it away.
    if (SendMailMessage("ann@example.org\r\nRCPT TO:<eve@127.0.0.1>", "bob@127.0.0.1", "x"))
      out += "an address with a line end was sent\n";
    if (dir.Read("transcript").find("eve") != std::string::npos) out += "a line end added a recipient\n";
    return out;
  });
  if (failures == "skip") GTEST_SKIP() << "no private network";
  EXPECT_EQ(failures, "");
}

// The same against a real mail server: what it stores, once it has undone the full stops and line ends, is the
// message itself, and a recipient it refuses stops the mail before any of it goes.
TEST(RealServers, AMailServerStoresTheMessageWholeAndRefusesARecipient) {
  if (std::system((Python() + " -c 'import aiosmtpd' 2>/dev/null").c_str()) != 0) GTEST_SKIP() << "no aiosmtpd";
  TempDir dir;
  dir.Write("smtpd.py",
            "import sys, threading\n"
            "from aiosmtpd.controller import Controller\n"
            "class Keep:\n"
            "    async def handle_RCPT(self, server, session, envelope, address, options):\n"
            "        if address.startswith('refuse@'): return '550 no such user'\n"
            "        envelope.rcpt_tos.append(address); return '250 OK'\n"
            "    async def handle_DATA(self, server, session, envelope):\n"
            "        open(sys.argv[1] + '/envelope', 'w').write(envelope.mail_from + ' ' + "
            "','.join(envelope.rcpt_tos))\n"
            "        open(sys.argv[1] + '/message', 'wb').write(envelope.original_content)\n"
            "        return '250 OK'\n"
            "Controller(Keep(), hostname='127.0.0.1', port=25).start()\n"
            "threading.Event().wait()\n");
  const std::string script = (dir.Path() / "smtpd.py").string();
  const std::string folder = dir.Path().string();
  // Lines of full stops alone and leading ones, 8-bit bytes, and enough lines to cross many reads. The sender
  // ends the last line itself, so that is all the server may add.
  std::string message = "Subject: dots\r\n\r\n.\r\n..\r\n.leading\r\nend.\r\n\xe9\xff\x01 bytes\r\n";
  // Every seventh line starts with a full stop, as in ".14 line of the body", so doubling and
  // undoing it is tried at many places in the stream.
  for (int i = 0; i < 5000; ++i) message += (i % 7 == 0 ? "." : "") + std::to_string(i) + " line of the body\r\n";
  message += "the end";
  const std::string expected = message + "\r\n";
  const std::string failures = InPrivateNetwork([&]() -> std::string {
    ChildServer server({Python(), script, folder}, 25);
    if (!server.Ready()) return "server did not start";
    std::string out;
    if (!SendMailMessage("ann@example.org", "bob@127.0.0.1", message))
      out += "mail not sent: " + GetStatusLog().LastMessage() + "\n";
    const std::string stored = dir.Read("message");
    if (stored != expected) {
      // This form of std::mismatch stops at the end of the shorter text. If the stored message is
      // merely cut off, the position is its end and the excerpt is empty, so the two sizes tell
      // the story.
      const auto at = std::mismatch(stored.begin(), stored.end(), expected.begin(), expected.end()).first;
      out += "stored " + std::to_string(stored.size()) + " of " + std::to_string(expected.size()) +
             " bytes, differing from: " + std::string(at, stored.end()).substr(0, 80) + "\n";
    }
    // The server writes the sender, a space and the recipients joined by commas, so a second
    // recipient would show up here.
    if (dir.Read("envelope") != "ann@example.org bob@127.0.0.1") out += "envelope: " + dir.Read("envelope") + "\n";
    // Lone LFs and CRs are line ends to the server too.
    std::filesystem::remove(dir.Path() / "message");
    if (!SendMailMessage("ann@example.org", "bob@127.0.0.1", "a\nb\rc")) out += "short mail not sent\n";
    // Three lines come out of "a\nb\rc": the LF and the CR each become CR LF, and the last line
    // gets its own.
    if (dir.Read("message") != "a\r\nb\r\nc\r\n") out += "short message: " + dir.Read("message") + "\n";
    std::filesystem::remove(dir.Path() / "message");
    if (SendMailMessage("ann@example.org", "refuse@127.0.0.1", "x")) out += "a refused mail counted as sent\n";
    // Gives a message that was sent despite the refusal time to reach the disk before its absence
    // is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (std::filesystem::exists(dir.Path() / "message")) out += "a message stored after a refusal\n";
    return out;
  });
  if (failures == "skip") GTEST_SKIP() << "no private network";
  EXPECT_EQ(failures, "");
}

}  // namespace
}  // namespace vantora
