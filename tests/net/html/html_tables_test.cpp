// Tables under the fixed-width test font (8 pixels a character), and the image-map areas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "html_test_font.h"
#include "net/html/html_layout.h"
#include "net/html/image_map_areas.h"

namespace vantora {
namespace {

HtmlDocument Lay(std::string_view text, std::int32_t right = 400) {
  testing::FixedFont font;
  HtmlLayoutSettings settings;
  settings.right = right;
  settings.fontHeight = 16;
  HtmlDocument document;
  LayOutHtml(text, settings, font, nullptr, document);
  return document;
}

const HtmlRun* Find(const HtmlDocument& document, std::string_view text) {
  for (const HtmlRun& run : document.runs)
    if (run.text == text) return &run;
  return nullptr;
}

TEST(HtmlTables, DefaultPaddingStretchesColumnsToTheTable) {
  // Two cells measure "ab" 17 and "cdef" 33; the 400-pixel table shares the rest evenly.
  const HtmlDocument doc = Lay("<table><tr><td>ab<td>cdef</table>after");
  const HtmlRun* ab = Find(doc, "ab");
  const HtmlRun* cdef = Find(doc, "cdef");
  ASSERT_TRUE(ab && cdef);
  EXPECT_EQ(ab->x, 0);
  EXPECT_EQ(cdef->x, cdef->leftMargin);
  EXPECT_GE(cdef->rightMargin, 395);
  EXPECT_EQ(ab->y, cdef->y);
  // A blank line follows the table.
  EXPECT_EQ(Find(doc, "after")->y, ab->y + 32);
}

TEST(HtmlTables, WithoutPaddingColumnsKeepTheirPreferredWidths) {
  const HtmlDocument doc = Lay("<table cellpadding=0><tr><td>ab<td>cdef</table>");
  EXPECT_EQ(Find(doc, "cdef")->x, 17);
  EXPECT_EQ(Find(doc, "cdef")->rightMargin, 17 + 33);
}

TEST(HtmlTables, FixedWidthsRowSpansAndCentring) {
  const HtmlDocument doc =
      Lay("<table cellpadding=0><tr><td width=100 rowspan=2>a<td>b</tr><tr><td>c</tr></table>"
          "<center><table width=200 cellpadding=0><tr><td>mid</table></center>");
  // "c" skips the column that "a" still holds, which keeps its width.
  EXPECT_EQ(Find(doc, "b")->x, 100);
  EXPECT_EQ(Find(doc, "c")->x, 100);
  EXPECT_EQ(Find(doc, "c")->y, 16);
  // The centred table of 200 lies at 100..300; its row of 25 pixels is centred in it.
  const HtmlRun* mid = Find(doc, "mid");
  EXPECT_EQ(mid->leftMargin, 200 - 12);
}

TEST(HtmlTables, UnclosedRowsStartBelowTheTallestCell) {
  const HtmlDocument doc = Lay("<table><tr><td>a<br>b<td>c<tr><td>d</table>");
  EXPECT_EQ(Find(doc, "d")->y, 32);
}

TEST(HtmlTables, RowsEndBelowNestedTablesAndSpansAndKeepTheWidthOfTheirText) {
  // A table in a cell leaves the cell open: the row still ends below its tallest cell.
  HtmlDocument doc =
      Lay("<table><tr><td>a<br>b<br>c</td><td><table><tr><td>in</td></tr></table></td></tr>"
          "<tr><td>next</td></tr></table>");
  EXPECT_EQ(Find(doc, "next")->y, 48);
  // A row whose only cell spans two rows ends at its own top, not at the top of the page.
  doc = Lay("first<table cellpadding=0><tr><td rowspan=2>a</td></tr><tr><td>b</td></tr></table>");
  EXPECT_GT(Find(doc, "a")->y, Find(doc, "first")->y);
  EXPECT_EQ(Find(doc, "b")->y, Find(doc, "a")->y);
  // A row without cells keeps the width of its text, centred.
  doc = Lay("<center><table cellpadding=0><tr>two words</tr></table></center>");
  ASSERT_TRUE(Find(doc, "two words"));
  EXPECT_EQ(Find(doc, "two words")->x, 200 - (8 * 9 + 2) / 2);
}

TEST(HtmlTables, HostileTablesLayOutInBoundedWork) {
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "<table><tr><td>x";
  const std::string cases[] = {
      deep,
      "</tr></td><tr></tr></tr><td>a",
      "<table><tr><td rowspan=0>a<td rowspan=-5>b<td rowspan=99999999>c</table>",
      std::string(2000, ' ') + "<table width=2000000000><tr><td width=2147483647>x<td width=-2147483648>y</table>",
      "<table><tr><td>a<body>b<tr><td>c</table>",
  };
  for (const std::string& page : cases) {
    const HtmlDocument doc = Lay(page);
    EXPECT_GE(doc.height, 0);
  }
  // Rows of a cell that spans many rows carry one column each, not one per row before them.
  std::string spans = "<table>";
  for (int i = 0; i < 3000; ++i) spans += "<tr><td rowspan=1000>x";
  EXPECT_FALSE(Lay(spans).runs.empty());
}

TEST(ImageMapAreas, ShapesTable) {
  const struct {
    const char* shape;
    const char* coords;
    std::int32_t x, y;
    bool inside;
  } cases[] = {
      {"rect", "0,0,10,10", 0, 0, true},
      {"rect", "0,0,10,10", 9, 9, true},
      {"rect", "0,0,10,10", 10, 5, false},
      {"rect", "0,0 10,10", 9, 9, true},
      {"rect", "10, 20, 110, 60", 100, 50, true},
      {"rect", "10, 20, 110, 60", 5, 50, false},
      {"circle", "50,50,10", 55, 55, true},
      {"circle", "50,50,10", 58, 58, false},
      {"circle", "", 0, 0, false},
      {"poly", "0,0,10,0,10,10,0,10", 5, 5, true},
      {"poly", "0,0,10,0,10,10,0,10", 15, 5, false},
      {"poly", "5,5", 5, 5, false},
      {"circle", "2147483647,0,2147483647", -2147483647 - 1, 0, false},
  };
  for (const auto& c : cases) {
    auto area = MakeImageMapArea(c.shape);
    ASSERT_TRUE(area);
    area->ParseCoords(c.coords);
    EXPECT_EQ(area->Contains(c.x, c.y), c.inside) << c.shape << " " << c.coords << " " << c.x << "," << c.y;
  }
  PolyArea odd;
  odd.ParseCoords("1,2,3");
  EXPECT_EQ(odd.ys, (std::vector<std::int32_t>{2, 0}));
  EXPECT_FALSE(MakeImageMapArea("star"));
}

}  // namespace
}  // namespace vantora
