// Site capture's local names and link scan.
#include "net/html/site_capture.h"

#include <gtest/gtest.h>

namespace vantora {
namespace {

TEST(SiteCapture, LocalNamesAreShortUniqueAndSafe) {
  SiteCapture capture;
  EXPECT_TRUE(capture.RegisterUrl("http://h/photograph1.gif"));
  EXPECT_TRUE(capture.RegisterUrl("http://h/dir/"));
  EXPECT_TRUE(capture.RegisterUrl("http://h/other/"));
  EXPECT_TRUE(capture.RegisterUrl("http://h/a?q=1"));
  EXPECT_TRUE(capture.RegisterUrl("http://h/a?q=1"));
  EXPECT_FALSE(capture.RegisterUrl("mailto:me@h"));
  EXPECT_TRUE(capture.RegisterUrl("http://h/x/A.htm"));
  EXPECT_TRUE(capture.RegisterUrl("http://h/y/a.htm"));  // differs only in case
  EXPECT_TRUE(capture.RegisterUrl("http://h/c:x.gif"));
  // Eight calls were accepted but only seven names exist: the repeated "a?q=1" address succeeds
  // without adding an entry. Names keep registration order, so index 5 is "/y/a.htm" and 6 is
  // "/c:x.gif".
  ASSERT_EQ(capture.LocalNames().size(), 7u);
  // "photograph1" loses its vowels and becomes "phtgrph1", exactly eight characters; the extension
  // stays.
  EXPECT_EQ(capture.LocalNames()[0], "phtgrph1.gif");
  EXPECT_EQ(capture.LocalNames()[1], "_.htm");
  // Both directory addresses lead to "_.htm", so the later one must get a different name.
  EXPECT_NE(capture.LocalNames()[2], "_.htm");
  EXPECT_NE(capture.LocalNames()[5], "a.htm");
  EXPECT_EQ(capture.LocalNames()[6].find(':'), std::string::npos);
  // A name that lost its extension in shortening cannot be numbered: a second one is not taken.
  EXPECT_TRUE(capture.RegisterUrl("http://h/1/bcdfghjk.aeio"));
  EXPECT_FALSE(capture.RegisterUrl("http://h/2/bcdfghjk.aeio"));
  EXPECT_EQ(capture.LocalNames().size(), 8u);
}

TEST(SiteCapture, LinksAreMadeAbsoluteFromTheBase) {
  const std::string page =
      "<a href=\"one.htm\">x</a><!-- <img src=hidden.gif> --><base href=\"http://o/d/\"><img src=p.gif>"
      "<body background=\"http://b/t.gif\">";
  std::vector<CapturedLink> links;
  EXPECT_TRUE(SiteCapture::ExtractLinks(page, "http://h/dir/index.htm", links));
  // The image inside the HTML comment and the base tag's own address are not counted.
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(links[0].address, "http://h/dir/one.htm");
  // Offset and length cover the address as written, without its quotes.
  EXPECT_EQ(page.substr(links[0].offset, links[0].length), "one.htm");
  EXPECT_EQ(links[1].address, "http://o/d/p.gif");
  EXPECT_EQ(links[2].address, "http://b/t.gif");
  // A tag that never closes makes the scan fail.
  EXPECT_FALSE(SiteCapture::ExtractLinks("<a href=x", "http://h/", links));
}

}  // namespace
}  // namespace vantora
