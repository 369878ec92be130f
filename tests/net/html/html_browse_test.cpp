// Browsing with the HTML element while a project runs: pages and pictures from a web server on loopback and from
// files, the links of a page (addresses, places in the page, image maps, action strings), what a page from the
// web may not do without asking, and a site captured with "whack" shown again once its server is gone.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/file_access.h"
#include "elements/element_fixture.h"
#include "graphics/gif.h"
#include "net/html/html_view.h"
#include "net/html/site_capture.h"
#include "net/net_session.h"
#include "net/servers.h"
#include "net/web_files.h"
#include "platform/dialog_window.h"
#include "presentation/actions.h"
#include "presentation/display_state.h"

namespace vantora::testing {
namespace {

// A web server of fixed files: GET and HEAD, 404 for anything else; it notes every path asked for.
class WebSite {
 public:
  explicit WebSite(std::map<std::string, std::string> files)
      : files_(std::move(files)), server_([this](Peer& peer, int) { Answer(peer); }) {}

  std::string Url(const std::string& path) const { return "http://" + server_.Host() + path; }
  std::vector<std::string> Asked() {
    const std::lock_guard guard(lock_);
    return asked_;
  }

 private:
  void Answer(Peer& peer) {
    const std::string request = peer.ReceiveUntil("\r\n\r\n");
    const std::size_t space = request.find(' ');
    if (space == std::string::npos) return;
    const std::string method = request.substr(0, space);
    const std::string path = request.substr(space + 1, request.find(' ', space + 1) - space - 1);
    std::string body;
    bool found = false;
    {
      const std::lock_guard guard(lock_);
      asked_.push_back(method + " " + path);
      if (const auto file = files_.find(path); file != files_.end()) {
        body = file->second;
        found = true;
      }
    }
    if (!found) {
      peer.Send("HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\n\r\n");
      return;
    }
    peer.Send("HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
              (method == "HEAD" ? std::string() : body));
  }

  std::mutex lock_;
  std::map<std::string, std::string> files_;
  std::vector<std::string> asked_;
  ScriptedServer server_;
};

// Programs the action strings start, noted instead.
struct NotedPrograms : ProgramStarter {
  bool Start(std::string_view commandLine) override {
    started.emplace_back(commandLine);
    return true;
  }
  void Wait(std::string_view /*commandLine*/) override {}
  std::vector<std::string> started;
};

// A GIF file of an 8-bit picture: a red right half, and a left half of the transparent colour when asked.
std::string GifBytes(std::int32_t width, std::int32_t height, bool transparentLeft, Rgb right = {255, 0, 0}) {
  const Ref<Bitmap> picture = MakeBitmap(width, height, PixelFormat::kIndex8);
  (*picture->GetPalette())[0] = Rgb{0, 255, 0};
  (*picture->GetPalette())[1] = right;
  Fill(*picture, [&](std::int32_t x, std::int32_t) { return x < width / 2 ? Rgb{0, 255, 0} : right; });
  if (transparentLeft) picture->SetTransparentColor({0, 255, 0});
  const std::vector<std::uint8_t> bytes = EncodeGif(*picture, 0, 0, false);
  return std::string(bytes.begin(), bytes.end());
}

class HtmlBrowseTest : public ElementTest {
 protected:
  HtmlBrowseTest() : cache_("XDG_CACHE_HOME", (dir_.Path() / "cache").string()) {
    RegisterHtmlView();
    display_ = &OpenDisplay(320, 240);
    window_ = GetCurrentGraphicsWindow();
    SetRunning(true);
    InstallWebSource(&GetNetWebSource());
    SetProgramStarter(&programs_);
    host::SetDialogDriver([this](host::WindowId dialog) {
      questions_.push_back(host::DialogItemText(dialog, 1121).value_or(""));
      host::SendDialogKey(dialog, {.virtualKey = 'N', .typed = 'n'});
    });
  }
  ~HtmlBrowseTest() override {
    host::SetDialogDriver({});
    SetProgramStarter(nullptr);
    InstallWebSource(nullptr);
    CloseNetSession();
  }

  HtmlView& Show(const std::string& url, const char* scrollBar = "1") {
    Element& element = Add("HTML", "page", {{"xpos", "10"}, {"ypos", "10"}, {"xlen", "280"}, {"ylen", "200"}});
    element.WriteStringProperty("scroll_bar", scrollBar);
    element.WriteStringProperty("url", url);
    display_->DisplayElement(element, nullptr);
    Settle(*window_);
    auto* view = dynamic_cast<HtmlView*>(element.View());
    EXPECT_NE(view, nullptr);
    return *view;
  }
  // The screen point in the middle of the first run with the link (or, for an empty link, the picture).
  static host::Point On(const HtmlView& view, std::string_view link, HtmlRunKind kind = HtmlRunKind::kText) {
    for (const HtmlRun& run : view.Document().runs)
      if (run.link == link && run.kind == kind)
        return {10 + run.x + run.width / 2, 10 + run.y - view.ScrollPosition() + run.height / 2};
    ADD_FAILURE() << "no run links to " << link;
    return {};
  }
  static std::int32_t Press(HtmlView& view, host::Point at) { return view.OnLeftButton(true, at.x, at.y); }

  ScopedEnv cache_;
  DisplayState* display_ = nullptr;
  GraphicsWindow* window_ = nullptr;
  NotedPrograms programs_;
  std::vector<std::string> questions_;
};

TEST_F(HtmlBrowseTest, LinksOfAWebPageFollowAddressesPlacesAndMapsWithAHistory) {
  std::string index =
      "<BODY><A HREF=\"next.htm\">Next</A> <A HREF=\"#down\">Down</A> "
      "<A HREF=\"map.cgi\"><IMG SRC=\"m.gif\" ISMAP WIDTH=40 HEIGHT=30></A>";
  for (int i = 0; i < 40; ++i) index += "<P>Line " + std::to_string(i);
  index += "<A NAME=\"down\">Below</A></BODY>";
  WebSite site({{"/d/index.htm", index},
                {"/d/next.htm", "<BODY>Second page</BODY>"},
                {"/d/m.gif", GifBytes(40, 30, false)},
                {"/d/map.cgi?5,7", "<BODY>Mapped</BODY>"}});
  HtmlView& view = Show(site.Url("/d/index.htm"));
  ASSERT_EQ(view.Address(), site.Url("/d/index.htm"));

  // A place in the page scrolls there and asks the server for nothing.
  const std::size_t asked = site.Asked().size();
  EXPECT_EQ(Press(view, On(view, "#down")), 1);
  EXPECT_EQ(view.ScrollPosition(), std::min(view.MaxScrollPosition(), *view.Document().AnchorY("down")));
  EXPECT_GT(view.ScrollPosition(), 0);
  EXPECT_EQ(site.Asked().size(), asked);
  view.ScrollTo(0);

  // "next.htm" is an address, not the action "next": the screen stays and the page comes from the server.
  Press(view, On(view, "next.htm"));
  EXPECT_EQ(view.Address(), site.Url("/d/next.htm"));
  EXPECT_NE(view.Text().find("Second page"), std::string::npos);
  EXPECT_FALSE(view.Undisplayed());

  view.GoBack();
  EXPECT_EQ(view.Address(), site.Url("/d/index.htm"));
  view.GoForward();
  EXPECT_EQ(view.Address(), site.Url("/d/next.htm"));
  view.GoBack();

  // A server-side map sends the point inside the picture to the address the map's link names.
  const HtmlRun* map = nullptr;
  for (const HtmlRun& run : view.Document().runs)
    if (run.kind == HtmlRunKind::kImage) map = &run;
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(Press(view, {10 + map->x + 5, 10 + map->y + 7}), 1);
  EXPECT_EQ(view.Address(), site.Url("/d/map.cgi?5,7"));
  EXPECT_NE(view.Text().find("Mapped"), std::string::npos);
}

TEST_F(HtmlBrowseTest, ALinkThatRemovesItsOwnElementEndsCleanly) {
  HtmlView& view = Show("Z:" + dir_.Write("p.htm", "<BODY><A HREF=\"undisplay page; q.htm\">Away</A></BODY>").string());
  Element& element = view.GetElement();
  const host::Point link = On(view, "undisplay page; q.htm");
  display_->DeliverLeftButton(true, link.x, link.y);  // the view goes while its click runs
  EXPECT_EQ(element.View(), nullptr);
  display_->DeliverMouseMove(link.x, link.y);
  display_->DeliverLeftButton(false, link.x, link.y);
}

TEST_F(HtmlBrowseTest, TheCursorChangesFromTheSecondMoveOverALink) {
  const std::filesystem::path page = dir_.Write("p.htm", "<BODY><A HREF=\"q.htm\">Link</A> plain</BODY>");
  HtmlView& view = Show("Z:" + page.string());
  const host::Point link = On(view, "q.htm");
  EXPECT_EQ(view.OnMouseMove(link.x, link.y), 0);  // coming onto the link
  EXPECT_NE(view.OnMouseMove(link.x + 1, link.y), 0);
  EXPECT_EQ(view.OnMouseMove(200, 150), 0);  // off it
  EXPECT_EQ(view.OnMouseMove(link.x, link.y), 0);
}

TEST_F(HtmlBrowseTest, APageFromTheWebAsksBeforeItsLinksStartAProgramWhereverTheWordStands) {
  const std::string page =
      "<BODY><A HREF=\"execute &quot;one&quot;\">first</A> "
      "<A HREF=\"display nothing; EXECUTE &quot;two&quot;\">later</A></BODY>";
  WebSite site({{"/p.htm", page}});
  HtmlView& web = Show(site.Url("/p.htm"));
  for (const char* link : {"execute \"one\"", "display nothing; EXECUTE \"two\""}) {
    questions_.clear();
    Press(web, On(web, link));
    ASSERT_EQ(questions_.size(), 1u) << link;
    EXPECT_NE(questions_[0].find("wants to execute"), std::string::npos) << questions_[0];
  }
  EXPECT_TRUE(programs_.started.empty());  // both refused

  // The same links in a local page of a local project run without a question.
  web.Undisplay(true);
  questions_.clear();
  HtmlView& local = Show("Z:" + dir_.Write("p.htm", page).string());
  Press(local, On(local, "execute \"one\""));
  Press(local, On(local, "display nothing; EXECUTE \"two\""));
  EXPECT_TRUE(questions_.empty());
  EXPECT_EQ(programs_.started, (std::vector<std::string>{"one", "two"}));
}

TEST_F(HtmlBrowseTest, AWebPageGetsNoPictureFromAFileServerButShowsLocalOnes) {
  // Nothing may even connect to the file server on the page's behalf.
  ScriptedServer fileServer([](Peer& peer, int) { peer.Send("220 ready\r\n"); });
  const std::string local = "Z:" + dir_.Write("blue.gif", GifBytes(20, 20, false, {0, 0, 255})).string();
  WebSite site({{"/p.htm", "<BODY><IMG SRC=\"ftp://" + fileServer.Host() + "/x.gif\" WIDTH=20 HEIGHT=20>" +
                               "<IMG SRC=\"" + local + "\"></BODY>"}});
  HtmlView& view = Show(site.Url("/p.htm"));
  ASSERT_EQ(view.Document().runs.size(), 2u);
  const HtmlRun& shown = view.Document().runs[1];
  EXPECT_EQ(OnScreen(*window_, 10 + shown.x + 15, 10 + shown.y + 5), (host::Rgb{0, 0, 255}));
  EXPECT_EQ(fileServer.Connections(), 0);
}

TEST_F(HtmlBrowseTest, PicturesOfTheSameNameOnAnotherPageAreThatPagesOwn) {
  dir_.Write("a/red.gif", GifBytes(20, 20, false, {255, 0, 0}));
  dir_.Write("b/red.gif", GifBytes(20, 20, false, {0, 0, 255}));
  dir_.Write("b/page.htm", "<BODY><IMG SRC=\"red.gif\"></BODY>");
  const std::string first =
      "Z:" + dir_.Write("a/page.htm", "<BODY><IMG SRC=\"red.gif\"><A HREF=\"../b/page.htm\">on</A></BODY>").string();
  HtmlView& view = Show(first);
  const auto pictureColour = [&] {
    const HtmlRun& run = view.Document().runs.front();
    return OnScreen(*window_, 10 + run.x + 15, 10 + run.y + 5);
  };
  EXPECT_EQ(pictureColour(), (host::Rgb{255, 0, 0}));
  Press(view, On(view, "../b/page.htm"));
  ASSERT_NE(view.Address().find("page.htm"), std::string::npos);
  EXPECT_EQ(pictureColour(), (host::Rgb{0, 0, 255}));
}

TEST_F(HtmlBrowseTest, ALocalPageLeadsOntoTheWebWhoseNamesFollowTheWebsRules) {
  WebSite site({{"/w/page.htm", "<BODY><IMG SRC=\"pic.gif\"><A HREF=\"more/two.htm\">More</A></BODY>"},
                {"/w/pic.gif", GifBytes(20, 20, false, {0, 0, 255})},
                {"/w/more/two.htm", "<BODY>Further on</BODY>"}});
  const std::string local =
      "Z:" + dir_.Write("start.htm", "<BODY><A HREF=\"" + site.Url("/w/page.htm") + "\">Web</A></BODY>").string();
  HtmlView& view = Show(local);
  Press(view, On(view, site.Url("/w/page.htm")));
  EXPECT_EQ(view.Address(), site.Url("/w/page.htm"));
  const HtmlRun& picture = view.Document().runs.front();
  EXPECT_EQ(OnScreen(*window_, 10 + picture.x + 15, 10 + picture.y + 5), (host::Rgb{0, 0, 255}));
  Press(view, On(view, "more/two.htm"));
  EXPECT_EQ(view.Address(), site.Url("/w/more/two.htm"));
  EXPECT_NE(view.Text().find("Further on"), std::string::npos);
}

TEST_F(HtmlBrowseTest, ACapturedSiteIsShownAgainWithItsServerGone) {
  // Of the pictures only the page's own server's are taken: none from a file server, none of this machine's.
  const std::string elsewhere = "Z:" + dir_.Write("mine.gif", GifBytes(4, 4, false)).string();
  const std::string index =
      "<BODY BGCOLOR=\"#FFFFFF\"><IMG SRC=\"pics/photograph1.gif\"><A HREF=\"two.htm\">Onward</A>"
      "<A HREF=\"missing.htm\">Not captured</A><IMG SRC=\"ftp://127.0.0.1:1/x.gif\" WIDTH=4 HEIGHT=4>"
      "<IMG SRC=\"" +
      elsewhere + "\"></BODY>";
  std::string indexUrl, twoUrl;
  const std::filesystem::path saved = dir_.Path() / "saved";
  std::filesystem::create_directories(saved);
  {
    WebSite site({{"/s/index.htm", index},
                  {"/s/two.htm", "<BODY>Second page, offline</BODY>"},
                  {"/s/pics/photograph1.gif", GifBytes(20, 20, false, {0, 0, 255})}});
    indexUrl = site.Url("/s/index.htm");
    twoUrl = site.Url("/s/two.htm");
    SiteCapture& capture = GetSiteCapture();
    capture.Reset();
    capture.Add(indexUrl);
    capture.Add(twoUrl);
    EXPECT_EQ(capture.LocalNames(), (std::vector<std::string>{"index.htm", "phtgrph1.gif", "two.htm"}));
    // A project from the web asks before it writes the folder; refused, nothing is written.
    GetFileDirectories().SetProjectDirectory(site.Url("/s/"));
    capture.Save("Z:" + saved.string());
    GetFileDirectories().SetProjectDirectory("C:\\");
    ASSERT_EQ(questions_.size(), 1u);
    EXPECT_NE(questions_[0].find("wants to save to"), std::string::npos) << questions_[0];
    EXPECT_TRUE(std::filesystem::is_empty(saved));
    capture.Save("Z:" + saved.string());
  }
  CloseNetSession();
  // The page's links now name the local files; one to a page that was not added still names the server.
  const std::string copy = dir_.Read("saved/index.htm");
  EXPECT_NE(copy.find("SRC=\"phtgrph1.gif\""), std::string::npos) << copy;
  EXPECT_NE(copy.find("HREF=\"two.htm\""), std::string::npos) << copy;
  EXPECT_NE(copy.find("/s/missing.htm"), std::string::npos) << copy;

  HtmlView& view = Show("Z:" + (saved / "index.htm").string());
  ASSERT_NE(view.Text().find("Onward"), std::string::npos);
  const HtmlRun& picture = view.Document().runs.front();
  ASSERT_EQ(picture.kind, HtmlRunKind::kImage);
  EXPECT_EQ(OnScreen(*window_, 10 + picture.x + 15, 10 + picture.y + 5), (host::Rgb{0, 0, 255}));
  Press(view, On(view, "two.htm"));
  EXPECT_NE(view.Text().find("Second page, offline"), std::string::npos);
  GetSiteCapture().Reset();
}

}  // namespace
}  // namespace vantora::testing
