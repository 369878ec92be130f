/*
 * Checks how file names, web addresses and mail addresses are taken apart, joined and rewritten,
 * as pure text without touching a disk. Most tests run a table of names with expected results and
 * print the name when a row fails. The name classes change in place, so a test builds an object,
 * calls one operation and compares the whole text, while the free functions return strings of
 * their own.
 */
#include "core/file_name.h"

#include <gtest/gtest.h>

#include <string>

namespace vantora {
namespace {

// One name and the four parts expected from it; an empty string means the part is absent.
struct PartCase {
  const char* name;
  const char* directory;
  const char* fileName;
  const char* baseName;
  const char* extension;
};

TEST(FileNameTest, TakesNamesApart) {
  const PartCase cases[] = {
      {"D:\\dir\\file.txt", "D:\\dir", "file.txt", "file", "txt"},
      {"file.txt", "", "file.txt", "file", "txt"},
      {"a/b", "a", "b", "b", ""},
      {"dir\\my.file.txt", "dir", "my.file.txt", "my", "txt"},
      {"D:\\dir\\file.txt?x=1", "D:\\dir", "file.txt", "file", "txt"},
      {"list.txt)", "", "list.txt)", "list", "txt"},
      // Projects rely on a blank, '#' or '?' ending the name.
      {"my pic.bmp", "", "my", "my pic", ""},
      {"page.htm#top", "", "page.htm", "page", "htm"},
      // The component after "//" is a host.
      {"http://host", "http://host", "", "", ""},
      {"http://www.host.com", "http://www.host.com", "", "", ""},
      {"http://host/a/b.htm", "http://host/a", "b.htm", "b", "htm"},
      // Index 0 is never taken for a separator of the directory.
      {"\\x.bmp", "", "x.bmp", "x", "bmp"},
      {"", "", "", "", ""},
  };
  for (const PartCase& c : cases) {
    const FileName name(c.name);
    // The parts do not end at the same place. In "my pic.bmp" the blank ends the file name and
    // leaves no extension, yet the base name runs on to the dot. In "list.txt)" only the extension
    // drops the bracket.
    EXPECT_EQ(name.GetDirectory(), c.directory) << c.name;
    EXPECT_EQ(name.GetFileName(), c.fileName) << c.name;
    EXPECT_EQ(name.GetBaseName(), c.baseName) << c.name;
    EXPECT_EQ(name.GetExtension(), c.extension) << c.name;
  }
  EXPECT_TRUE(FileName("A.BMP").HasExtension("bmp"));
  // The whole extension has to match, not just its first letters.
  EXPECT_FALSE(FileName("A.BMPX").HasExtension("bmp"));
  EXPECT_EQ(FileName("D:\\dir\\my pic.bmp").GetPathWithoutQuery(), "D:\\dir\\my");
  EXPECT_EQ(FileName("D:\\dir\\c.txt?q").GetPathWithoutQuery(), "D:\\dir\\c.txt");
}

TEST(FileNameTest, SetExtensionUsesTheLastDotAnywhere) {
  const struct {
    const char* name;
    const char* extension;
    const char* result;
  } cases[] = {
      {"D:\\my.dir\\file", "bmp", "D:\\my.bmp"},
      {"file", "bmp", "file.bmp"},
      {"file.gif", ".bmp", "file.bmp"},
      {".profile", "txt", ".profile.txt"},
  };
  for (const auto& c : cases) {
    FileName name(c.name);
    name.SetExtension(c.extension);
    // The last dot counts even inside a directory, so D:\my.dir\file loses everything after "my".
    // A dot at index 0 is not an extension, and the new one may be given with or without its dot.
    EXPECT_EQ(name, c.result) << c.name;
  }
}

TEST(FileNameTest, MakeAbsoluteAndSeparators) {
  FileName relative("sub/x.bmp");
  relative.MakeAbsolute("D:\\proj");
  // Joining also rewrites the name's own '/' to backslashes; names that are already absolute are
  // left alone.
  EXPECT_EQ(relative, "D:\\proj\\sub\\x.bmp");
  for (const char* absolute : {"D:\\x.bmp", "http://h/x.gif"}) {
    FileName name(absolute);
    name.MakeAbsolute("D:\\proj");
    EXPECT_EQ(name, absolute);
  }
  // A web address keeps its own separators through the same rebuild.
  UrlName url("pics\\a.gif");
  url.MakeAbsolute("http://host/dir");
  EXPECT_EQ(url, "http://host/dir/pics/a.gif");
  UrlName drive("D:/a/b");
  // The drive decides for backslashes. The next name has neither drive nor scheme, so its mixed
  // separators stay.
  drive.NormalizeSeparators();
  EXPECT_EQ(drive, "D:\\a\\b");
  UrlName other("a/b\\c");
  other.NormalizeSeparators();
  EXPECT_EQ(other, "a/b\\c");

  FileName joined("D:\\dir\\");
  // A separator is added only where neither side brings one, and an empty start gets none.
  // Separators already in the path are not rewritten.
  EXPECT_EQ(joined.AppendComponent("x"), "D:\\dir\\x");
  EXPECT_EQ(FileName("D:/dir").AppendComponent("x"), "D:/dir\\x");
  EXPECT_EQ(FileName("D:").AppendComponent("\\x"), "D:\\x");
  EXPECT_EQ(FileName("").AppendComponent("x"), "x");
}

TEST(FileNameTest, NumberedNamesCountUpWithCarry) {
  FileName name("D:\\shots\\pic.bmp");
  name.NextNumberedName();
  // The base name is filled with zeros up to eight characters: "pic" gets five digits, "shot"
  // below gets four.
  EXPECT_EQ(name, "D:\\shots\\pic00000.bmp");
  name.NextNumberedName();
  EXPECT_EQ(name, "D:\\shots\\pic00001.bmp");
  FileName carry("pic00019.bmp");
  carry.NextNumberedName();
  EXPECT_EQ(carry, "pic00020.bmp");
  FileName last("pic99999.bmp");
  last.NextNumberedName();
  // The carry runs past the digits: 99999 turns to 00000 and the 'c' before it becomes 0.
  EXPECT_EQ(last, "pi000000.bmp");
  FileName noExtension("shot");
  noExtension.NextNumberedName();
  // The dot is written even when there is no extension.
  EXPECT_EQ(noExtension, "shot0000.");
}

TEST(FileNameTest, ShortensTo83ByDroppingVowels) {
  const struct {
    const char* name;
    const char* result;
  } cases[] = {
      {"D:\\docs\\presentation.html", "D:\\docs\\prsnttn.htm"},
      {"short.txt", "short.txt"},
      {"report_2001-final.doc", "rprt21fn.doc"},
      {"file.jpeg", "file.jpg"},
      {"file.aaaa", "file"},
  };
  for (const auto& c : cases) {
    FileName name(c.name);
    name.ShortenTo83();
    // Base and extension are shortened separately, and only when too long, so "file" keeps its
    // vowels while "jpeg" loses one. In "report_2001-final" the signs and zeros go too, leaving
    // "rprt21fnl", which is cut to eight. An extension made only of vowels vanishes with its dot.
    EXPECT_EQ(name, c.result) << c.name;
  }
  FileName blank("prog.exe -x");
  blank.CutAtBlank();
  EXPECT_EQ(blank, "prog.exe");
}

TEST(UrlNameTest, QuotesHostsPathsFragmentsAndJoins) {
  EXPECT_EQ(UrlName("\"D:\\a.vtx\""), "D:\\a.vtx");
  // The quotes at the two ends need not be of the same kind, and a single one at the start is
  // removed as well.
  EXPECT_EQ(UrlName("'D:\\a.vtx\""), "D:\\a.vtx");
  EXPECT_EQ(UrlName("\""), "");
  EXPECT_EQ(UrlName("\"a"), "a");

  EXPECT_EQ(UrlName("http://host:80/a/b").GetHost(), "host:80");
  EXPECT_EQ(UrlName("host/x").GetHost(), "host");

  const struct {
    const char* url;
    const char* path;
  } paths[] = {
      {"http://host", "/"},      {"http://host/dir", "/dir/"}, {"http://host/a.htm", "/a.htm"},
      {"http://host/d/", "/d/"}, {"http://h/cgi?x", "/cgi?x"}, {"dir", "dir/"},
  };
  // A last part without a dot or query is taken for a directory and gets a closing '/'. "/a.htm"
  // and "/cgi?x" stay as they are.
  for (const auto& c : paths) EXPECT_EQ(UrlName(c.url).GetUrlPath(), c.path) << c.url;

  // The last '#' counts, but one at index 0 starts no fragment.
  EXPECT_EQ(UrlName("page.htm#a#b").GetFragment(), "b");
  EXPECT_EQ(UrlName("#top").GetFragment(), "");
  EXPECT_EQ(GetUrlFragment("\"x.htm#top\""), "top");

  UrlName rooted("http://host/dir");
  rooted.Join("/b.gif");
  EXPECT_EQ(rooted, "http://host/b.gif");
  UrlName relative("http://host/dir");
  relative.Join("a.gif");
  EXPECT_EQ(relative, "http://host/dir/a.gif");

  // The domain follows the last '@'; without one the whole text is returned.
  EXPECT_EQ(MailAddress("a@b@example.org").GetDomain(), "example.org");
  EXPECT_EQ(MailAddress("nobody").GetDomain(), "nobody");
}

TEST(PathTextTest, PlainOperations) {
  EXPECT_TRUE(HasDriveOrScheme("D:x"));
  EXPECT_TRUE(HasDriveOrScheme("http://x"));
  // A colon at index 0 does not count, since nothing stands before it to be a drive or scheme.
  EXPECT_FALSE(HasDriveOrScheme(":x"));
  EXPECT_TRUE(HasDriveOrScheme(":x:y"));  // any ':' after the first character counts
  EXPECT_FALSE(HasDriveOrScheme("x"));
  EXPECT_TRUE(IsHttpUrl("HTTP://x"));
  EXPECT_FALSE(IsHttpUrl("https://x"));
  EXPECT_TRUE(IsFtpUrl("Ftp:x"));

  EXPECT_EQ(GetFileNamePart("D:\\a/b.bmp"), "b.bmp");
  // The separator at index 0 stays in the result here, whereas FileName's GetFileName drops it.
  EXPECT_EQ(GetFileNamePart("\\b.bmp"), "\\b.bmp");
  EXPECT_EQ(GetFileNamePart("b.bmp"), "b.bmp");
  EXPECT_EQ(GetFileNamePart("http://host"), "");
  EXPECT_EQ(StripExtension("D:\\my.dir\\file"), "D:\\my");
  EXPECT_EQ(StripExtension(".profile"), ".profile");
  EXPECT_EQ(GetPathExtension("a.b.GIF"), "GIF");
  EXPECT_EQ(GetPathDirectory("D:\\a\\b"), "D:\\a");

  // Owned texts of any length: nothing is cut at 256 bytes.
  const std::string longName = "D:\\" + std::string(300, 'd') + "\\" + std::string(300, 'n') + ".txt";
  EXPECT_EQ(GetFileNamePart(longName), std::string(300, 'n') + ".txt");
  EXPECT_EQ(StripExtension(longName), longName.substr(0, longName.size() - 4));
  const std::string first = GetFileNamePart("a\\one");
  const std::string second = GetFileNamePart("b\\two");
  EXPECT_EQ(first, "one");
  EXPECT_EQ(second, "two");
}

TEST(PathTextTest, FileTypeNumbersCompareThreeLetters) {
  const struct {
    const char* name;
    int number;
  } cases[] = {
      {"A.GIF", 4},   {"a.b", -1},  {"noext", 0},  {"x.", 0},   {"page.html", 14},
      {"p.jpeg", -1}, {"p.jpg", 5}, {"m.psd", 22}, {".gif", 0}, {"d.x\\f.3ds", 12},
  };
  // Three letters are compared, so "html" matches as "htm" but "jpeg" becomes "jpe" and is
  // unknown. Unknown extensions give -1 and missing ones 0, including ".gif", whose dot is at
  // index 0.
  for (const auto& c : cases) EXPECT_EQ(GetFileTypeNumber(c.name), c.number) << c.name;
}

}  // namespace
}  // namespace vantora
