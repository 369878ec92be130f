// The layout cache file: page restart points written and read back, a late page started from the file, and
// files that do not fit the document ignored.
#include "net/hypertext_cache.h"

#include <gtest/gtest.h>

#include <string>

#include "net/rtf_layout.h"
#include "net/rtf_reader.h"

namespace vantora {
namespace {

class FixedFont : public TextMeasurer {
 public:
  std::int32_t Width(const host::FontSpec& /*font*/, std::string_view text) const override {
    ++widths;
    return static_cast<std::int32_t>(text.size()) * 8;
  }
  std::int32_t LineHeight(const host::FontSpec& /*font*/) const override { return 22; }
  mutable int widths = 0;
};

constexpr RtfDevice kScreen{.printing = false, .resolution = 96, .scale = 86};

const std::string kDocument =
    "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}\\pard\\li720\\tx1440 {\\f1\\b one}\\page "
    "{\\i\\trowd\\cellx2000 two\\page}\\pard three words\\page}";

std::vector<RtfRestartPoint> PagesOf(const std::string& text) {
  RtfRestarts restarts;
  const RtfIndex index = ReadIndex(text);
  for (std::int32_t page = 0; page < index.pageCount; ++page)
    LayoutPage(text, index, restarts, FixedFont(), kScreen, {.area = {0, 0, 300, 300}, .page = page});
  return restarts.pages;
}

TEST(HypertextCache, KeepsThePagesOfADocument) {
  const std::vector<RtfRestartPoint> pages = PagesOf(kDocument);
  ASSERT_EQ(pages.size(), 4u);
  const std::string file = FormatHypertextCache(pages, kScreen);
  const auto read = ParseHypertextCache(file, kDocument.size(), kScreen);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->size(), 4u);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    EXPECT_EQ((*read)[i].offset, pages[i].offset);
    EXPECT_EQ((*read)[i].chars.fontIndex, pages[i].chars.fontIndex);
    EXPECT_EQ((*read)[i].chars.tabCount, pages[i].chars.tabCount);
    EXPECT_EQ((*read)[i].para, pages[i].para);
    EXPECT_EQ(GroupStackToList((*read)[i].stack).size(), GroupStackToList(pages[i].stack).size());
    EXPECT_EQ((*read)[i].cells.size(), pages[i].cells.size());
  }
  // Written again, the same bytes: distances survive the trip through pixels.
  EXPECT_EQ(FormatHypertextCache(*read, kScreen), file);
  // Page 2 starts at its offset: the text before it is never looked at.
  std::string cut = kDocument;
  cut.replace(0, pages[2].offset, pages[2].offset, '{');
  RtfRestarts restarts;
  restarts.pages = *read;
  const FixedFont font;
  const RtfIndex index = ReadIndex(kDocument);
  const RtfLayoutResult result = LayoutPage(cut, index, restarts, font, kScreen, {.area = {0, 0, 300, 300}, .page = 2});
  ASSERT_EQ(result.items.size(), 1u);
  EXPECT_EQ(result.items[0].text, "three words");
  EXPECT_EQ(result.items[0].box.left, 0);  // the paragraph was reset; page 1 was italic inside a group
  EXPECT_FALSE(result.items[0].font.italic);
  EXPECT_FALSE(restarts.cacheChanged);
}

TEST(HypertextCache, FilesThatDoNotFitAreIgnored) {
  const std::string good = FormatHypertextCache(PagesOf(kDocument), kScreen);
  EXPECT_EQ(ParseHypertextCache(FormatHypertextCache({}, kScreen), 10, kScreen)->size(), 0u);
  std::string otherSize = good;
  otherSize[4 * 5] = 40;  // the record size of the character states
  std::string hugeCount = good;
  hugeCount[3] = 0x7F;
  for (const std::string& bad :
       {good.substr(0, good.size() - 1), otherSize, hugeCount, std::string("\xFF\xFF\xFF\xFF"), std::string()}) {
    EXPECT_FALSE(ParseHypertextCache(bad, kDocument.size(), kScreen));
  }
  // Offsets past the end of the document.
  EXPECT_FALSE(ParseHypertextCache(good, 10, kScreen));
  EXPECT_EQ(HypertextCacheName("C:\\HELP\\GUIDE.RTF"), "C:\\HELP\\GUIDE.che");
}

}  // namespace
}  // namespace vantora
