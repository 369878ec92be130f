// The internet commands as scripts run them: replies into variables, the question a web project must ask before
// it posts or writes a downloaded file, destinations that cannot be served, the browser, the hypertext reader's
// link areas, and the progress dialog whose Cancel ends a long wait.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dialogs/dialog_engine.h"
#include "net/browser_commands.h"
#include "net/net_session.h"
#include "net/net_wait.h"
#include "platform/dialog_window.h"
#include "platform/window_messages.h"
#include "platform/window_system.h"
#include "presentation/element.h"
#include "presentation/play.h"
#include "servers.h"
#include "support/dde_peer.h"
#include "system/system_fixture.h"

namespace vantora {
namespace {

using testing::Peer;
using testing::ScriptedServer;

// Gives each test a small web server that records every request and answers by its method and
// path: "posted" to a POST, six bytes to anything else, and nothing at all for "/silent".
class WebCommands : public SystemFixture {
 protected:
  WebCommands()
      : server_([this](Peer& peer, int) {
          std::string request = peer.ReceiveUntil("\r\n\r\n");
          // A POST's body follows the blank line, so test messages end in "!" to mark where it
          // stops. When header and body arrive together, the first read already holds the "!", and
          // a second one would only wait for bytes that never come.
          if (request.rfind("POST", 0) == 0 && request.find('!') == std::string::npos)
            request += peer.ReceiveUntil("!");
          {
            // The handler runs on the server's thread while the test body reads the list through
            // Requests().
            const std::lock_guard guard(lock_);
            requests_.push_back(request);
          }
          // The pause outlasts both the 5 seconds before the progress dialog and the 6-second
          // limit of the cancel test, so a wait that ends earlier was not ended by the server.
          if (request.find("/silent") != std::string::npos) {
            peer.Pause(6500);
            return;
          }
          // The explicit length keeps the zero byte in the body; without it the string would end
          // after "got".
          const std::string body = request.rfind("POST", 0) == 0 ? "posted" : std::string("got\0it", 6);
          peer.Send("HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
        }) {}
  ~WebCommands() override {
    // The session is closed while server_ still exists, since members are destroyed only after
    // this body. The project directory is then set back from a file, because a test may have
    // turned it into a web address.
    CloseNetSession();
    SetProjectDirectoryFromFile(Dos("test.sxt"));
  }
  std::string Url(const std::string& path) const { return "http://" + server_.Host() + path; }
  std::vector<std::string> Requests() {
    const std::lock_guard guard(lock_);
    // Taking the list also empties it, so each call answers only the requests since the one
    // before.
    return std::exchange(requests_, {});
  }

  // The order of these members matters: server_ comes last, so it is destroyed first and its
  // thread has been joined before the lock and the list that the handler uses go away.
  std::mutex lock_;
  std::vector<std::string> requests_;
  ScriptedServer server_;
};

TEST_F(WebCommands, RepliesGoIntoVariablesAndFailuresLeaveThemAlone) {
  // "old" starts as one zero byte and is then assigned from an https address. The saved file still
  // holding that single byte shows that the failed command left the variable as it was.
  ASSERT_TRUE(Run("reply = new byte[1]\nreply = get url \"" + Url("/a.txt") +
                  "\"\nsave \"reply.bin\" byte reply\nold = new byte[1]\nold = get url \"https://" + server_.Host() +
                  "/a.txt\"\nsave \"old.bin\" byte old\nposted = post url \"" + Url("/form.cgi") +
                  "\" message \"name=ann!\"\n"))
      << host_.shown;
  EXPECT_EQ(folder_.Read("reply.bin"), std::string("got\0it", 6));
  EXPECT_EQ(folder_.Read("old.bin"), std::string(1, '\0'));
  EXPECT_EQ(Text("posted"), "posted");
  const auto requests = Requests();
  ASSERT_EQ(requests.size(), 2u);  // nothing went out for the other scheme
  EXPECT_NE(requests[1].find("POST /form.cgi HTTP/1.0\r\n"), std::string::npos);
  // The message "name=ann!" has 9 characters, and it must follow the blank line directly.
  EXPECT_NE(requests[1].find("Content-Length: 9\r\n\r\nname=ann!"), std::string::npos) << requests[1];
}

TEST_F(WebCommands, AWebProjectAsksBeforeItPostsOrWritesADownload) {
  SetProjectDirectory(Url("/dir/"));
  // Nobody can answer off-screen, which refuses.
  Run("download \"" + Url("/a.txt") + "\" to \"" + Literal("saved.txt") + "\"\nposted = post url \"" + Url("/form") +
      "\" message \"x!\"\n");
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "saved.txt"));
  // An empty list shows that the refusal comes before anything is sent, not merely before the file
  // is written.
  EXPECT_TRUE(Requests().empty());

  // With the project directory taken from a file again, the same download runs without a question.
  SetProjectDirectoryFromFile(Dos("test.sxt"));
  ASSERT_TRUE(Run("download \"" + Url("/a.txt") + "\" to \"saved.txt\"\n")) << host_.shown;
  EXPECT_EQ(folder_.Read("saved.txt"), std::string("got\0it", 6));
}

TEST_F(WebCommands, UploadingToTheWebIsAnUnknownDestination) {
  folder_.Write("up.txt", "data");
  EXPECT_FALSE(Run("upload \"up.txt\" to \"" + Url("/x") + "\"\n"));
  EXPECT_NE(host_.shown.find("Unknown destination: " + Url("/x")), std::string::npos) << host_.shown;
}

TEST_F(WebCommands, TheBrowserGetsTheAddressAsOneArgumentForItsSchemesOnly) {
  const std::filesystem::path bin = folder_.Path() / "bin";
  const std::filesystem::path record = folder_.Path() / "opened.txt";
  folder_.Write("bin/xdg-open", "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" + record.string() + "'\n");
  std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
  const testing::ScopedEnv path("PATH", bin.string() + ":/usr/bin:/bin");
  ASSERT_TRUE(
      Run("netscape url \"http://h/a b;echo x\"\nnetscape url \"javascript:alert(1)\"\n"
          "netscape url \"mailto:ann@h\"\nnetscape activate\nnetscape exit\n"))
      << host_.shown;
  // Each address goes to a program of its own, so the two lines come in either order.
  const auto lines = [&] {
    std::vector<std::string> found;
    std::istringstream in(folder_.Read("opened.txt"));
    for (std::string line; std::getline(in, line);) found.push_back(line);
    std::sort(found.begin(), found.end());
    return found;
  };
  // The programs run on after the script has ended, so their lines are awaited for about 10
  // seconds at most.
  for (int i = 0; i < 1000 && lines().size() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // Exactly two lines: the javascript address, "activate" and "exit" start no program.
  EXPECT_EQ(lines(), (std::vector<std::string>{"1|http://h/a b;echo x", "1|mailto:ann@h"}));
}

TEST_F(WebCommands, ARunningBrowserGetsTheAddressOverDdeInstead) {
  const std::filesystem::path bin = folder_.Path() / "bin";
  folder_.Write("bin/xdg-open", "#!/bin/sh\necho opened > '" + (folder_.Path() / "opened.txt").string() + "'\n");
  std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
  const testing::ScopedEnv path("PATH", bin.string() + ":/usr/bin:/bin");
  const testing::DdePeer browser("NETSCAPE", folder_.Path() / "dde.txt");
  ASSERT_TRUE(browser.Running());
  ASSERT_TRUE(Run("netscape url \"http://h/page.htm\"\nnetscape exit\n")) << host_.shown;
  EXPECT_EQ(folder_.Read("dde.txt"), "NETSCAPE|Execute|WWW_OpenURL||http://h/page.htm\nNETSCAPE|Execute|WWW_Exit||\n");
  // A program started by mistake would write its file a little after the script ends, so it gets
  // time to do so before its absence is checked.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "opened.txt"));
}

TEST_F(WebCommands, ALinkAreaCarriesItsActionAndOutlivesItsReferences) {
  // The rectangle is given by its edges, but the properties answer position and size: 110 - 10 =
  // 100 wide and 45 - 20 = 25 high.
  const Ref<Element> area = CreateHotAreaObject(nullptr, {10, 20, 110, 45}, "link \"next.htm\"");
  ASSERT_NE(area.Get(), nullptr);
  {
    const Ref<Element> reader(area.Get());  // the reader's reference, dropped again
  }
  EXPECT_EQ(area->TypeName().View(), "Hot Area");
  ASSERT_NE(area->ReadStringProperty("action"), nullptr);
  EXPECT_EQ(area->ReadStringProperty("action")->View(), "link \"next.htm\"");
  EXPECT_EQ(area->ReadNumberProperty("xpos"), 10);
  EXPECT_EQ(area->ReadNumberProperty("ypos"), 20);
  EXPECT_EQ(area->ReadNumberProperty("xlen"), 100);
  EXPECT_EQ(area->ReadNumberProperty("ylen"), 25);
  EXPECT_EQ(area->ReadStringProperty("cursor")->View(), "Finger");
}

TEST_F(WebCommands, CancelInTheProgressDialogEndsALongWait) {
  // As the program wires it: status texts, also those of scripts run meanwhile, show in the open dialog.
  SetStatusTextSink(SetProgressDialogText);
  std::vector<host::WindowId> dialogs;
  std::optional<std::string> shown;
  host::SetDialogDriver([&](host::WindowId dialog) {
    // The timer is set from inside the driver call and fires later, during the wait. It therefore
    // captures dialog by value, as the parameter is gone by then, while shown and dialogs live in
    // the test body.
    dialogs.push_back(dialog);
    // A timer that runs during the wait shows a text, then the user cancels.
    host::SetHostTimer(0, 0, 50, [&, dialog](host::WindowId, std::uint32_t timer) {
      // Killed first, so that it fires only once.
      host::KillHostTimer(0, timer);
      ShowStatus("Reading JPEG...");
      shown = host::DialogItemText(dialog, 1379);
      host::SendDialogKey(dialog, {.virtualKey = host::kVkEscape});
    });
  });
  const auto start = std::chrono::steady_clock::now();
  Run("reply = new byte[1]\nreply = get url \"" + Url("/silent") + "\"\n");
  const auto waited = std::chrono::steady_clock::now() - start;
  // The driver refers to locals of this test, so it is removed before they go out of scope.
  host::SetDialogDriver({});
  SetStatusTextSink(nullptr);
  EXPECT_EQ(shown, "Reading JPEG...");
  EXPECT_EQ(dialogs.size(), 1u);
  EXPECT_GE(waited, std::chrono::seconds(5));  // the dialog comes only after 5 seconds
  // The dialog comes at about 5 s and Escape 50 ms later, whereas the server stays silent for 6.5
  // s: ending below 6 s can only be the cancel.
  EXPECT_LT(waited, std::chrono::seconds(6));  // and its Cancel ends the wait
  EXPECT_EQ(OpenDialogCount(), 0u);
}

}  // namespace
}  // namespace vantora
