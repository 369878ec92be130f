/*
 * Exercises INI handling from the inside out: IniText edits a text in memory, IniFile applies such
 * edits to a file on disk, and the profile calls do the same for files given by DOS name. The text
 * tests mostly compare the whole of Text() with an expected string, so damage to a neighbouring
 * line shows as well. The disk tests also look at inodes, modes and directory listings, because
 * how the file is replaced matters as much as what it holds. The last tests exchange files with
 * Python's configparser and need python3 on the search path.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/host_files.h"
#include "support/temp_dir.h"

namespace vantora::host {
namespace {

using vantora::testing::TempDir;

// A file with everything a reader must step over or keep: text before the first section, comments, blank
// lines, odd spacing, a line that is no entry, and a section no one asks for.
constexpr std::string_view kMessy =
    "; written by hand\r\n"
    "orphan=before any section\r\n"
    "\r\n"
    "[Options]\r\n"
    "  IgnoreError =  1  \r\n"
    "; a comment=that looks like an entry\r\n"
    "FontFace=Courier New\r\n"
    "just some words\r\n"
    "Path=C:\\a=b\r\n"
    "\r\n"
    "[ Foreign Section ]\r\n"
    "keep=this\r\n"
    "[options]\r\n"
    "FontFace=second section loses\r\n";

TEST(IniText, ReadsEntriesIgnoringCaseAndSpacing) {
  const IniText ini(kMessy);
  struct Case {
    std::string_view section, key;
    std::optional<std::string> value;
  };
  const Case cases[] = {
      {"Options", "IgnoreError", "1"},
      {"OPTIONS", "ignoreerror", "1"},
      {"Options", "FontFace", "Courier New"},    // the first section of a name wins
      {"Options", "Path", "C:\\a=b"},            // the value runs from the first '='
      {"Options", "; a comment", std::nullopt},  // comments are no entries
      {"Options", "just some words", std::nullopt},
      {"foreign section", "KEEP", "this"},
      {"Options", "orphan", std::nullopt},
      {"Missing", "keep", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ini.Value(c.section, c.key), c.value) << c.section << "/" << c.key;
  // The FontFace under the second [options] is not listed again, nor is that section below; names
  // come back in the file's first spelling with the outer spaces cut.
  EXPECT_EQ(ini.Keys("options"), (std::vector<std::string>{"IgnoreError", "FontFace", "Path"}));
  EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"Options", "Foreign Section"}));
  EXPECT_EQ(ini.Text(), kMessy);
}

TEST(IniText, ReadsLongValuesWholeAndEveryLineEnd) {
  const std::string longValue(100000, 'x');
  // One text mixes a UTF-8 byte order mark, LF, a lone CR, CRLF, and a last line with no end.
  // Unless the mark is skipped, [A] is not seen as a header.
  const IniText ini("\xEF\xBB\xBF[A]\nlong=" + longValue + "\r[B]\r\nk=v");
  EXPECT_EQ(ini.Value("a", "long"), longValue);
  EXPECT_EQ(ini.Value("b", "k"), "v");
  EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"A", "B"}));
}

TEST(IniText, ChangesTouchOnlyTheirOwnLine) {
  IniText ini(kMessy);
  // The lookup ignores case but the line keeps the file's own spelling of the key, so the result
  // is FontFace=Arial and not fontface=Arial.
  ASSERT_TRUE(ini.Set("OPTIONS", "fontface", "Arial"));
  std::string expected(kMessy);
  expected.replace(expected.find("FontFace=Courier New"), 20, "FontFace=Arial");
  EXPECT_EQ(ini.Text(), expected);

  // A new key follows the section's last entry; a new section goes at the end after a blank line.
  ASSERT_TRUE(ini.Set("Foreign Section", "added", "1"));
  ASSERT_TRUE(ini.Set("New", "k", "v"));
  // The new line lands before the [options] header that follows, which keeps it in its section. 11
  // counts the nine characters of keep=this plus CR and LF.
  expected.replace(expected.find("keep=this\r\n"), 11, "keep=this\r\nadded=1\r\n");
  expected += "\r\n[New]\r\nk=v\r\n";
  EXPECT_EQ(ini.Text(), expected);

  ASSERT_TRUE(ini.RemoveKey("options", "IGNOREERROR"));
  ASSERT_TRUE(ini.RemoveSection("foreign section"));
  EXPECT_FALSE(ini.RemoveKey("options", "IgnoreError"));
  EXPECT_FALSE(ini.RemoveSection("Nowhere"));
  // A removed key takes its whole line along, spacing and line end included; a removed section
  // goes from its header up to the next one, with the entry added above.
  for (const std::string_view gone : {"  IgnoreError =  1  \r\n", "[ Foreign Section ]\r\nkeep=this\r\nadded=1\r\n"})
    expected.erase(expected.find(gone), gone.size());
  EXPECT_EQ(ini.Text(), expected);
}

TEST(IniText, KeepsTheFileLineEnds) {
  // The LF after [A] sets the line end for what is added, and the unfinished last line is closed
  // first, or y=2 would run on from x=1.
  IniText ini("[A]\nx=1");  // no line end after the last line
  ASSERT_TRUE(ini.Set("A", "y", "2"));
  ASSERT_TRUE(ini.Set("B", "z", "3"));
  EXPECT_EQ(ini.Text(), "[A]\nx=1\ny=2\n\n[B]\nz=3\n");

  IniText fresh;
  ASSERT_TRUE(fresh.Set("S", "k", "v"));
  EXPECT_EQ(fresh.Text(), "[S]\r\nk=v\r\n");
}

TEST(IniText, ALineBreakNeverStartsLinesOfItsOwn) {
  IniText ini;
  // The value is cut at its first CR or LF; written whole, this one would add a section and an
  // entry.
  ASSERT_TRUE(ini.Set("S", "k", "first\r\n[Evil]\nx=1"));
  EXPECT_EQ(ini.Value("S", "k"), "first");
  EXPECT_EQ(ini.Sections(), std::vector<std::string>{"S"});
  // Names are refused rather than cut, since these would read back as something else: a=b as key a
  // with a longer value, ;k as a comment, S]x as a header that closes early.
  for (const auto& [section, key] : std::vector<std::pair<std::string, std::string>>{
           {"S", ""}, {"S", "a=b"}, {"S", "a\nb"}, {"S\r", "k"}, {"S]x", "k"}, {"S", ";k"}, {"S", "[k"}})
    EXPECT_FALSE(ini.Set(section, key, "v")) << section << "/" << key;
  EXPECT_EQ(ini.Text(), "[S]\r\nk=first\r\n");
}

TEST(IniText, SettingTheSameValueChangesNothing) {
  IniText ini(kMessy);
  ASSERT_TRUE(ini.Set("options", "IgnoreError", "1"));
  ASSERT_TRUE(ini.Set(" Options\t", " ignoreerror ", "1"));
  EXPECT_FALSE(ini.Changed());
  EXPECT_FALSE(ini.Set("S", "  ", "v"));
}

// Files on disk.

class IniFileTest : public ::testing::Test {
 protected:
  std::string PathOf(const std::string& name) const { return (dir_.Path() / name).string(); }
  // Tells whether a path still leads to the same file: a rewrite in place keeps the inode, a
  // rename over the name changes it. 0 stands for a path that stat cannot reach.
  static ino_t Inode(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
  }
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path()))
      names.push_back(entry.path().filename().string());
    // directory_iterator gives entries in no fixed order. It does list names that begin with a
    // dot, so a leftover temporary would show up here.
    std::sort(names.begin(), names.end());
    return names;
  }
  TempDir dir_;
};

TEST_F(IniFileTest, CreatesTheFileOnlyForAnEntry) {
  const IniFile file(PathOf("set.ini"));
  EXPECT_EQ(file.ReadString("S", "k"), std::nullopt);
  EXPECT_TRUE(file.ReadSections().empty());
  // At file level a deletion asks only that the entry be gone, so a missing file counts as
  // success, where IniText::RemoveKey answers false for a missing key. Neither call may create a
  // file.
  EXPECT_TRUE(file.DeleteKey("S", "k"));
  EXPECT_TRUE(file.DeleteSection("S"));
  EXPECT_TRUE(Listing().empty());

  ASSERT_TRUE(file.WriteString("S", "k", "v"));
  EXPECT_EQ(dir_.Read("set.ini"), "[S]\r\nk=v\r\n");
  EXPECT_EQ(Listing(), std::vector<std::string>{"set.ini"});
  EXPECT_EQ(file.ReadKeys("s"), std::vector<std::string>{"k"});
}

TEST_F(IniFileTest, ReplacesTheFileByRenameKeepingItsMode) {
  dir_.Write("set.ini", std::string(kMessy));
  const std::string path = PathOf("set.ini");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  // A second name for the old file, and an open reader of it: both must go on seeing the old bytes whole.
  ASSERT_EQ(::link(path.c_str(), PathOf("old.ini").c_str()), 0);
  std::ifstream reader(path, std::ios::binary);
  const ino_t before = Inode(path);

  ASSERT_TRUE(IniFile(path).WriteString("Options", "FontFace", "Arial"));
  EXPECT_NE(Inode(path), before);
  EXPECT_EQ(dir_.Read("old.ini"), kMessy);
  std::string seen((std::istreambuf_iterator<char>(reader)), std::istreambuf_iterator<char>());
  EXPECT_EQ(seen, kMessy);
  EXPECT_EQ(IniFile(path).ReadString("options", "fontface"), "Arial");
  EXPECT_EQ(IniFile(path).ReadString("foreign section", "keep"), "this");

  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  // The mask drops the file type bits. The replacement is a new inode, so it has the old file's
  // 0640 only if the writer carries the mode over.
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"old.ini", "set.ini"}));  // no temporary left behind
}

TEST_F(IniFileTest, ALeftoverFromACrashSpoilsNothing) {
  dir_.Write("set.ini", "[S]\r\nk=old\r\n");
  // What a writer killed before its rename leaves: a partial new file beside the old one.
  dir_.Write(".set.ini.00000000deadbeef", "[S]\r\nk=ne");
  const IniFile file(PathOf("set.ini"));
  EXPECT_EQ(file.ReadString("S", "k"), "old");
  ASSERT_TRUE(file.WriteString("S", "k", "new"));
  EXPECT_EQ(file.ReadString("S", "k"), "new");
  EXPECT_EQ(dir_.Read(".set.ini.00000000deadbeef"), "[S]\r\nk=ne");
}

TEST_F(IniFileTest, KilledAtAnyMomentLeavesTheOldFileOrTheNew) {
  // Two complete versions, large enough that writing one takes a while.
  std::string a = "[S]\r\n";
  std::string b = "[S]\r\n";
  // a and b differ in one letter per entry and have the same length, 228895 bytes, so the size in
  // the failure message tells a cut file from one that mixes both versions.
  for (int i = 0; i < 20000; ++i) {
    a += "key" + std::to_string(i) + "=a\r\n";
    b += "key" + std::to_string(i) + "=b\r\n";
  }
  const std::string path = PathOf("set.ini");
  dir_.Write("set.ini", a);
  // The waits run from 5 to 82 ms so that the kill falls at different points of a write. Each
  // later round starts from the file the one before left.
  for (int round = 0; round < 12; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const IniFile file(path);
      // The loop never ends, which keeps the child from returning into the test runner; the kill
      // below stops it. It starts with b, so in the first round the first replacement already
      // changes the file.
      for (int i = 0;; ++i) file.Replace(IniText(i % 2 ? a : b));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + 7 * round));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Read only after waitpid, when the child is gone and can no longer rename a file into place.
    const std::string now = dir_.Read("set.ini");
    ASSERT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
  }
}

TEST_F(IniFileTest, AFailedWriteLeavesTheOldFile) {
  // A file that cannot be read is never replaced by one holding only the new entry.
  std::filesystem::create_directory(dir_.Path() / "dir.ini");
  EXPECT_FALSE(IniFile(PathOf("dir.ini")).WriteString("S", "k", "v"));
  EXPECT_FALSE(IniFile(PathOf("dir.ini")).DeleteSection("S"));
  EXPECT_TRUE(std::filesystem::is_directory(dir_.Path() / "dir.ini"));
  // A missing directory.
  EXPECT_FALSE(IniFile(PathOf("none/set.ini")).WriteString("S", "k", "v"));
  EXPECT_FALSE(std::filesystem::exists(dir_.Path() / "none"));
}

TEST_F(IniFileTest, WritesThroughALink) {
  dir_.Write("real.ini", "[S]\r\nk=old\r\n");
  // The target is relative and is resolved from the link's directory. A rename onto link.ini
  // itself would put a plain file in place of the link and leave real.ini old.
  std::filesystem::create_symlink("real.ini", dir_.Path() / "link.ini");
  ASSERT_TRUE(IniFile(PathOf("link.ini")).WriteString("S", "k", "new"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir_.Path() / "link.ini"));
  EXPECT_EQ(dir_.Read("real.ini"), "[S]\r\nk=new\r\n");
}

TEST_F(IniFileTest, ProfileCallsTakeDosNames) {
  // Z: stands for the root of the host's file system, so the absolute host path can follow it
  // directly, forward slashes included.
  const std::string dosName = "Z:" + PathOf("Prof.ini");
  ASSERT_TRUE(WriteProfileString("Sec", "Key", "value", dosName));
  EXPECT_EQ(ReadProfileString("SEC", "KEY", dosName), "value");
  EXPECT_EQ(ReadProfileKeys("sec", dosName), std::vector<std::string>{"Key"});
  EXPECT_EQ(ReadProfileSections(dosName), std::vector<std::string>{"Sec"});
  ASSERT_TRUE(DeleteProfileKey("sec", "key", dosName));
  EXPECT_EQ(ReadProfileString("Sec", "Key", dosName), std::nullopt);
  ASSERT_TRUE(DeleteProfileSection("sec", dosName));
  EXPECT_EQ(dir_.Read("Prof.ini"), "");
  EXPECT_FALSE(WriteProfileString("S", "k", "v", "http://example.com/x.ini"));
  EXPECT_FALSE(WriteProfileString("S", "k", "v", ""));
}

TEST(IniDosPath, PutsABareNameInTheWindowsDirectory) {
  EXPECT_EQ(IniDosPath("vantora.ini"), "C:\\WINDOWS\\vantora.ini");
  EXPECT_EQ(IniDosPath("D:\\data\\x.ini"), "D:\\data\\x.ini");
  EXPECT_EQ(IniDosPath(""), "");
  const std::string working = WorkingDirectory();
  EXPECT_EQ(IniDosPath("sub\\x.ini"), working + (working.back() == '\\' ? "" : "\\") + "sub\\x.ini");
}

// Python's configparser is the outside judge of the format.

std::string RunPython(const TempDir& dir, const std::string& script) {
  dir.Write("judge.py", script);
  const std::string command = "python3 " + (dir.Path() / "judge.py").string() + " 2>&1";
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    while (const std::size_t count = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, count);
    EXPECT_EQ(::pclose(pipe), 0) << output;
  }
  return output;
}

TEST_F(IniFileTest, ConfigparserReadsWhatWeWrite) {
  dir_.Write("ours.ini", "; kept comment\r\n[Graphics]\r\nRed=1\r\n");
  const IniFile file(PathOf("ours.ini"));
  ASSERT_TRUE(file.WriteString("Graphics", "Green", "255"));
  ASSERT_TRUE(file.WriteString("Language", "Greeting", "Hello, world; and = more"));
  ASSERT_TRUE(file.WriteString("Language", "Multi", "line one\r\nline two"));
  // This has to change the existing line: configparser tells section names apart by case and would
  // list a second [graphics], and it rejects a repeated option within a section.
  ASSERT_TRUE(file.WriteString("graphics", "RED", "7"));
  ASSERT_TRUE(file.WriteString("Options", "Long", std::string(5000, 'q')));
  // Keys come out in lower case because that is configparser's default. Printing 40 characters and
  // the full length checks the long value without a huge message.
  const std::string output = RunPython(dir_,
                                       "import configparser\n"
                                       "c = configparser.ConfigParser(interpolation=None)\n"
                                       "c.read(r'" +
                                           PathOf("ours.ini") +
                                           "')\n"
                                           "for s in c.sections():\n"
                                           "    for k, v in c.items(s):\n"
                                           "        print(f'{s}|{k}|{v[:40]}|{len(v)}')\n");
  EXPECT_EQ(output,
            "Graphics|red|7|1\n"
            "Graphics|green|255|3\n"
            "Language|greeting|Hello, world; and = more|24\n"
            "Language|multi|line one|8\n"
            "Options|long|qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq|5000\n");
}

TEST_F(IniFileTest, WeReadWhatConfigparserWrites) {
  // configparser writes LF ends and spaces around the equals sign, a different style from ours.
  // Four backslashes here are two in the script and one in the value; optionxform set to str keeps
  // the case of keys.
  RunPython(dir_,
            "import configparser\n"
            "c = configparser.ConfigParser(interpolation=None)\n"
            "c.optionxform = str\n"
            "c['Options'] = {'IgnoreError': '1', 'FontFace': 'Times New Roman'}\n"
            "c['History'] = {'Last': 'C:\\\\PROJ\\\\a.vtx', 'Empty': '', 'Long': 'z' * 3000}\n"
            "with open(r'" +
                PathOf("theirs.ini") +
                "', 'w') as f:\n"
                "    c.write(f)\n");
  const IniFile file(PathOf("theirs.ini"));
  EXPECT_EQ(file.ReadSections(), (std::vector<std::string>{"Options", "History"}));
  EXPECT_EQ(file.ReadKeys("history"), (std::vector<std::string>{"Last", "Empty", "Long"}));
  EXPECT_EQ(file.ReadString("options", "ignoreerror"), "1");
  EXPECT_EQ(file.ReadString("Options", "FontFace"), "Times New Roman");
  EXPECT_EQ(file.ReadString("History", "Last"), "C:\\PROJ\\a.vtx");
  EXPECT_EQ(file.ReadString("History", "Empty"), "");
  EXPECT_EQ(file.ReadString("History", "Long"), std::string(3000, 'z'));

  // And it reads our change of its file.
  ASSERT_TRUE(file.WriteString("Options", "IgnoreError", "0"));
  const std::string output = RunPython(dir_,
                                       "import configparser\n"
                                       "c = configparser.ConfigParser(interpolation=None)\n"
                                       "c.read(r'" +
                                           PathOf("theirs.ini") +
                                           "')\n"
                                           "print(c['Options']['IgnoreError'], c['Options']['FontFace'],"
                                           " len(c['History']['Long']))\n");
  EXPECT_EQ(output, "0 Times New Roman 3000\n");
}

}  // namespace
}  // namespace vantora::host
