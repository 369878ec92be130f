// Downloads from a web server on loopback, beside the same downloads by curl over HTTP/1.0: one file of
// 100 MB, and 1,000 small files on one connection. The server is nginx, started for the run in a folder of its
// own.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "net/http_client.h"
#include "net/net_session.h"

namespace {

// Times HttpGet against curl for one large file and for many small ones, both fetching from the
// same nginx child process. Server writes the files and a configuration, starts nginx and removes
// everything at exit. Each benchmark asks TheServer for the host before its loop, so the first
// call's setup is not timed. Our side closes the net session once per pass, which keeps passes
// separate while the small files of one pass share a session.
constexpr int kSmallFiles = 1000;

// nginx serving a folder with big.bin and small/0.txt ... small/999.txt, for the length of the process.
class Server {
 public:
  Server() {
    folder_ = std::filesystem::temp_directory_path() / ("vantora-net-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_ / "www/small");
    {
      // The inner scope closes the stream, so all 100 blocks of 1 MiB are on disk before nginx
      // starts.
      std::ofstream big(folder_ / "www/big.bin", std::ios::binary);
      std::string block(1 << 20, 'x');
      for (int i = 0; i < 100; ++i) big.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    for (int i = 0; i < kSmallFiles; ++i)
      std::ofstream(folder_ / "www/small" / (std::to_string(i) + ".txt")) << "small file " << i;
    port_ = FreePort();
    const std::string prefix = folder_.string();
    // With daemon and master process off, nginx stays in the forked process, so pid_ is the server
    // itself and the destructor's signal reaches it. The request limit lies far above kSmallFiles,
    // so the server does not end the connection part way through a pass. All temporary paths point
    // into the folder, which the destructor deletes.
    std::ofstream(folder_ / "nginx.conf")
        << "daemon off; master_process off; pid " << prefix << "/nginx.pid; error_log " << prefix
        << "/error.log;\nevents {}\nhttp { access_log off; "
        << "keepalive_requests 100000; client_body_temp_path " << prefix << "; proxy_temp_path " << prefix
        << "; fastcgi_temp_path " << prefix << "; uwsgi_temp_path " << prefix << "; scgi_temp_path " << prefix
        << ";\n server { listen 127.0.0.1:" << port_ << "; root " << prefix << "/www; } }\n";
    pid_ = ::fork();
    // The exec call returns only on failure. The child then leaves through _exit, which skips the
    // exit handlers and static destructors it inherited from the benchmark.
    if (pid_ == 0) {
      ::execl("/usr/sbin/nginx", "nginx", "-p", prefix.c_str(), "-c", (prefix + "/nginx.conf").c_str(), nullptr);
      ::_exit(127);
    }
    // Gives nginx time to open its port before the first request.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  // Waits for nginx to end before deleting the folder it serves from and logs to.
  ~Server() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    std::filesystem::remove_all(folder_);
  }
  std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  static std::uint16_t FreePort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which asks the kernel to pick a free one;
    // getsockname then reads back which it chose.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(s);
    return ntohs(address.sin_port);
  }
  std::filesystem::path folder_;
  std::uint16_t port_ = 0;
  pid_t pid_ = -1;
};

Server& TheServer() {
  static Server server;
  return server;
}

void BM_Download100MB(benchmark::State& state) {
  const std::string host = TheServer().Host();
  for (auto _ : state) {
    auto session = vantora::GetNetSession();
    const auto body = vantora::HttpGet(*session, host, "/big.bin");
    // The shift binds tighter than the comparison: 100 << 20 is 104,857,600 bytes, exactly what
    // the constructor wrote.
    if (!body || body->size() != 100u << 20) state.SkipWithError("download failed");
    vantora::CloseNetSession();
  }
}

void BM_Download100MB_peer(benchmark::State& state) {
  const std::string command = "curl --http1.0 -s -o /dev/null http://" + TheServer().Host() + "/big.bin";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
  }
}

void BM_Download1000SmallFiles(benchmark::State& state) {
  const std::string host = TheServer().Host();
  for (auto _ : state) {
    for (int i = 0; i < kSmallFiles; ++i) {
      auto session = vantora::GetNetSession();
      if (!vantora::HttpGet(*session, host, "/small/" + std::to_string(i) + ".txt")) state.SkipWithError("failed");
    }
    vantora::CloseNetSession();
  }
}

void BM_Download1000SmallFiles_peer(benchmark::State& state) {
  const std::string list = (std::filesystem::temp_directory_path() / "vantora-net-bench-urls").string();
  {
    std::ofstream urls(list);
    for (int i = 0; i < kSmallFiles; ++i)
      urls << "url = \"http://" << TheServer().Host() << "/small/" << i << ".txt\"\noutput = \"/dev/null\"\n";
  }
  const std::string command = "curl --http1.0 -s -K " + list;
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
  }
  std::filesystem::remove(list);
}

// Wall time is the measure here because nginx and curl spend their processor time in other
// processes.
BENCHMARK(BM_Download100MB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Download100MB_peer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Download1000SmallFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Download1000SmallFiles_peer)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
