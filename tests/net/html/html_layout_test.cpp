// The page layout under a fixed-width test font: every character is half the font height wide and a line is
// the font height tall (16 when no height is given), so each position below can be worked out by hand.
#include "net/html/html_layout.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "html_test_font.h"

namespace vantora {
namespace {

using testing::FixedFont;
using testing::FixedImages;

struct Layout {
  HtmlDocument document;
  bool ok = false;
};

Layout Lay(std::string_view text, std::int32_t right = 200, FixedImages* images = nullptr) {
  FixedFont font;
  HtmlLayoutSettings settings;
  settings.left = 0;
  settings.right = right;
  settings.face = "Arial";
  settings.fontHeight = 16;
  settings.weight = 400;
  Layout layout;
  layout.ok = LayOutHtml(text, settings, font, images, layout.document);
  return layout;
}

// The text runs as "text@x,y".
std::vector<std::string> Words(const HtmlDocument& document) {
  std::vector<std::string> out;
  for (const HtmlRun& run : document.runs)
    if (run.kind == HtmlRunKind::kText)
      out.push_back(run.text + "@" + std::to_string(run.x) + "," + std::to_string(run.y));
  return out;
}

using Strings = std::vector<std::string>;

TEST(HtmlLayout, WordsWrapAtTheLineBoxAndSpacesThatWouldOverflowAreDropped) {
  // 8 pixels a character: "aaaa bbbb " is 80 wide; the line box is 100.
  const Layout layout = Lay("<body>aaaa bbbb cccc,dd wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww", 100);
  EXPECT_EQ(Words(layout.document), (Strings{"aaaa bbbb @0,0", "cccc,dd wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww@0,16"}));
  // A word wider than the whole line stays where it is and overflows the right edge.
  EXPECT_EQ(layout.document.runs.back().width, 8 * 8 + 32 * 8);
  EXPECT_TRUE(layout.ok);
  // So does one wider than an indented line, with no empty line above it.
  EXPECT_EQ(Words(Lay("<blockquote>wwwwwwwwwww</blockquote>", 100).document), (Strings{"wwwwwwwwwww@30,0"}));
}

TEST(HtmlLayout, EntitiesTable) {
  const struct {
    const char* page;
    const char* text;
  } cases[] = {
      {"a&nbsp;&nbsp;b", "a  b"},
      {"&#65;&lt;&GT;&amp;&quot;", "A<>&\""},
      {"x&bogus;y", "xy"},
      {"&copy&reg", "\xA9\xAE"},
      {"a &", "a "},
  };
  for (const auto& c : cases) {
    const Layout layout = Lay(c.page);
    std::string all;
    for (const HtmlRun& run : layout.document.runs) all += run.text;
    EXPECT_EQ(all, c.text) << c.page;
  }
}

TEST(HtmlLayout, ParagraphsBreaksAndHeadingsMoveTheLines) {
  // "P" after "P" adds no blank line; two "BR" make an empty line of the default height.
  const Layout layout = Lay("<body>one<p><p>two<br><br>three<h1>big</h1>after");
  EXPECT_EQ(Words(layout.document), (Strings{"one@0,0", "two@0,32", "three@0,64", "big@0,96", "after@0,140"}));
  // The heading is 16 x 14 / 8 = 28 high and bold.
  const HtmlRun& big = layout.document.runs[3];
  EXPECT_EQ(big.fontHeight, 28);
  EXPECT_EQ(big.weight, 700);
  EXPECT_EQ(layout.document.runs[4].fontHeight, 16);
}

TEST(HtmlLayout, FontSizesDoNotNestAndOddSizesAreKept) {
  const struct {
    const char* page;
    std::int32_t height;
  } cases[] = {
      {"<font size=+4>x", 20},  // size 4: 16 x 10 / 8
      {"<font size=-3>x", 12},  // size 1
      {"<font size=9>x", 16},  {"<font size=7><h2>x</h2>y", 16}, {"<h7>x", 16},
  };
  for (const auto& c : cases) {
    const Layout layout = Lay(c.page);
    EXPECT_EQ(layout.document.runs.back().fontHeight, c.height) << c.page;
  }
}

TEST(HtmlLayout, PreformattedTextKeepsLinesTabsAndComesBackToItsFace) {
  const Layout layout = Lay("<body><font face=Times>a<pre>x\ty\n\nz &amp;</pre>b", 400);
  const auto& runs = layout.document.runs;
  ASSERT_GE(runs.size(), 5u);
  EXPECT_EQ(runs[0].face, "Times");
  EXPECT_EQ(runs[1].face, "Courier");
  EXPECT_EQ(Words(layout.document), (Strings{"a@0,0", "x@0,32", "y@30,32", "z &amp;@0,64", "b@0,96"}));
  EXPECT_EQ(runs.back().face, "Times");
}

TEST(HtmlLayout, CentreAndRightMoveWholeLinesAndTheFirstWordsToo) {
  // 40 pixels of text in a 200-pixel box: centred at 80, right-aligned at 160.
  const Layout layout = Lay("<center>abcde</center><p align=right>abcde</p><div align=center>ab<b>cde</b></div>");
  EXPECT_EQ(Words(layout.document), (Strings{"abcde@80,0", "abcde@160,32", "ab@80,64", "cde@96,64"}));
}

TEST(HtmlLayout, ListsRulesAndQuotesIndentAndPlaceTheirMarks) {
  const Layout layout = Lay("<ul><li>one<li>two</ul><hr>z<blockquote>q</blockquote>");
  const auto& runs = layout.document.runs;
  ASSERT_EQ(runs.size(), 7u);
  EXPECT_EQ(runs[0].kind, HtmlRunKind::kBullet);
  EXPECT_EQ(runs[0].x, 38);  // the indent 30 and half a line
  EXPECT_EQ(runs[0].y, 8);
  EXPECT_EQ(runs[0].width, 3);  // 16 / 5
  EXPECT_EQ(Words(layout.document)[0], "one@46,0");
  EXPECT_EQ(runs[2].kind, HtmlRunKind::kBullet);
  EXPECT_EQ(runs[2].y, 24);
  EXPECT_EQ(runs[4].kind, HtmlRunKind::kRule);
  EXPECT_EQ(runs[4].x, 10);
  EXPECT_EQ(runs[4].width, 180);
  EXPECT_EQ(runs[4].height, 3);
  EXPECT_EQ(runs[5].y, runs[4].y + 3 + 16);
  EXPECT_EQ(runs[6].x, 30);
}

TEST(HtmlLayout, PicturesShareTheLineTopAndMakeItTall) {
  FixedImages images({{"big.gif", {40, 100}}});
  const Layout layout =
      Lay("<img src=big.gif>text<br>next<img src=missing.gif><img>"
          "<img src=w.gif width=50% height=10>",
          300, &images);
  const auto& runs = layout.document.runs;
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].kind, HtmlRunKind::kImage);
  EXPECT_EQ(runs[0].width, 40);
  EXPECT_EQ(runs[1].y, 0);
  EXPECT_EQ(runs[1].x, 40);
  EXPECT_EQ(runs[2].y, 100);  // the line is as tall as the picture
  EXPECT_EQ(runs[3].width, 150);
  EXPECT_EQ(runs[3].height, 10);
}

TEST(HtmlLayout, LinksAnchorsMapsAndBreaksAreRecorded) {
  FixedImages images({{"map.gif", {100, 50}}});
  const Layout layout =
      Lay("<a name=top></a><a href=\"next.htm\">go on</a> plain<br><a name=low>x</a><printbreak>"
          "<img src=map.gif usemap=#m ismap><map name=m><area coords=1,2,3,4 shape=rect href=a>"
          "<area shape=circle coords=50,50,10 href=b><area shape=star href=c></map>",
          200, &images);
  const HtmlDocument& doc = layout.document;
  EXPECT_EQ(doc.AnchorY("top"), 0);
  EXPECT_EQ(doc.AnchorY("low"), 16);
  EXPECT_EQ(doc.pageBreaks, (std::vector<std::int32_t>{16}));
  EXPECT_EQ(doc.runs[0].link, "next.htm");
  EXPECT_EQ(doc.runs[0].text, "go on");
  EXPECT_EQ(doc.runs[1].link, "");
  const HtmlRun& image = doc.runs[3];
  EXPECT_EQ(image.mapName, "m");
  EXPECT_TRUE(image.serverMap);
  ASSERT_EQ(doc.areas.size(), 2u);
  EXPECT_EQ(doc.areaMaps, (std::vector<std::string>{"m", "m"}));
  // The coordinates came before the shape: nothing to act on.
  EXPECT_FALSE(doc.areas[0]->Contains(2, 3));
  EXPECT_EQ(doc.areas[0]->link, "a");
  EXPECT_TRUE(doc.areas[1]->Contains(55, 55));
}

TEST(HtmlLayout, BodyColoursAndWhereThePageStarts) {
  Layout layout =
      Lay("<html><title>Name</title><body bgcolor=\"#FF8000\" text=#00FF00 link=\"\" background=p.gif>x"
          "</html>ignored");
  EXPECT_TRUE(layout.document.backgroundGiven);
  EXPECT_EQ(layout.document.background, 0x0080FFu);
  EXPECT_EQ(layout.document.textColor, 0x00FF00u);
  EXPECT_EQ(layout.document.linkColor, 0u);
  EXPECT_EQ(layout.document.backgroundImage, "p.gif");
  EXPECT_EQ(Words(layout.document), (Strings{"x@0,0"}));
  // Without a body the title shows.
  layout = Lay("<html><title>Name</title>text");
  EXPECT_EQ(Words(layout.document), (Strings{"Name@0,0", "text@32,0"}));
}

TEST(HtmlLayout, TheLastLineCountsInTheHeight) {
  EXPECT_EQ(Lay("one<br>two").document.height, 32);
  EXPECT_EQ(Lay("one<br>").document.height, 16);
}

TEST(HtmlLayout, AnUnclosedTagStopsTheLayoutAndKeepsWhatCameBefore) {
  const Layout layout = Lay("before <b");
  EXPECT_FALSE(layout.ok);
  EXPECT_EQ(Words(layout.document), (Strings{"before @0,0"}));
  EXPECT_FALSE(Lay("").ok);
}

TEST(HtmlLayout, CommentsEndAtDashesOrDots) {
  EXPECT_EQ(Words(Lay("a<!-- <b>hidden</b> -->b<!-->c<!..x..>d").document), (Strings{"abcd@0,0"}));
}

TEST(HtmlLayout, PrintingScalesToThePrinter) {
  FixedFont font;
  HtmlLayoutSettings settings;
  settings.right = 3000;
  settings.fontHeight = 12;
  settings.printing = true;
  settings.dpiX = settings.dpiY = 300;
  HtmlDocument document;
  ASSERT_TRUE(LayOutHtml("<ul><li>x</ul><hr>", settings, font, nullptr, document));
  // -((20 x 300 x 12 / 1440) x 2) / 3 = -33: a character height for the printer.
  EXPECT_EQ(font.selected.height, -33);
  const HtmlRun& rule = document.runs.back();
  EXPECT_EQ(rule.kind, HtmlRunKind::kRule);
  EXPECT_EQ(rule.x, 31);  // 300 x 10 / 96
  EXPECT_EQ(rule.height, 9);
}

TEST(HtmlTag, ReadsNamesValuesAndWhereTheValuesLie) {
  const std::string text = "<IMG SRC=\"a b.gif\" width=10 ismap alt=&quot;x&quot; x==y>rest";
  std::size_t pos = 0;
  HtmlTag tag;
  ASSERT_TRUE(ReadHtmlTag(text, pos, tag));
  EXPECT_EQ(text.substr(pos), "rest");
  EXPECT_EQ(tag.name, "IMG");
  EXPECT_EQ(tag.names, (std::vector<std::string>{"SRC", "width", "ismap", "alt", "x"}));
  EXPECT_EQ(tag.values, (std::vector<std::string>{"a b.gif", "10", "", "\"x\"", "y"}));
  EXPECT_EQ(text.substr(tag.valueOffsets[0], tag.valueLengths[0]), "a b.gif");
  EXPECT_EQ(tag.valueLengths[2], 0u);
  pos = 0;
  EXPECT_FALSE(ReadHtmlTag("<a href=x", pos, tag));
  pos = 0;
  EXPECT_TRUE(SkipToHtmlTag("x <bodyx> <BODY>", pos, "BODY"));
  EXPECT_EQ(pos, 2u);
}

}  // namespace
}  // namespace vantora
