// Hypertext documents read and laid out without fonts: the index pass, the search, and display lists under a
// fixed-width test font (8 pixels a character, lines two pixels taller than the font), including damaged
// documents and pages started from their restart points.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "net/rtf_layout.h"
#include "net/rtf_reader.h"
#include "support/temp_dir.h"

namespace vantora {
namespace {

class FixedFont : public TextMeasurer {
 public:
  std::int32_t Width(const host::FontSpec& /*font*/, std::string_view text) const override {
    ++widths;
    return static_cast<std::int32_t>(text.size()) * 8;
  }
  std::int32_t LineHeight(const host::FontSpec& font) const override {
    return (font.height < 0 ? -font.height : font.height) + 2;
  }
  mutable int widths = 0;
};

// The screen without a scale: 24 half-points are 20 pixels, so a line is 22 high.
constexpr RtfDevice kScreen{};

RtfLayoutResult Lay(std::string_view text, RtfRestarts& restarts, host::Rect area, std::int32_t page = 0,
                    std::int32_t line = 0, const TextMeasurer& measurer = FixedFont()) {
  const RtfIndex index = ReadIndex(text);
  return LayoutPage(text, index, restarts, measurer, kScreen,
                    {.area = area, .page = page, .firstLine = line, .notify = true});
}

RtfLayoutResult Lay(std::string_view text, host::Rect area = {0, 0, 200, 400}, std::int32_t page = 0) {
  RtfRestarts restarts;
  return Lay(text, restarts, area, page);
}

std::vector<std::string> Texts(const RtfLayoutResult& result) {
  std::vector<std::string> texts;
  for (const RtfDisplayItem& item : result.items)
    if (item.kind == RtfDisplayItem::Kind::kText) texts.push_back(item.text);
  return texts;
}

TEST(RtfIndex, ReadsTablesFootnotesAndPages) {
  const std::string text =
      "{\\rtf1\\deff1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
      "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}\n"
      "#{\\footnote intro}${\\footnote $ Welcome}K{\\footnote K Kitchen;garden, Hall}\\plain Hi\\par\\page\n"
      "K{\\footnote KKitchen}#{\\footnote  second}\\trowd\\cellx900\\intbl a\\page b\\cell\\row\n"
      "${\\footnote Last}\\page\n}";
  const RtfIndex index = ReadIndex(text);
  EXPECT_EQ(index.fontNumbers, (std::vector<std::int32_t>{0, 1}));
  EXPECT_EQ(index.fontNames, (std::vector<std::string>{"Arial", "Times New Roman"}));
  EXPECT_EQ(index.defaultFont, 1);
  EXPECT_EQ(index.colours, (std::vector<host::Rgb>{{0, 0, 0}, {255, 0, 0}, {0, 128, 0}}));
  // The page break inside the table does not count.
  EXPECT_EQ(index.pageCount, 3);
  EXPECT_EQ(index.linkNames, (std::vector<std::string>{"intro", " second"}));
  EXPECT_EQ(index.linkPages, (std::vector<std::int32_t>{0, 1}));
  EXPECT_EQ(index.titles, (std::vector<std::string>{"Welcome", "Last"}));
  EXPECT_EQ(index.titlePages, (std::vector<std::int32_t>{0, 1}));
  ASSERT_EQ(index.keywords.size(), 3u);
  // The repeated mark goes, however it is written; a keyword on a page without a title files it by number.
  const RtfKeyword* kitchen = index.FindKeyword("Kitchen");
  ASSERT_NE(kitchen, nullptr);
  EXPECT_EQ(kitchen->titles, (std::vector<std::string>{"Welcome", "Page 1"}));
  EXPECT_EQ(kitchen->pages, (std::vector<std::int32_t>{0, 1}));
  EXPECT_NE(index.FindKeyword("garden"), nullptr);
  EXPECT_NE(index.FindKeyword("Hall"), nullptr);
  EXPECT_EQ(index.PageOfLink(" second"), 1);
  EXPECT_FALSE(index.PageOfLink("second"));
}

TEST(RtfIndex, DamagedTextStaysInside) {
  for (const std::string& text :
       std::vector<std::string>{"}}}{\\f", "\\'", "\\'4", "{\\colortbl;\\red999;", "{\\fonttbl\\f-1 X", "K{",
                                "#{\\footnote", "\\", "{\\*\\x}", std::string(5000, '{')}) {
    const RtfIndex index = ReadIndex(text);
    EXPECT_GE(index.pageCount, 1) << text;
    RtfRestarts restarts;
    Lay("\\pard " + text, restarts, {0, 0, 100, 100});
  }
  EXPECT_EQ(ReadIndex("{\\colortbl;\\red999;}").colours, (std::vector<host::Rgb>{{0, 0, 0}, {255, 0, 0}}));
}

TEST(RtfSearch, CountsPagesAsTheIndexDoesAndSearchesControlWords) {
  const std::string text =
      "${\\footnote Tools}\\pard Hammer\\par\\page\nSaw\\page\\pard\\par Nails\\page\\\\ ${\\footnote Glue}x";
  EXPECT_EQ(SearchText(text, "saw"), (std::vector<std::string>{"Page 1"}));
  EXPECT_EQ(SearchText(text, "NAILS"), (std::vector<std::string>{"Page 2"}));
  EXPECT_EQ(SearchText(text, "par"), (std::vector<std::string>{"Tools", "Page 2"}));
  // Footnotes are not searched; the title of the last page is its footnote.
  EXPECT_TRUE(SearchText(text, "Tools").empty());
  EXPECT_EQ(SearchText(text, "x"), (std::vector<std::string>{"Glue"}));
}

TEST(RtfLayout, WrapsAtBlanksUnderTheTestFont) {
  // 80 pixels take ten characters.
  const RtfLayoutResult result = Lay("\\pard one two three fourfivesixseven\\par end", {10, 5, 90, 400});
  ASSERT_EQ(result.items.size(), 4u);
  EXPECT_EQ(Texts(result), (std::vector<std::string>{"one two", "three", "fourfivesixseven", "end"}));
  EXPECT_EQ(result.items[0].box, (host::Rect{10, 5, 66, 27}));
  EXPECT_EQ(result.items[2].box, (host::Rect{10, 49, 138, 71}));  // too long for any line: alone on one
  EXPECT_EQ(result.items[3].box.top, 71);
  EXPECT_EQ(result.items[0].font.face, "Arial");
  EXPECT_EQ(result.items[0].font.height, 20);
  EXPECT_TRUE(result.pageEnd);
  EXPECT_FALSE(result.filled);
}

TEST(RtfLayout, CharacterStatesAndParagraphs) {
  const std::string fonts = "{\\fonttbl{\\f0 Arial;}{\\f2 Courier New;}}{\\colortbl;\\red255\\green0\\blue0;}";
  struct Case {
    std::string body;
    std::vector<std::string> texts;
    host::Rect firstBox;
    std::string face;
    host::Rgb colour;
  };
  const Case cases[] = {
      // Groups keep their changes: after "}" the enclosing font comes back.
      {"\\pard a{\\f2\\b\\cf1 b}c", {"a", "b", "c"}, {0, 0, 8, 22}, "Arial", {}},
      // 48 half-points on the unscaled screen are 6 x 48 / 7 = 41 pixels of cell height.
      {"\\pard\\fs48 big", {"big"}, {0, 0, 24, 43}, "Arial", {}},
      // "sb" indents: 240 twips are 240 x 720 / 7 / 1440 = 17 pixels.
      {"\\pard\\sb240 x", {"x"}, {17, 0, 25, 22}, "Arial", {}},
      {"\\pard\\li1440 x", {"x"}, {102, 0, 110, 22}, "Arial", {}},
      // An unknown font number keeps the font; a colour outside the table is black.
      {"\\pard\\f2\\f-1\\cf9 x", {"x"}, {0, 0, 8, 22}, "Courier New", {}},
      {"\\pard\\cf1 x", {"x"}, {0, 0, 8, 22}, "Arial", {255, 0, 0}},
      // Tabs: the default width is 51 pixels; explicit stops come first; a width of 0 moves nothing.
      {"\\pard a\\tab b", {"a", "b"}, {0, 0, 8, 22}, "Arial", {}},
      {"\\pard\\deftab0 a\\tab b", {"ab"}, {0, 0, 16, 22}, "Arial", {}},
      // A centred line sits in the middle, all its runs together.
      {"\\pard\\qc ab{\\b cd}", {"ab", "cd"}, {84, 0, 100, 22}, "Arial", {}},
      // A group opened by an unknown word goes with its text; "\*" is such a word.
      {"\\pard a{\\stylesheet x}{\\*\\gen y}b", {"ab"}, {0, 0, 16, 22}, "Arial", {}},
      // Stray braces and an escape at the end are harmless.
      {"\\pard }}a\\'e9\\'", {"a\xe9"}, {0, 0, 16, 22}, "Arial", {}},
  };
  for (const Case& c : cases) {
    const RtfLayoutResult result = Lay(fonts + c.body);
    EXPECT_EQ(Texts(result), c.texts) << c.body;
    if (result.items.empty()) continue;
    EXPECT_EQ(result.items[0].box, c.firstBox) << c.body;
    EXPECT_EQ(result.items[0].font.face, c.face) << c.body;
    EXPECT_EQ(result.items[0].colour, c.colour) << c.body;
  }
  const RtfLayoutResult tab = Lay(fonts + "\\pard a\\tab b\\tx200\\tab c");
  ASSERT_EQ(tab.items.size(), 3u);
  EXPECT_EQ(tab.items[1].box.left, 51);
  EXPECT_EQ(tab.items[2].box.left, 102);  // 200 twips lie behind: the default stop is next
  EXPECT_EQ(Lay(fonts + "\\pard\\f2 x").items[0].font.face, "Courier New");
}

TEST(RtfLayout, HeaderIsNeverDrawnAndPagesSplitAtBreaks) {
  // Without "plain" or "pard" no page begins.
  EXPECT_TRUE(Lay("{\\rtf1 hello}").items.empty());
  const std::string text = "{\\rtf1 header\\pard first\\page second\\page\\trowd\\intbl x\\page y\\cell\\row}";
  EXPECT_EQ(Texts(Lay(text)), (std::vector<std::string>{"first"}));
  EXPECT_EQ(Texts(Lay(text, {0, 0, 200, 400}, 1)), (std::vector<std::string>{"second"}));
  EXPECT_EQ(Texts(Lay(text, {0, 0, 200, 400}, 2)), (std::vector<std::string>{"xy"}));
  // A page that is never reached is empty.
  const RtfLayoutResult beyond = Lay(text, {0, 0, 200, 400}, 5);
  EXPECT_TRUE(beyond.items.empty());
  EXPECT_TRUE(beyond.pageEnd);
}

TEST(RtfLayout, TablesFrameTheirCells) {
  // Boundaries at 1440 and 2880 twips: 102 and 205 pixels; cells are padded by 2.
  const RtfLayoutResult row =
      Lay("\\pard\\trowd\\cellx1440\\cellx2880\\intbl one\\cell two\\par three\\cell\\row after", {0, 0, 300, 400});
  EXPECT_EQ(Texts(row), (std::vector<std::string>{"one", "two", "three", "after"}));
  EXPECT_EQ(row.items[0].box, (host::Rect{2, 0, 26, 22}));
  EXPECT_EQ(row.items[1].box, (host::Rect{104, 0, 128, 22}));
  EXPECT_EQ(row.items[2].box, (host::Rect{104, 22, 144, 44}));
  ASSERT_EQ(row.items.size(), 6u);
  EXPECT_EQ(row.items[3].kind, RtfDisplayItem::Kind::kFrame);
  EXPECT_EQ(row.items[3].box, (host::Rect{0, 0, 103, 45}));
  EXPECT_EQ(row.items[4].box, (host::Rect{0, 0, 206, 45}));
  EXPECT_EQ(row.items[5].box.top, 44);
  // Cells without boundaries run to the right edge.
  const RtfLayoutResult bare = Lay("\\pard\\intbl a\\cell b\\cell\\row", {0, 0, 300, 400});
  EXPECT_EQ(Texts(bare), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(bare.items[1].box.left, 2);
  // A row left open is framed with its own boundary when the next row begins.
  std::vector<host::Rect> frames;
  for (const RtfDisplayItem& item :
       Lay("\\pard\\trowd\\cellx1440\\intbl a\\cell\\trowd\\cellx2880\\intbl b\\cell\\row", {0, 0, 300, 400}).items)
    if (item.kind == RtfDisplayItem::Kind::kFrame) frames.push_back(item.box);
  EXPECT_EQ(frames, (std::vector<host::Rect>{{0, 0, 103, 23}, {0, 22, 206, 45}}));
}

TEST(RtfLayout, HotSpotsAreStruckTextWithAHiddenTarget) {
  const RtfLayoutResult result =
      Lay("\\pard See {\\strike the index}{\\v  contents} or {\\v orphan} {\\strike gone}\\par");
  ASSERT_EQ(result.hotSpots.size(), 1u);
  EXPECT_EQ(result.hotSpots[0].target, "contents");
  EXPECT_EQ(result.hotSpots[0].box, (host::Rect{32, 0, 104, 22}));
  EXPECT_EQ(Texts(result), (std::vector<std::string>{"See ", "the index", " or  ", "gone"}));
  // Without notify no hot spots come back.
  RtfRestarts restarts;
  const std::string text = "\\pard {\\strike a}{\\v b}";
  const RtfIndex index = ReadIndex(text);
  EXPECT_TRUE(LayoutPage(text, index, restarts, FixedFont(), kScreen, {.area = {0, 0, 100, 100}}).hotSpots.empty());
}

TEST(RtfLayout, FillsAnAreaAndGoesOnFromTheLineItStoppedAt) {
  std::string text = "\\pard ";
  for (int i = 0; i < 10; ++i) text += "line" + std::to_string(i) + "\\par ";
  RtfRestarts restarts;
  const RtfLayoutResult first = Lay(text, restarts, {0, 0, 100, 50});
  EXPECT_TRUE(first.filled);
  EXPECT_EQ(Texts(first), (std::vector<std::string>{"line0", "line1"}));
  EXPECT_EQ(first.lastLine, 2);
  EXPECT_EQ(restarts.lines.size(), 3u);
  EXPECT_EQ(restarts.pages.size(), 1u);
  // From line 2 on, starting at its restart point; a line past the known ones starts at the last known one.
  EXPECT_EQ(Texts(Lay(text, restarts, {0, 0, 100, 50}, 0, 2)), (std::vector<std::string>{"line2", "line3"}));
  EXPECT_EQ(Texts(Lay(text, restarts, {0, 0, 100, 50}, 0, 7)), (std::vector<std::string>{"line7", "line8"}));
  // A line taller than the area is placed anyway, so printing always moves on.
  const RtfLayoutResult tall = Lay("\\pard\\fs200 x\\par y", {0, 0, 100, 30});
  EXPECT_EQ(Texts(tall), (std::vector<std::string>{"x"}));
  EXPECT_TRUE(tall.filled);
}

TEST(RtfLayout, ALatePageStartsAtItsRestartPoint) {
  std::string text = "{\\rtf1\\pard ";
  for (int i = 0; i < 1000; ++i) text += "Page number " + std::to_string(i) + " of the book.\\par\\page\n";
  text += "}";
  const RtfIndex index = ReadIndex(text);
  EXPECT_EQ(index.pageCount, 1001);
  const FixedFont font;
  RtfRestarts restarts;
  // The first time, the pages before are passed over without measuring a word.
  EXPECT_EQ(Texts(LayoutPage(text, index, restarts, font, kScreen, {.area = {0, 0, 400, 400}, .page = 999})),
            (std::vector<std::string>{"Page number 999 of the book."}));
  EXPECT_EQ(font.widths, 11);  // a blank and a word are measured apart
  ASSERT_EQ(restarts.pages.size(), 1001u);
  EXPECT_TRUE(restarts.cacheChanged);
  // Afterwards it starts there: a text cut before it shows that nothing before is read.
  RtfRestarts known;
  known.pages = restarts.pages;
  EXPECT_EQ(Texts(LayoutPage(text, index, known, font, kScreen, {.area = {0, 0, 400, 400}, .page = 998})),
            (std::vector<std::string>{"Page number 998 of the book."}));
  EXPECT_FALSE(known.cacheChanged);
  EXPECT_EQ(known.lines.size(), 2u);
}

// The words of a page against an outside reader of the same document.
TEST(RtfLayout, WordsMatchAnOutsideReader) {
  if (std::system("command -v unrtf >/dev/null 2>&1") != 0) GTEST_SKIP() << "unrtf is not installed";
  const std::string text =
      "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}}"
      "{\\colortbl;\\red0\\green0\\blue128;}\n"
      "\\pard\\plain\\fs28\\b Getting started\\b0\\par\n"
      "\\plain Choose {\\i Open} from the {\\cf1 File} menu, then pick a project and press\n"
      " Enter.\\par\\tab Each screen shows pictures, sounds and buttons; the caf\\'e9 example plays music.\\par\n"
      "{\\f1 Courier text} and braces \\{like these\\} stay.\\par}";
  testing::TempDir dir;
  const auto path = dir.Write("page.rtf", text);
  const std::string command = "unrtf --text " + path.string() + " > " + (dir.Path() / "out.txt").string() + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  // Its header ends at a rule.
  std::string rest = dir.Read("out.txt");
  const std::size_t rule = rest.find("-----------------");
  ASSERT_NE(rule, std::string::npos);
  rest = rest.substr(rest.find('\n', rule) + 1);
  // Both sides are Windows-1252.
  const auto words = [](std::string_view s) {
    std::vector<std::string> out;
    std::string word;
    for (std::size_t i = 0; i <= s.size(); ++i) {
      const unsigned char c = i < s.size() ? static_cast<unsigned char>(s[i]) : ' ';
      if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
        if (!word.empty()) out.push_back(word);
        word.clear();
      } else {
        word += static_cast<char>(c);
      }
    }
    return out;
  };
  std::string ours;
  for (const std::string& run : Texts(Lay(text, {0, 0, 300, 2000}))) ours += run + " ";
  EXPECT_EQ(words(ours), words(rest));
}

}  // namespace
}  // namespace vantora
