/*
 * Feeds literal names to the parser, the formatter, the code page conversion, the wildcard matcher
 * and the mapping from host paths to DOS names, and compares the results with fixed answers. The
 * tests share no state, so their order does not matter. On the DOS side an accented letter is a
 * single Windows-1252 byte, on the host side it is UTF-8: é is \xE9 in one and \xC3\xA9 in the
 * other.
 */
#include "platform/dos_path.h"

#include <gtest/gtest.h>

namespace vantora::host {
namespace {

using Components = std::vector<std::string>;

// The drive letter is raised to upper case while components keep their spelling. A ".." takes away
// the component before it and does nothing at the root: in C:\a\..\..\..\b the first removes "a",
// the other two have nothing to remove, and "b" remains. Dots and spaces are cut from a
// component's end but not its start, so "..." shrinks to nothing and drops out.
TEST(DosPathTest, ParsesDriveAndFoldsComponents) {
  struct Case {
    std::string_view text;
    char drive;
    Components components;
  };
  const Case cases[] = {
      {"C:\\WINDOWS\\VANTORA.INI", 'C', {"WINDOWS", "VANTORA.INI"}},
      {"z:/home//ann/./pics/../Cat.BMP", 'Z', {"home", "ann", "Cat.BMP"}},
      {"D:", 'D', {}},
      {"d:\\", 'D', {}},
      {"x:name.txt", 'X', {"name.txt"}},  // "X:name" starts at the root
      {"C:\\a\\..\\..\\..\\b", 'C', {"b"}},
      {"C:\\My Pics. \\READ.ME..", 'C', {"My Pics", "READ.ME"}},
      {"C:\\ lead\\...\\x", 'C', {" lead", "x"}},
      {"C:\\caf\xE9\\", 'C', {"caf\xE9"}},
  };
  for (const Case& c : cases) {
    const std::optional<DosName> name = ParseDosName(c.text);
    ASSERT_TRUE(name) << c.text;
    EXPECT_EQ(name->drive, c.drive) << c.text;
    EXPECT_EQ(name->components, c.components) << c.text;
  }
}

TEST(DosPathTest, RefusesNamesThatNameNoHostFile) {
  // A drive is one ASCII letter before the name's single colon, which keeps URLs and C:a:b out.
  // The last entry gives its length explicitly because a view made from the bare literal would
  // stop at the embedded zero byte.
  const std::string_view refused[] = {
      "",
      "C",
      "pics\\a.bmp",
      "\\pics\\a.bmp",
      "\\\\host\\share\\a.bmp",
      "//host/share",
      "http://host/a.gif",
      "https:a",
      "ftp:x",
      "C:a:b",
      "1:\\x",
      "\xC9:\\x",
      std::string_view("C:\\a\0b", 7),
  };
  for (const std::string_view text : refused) EXPECT_FALSE(ParseDosName(text)) << text;
}

TEST(DosPathTest, FormatsAndJoins) {
  // A bare drive keeps its backslash, and the host root must not gain a second slash when a
  // component follows it.
  EXPECT_EQ(FormatDosName({'C', {}}), "C:\\");
  EXPECT_EQ(FormatDosName({'D', {"A", "b.txt"}}), "D:\\A\\b.txt");
  EXPECT_EQ(HostPathOf("/", {}), "/");
  EXPECT_EQ(HostPathOf("/", {"tmp", "x"}), "/tmp/x");
  EXPECT_EQ(HostPathOf("/data/c", {"WINDOWS"}), "/data/c/WINDOWS");
}

TEST(DosPathTest, Windows1252AndUtf8RoundTripEveryByte) {
  EXPECT_EQ(Windows1252ToUtf8("caf\xE9"), "caf\xC3\xA9");
  EXPECT_EQ(Windows1252ToUtf8("\x80"), "\xE2\x82\xAC");  // the euro sign
  EXPECT_EQ(Windows1252ToUtf8("\x81"), "\xC2\x81");      // undefined: the C1 control
  std::string all;
  // Zero is left out; the other 255 bytes include those Windows-1252 leaves undefined, which must
  // survive as C1 controls.
  for (int byte = 1; byte < 256; ++byte) all += static_cast<char>(byte);
  EXPECT_EQ(Utf8ToWindows1252(Windows1252ToUtf8(all)), all);

  EXPECT_EQ(Utf8ToWindows1252("\xE2\x80\x9Cq\xE2\x80\x9D"), "\x93q\x94");
  EXPECT_FALSE(Utf8ToWindows1252("\xE6\x97\xA5"));  // no Windows-1252 form
  EXPECT_FALSE(Utf8ToWindows1252("\xC2\x80"));      // U+0080 is not the euro byte
  EXPECT_FALSE(Utf8ToWindows1252("caf\xE9"));       // not UTF-8
  EXPECT_FALSE(Utf8ToWindows1252("\xC0\xA9"));      // overlong
  EXPECT_FALSE(Utf8ToWindows1252("\xED\xA0\x80"));  // surrogate
  EXPECT_FALSE(Utf8ToWindows1252("\xC3"));          // cut short
}

TEST(DosPathTest, MatchesDosWildcards) {
  struct Case {
    std::string_view pattern;
    std::string_view name;
    bool matches;
  };
  // The extension starts at the last dot, so cat.bmp.bak has the extension "bak". A pattern ending
  // in a bare dot asks for an empty extension, and "README.*" accepts a name that has none. Four
  // '?' at the end of a base take up to four characters: "1234" fits, "12345" does not.
  const Case cases[] = {
      {"*.BMP", "cat.bmp", true},
      {"*.bmp", "cat.bmp.bak", false},
      {"*.bak", "cat.bmp.bak", true},
      {"*", "README", true},
      {"*.*", "README", true},  // no dot, empty extension
      {"*.*", "a.b", true},
      {"read*", "README.TXT", true},
      {"README.*", "readme", true},
      {"README.*", "readme.txt", true},
      {"README.*", "readme2", false},
      {"*.", "README", true},
      {"*.", "a.txt", false},
      {"FILE????.TXT", "file.txt", true},  // '?' stands for nothing at the end of the base
      {"FILE????.TXT", "file1234.txt", true},
      {"FILE????.TXT", "file12345.txt", false},
      {"*.TX?", "a.tx", true},  // ... and of the extension
      {"*.???", "README", true},
      {"A?C", "AC", false},  // but not inside it
      {"A?C", "ABC", true},
      {"[x].bmp", "[x].bmp", true},  // '[' is no wildcard
      {"[x].bmp", "x.bmp", false},
      {"caf\xE9.*", "CAF\xE9.txt", true},
      {"", "a", false},
      {"*", "", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesDosPattern(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
}

TEST(DosPathTest, DosFormOfHostPaths) {
  struct Case {
    std::string_view host;
    std::string_view dos;
  };
  // The drive folder matches by whole components, so "drives/cd" is not taken for something inside
  // "drives/c". It is passed with a trailing slash, yet the folder itself, written without one,
  // still becomes C:\.
  const Case cases[] = {
      {"/", "Z:\\"},
      {"/home/ann/x.txt", "Z:\\home\\ann\\x.txt"},
      {"/home/ann/../bob/./y", "Z:\\home\\bob\\y"},
      {"/data/vantora/drives/c", "C:\\"},
      {"/data/vantora/drives/c/WINDOWS/vantora.ini", "C:\\WINDOWS\\vantora.ini"},
      {"/data/vantora/drives/cd/x", "Z:\\data\\vantora\\drives\\cd\\x"},
      {"/tmp/caf\xC3\xA9.txt", "Z:\\tmp\\caf\xE9.txt"},
      {"/tmp/\xE6\x97\xA5.txt", "Z:\\tmp\\\xE6\x97\xA5.txt"},  // kept as it stands
  };
  for (const Case& c : cases) EXPECT_EQ(DosFormOfHostPath(c.host, "/data/vantora/drives/c/"), c.dos) << c.host;
}

}  // namespace
}  // namespace vantora::host
