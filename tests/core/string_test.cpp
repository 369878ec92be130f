// The text type: full-size lengths, edits of a text by a part of itself, searching and comma-separated fields.
#include "core/string.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace vantora {
namespace {

// Neighbouring characters differ, so a copy that is shifted or starts at a wrong place is noticed.
std::string Pattern(std::size_t length) {
  std::string text(length, ' ');
  for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>('a' + i % 26);
  return text;
}

TEST(String, LongTextsKeepEveryCharacter) {
  // The lengths lie on both sides of the signed and unsigned 16-bit limits; 65536 kept in 16 bits
  // would turn into 0.
  for (const std::size_t length : {32767u, 40000u, 65535u, 65536u, 100000u}) {
    const std::string text = Pattern(length);
    String s;
    s.Assign(text.c_str());
    EXPECT_EQ(s.Length(), length);
    s.AppendChars(length, text.c_str());
    s += s;
    ASSERT_EQ(s.Length(), 4 * length);
    // The text is now four copies long, and the last is compared in full: for 100000 characters it
    // starts at 300000 of 400000.
    EXPECT_EQ(s.View().substr(3 * length), text);
    EXPECT_EQ(s.FindChar('\0'), static_cast<std::ptrdiff_t>(4 * length));
  }
}

TEST(String, NullTextsClearOrAddNothing) {
  String s("abc");
  s.Assign(static_cast<const char*>(nullptr));
  EXPECT_TRUE(s.Empty());
  s = "x";
  s.Append(static_cast<const char*>(nullptr));
  s.Prepend(static_cast<const char*>(nullptr));
  s.AppendAtMost(3, nullptr);
  EXPECT_EQ(s, "x");
  // A null field counts as an empty one, so the comma is still added, unlike the plain appends
  // above, which change nothing.
  s.AppendField(static_cast<const char*>(nullptr), false);
  EXPECT_EQ(s, "x,");
  EXPECT_EQ(String(static_cast<const char*>(nullptr)), "");
}

TEST(String, EditsByAPartOfItselfAreSafe) {
  String s("abcdef");
  // The argument points into the text being overwritten: three characters from index 2 of "abcdef"
  // must arrive as "cde".
  s.Assign(s.View().substr(2, 3));
  EXPECT_EQ(s, "cde");
  s.AssignChars(2, s.c_str() + 1);
  EXPECT_EQ(s, "de");
  s.Append(s.c_str());
  EXPECT_EQ(s, "dede");
  // Indexes 1 and 2 of "dede" are "ed", which must be read before the old text moves up to make
  // room.
  s.Prepend(s.View().substr(1, 2));
  EXPECT_EQ(s, "eddede");
  s.AssignString(s);
  EXPECT_EQ(s, "eddede");

  // Each edit below grows a full block, moving the text that its argument points into.
  const std::string w(20, 'w');
  // Each edit gets a new text, since one that has already grown may have room to spare and would
  // then not move its block.
  const auto full = [&w] { return String(std::string(w)); };
  String word = full();
  word.AppendWord(word.View());
  EXPECT_EQ(word, w + " " + w);
  word = full();
  word.AppendField(word.View(), false);
  EXPECT_EQ(word, w + "," + w);
  word = full();
  word.InsertField(1, word.View().substr(0, 3));
  EXPECT_EQ(word, w + ",www");
  word = full();
  word.ReplaceField(0, word.View());
  EXPECT_EQ(word, w);
  word = full();
  word.AppendEscapedLines(word.View());
  EXPECT_EQ(word, w + w);
  word = full();
  word.Prepend(word.View().substr(18));
  EXPECT_EQ(word, "ww" + w);
}

// The count is an upper limit: 2 takes "cd" from "cdef", while 10 takes just the "g" and stops at
// its end.
TEST(String, AppendAtMostAndAssignChar) {
  String s("ab");
  s.AppendAtMost(2, "cdef");
  s.AppendAtMost(10, "g");
  EXPECT_EQ(s, "abcdg");
  // The character 0 makes a text of length 1 that reads as empty.
  s.AssignChar('\0');
  EXPECT_EQ(s.Length(), 1u);
  EXPECT_EQ(std::strlen(s.c_str()), 0u);
  EXPECT_TRUE(StringEqualsText(s, ""));
}

TEST(String, Searching) {
  const String s("abcabc");
  EXPECT_EQ(s.FindChar('c'), 2);
  EXPECT_EQ(s.FindChar('z'), String::kNotFound);
  // The terminating NUL can be found like a character, at the index equal to the length.
  EXPECT_EQ(s.FindChar('\0'), 6);
  EXPECT_EQ(s.FindCharFrom(3, 'a'), 3);
  EXPECT_EQ(s.FindCharFrom(4, 'a'), String::kNotFound);
  EXPECT_EQ(s.FindCharFrom(2, '\0'), 6);
  // Index 6, the length, is still a valid start because the NUL stands there; 7 lies past it and
  // finds nothing.
  EXPECT_EQ(s.FindCharFrom(6, '\0'), 6);
  EXPECT_EQ(s.FindCharFrom(7, 'a'), String::kNotFound);
  EXPECT_EQ(s.FindText("ca"), 2);
  EXPECT_EQ(s.FindText(""), 0);
  EXPECT_EQ(s.FindText("abcd"), String::kNotFound);
  EXPECT_EQ(s.LastChar(), 'c');
  EXPECT_EQ(String().LastChar(), '\0');
  // Looking past the end reads the terminating NUL, never the memory behind the text.
  EXPECT_EQ(s[5], 'c');
  EXPECT_EQ(s[6], '\0');
  EXPECT_EQ(s[1000], '\0');
  EXPECT_EQ(String()[1], '\0');
}

TEST(String, TruncateAndDeleteFirstRefuseBadCounts) {
  String s("abcdef");
  EXPECT_TRUE(s.DeleteFirst(2));
  EXPECT_EQ(s, "cdef");
  // Only four characters are left, so 5 is refused and nothing is removed. That is why the next
  // call can still delete exactly 4.
  EXPECT_FALSE(s.DeleteFirst(5));
  EXPECT_TRUE(s.DeleteFirst(4));
  EXPECT_EQ(s, "");
  s = "abcdef";
  EXPECT_TRUE(s.Truncate(3));
  EXPECT_EQ(s, "abc");
  // A count of 2 to the power of 40 has only zeros in its low 32 bits, so cutting it to 32 bits
  // would empty the text instead of refusing.
  EXPECT_FALSE(s.Truncate(std::size_t{1} << 40));
  EXPECT_EQ(s, "abc");
}

TEST(String, InPlaceEdits) {
  String s("ab z\xe9\xc9 _");
  // Only a to z change: the bytes e9 and c9 stay as they are, whatever letters a code page gives
  // them.
  s.ToUpper();
  EXPECT_EQ(s, "AB Z\xe9\xc9 _");
  s.BlanksToUnderscores();
  EXPECT_EQ(s, "AB_Z\xe9\xc9__");

  const struct {
    const char* text;
    // Only spaces are trimmed, and only at the end. A tab stops the trimming, so "a\t " loses one
    // character.
    const char* trimmed;
  } trims[] = {{"a  ", "a"}, {"   ", ""}, {"a\t ", "a\t"}, {" a", " a"}, {"", ""}};
  for (const auto& c : trims) {
    String t(c.text);
    t.TrimTrailingBlanks();
    EXPECT_EQ(t, c.trimmed) << '"' << c.text << '"';
  }
}

TEST(String, DecodeQuotEntities) {
  // The name matches in either case and its semicolon is optional, but at most one is used up: in
  // "&&quot;;" the first & and the last semicolon remain. Other entities are left alone.
  const struct {
    const char* text;
    const char* decoded;
  } cases[] = {
      {"say &quot;hi&quot;", "say \"hi\""},
      {"&QuOt;&quot", "\"\""},
      {"&quotx", "\"x"},
      {"&quo", "&quo"},
      {"&&quot;;", "&\";"},
      {"&amp;", "&amp;"},
  };
  for (const auto& c : cases) {
    String s(c.text);
    s.DecodeQuotEntities();
    EXPECT_EQ(s, c.decoded) << c.text;
    // Decoding shortens the text, so the length is checked on its own, apart from the characters.
    EXPECT_EQ(s.Length(), std::strlen(c.decoded));
  }
}

TEST(String, AppendWordAndEscapedLines) {
  // A space is put between the two unless the text is empty or a space or underscore already
  // stands at the join. An empty word still gets it: "a" becomes "a ".
  const struct {
    const char* before;
    const char* word;
    const char* after;
  } cases[] = {
      {"a_", "x", "a_x"}, {"a", "x", "a x"}, {"a", "_x", "a_x"}, {"a ", "x", "a x"},
      {"", "x", "x"},     {"a", "", "a "},   {"a", " x", "a x"},
  };
  for (const auto& c : cases) {
    String s(c.before);
    s.AppendWord(c.word);
    EXPECT_EQ(s, c.after) << c.before << "+" << c.word;
  }
  String lines("0");
  // Only the pair "\r\n" becomes a backslash and an n. A lone "\r" or "\n" is copied unchanged.
  lines.AppendEscapedLines("a\r\nb\rc\nd\r\n\r\n");
  EXPECT_EQ(lines, "0a\\nb\rc\nd\\n\\n");
}

TEST(String, FindField) {
  const String s("a,b,c");
  // The range takes one separator with it, so cutting it out leaves a well-formed list. Field 0 of
  // "a,b,c" is 0 to 2, "a," with the comma behind it; later fields take the comma in front, as in
  // ",b" at 1 to 3. A missing field sets both ends to 0, not leaving the 99 they came with.
  const struct {
    std::size_t n;
    bool found;
    std::size_t start, end;
  } cases[] = {{0, true, 0, 2}, {1, true, 1, 3}, {2, true, 3, 5}, {3, false, 0, 0}};
  for (const auto& c : cases) {
    std::size_t start = 99;
    std::size_t end = 99;
    EXPECT_EQ(s.FindField(start, end, c.n, ','), c.found) << c.n;
    EXPECT_EQ(start, c.start) << c.n;
    EXPECT_EQ(end, c.end) << c.n;
  }
  std::size_t start = 0;
  std::size_t end = 0;
  // An empty text has one empty field, number 0, and no field 1.
  EXPECT_TRUE(String().FindField(start, end, 0, ','));
  EXPECT_FALSE(String().FindField(start, end, 1, ','));
}

TEST(String, ReadingFields) {
  // A missing field reads as "" just like an empty one, so GetField can't tell them apart.
  const struct {
    const char* text;
    std::size_t n;
    const char* field;
  } cases[] = {
      {"a,,c", 1, ""}, {"a,,c", 7, ""}, {"a,,c", 2, "c"},  {"a,b", 0, "a"},
      {"", 0, ""},     {",x", 1, "x"},  {"abc", 0, "abc"},
  };
  for (const auto& c : cases) EXPECT_EQ(String(c.text).GetField(c.n), c.field) << c.text << " #" << c.n;
  EXPECT_EQ(String("a;b;c").GetFieldDelimited(2, ';'), "c");

  const String numbers(" 12x, \t-7,+3,abc,99999999999");
  // Blanks and tabs in front are skipped and reading stops at the first character that is no
  // digit, so " 12x" gives 12. No digits, or no such field, gives 0.
  EXPECT_EQ(numbers.GetFieldNumber(0), 12);
  EXPECT_EQ(numbers.GetFieldNumber(1), -7);
  EXPECT_EQ(numbers.GetFieldNumber(2), 3);
  EXPECT_EQ(numbers.GetFieldNumber(3), 0);
  EXPECT_EQ(numbers.GetFieldNumber(9), 0);
}

TEST(String, EditingFields) {
  enum class Op { kDelete, kReplace, kInsert, kAppend, kAppendForced };
  // Deleting or replacing a missing field changes nothing, but inserting past the end adds the
  // commas needed to reach it: field 2 of "a" gives "a,,x". Inserting before the one empty field
  // of "" gives "x,", while appending to "" gives plain "x" unless the comma is forced.
  const struct {
    Op op;
    const char* before;
    std::size_t n;
    const char* text;
    const char* after;
  } cases[] = {
      {Op::kDelete, "a,b,c", 0, "", "b,c"},
      {Op::kDelete, "a,b,c", 1, "", "a,c"},
      {Op::kDelete, "a,b,c", 2, "", "a,b"},
      {Op::kDelete, "a,b,c", 5, "", "a,b,c"},
      {Op::kDelete, "a", 0, "", ""},
      {Op::kReplace, "a,b,c", 1, "xy", "a,xy,c"},
      {Op::kReplace, "abc", 0, "x", "x"},
      {Op::kReplace, "a,b", 0, "x", "x,b"},
      {Op::kReplace, "a,,c", 1, "x", "a,x,c"},  // an empty field is written once
      {Op::kReplace, ",b", 0, "x", "x,b"},
      {Op::kReplace, "a,", 1, "x", "a,x"},
      {Op::kReplace, "a,b", 2, "x", "a,b"},
      {Op::kInsert, "b", 0, "x", "x,b"},
      {Op::kInsert, "", 0, "x", "x,"},
      {Op::kInsert, "a,b,c", 1, "x", "a,x,b,c"},
      {Op::kInsert, "a,b,c", 2, "x", "a,b,x,c"},
      {Op::kInsert, "a", 2, "x", "a,,x"},
      {Op::kInsert, "", 1, "x", ",x"},
      {Op::kAppend, "", 0, "x", "x"},
      {Op::kAppend, "a", 0, "x", "a,x"},
      {Op::kAppendForced, "", 0, "x", ",x"},
  };
  for (const auto& c : cases) {
    String s(c.before);
    switch (c.op) {
      case Op::kDelete:
        s.DeleteField(c.n);
        break;
      case Op::kReplace:
        s.ReplaceField(c.n, c.text);
        break;
      case Op::kInsert:
        s.InsertField(c.n, c.text);
        break;
      case Op::kAppend:
        s.AppendField(c.text, false);
        break;
      case Op::kAppendForced:
        s.AppendField(c.text, true);
        break;
    }
    // The operation is printed as its number, since an enum class has no stream output of its own.
    EXPECT_EQ(s, c.after) << static_cast<int>(c.op) << " " << c.before << " #" << c.n;
  }
}

TEST(String, Comparisons) {
  // "[" and "{" differ by 0x20, just as "A" and "a" do, so folding that bit without checking for a
  // letter would make them equal.
  const struct {
    std::string a, b;
    bool exact, noCase;
  } cases[] = {
      {"Abc", "Abc", true, true},     {"Abc", "aBC", false, true},
      {"Ab", "Abc", false, false},    {std::string("ab\0x", 4), "ab", true, true},  // comparison stops at a NUL
      {"\xc9", "\xe9", false, false},                                               // only A to Z fold
      {"[", "{", false, false},
  };
  for (const auto& c : cases) {
    // Built from a std::string that knows its length, so the characters after an embedded NUL get
    // into the String as well.
    const String a(c.a);
    const String b(c.b);
    EXPECT_EQ(StringEquals(a, b), c.exact) << c.a << "/" << c.b;
    // Each "differs" function must give the opposite of its "equals" partner, hence EXPECT_NE
    // against the same expected value.
    EXPECT_NE(StringDiffers(a, b), c.exact);
    EXPECT_EQ(StringEqualsText(a, c.b), c.exact);
    EXPECT_NE(StringDiffersText(a, c.b), c.exact);
    EXPECT_EQ(StringEqualsNoCase(a, b), c.noCase) << c.a << "/" << c.b;
    EXPECT_NE(StringDiffersNoCase(a, b), c.noCase);
    EXPECT_EQ(StringEqualsTextNoCase(a, c.b), c.noCase);
    EXPECT_NE(StringDiffersTextNoCase(a, c.b), c.noCase);
  }
}

}  // namespace
}  // namespace vantora
