#include "net/web_files.h"

#include <vector>

#include "core/file_access.h"
#include "core/file_name.h"
#include "core/number.h"
#include "core/status_log.h"
#include "core/string.h"
#include "dialogs/web_action_question.h"
#include "net/ftp_client.h"
#include "net/http_client.h"
#include "net/mail_sender.h"
#include "net/net_cache.h"
#include "net/net_session.h"
#include "net/net_wait.h"
#include "platform/host_files.h"
#include "platform/sockets.h"
#include "presentation/play_state.h"
#include "script/objects/arrays.h"
#include "script/runtime/script.h"

namespace vantora {

namespace {

// The web stream: the body of one GET left on the shared session. It ends when another request takes the
// session; it then reads -1 and closing it leaves the session alone.
class WebFileStream : public FileStream {
 public:
  WebFileStream(std::shared_ptr<NetSession> session, std::uint64_t number)
      : session_(std::move(session)), number_(number) {}
  ~WebFileStream() override {
    if (Current()) CloseNetSession();
  }

  Kind GetKind() const override { return Kind::kWeb; }

  std::int64_t Read(void* buffer, std::int64_t count) override {
    if (!Current()) return -1;
    const std::shared_ptr<NetSession> session = session_;  // held for the length of the call
    return ReadStream(*session, buffer, count);
  }

  std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override {
    if (!Current()) return -1;
    const std::shared_ptr<NetSession> session = session_;
    const NetSession::Stream& stream = session->StreamState();
    std::int64_t target = -1;
    if (origin == SeekOrigin::kStart) target = offset;
    if (origin == SeekOrigin::kCurrent && offset >= 0) target = stream.position + offset;
    if (origin == SeekOrigin::kEnd) target = stream.contentLength + offset;
    if (target < stream.position) {
      ReportError("Cannot seek web file backwards");
      return -1;
    }
    if (SkipStream(*session, target - stream.position) < 0) return -1;
    return session->StreamState().position;
  }

  std::int64_t Tell() const override { return Current() ? session_->StreamState().position : -1; }
  std::int64_t Size() const override { return Current() ? session_->StreamState().contentLength : -1; }

 private:
  bool Current() const { return session_ && PeekNetSession() == session_ && session_->StreamState().number == number_; }

  std::shared_ptr<NetSession> session_;
  std::uint64_t number_;
};

bool IsArchiveAddress(std::string_view url) {
  const String extension = GetPathExtension(url);
  return TextsEqualNoCase(extension.View(), "vta") || TextsEqualNoCase(extension.View(), "vtz");
}

class NetWebSource : public WebSource {
 public:
  std::optional<WholeFile> Download(std::string_view url) override { return Whole(DownloadUrl(url, true)); }
  std::unique_ptr<FileStream> OpenStream(std::string_view url) override { return OpenWebFile(url); }
  bool Exists(std::string_view url) override { return WebFileExists(url); }
  std::int64_t Size(std::string_view url) override { return GetWebFileSize(url); }
  std::optional<WholeFile> FtpDownload(std::string_view url) override { return Whole(vantora::FtpDownload(url)); }
  bool FtpUpload(std::string_view url, std::span<const std::uint8_t> bytes, bool create) override {
    return vantora::FtpUpload(url, bytes, create);
  }
  bool FtpMakeDirectory(std::string_view url) override { return vantora::FtpMakeDirectory(url); }

 private:
  static std::optional<WholeFile> Whole(std::optional<std::string> bytes) {
    if (!bytes) return std::nullopt;
    return WholeFile(std::move(*bytes));
  }
};

// A request with the shared session's reports switched off for its length.
class QuietSession {
 public:
  explicit QuietSession(std::shared_ptr<NetSession> session) : session_(std::move(session)) {
    if (session_) session_->SetReports(false);
  }
  ~QuietSession() {
    if (session_) session_->SetReports(true);
  }
  NetSession* operator->() const { return session_.get(); }
  explicit operator bool() const { return session_ != nullptr; }
  NetSession& operator*() const { return *session_; }

 private:
  std::shared_ptr<NetSession> session_;
};

const String& Text(Script& script, std::size_t n) { return script.Frame().strings[n]; }

void AssignBlock(Script& script, std::optional<std::string> block) {
  if (!block) return;
  const Ref<ByteArray> array(new ByteArray);
  const auto count = static_cast<std::int32_t>(block->size());
  array->AttachData(std::vector<std::uint8_t>(block->begin(), block->end()), count);
  script.Table().AssignObject(script.Frame().variables[0], array.Get());
}

}  // namespace

WebSource& GetNetWebSource() {
  static NetWebSource source;
  return source;
}

std::optional<std::string> DownloadUrl(std::string_view url, bool useCache) {
  if (useCache) {
    NetCache& cache = GetNetCache();
    cache.Fetch(url);
    if (auto cached = cache.Open(url)) return cached;
    if (IsAbortRequested()) return std::nullopt;
  }
  const WebAddress address = SplitWebAddress(url);
  ShowBusyStatus("Downloading ...");
  std::optional<std::string> body;
  if (const std::shared_ptr<NetSession> session = GetNetSession(); session && CheckWebScheme(*session, address)) {
    body = HttpGet(*session, address.host, address.path);
  }
  EndBusyStatus();
  return body;
}

std::unique_ptr<FileStream> OpenWebFile(std::string_view url) {
  if (IsArchiveAddress(url)) {
    NetCache& cache = GetNetCache();
    cache.Fetch(url);
    const auto path = cache.CachedPath(url);
    if (!path) return nullptr;
    return OpenDiskStream(host::ToDosPath(*path));
  }
  const WebAddress address = SplitWebAddress(url);
  const std::shared_ptr<NetSession> session = GetNetSession();
  if (!session || !CheckWebScheme(*session, address)) return nullptr;
  if (HttpOpenStream(*session, address.host, address.path) < 0) return nullptr;
  return std::make_unique<WebFileStream>(session, session->StreamState().number);
}

std::int64_t GetWebFileSize(std::string_view url) {
  const WebAddress address = SplitWebAddress(url);
  const QuietSession session(GetNetSession());
  if (!session || !CheckWebScheme(*session, address)) return -1;
  return HttpHead(*session, address.host, address.path);
}

bool WebFileExists(std::string_view url) { return GetWebFileSize(url) != -1; }

std::optional<std::string> GetFromUrl(std::string_view url) {
  const WebAddress address = SplitWebAddress(url);
  ShowBusyStatus("Getting request...");
  std::optional<std::string> body;
  {
    const QuietSession session(GetNetSession());
    if (session && CheckWebScheme(*session, address)) body = HttpGet(*session, address.host, address.path);
  }
  CloseNetSession();
  EndBusyStatus();
  return body;
}

std::optional<std::string> PostToUrl(std::string_view url, std::string_view message) {
  if (!ConfirmWebAction("post information to", url)) return std::nullopt;
  const WebAddress address = SplitWebAddress(url);
  std::optional<std::string> body;
  {
    const QuietSession session(GetNetSession());
    if (session && CheckWebScheme(*session, address)) {
      body = HttpPost(*session, address.host, address.path, message);
    }
  }
  CloseNetSession();
  return body;
}

double ValueSockets() { return 1; }

double FuncWebServer(std::string_view url) {
  const UrlName name(url);
  const String hostText = name.GetHost();
  const std::string_view host = hostText.View().substr(0, hostText.View().find(':'));
  if (host.empty() || HasControlCharacter(host)) return 0;
  // The whole test is the look-up: a dotted address counts only when it has a name.
  const bool dotted = host::ParseDottedAddress(host).has_value();
  const NetWait wait("Looking for server ...");
  const host::NameLookup lookup(std::string(host), dotted);
  return WaitForLookup(lookup) == WaitEnd::kReady && lookup.Result() ? 1 : 0;
}

void CmdSetTimeout(Script& script) {
  // The number counts milliseconds, whatever its name says.
  SetNetTimeout(TruncateToInt32(script.Frame().numbers[0]));
}

void CmdUpload(Script& script) {
  const std::optional<WholeFile> data = ReadWholeFile(Text(script, 0).View());
  if (!data) return;
  const std::string_view destination = Text(script, 1).View();
  if (IsFtpUrl(destination)) {
    FtpUpload(destination, data->Bytes(), true);
    return;
  }
  BeginError("Unknown destination: ");
  AppendAndShow(destination);
}

void CmdDownload(Script& script) {
  const std::string_view source = Text(script, 0).View();
  const std::string_view file = Text(script, 1).View();
  if (!IsHttpUrl(source) && !IsFtpUrl(source)) return;
  // A web project writes a file on the user's machine only when allowed, as copying does.
  if (!ConfirmWebAction("save to", file)) return;
  const std::optional<std::string> block = IsHttpUrl(source) ? DownloadUrl(source, false) : FtpDownload(source);
  if (block) WriteWholeFile(file, *block, true);
}

void CmdEmail(Script& script) {
  SendMailMessage(Text(script, 0).View(), Text(script, 1).View(), Text(script, 2).View());
}

void CmdGetUrl(Script& script) { AssignBlock(script, GetFromUrl(Text(script, 0).View())); }

void CmdPostUrl(Script& script) {
  AssignBlock(script, PostToUrl(Text(script, 0).View(), Text(script, 1).View()));
  ClearAbort();
}

void CmdFtp(Script& script) { SetFtpLogin(Text(script, 0).View(), Text(script, 1).View()); }

}  // namespace vantora
