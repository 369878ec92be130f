// File and directory commands and functions, run as scripts on a folder of their own.
#include <filesystem>
#include <string>
#include <vector>

#include "system_fixture.h"

namespace vantora {
namespace {

class FileCommands : public SystemFixture {};

TEST_F(FileCommands, CopyingAFileOntoItselfLeavesItUntouched) {
  folder_.Write("a.txt", "precious");
  // "A.TXT" names the same file as "a.txt", because scripts ignore case in file names. A copy that
  // emptied its destination before reading the source would lose the text. The results of the runs
  // are not checked, as only the contents matter here.
  for (const char* source :
       {"copy \"a.txt\" to \"A.TXT\"", "expand \"a.txt\" to \"a.txt\"", "copy directory \".\" to \".\""}) {
    Run(source);
    EXPECT_EQ(folder_.Read("a.txt"), "precious") << source;
  }
}

TEST_F(FileCommands, ACopiedProgramCanStillBeRun) {
  const std::filesystem::path tool = folder_.Write("tool.sh", "#!/bin/sh\n");
  // The source needs its execute bit set by hand, because a newly written file does not have one.
  // The same holds for the copy, so the bit found there at the end must have been carried over.
  std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
  ASSERT_TRUE(Run("copy \"tool.sh\" to \"copy.sh\"")) << host_.shown;
  EXPECT_EQ(folder_.Read("copy.sh"), "#!/bin/sh\n");
  const auto perms = std::filesystem::status(folder_.Path() / "copy.sh").permissions();
  EXPECT_NE(perms & std::filesystem::perms::owner_exec, std::filesystem::perms::none);
}

TEST_F(FileCommands, AMissingSourceLeavesAnExistingDestinationAndWarns) {
  folder_.Write("dest.txt", "kept");
  std::filesystem::create_directory(folder_.Path() / "out");
  folder_.Write("out/old.txt", "kept too");
  struct Case {
    const char* source;
    const char* warning;
  };
  // Both destinations exist beforehand, so a command that cleared its target before looking for
  // the source would be caught.
  const std::vector<Case> cases = {
      {"expand \"none.txt\" to \"dest.txt\"", "Could not copy none.txt to dest.txt"},
      {"copy directory \"nodir\" to \"out\"", "Could not copy nodir to out"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Run(c.source)) << c.source;  // a warning: the script goes on
    EXPECT_EQ(folder_.Read("dest.txt"), "kept");
    EXPECT_EQ(folder_.Read("out/old.txt"), "kept too");
    // These two warnings are looked up in the status log, while the plain copy further down is
    // checked through what the host showed.
    EXPECT_EQ(GetStatusLog().LastMessage().find(c.warning) != std::string::npos, true)
        << c.source << ": " << GetStatusLog().LastMessage();
  }
  // A plain copy from a missing source shows its own message and leaves the destination too.
  Run("copy \"none.txt\" to \"dest.txt\"");
  EXPECT_EQ(folder_.Read("dest.txt"), "kept");
  EXPECT_NE(host_.shown.find("Could not copy none.txt to dest.txt"), std::string::npos) << host_.shown;
}

TEST_F(FileCommands, CopyDirectoryCopiesOnlyTheFilesDirectlyInside) {
  folder_.Write("src/one.txt", "1");
  folder_.Write("src/two.txt", "22");
  // This file lies one level too deep. Neither it nor its folder may turn up in dst.
  folder_.Write("src/deeper/three.txt", "333");
  std::filesystem::create_directory(folder_.Path() / "dst");
  ASSERT_TRUE(Run("copy directory \"src\" to \"dst\"")) << host_.shown;
  EXPECT_EQ(folder_.Read("dst/one.txt"), "1");
  EXPECT_EQ(folder_.Read("dst/two.txt"), "22");
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "dst/deeper"));
}

TEST_F(FileCommands, DirectoryLoopCountsItsMatchesAndSkipsWithoutOne) {
  // Written out of order, so that the result shows the loop sorting its names. "x.txt" must not
  // match the pattern.
  for (const char* name : {"b.dat", "a.dat", "c.dat", "x.txt"}) folder_.Write(name, "");
  ASSERT_TRUE(
      Run("$seen = \"\"\n"
          "$f = directory \"*.dat\" loop n\n"
          "\t$seen = $seen, $f, \"=\", n, \";\"\n"
          "runs = 0\n"
          "$g = directory \"*.none\" loop m\n"
          "\truns = runs + 1\n"))
      << host_.shown;
  // The counter starts at 0 and holds the number of the current match while the body runs.
  EXPECT_EQ(Text("seen"), "a.dat=0;b.dat=1;c.dat=2;");
  // Without a match the indented body is passed over completely, so runs keeps its 0.
  EXPECT_EQ(Number("runs"), 0);
}

TEST_F(FileCommands, FunctionsAnswerForMissingAndPresentFiles) {
  folder_.Write("five.txt", "12345");
  // Backslashes are escaped twice, once for C++ and once for the script: four here are two in the
  // script and one in the path.
  ASSERT_TRUE(
      Run("a = file_length \"five.txt\"\nb = file_length \"none.txt\"\nc = file_date \"none.txt\"\n"
          "d = file_date \"five.txt\"\ne = file_exist \"five.txt\"\nf = file_exist \"none.txt\"\n"
          "g = disk_space \"1:\\\\\"\nh = disk_space \"Z:\\\\\"\n"
          "$p = get_path \"c:\\\\dir\\\\name.ext\"\n$q = get_ext \"c:\\\\dir\\\\name.ext\"\n"
          "$r = remove_path \"c:\\\\dir\\\\name.ext\"\n$s = remove_ext \"c:\\\\dir\\\\name.ext\"\n"
          "$t = short_name \"c:\\\\dir\\\\longername.html\"\n"))
      << host_.shown;
  EXPECT_EQ(Number("a"), 5);
  // A missing file has length -1, which keeps it apart from an empty one with length 0. Its date
  // is 0.
  EXPECT_EQ(Number("b"), -1);
  EXPECT_EQ(Number("c"), 0);
  EXPECT_GT(Number("d"), 19000);  // days since 1970
  EXPECT_EQ(Number("e"), 1);
  EXPECT_EQ(Number("f"), 0);
  // "1:" has no drive letter. The answer is the largest unsigned 32-bit number, which as a float
  // rounds to 4294967296.
  EXPECT_EQ(Number("g"), 4294967295.0f);
  EXPECT_GT(Number("h"), 0);
  // However much space is free, the answer stays within a signed 32-bit number.
  EXPECT_LE(Number("h"), 2147483647.0f);
  EXPECT_EQ(Text("p"), "c:\\dir");
  EXPECT_EQ(Text("q"), "ext");
  EXPECT_EQ(Text("r"), "name.ext");
  EXPECT_EQ(Text("s"), "c:\\dir\\name");
  // The name loses its vowels, "longername" becoming "lngrnm", and the extension is cut to three
  // letters. The folder part stays as it was.
  EXPECT_EQ(Text("t"), "c:\\dir\\lngrnm.htm");
}

TEST_F(FileCommands, SavedTextsFollowEachOtherAndAFailedSaveIsReportedOnce) {
  ASSERT_TRUE(Run("save \"log.txt\" string \"one\"\nsave \"log.txt\" string \"two\"\n")) << host_.shown;
  // The second save adds to the file rather than replacing it.
  EXPECT_EQ(folder_.Read("log.txt"), "onetwo");
  // The file layer's own message is the only one.
  ASSERT_TRUE(Compile("save \"nodir\\\\log.txt\" string \"three\"\n"));
  script_->Run();
  EXPECT_EQ(GetStatusLog().ErrorCount(), 1) << host_.shown;
}

TEST_F(FileCommands, DirExistLeavesTheDirectoryCurrent) {
  std::filesystem::create_directory(folder_.Path() / "sub");
  ASSERT_TRUE(Run("a = dir_exist \"nosuch\"\nb = dir_exist \"sub\"\n$d = current directory\n")) << host_.shown;
  EXPECT_EQ(Number("a"), 0);
  EXPECT_EQ(Number("b"), 1);
  // Asking about a directory that exists also moves into it, so relative names in later script
  // lines start from there. The failed question before it moved nowhere. The paths are compared as
  // files, since their spelling may differ.
  EXPECT_TRUE(host::SameFile(Text("d"), Dos("sub")));
}

TEST_F(FileCommands, FilesAreRenamedDeletedAndUnpacked) {
  folder_.Write("old.txt", "x");
  folder_.Write("other.txt", "y");
  // A stored ZIP image of one member, "m.txt" holding "hello".
  const std::string member = "hello";
  // The signature, then version and flags, method 0 for stored, and time and date. That makes 14
  // bytes, after which the checksum follows.
  std::string zip = std::string("PK\3\4") + std::string(4, '\0') + std::string(2, '\0') + std::string(4, '\0');
  const std::uint32_t crc = 0x3610a686;  // of "hello"
  // ZIP numbers have their low byte first, so the checksum goes out as 86 a6 10 36.
  for (int i = 0; i < 4; ++i) zip += static_cast<char>(crc >> (8 * i));
  // The packed and the unpacked size, both 5, because a stored member is not compressed.
  for (int twice = 0; twice < 2; ++twice)
    for (int i = 0; i < 4; ++i) zip += static_cast<char>(i == 0 ? member.size() : 0);
  // Two 16-bit lengths: 5 for the name "m.txt" and 0 for the extra field. The braces are needed
  // because a literal would end at its first zero byte.
  zip += std::string{5, 0, 0, 0} + "m.txt" + member;
  folder_.Write("one.zip", zip);
  // Neither rename can be done, one for its existing target and one for its missing source, yet
  // the script must run to its end.
  ASSERT_TRUE(
      Run("rename \"old.txt\" to \"other.txt\"\nrename \"none.txt\" to \"x.txt\"\n"
          "new directory \"n1\\\\n2\"\ndelete directory \"n1\\\\n2\"\n"
          "unzip \"one.zip\" to \"out.txt\"\n$w = windows directory\n"))
      << host_.shown;
  EXPECT_EQ(folder_.Read("other.txt"), "y");  // renaming never replaces a file
  EXPECT_EQ(folder_.Read("old.txt"), "x");
  // Making "n1\n2" creates both levels, but deleting it removes only the last.
  EXPECT_TRUE(std::filesystem::exists(folder_.Path() / "n1"));
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "n1/n2"));
  EXPECT_EQ(folder_.Read("out.txt"), "hello");
  EXPECT_EQ(Text("w"), "C:\\WINDOWS");
}

TEST_F(FileCommands, AWebProjectIsAskedBeforeAnyCommandChangesAFile) {
  folder_.Write("a.txt", "mine");
  folder_.Write("b.txt", "theirs");
  std::filesystem::create_directory(folder_.Path() / "empty");
  std::filesystem::create_directory(folder_.Path() / "copy");
  // Set only after the files and folders exist, so that the refusals concern nothing but the
  // script's commands.
  GetFileDirectories().SetProjectDirectory("http://example.com/");
  const std::string a = "\"" + Literal("a.txt") + "\"", b = "\"" + Literal("b.txt") + "\"";
  // Without a display the question is refused: each command leaves everything as it was.
  for (const std::string& source :
       {"delete " + a, "save " + a + " string \"more\"", "s = new struct\nsave " + a + " object s",
        "bytes = new byte[2]\nsave " + a + " byte bytes", "copy " + b + " to " + a, "expand " + b + " to " + a,
        "unzip " + b + " to " + a, "rename " + a + " to \"" + Literal("c.txt") + "\"",
        "delete directory \"" + Literal("empty") + "\"",
        "copy directory \"" + Literal("") + "\" to \"" + Literal("copy") + "\""}) {
    Run(source);
    EXPECT_EQ(folder_.Read("a.txt"), "mine") << source;
    EXPECT_TRUE(std::filesystem::exists(folder_.Path() / "empty")) << source;
    EXPECT_TRUE(std::filesystem::is_empty(folder_.Path() / "copy")) << source;
  }
}

}  // namespace
}  // namespace vantora
