/*
 * Drives the file layer through its free functions inside a temporary project folder, with fakes
 * standing in for archives, the preload cache and the web. The usual path is to write input
 * through the fixture, call the layer, then compare the bytes on disk and the recorded message
 * box. TakeBox hands over the one recorded box and empties the list, so a box that nobody takes
 * shows up in a later check for silence. Directories, installed sources, the copy observer and the
 * status log are shared by the whole process; the fixture resets them when a test ends, which lets
 * tests install local fakes without removing them.
 */
#include "core/file_access.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "core/file_source.h"
#include "core/scrambler.h"
#include "file_access_fixture.h"

namespace vantora {
namespace {

using testing::FakeArchive;
using testing::FakePreload;
using testing::FileAccessTest;

// The i / 256 term makes neighbouring 256-byte blocks differ: byte 0 is 0, byte 256 is 1. Without
// it the bytes would repeat every 256, and a copy that mixed up its buffers could still compare
// equal. Byte 200000 is 205, so two swapped buffers of 200000 bytes are noticed too.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 31 + i / 256);
  return bytes;
}

// Web source without a network. Its answers contain the URL they were asked for, so a test can
// read from the content how a relative name was resolved.
class FakeWeb : public WebSource {
 public:
  std::string cachedArchive;  // the disk copy that an "http:" archive is fetched to
  std::vector<std::string> asked;

  std::optional<WholeFile> Download(std::string_view url) override {
    asked.emplace_back(url);
    return WholeFile("downloaded " + std::string(url));
  }
  std::unique_ptr<FileStream> OpenStream(std::string_view url) override {
    asked.emplace_back(url);
    // A web archive is answered with a disk stream over the cached copy, so its handle must count
    // as a disk file and not as a web stream.
    if (url.ends_with(".vta")) return OpenDiskStream(cachedArchive);
    // Sized, so the stream knows its length but refuses to go backwards.
    return std::make_unique<testing::WebBytesStream>("streamed " + std::string(url), true);
  }
  // Says yes to any name, so with this source installed a false from FileExists could not come
  // from the web side.
  bool Exists(std::string_view) override { return true; }
  std::int64_t Size(std::string_view) override { return 1234; }
  std::optional<WholeFile> FtpDownload(std::string_view) override { return std::nullopt; }
  bool FtpUpload(std::string_view url, std::span<const std::uint8_t> bytes, bool) override {
    asked.emplace_back(url);
    // The span does not own its bytes, so they are copied for checks made after the call.
    uploaded.assign(bytes.begin(), bytes.end());
    return true;
  }
  bool FtpMakeDirectory(std::string_view) override { return true; }
  std::string uploaded;
};

// Asks for a break at the call numbered by its argument and at later calls too, since the count
// keeps falling below zero. StopAfter(1) breaks at the first call.
class StopAfter : public FileCopyObserver {
 public:
  explicit StopAfter(int buffers) : buffers_(buffers) {}
  bool PumpAndCheckBreak() override { return --buffers_ <= 0; }

 private:
  int buffers_;
};

TEST_F(FileAccessTest, ResolvesNamesAgainstTheProjectDirectory) {
  SetProjectDirectory("D:\\PROJ");
  const struct {
    const char* name;
    const char* resolved;
  } disk[] = {
      {"pic.bmp", "D:\\PROJ\\pic.bmp"},
      {"\\pic.bmp", "D:\\PROJ\\pic.bmp"},  // a leading separator is relative too
      {"/pic.bmp", "D:\\PROJ\\/pic.bmp"},
      {"E:\\x.bmp", "E:\\x.bmp"},
      {"\\\\server\\share\\x", "\\\\server\\share\\x"},
      {"http://host/x.gif", "http://host/x.gif"},
  };
  // Only a leading backslash is dropped before joining. A leading '/' stays part of the name,
  // which gives the mixed "\/" in the third row, and names with a drive, share or scheme come back
  // unchanged.
  for (const auto& c : disk) EXPECT_EQ(ResolveProjectPath(c.name), c.resolved) << c.name;

  SetProjectDirectory("http://host/dir");
  // Under a web directory the joint is '/', and a name starting with '/' replaces the whole path
  // after the host instead of extending it.
  EXPECT_EQ(ResolveProjectPath("a.gif"), "http://host/dir/a.gif");
  EXPECT_EQ(ResolveProjectPath("/b.gif"), "http://host/b.gif");

  // Two results at once stay apart.
  const std::string first = ResolveProjectPath("one");
  const std::string second = ResolveProjectPath("two");
  EXPECT_NE(first, second);

  // Before start-up the program directory is empty.
  GetFileDirectories() = FileDirectories();
  // With no directory to put in front, the name still has its '/' turned into a backslash.
  EXPECT_EQ(ResolveProgramPath("sub/x.ini"), "sub\\x.ini");
  InitDirectories();
  EXPECT_EQ(ResolveProgramPath("x.ini"), GetFileDirectories().ProgramDirectory() + "\\x.ini");
  EXPECT_EQ(GetProgramDirectory(), GetFileDirectories().ProgramDirectory());
  // The project directory starts out equal to the program directory until a project sets its own.
  EXPECT_EQ(GetProjectDirectory(), GetProgramDirectory());
}

// Three questions are kept apart here: whether the current directory is on the web, whether the
// project was loaded from there, and whether web actions need confirming. Either of the first two
// is enough for the third.
TEST_F(FileAccessTest, AWebProjectIsRememberedWhenTheDirectoryChanges) {
  InitDirectories();
  SetProjectDirectoryFromFile("http://host/tour/start.vtx");
  EXPECT_EQ(GetProjectDirectory(), "http://host/tour");
  EXPECT_TRUE(GetFileDirectories().IsWebProject());

  // One "set project directory" line must not escape the questions put to a web project.
  SetProjectDirectory("Z:\\tmp");
  EXPECT_EQ(GetProjectDirectory(), "Z:\\tmp");
  EXPECT_FALSE(GetFileDirectories().IsWebProject());
  EXPECT_TRUE(GetFileDirectories().WasLoadedFromWeb());
  EXPECT_TRUE(GetFileDirectories().ShouldConfirmWebActions());
  EXPECT_EQ(ResolveProjectPath("a"), "Z:\\tmp\\a");

  // The loaded-from-web mark survives SetProjectDirectory, so only fresh directories can show that
  // a web directory set by hand leaves the mark off.
  GetFileDirectories() = FileDirectories();
  InitDirectories();
  SetProjectDirectory("http://host/");
  EXPECT_TRUE(GetFileDirectories().ShouldConfirmWebActions());
  EXPECT_FALSE(GetFileDirectories().WasLoadedFromWeb());
  // A directory without drive or scheme is not joined to the old one; the program directory takes
  // its place. As the web directory is gone and the mark was not set, confirmation ends as well.
  SetProjectDirectory("relative");
  EXPECT_EQ(GetProjectDirectory(), GetProgramDirectory());
  EXPECT_FALSE(GetFileDirectories().ShouldConfirmWebActions());
  SetProjectDirectoryFromFile("D:\\a\\b.vtx");
  EXPECT_EQ(GetProjectDirectory(), "D:\\a");
  // This name has no directory part, so the program directory is used again.
  SetProjectDirectoryFromFile("b.vtx");
  EXPECT_EQ(GetProjectDirectory(), GetProgramDirectory());
}

TEST_F(FileAccessTest, ChangeDirectoryTakesADriveOnlyBeforeAColon) {
  std::filesystem::create_directories(temp_.Path() / "data" / "deeper");
  // Asserted because the relative steps below start from here. The working directory belongs to
  // the process, and the fixture puts the old one back.
  ASSERT_TRUE(ChangeDirectory(Project()));
  EXPECT_EQ(GetWorkingDirectory(), Project());
  // "data" is a directory here, not drive D.
  ASSERT_TRUE(ChangeDirectory("data"));
  EXPECT_EQ(GetWorkingDirectory(), Dos("data"));
  // From "data" this goes down one level and up two, which ends in the project folder.
  ASSERT_TRUE(ChangeDirectory("deeper\\..\\.."));
  EXPECT_EQ(GetWorkingDirectory(), Project());
  EXPECT_FALSE(ChangeDirectory("missing"));
  EXPECT_FALSE(ChangeDirectory("Q:\\"));
  // Neither failed change may move the working directory, not even part of the way.
  EXPECT_EQ(GetWorkingDirectory(), Project());

  // Before start-up, names are relative to the working directory.
  Write("data/here.txt", "here");
  ASSERT_TRUE(ChangeDirectory("data"));
  // Clearing the directories after the change leaves the working directory as the only place where
  // "here.txt" can be found.
  GetFileDirectories() = FileDirectories();
  EXPECT_TRUE(FileExists("here.txt"));
  EXPECT_EQ(ReadWholeFile("here.txt")->View(), "here");
}

// The same name exists in three places with different contents, so the text that comes back names
// the source that answered.
TEST_F(FileAccessTest, LooksInThePreloadCacheThenArchivesThenTheDisk) {
  Write("pic.bmp", "disk");
  Write("only.txt", "disk only");
  const std::string archive = Write("sub/pack.vta", "....MEMBER....");
  FakeArchive archives;
  archives.archiveFile = archive;
  // Start 4 and size 6 cut "MEMBER" out of the archive file, while the expanded text is the
  // lower-case "member". The case of the result therefore tells a raw stream over the archive from
  // a whole read of the unpacked member.
  archives.members["pic.bmp"] = {4, 6, "member"};
  archives.members["song.wav"] = {4, 6, "wave"};
  FakePreload preload;
  preload.files.emplace("pic.bmp", WholeFile(std::string("preloaded")));
  InstallArchiveSource(&archives);
  InstallPreloadSource(&preload);

  EXPECT_EQ(ReadWholeFile("pic.bmp")->View(), "preloaded");
  // Exact case for the preload cache, any case for archives, in any directory.
  EXPECT_EQ(ReadWholeFile("Y:\\elsewhere\\PIC.BMP")->View(), "member");
  EXPECT_EQ(ReadWholeFile("only.txt")->View(), "disk only");

  // FileExists asks archives and disk, not the preload cache.
  preload.files.emplace("cached.gif", WholeFile(std::string("gif")));
  EXPECT_FALSE(FileExists("cached.gif"));
  EXPECT_TRUE(FileExists("song.wav"));
  EXPECT_EQ(GetFileLength("song.wav"), -1);  // a member not also on disk
  // 4 is the length of "disk"; the member of the same name would have given 6.
  EXPECT_EQ(GetFileLength("pic.bmp"), 4);

  // Streams: a member shadows the disk file only when archives are asked.
  const FileHandle member = OpenInputFile("pic.bmp", true);
  const FileHandle disk = OpenInputFile("pic.bmp", false);
  ASSERT_NE(member, kNoFile);
  ASSERT_NE(disk, kNoFile);
  char buffer[16] = {};
  EXPECT_EQ(ReadFileBytes(16, buffer, member), 6);
  EXPECT_EQ(std::string(buffer, 6), "MEMBER");
  // Past the member's end lie the archive's other bytes, which a member stream never gives.
  EXPECT_EQ(SeekFile(member, 8, SeekOrigin::kStart), 8);
  EXPECT_EQ(ReadFileBytes(16, buffer, member), 0);
  EXPECT_EQ(ReadFileBytes(16, buffer, disk), 4);
  EXPECT_EQ(std::string(buffer, 4), "disk");
  CloseFile(member);
  CloseFile(disk);

  std::int64_t start = -1;
  std::int64_t size = -1;
  // This variant opens the archive file itself, placed at the member. Positions count from the
  // start of the archive, so TellFile gives 4 where a member stream would give 0, and the caller
  // has to keep within start and size.
  const FileHandle extent = OpenInputFileWithExtent("pic.bmp", start, size, true);
  EXPECT_EQ(start, 4);
  EXPECT_EQ(size, 6);
  EXPECT_EQ(TellFile(extent), 4);
  EXPECT_EQ(ReadFileBytes(6, buffer, extent), 6);
  EXPECT_EQ(std::string(buffer, 6), "MEMBER");
  CloseFile(extent);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(FileAccessTest, CachedBytesNeverChange) {
  FakePreload preload;
  preload.files.emplace("script.txt", WholeFile(std::string("say \\n hello")));
  InstallPreloadSource(&preload);

  const std::optional<WholeFile> first = ReadWholeFile("script.txt");
  ASSERT_TRUE(first);
  // A caller that decodes or unscrambles works on its own copy.
  std::string edited = first->Text();
  // Characters 4 and 5 are the backslash and the 'n', two separate characters in the file,
  // replaced by a real line break.
  edited.replace(4, 2, "\r\n");
  const std::optional<WholeFile> second = ReadWholeFile("script.txt");
  EXPECT_EQ(second->View(), "say \\n hello");
  // Equal pointers show that both reads share the cached buffer and did not copy it.
  // IsPreloadedData depends on this, because it recognises cached data by address.
  EXPECT_EQ(second->Data(), first->Data());
  EXPECT_TRUE(IsPreloadedData(second->Data()));
  EXPECT_FALSE(IsPreloadedData(edited.data()));
}

TEST_F(FileAccessTest, ReadsWholeFilesWithATrailingNul) {
  // 70000 is more than 65535, so a length squeezed into 16 bits would be noticed.
  const std::string bytes = Pattern(70000);
  Write("big.bin", bytes);
  const std::optional<WholeFile> file = ReadWholeFile("big.bin");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Size(), 70000u);
  // The terminator lies one past the last byte and is not counted in Size().
  EXPECT_EQ(file->Data()[70000], '\0');
  EXPECT_EQ(file->View(), bytes);
  Write("empty.txt", "");
  // An empty file is a successful read of zero bytes, distinct from the empty optional for a
  // missing one.
  EXPECT_EQ(ReadWholeFile("empty.txt")->Size(), 0u);
}

TEST_F(FileAccessTest, MissingFilesFailLoudlyExceptWhenDeleted) {
  EXPECT_FALSE(ReadWholeFile("nothere.txt"));
  EXPECT_EQ(TakeBox(), "File not found: " + Dos("nothere.txt"));
  EXPECT_EQ(OpenInputFile("nothere.txt", true), kNoFile);
  EXPECT_EQ(TakeBox(), "File not found: " + Dos("nothere.txt"));
  // Starts at 5 so that the 0 below proves the failed open wrote the size.
  std::int64_t size = 5;
  EXPECT_EQ(OpenInputFileWithSize("nothere.txt", size, true), kNoFile);
  EXPECT_EQ(size, 0);
  // Empties the list; a box left here would spoil the check for silence after RemoveFile.
  TakeBox();
  EXPECT_FALSE(FileExists("nothere.txt"));
  EXPECT_EQ(GetFileLength("nothere.txt"), -1);
  EXPECT_EQ(GetFileModifiedTime("nothere.txt"), -1);
  // A directory exists but does not open.
  std::filesystem::create_directory(temp_.Path() / "folder");
  EXPECT_TRUE(FileExists("folder"));
  EXPECT_EQ(OpenInputFile("folder", false), kNoFile);
  TakeBox();

  EXPECT_FALSE(RemoveFile("nothere.txt"));
  EXPECT_TRUE(Boxes().empty());
  Write("gone.txt", "x");
  EXPECT_TRUE(RemoveFile("gone.txt"));
  EXPECT_FALSE(FileExists("gone.txt"));
  EXPECT_FALSE(CopyAnyFile(Dos("nothere.txt"), Dos("copy.txt")));
  EXPECT_EQ(TakeBox(), "File not found: " + Dos("nothere.txt"));
  // A missing source must be noticed before the destination is created, or an empty copy would be
  // left behind.
  EXPECT_FALSE(std::filesystem::exists(temp_.Path() / "copy.txt"));
}

TEST_F(FileAccessTest, AFullDiskFailsEveryWrite) {
  // /dev/full can be opened like a file but refuses written bytes as a full disk does. Drive Z:
  // stands for the root directory, so the layer reaches it as Z:\dev\full.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  EXPECT_FALSE(WriteWholeFile("Z:\\dev\\full", "some bytes", true));
  EXPECT_EQ(TakeBox(), "Cannot write file");
  Write("source.txt", Pattern(1000));
  // A source with a drive is copied in buffers, while the bare name further down goes through the
  // whole-file copy. Both routes must report the failed write.
  EXPECT_FALSE(CopyAnyFile(Dos("source.txt"), "Z:\\dev\\full"));
  EXPECT_EQ(TakeBox(), "Cannot write file");
  EXPECT_FALSE(CopyAnyFile("source.txt", "Z:\\dev\\full"));
  EXPECT_EQ(TakeBox(), "Cannot write file");

  const FileHandle full = CreateOutputFile("Z:\\dev\\full", true);
  ASSERT_NE(full, kNoFile);
  EXPECT_EQ(WriteFileLong(7, full), -1);
  EXPECT_EQ(WriteFileByte(7, full), -1);
  EXPECT_EQ(WriteFileText("text", full), -1);
  // Opening succeeded silently and each of the three writes showed a box of its own.
  EXPECT_EQ(Boxes().size(), 3u);
  CloseFile(full);
}

TEST_F(FileAccessTest, AReadOnlyFolderCreatesNothing) {
  const auto folder = temp_.Path() / "locked";
  std::filesystem::create_directory(folder);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  std::string locked = Dos("locked");
  // Creating a file is the real test, since a user such as root ignores the permission bits. The
  // temporary stream is closed at the end of the condition, before the probe is removed.
  if (std::ofstream(folder / "probe")) {
    // Permissions do not hold for this user; /sys refuses new files to everyone.
    std::filesystem::remove(folder / "probe");
    if (std::ofstream("/sys/vantora-probe")) GTEST_SKIP() << "no folder refuses this user";
    locked = "Z:\\sys";
  }

  EXPECT_FALSE(WriteWholeFile(locked + "\\new.txt", "x", true));
  EXPECT_EQ(TakeBox(), "Cannot create file: " + locked + "\\new.txt");
  // False does not silence WriteWholeFile, which still shows its box, whereas CreateOutputFile
  // below stays quiet with it.
  EXPECT_FALSE(WriteWholeFile(locked + "\\new.txt", "x", false));
  EXPECT_EQ(TakeBox(), "Cannot create file: " + locked + "\\new.txt");
  EXPECT_EQ(CreateOutputFile(locked + "\\quiet.txt", false), kNoFile);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_FALSE(MakeDirectoryPath(locked + "\\a\\b"));
  EXPECT_FALSE(FileExists(locked + "\\new.txt"));
  EXPECT_FALSE(FileExists(locked + "\\a"));
}

TEST_F(FileAccessTest, ACutRecordIsAFailedRead) {
  Write("cut.bin", std::string("\x01\x02\x03\x04\x05\x06", 6));
  const FileHandle file = OpenInputFile("cut.bin", false);
  ASSERT_NE(file, kNoFile);
  EXPECT_EQ(FileBytesLeft(file), 6);
  // Longs are stored low byte first, so 01 02 03 04 reads as 0x04030201.
  EXPECT_EQ(ReadFileLong(file), 0x04030201);
  EXPECT_EQ(FileBytesLeft(file), 2);
  // Two bytes are left where four are needed. The 0 returned could also be a stored value, so the
  // box is what marks the failure.
  EXPECT_EQ(ReadFileLong(file), 0);
  EXPECT_EQ(TakeBox(), "Cannot read file");
  // The failed long used up the last two bytes; had the position been put back, this would return
  // 5.
  EXPECT_EQ(ReadFileByte(file), 0);
  EXPECT_EQ(TakeBox(), "Cannot read file");
  // A short count at the end is no error.
  SeekFile(file, 3, SeekOrigin::kStart);
  char buffer[10];
  // Ten bytes are asked for at position 3 of 6, so three arrive, and the next call gives 0.
  EXPECT_EQ(ReadFileBytes(10, buffer, file), 3);
  EXPECT_EQ(ReadFileBytes(10, buffer, file), 0);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(SeekFile(file, -1, SeekOrigin::kStart), -1);
  EXPECT_EQ(TakeBox(), "File seek error");
  CloseFile(file);
  // A closed handle reads nothing.
  EXPECT_EQ(ReadFileBytes(1, buffer, file), -1);
  EXPECT_EQ(TakeBox(), "Cannot read file");
  EXPECT_EQ(FileBytesLeft(file), 0);
  // Nothing is checked afterwards: closing a value that names no open file just has to return.
  CloseFile(kNoFile);
  CloseFile(0);
}

TEST_F(FileAccessTest, StreamsRoundTripAndStayApart) {
  const FileHandle out = CreateOutputFile("records.bin", true);
  ASSERT_NE(out, kNoFile);
  // Writes return the number of bytes written. -2 is stored as FE FF FF FF, and together with the
  // byte, the text and the appended "end" the file grows to 12 bytes.
  EXPECT_EQ(WriteFileLong(-2, out), 4);
  EXPECT_EQ(WriteFileByte(0xAB, out), 1);
  EXPECT_EQ(WriteFileText("text", out), 4);
  CloseFile(out);
  const FileHandle append = OpenAppendFile("records.bin");
  EXPECT_EQ(WriteFileBytes(3, "end", append), 3);
  CloseFile(append);
  EXPECT_EQ(Read("records.bin"), std::string("\xFE\xFF\xFF\xFF\xAB", 5) + "textend");

  // Two opens of one file have positions of their own.
  const FileHandle a = OpenInputFile("records.bin", true);
  const FileHandle b = OpenInputFile("records.bin", true);
  ASSERT_NE(a, b);
  EXPECT_EQ(ReadFileLong(a), -2);
  EXPECT_EQ(ReadFileLong(b), -2);
  // The byte comes back unsigned, as 171 and not as -85.
  EXPECT_EQ(ReadFileByte(a), 0xAB);
  EXPECT_EQ(TellFile(a), 5);
  EXPECT_EQ(TellFile(b), 4);
  // Three back from the end of 12 bytes is position 9.
  EXPECT_EQ(SeekFile(b, -3, SeekOrigin::kEnd), 9);
  EXPECT_TRUE(IsDiskFile(a));
  CloseFile(a);
  CloseFile(b);
}

TEST_F(FileAccessTest, TextsAreScrambledWhileAKeyIsSet) {
  SetScrambleKey("secret");
  const FileHandle out = CreateOutputFile("scrambled.txt", true);
  WriteFileText("hello ", out);
  WriteFileText("world", out);
  CloseFile(out);
  SetScrambleKey("");
  std::string bytes = Read("scrambled.txt");
  // Scrambling must keep the length, since the buffer is turned back in place below.
  ASSERT_EQ(bytes.size(), 11u);
  EXPECT_NE(bytes, "hello world");
  SetScrambleKey("secret");
  // Scrambling a second time with the same key restores the text. One pass over 11 bytes has to
  // undo two writes of 6 and 5, so the result must not depend on where the writes were split.
  ScrambleBuffer({reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()});
  SetScrambleKey("");
  EXPECT_EQ(bytes, "hello world");
}

TEST_F(FileAccessTest, CopiesStreamInBuffersAndABreakIsNoSuccess) {
  // Twice the copy buffer of 200000 bytes, so the copy needs a second round and the break below
  // has something to cut off.
  const std::string bytes = Pattern(400000);
  Write("big.bin", bytes);
  EXPECT_TRUE(CopyAnyFile(Dos("big.bin"), Dos("copy.bin")));
  EXPECT_EQ(Read("copy.bin"), bytes);

  StopAfter stop(1);
  InstallFileCopyObserver(&stop);
  EXPECT_FALSE(CopyAnyFile(Dos("big.bin"), Dos("cut.bin")));
  // The break comes after the first buffer. What was written stays on disk, the call returns
  // false, and no box appears because the user asked for the stop.
  EXPECT_EQ(Read("cut.bin").size(), 200000u);
  EXPECT_TRUE(Boxes().empty());

  // A break after the last byte costs nothing.
  Write("exact.bin", bytes.substr(0, 200000));
  StopAfter late(1);
  InstallFileCopyObserver(&late);
  EXPECT_TRUE(CopyAnyFile(Dos("exact.bin"), Dos("exact-copy.bin")));
  EXPECT_EQ(Read("exact-copy.bin").size(), 200000u);
}

TEST_F(FileAccessTest, OneFileUnderTwoNamesIsLeftAlone) {
  Write("same.txt", "keep me");
  // The folder has to exist, since the second name below passes through it.
  std::filesystem::create_directory(temp_.Path() / "sub");
  // The two names differ as text, so comparing spellings would not be enough. Opening the
  // destination for writing would empty the source before it was read.
  EXPECT_FALSE(CopyAnyFile(Dos("same.txt"), Dos(".\\sub\\..\\same.txt")));
  EXPECT_EQ(Read("same.txt"), "keep me");
  EXPECT_FALSE(ExpandFile("same.txt", Dos("same.txt")));
  EXPECT_EQ(Read("same.txt"), "keep me");
  EXPECT_TRUE(Boxes().empty());
  // The whole-file copy reads first, so a relative source may name its destination.
  EXPECT_TRUE(CopyAnyFile("same.txt", Dos("same.txt")));
  EXPECT_EQ(Read("same.txt"), "keep me");

  // A file that is not compressed is copied as it stands.
  EXPECT_TRUE(ExpandFile("same.txt", "expanded.txt"));
  EXPECT_EQ(Read("expanded.txt"), "keep me");
  EXPECT_FALSE(ExpandFile("absent.txt", "never.txt"));
  EXPECT_FALSE(std::filesystem::exists(temp_.Path() / "never.txt"));
}

// A file compressed for installation holding the bytes as literals, promising the given length.
std::string Compressed(std::string_view bytes, std::uint32_t length) {
  // The explicit count of 10 keeps the final zero byte, at which a plain C string would end.
  std::string file("SZDD\x88\xF0\x27\x33\x41\x00", 10);
  // The length goes in low byte first: 13 becomes 0D 00 00 00.
  for (int shift = 0; shift < 32; shift += 8) file += static_cast<char>(length >> shift);
  // Every group of up to eight bytes follows a flag byte whose eight set bits mark literals.
  // "expanded text" becomes FF, "expanded", FF, " text"; the three flags left over are not needed,
  // as the length ends the data.
  for (std::size_t i = 0; i < bytes.size(); i += 8) (file += '\xFF') += bytes.substr(i, 8);
  return file;
}

TEST_F(FileAccessTest, ExpandingTellsACutSourceFromAFullDisk) {
  Write("whole.tx_", Compressed("expanded text", 13));
  EXPECT_TRUE(ExpandFile("whole.tx_", "whole.txt"));
  EXPECT_EQ(Read("whole.txt"), "expanded text");
  EXPECT_TRUE(Boxes().empty());

  // Eight bytes are present but 13 are promised, so the source runs out while being read.
  Write("cut.tx_", Compressed("expanded", 13));
  EXPECT_FALSE(ExpandFile("cut.tx_", "cut.txt"));
  EXPECT_EQ(TakeBox(), "Cannot read file");
  // An if and not a skip, so the last check also runs where /dev/full is absent.
  if (std::filesystem::exists("/dev/full")) {
    EXPECT_FALSE(ExpandFile("whole.tx_", "Z:\\dev\\full"));
    EXPECT_EQ(TakeBox(), "Cannot write file");
  }
  // A destination that cannot be made is no read or write failure of the layer's.
  EXPECT_FALSE(ExpandFile("whole.tx_", "no folder\\whole.txt"));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(FileAccessTest, CopiesAMemberWholeEvenFromADriveName) {
  const std::string archive = Write("pack.vtz", "PK....compressed....");
  FakeArchive archives;
  archives.archiveFile = archive;
  archives.members["photo.jpg"] = {2, 10, "the unpacked photo"};
  InstallArchiveSource(&archives);
  // The member is found by its bare name although the source names a drive and folder. Its
  // unpacked text must arrive, not the ten raw bytes that the extent marks in the archive.
  EXPECT_TRUE(CopyAnyFile("D:\\cd\\photo.jpg", Dos("photo.jpg")));
  EXPECT_EQ(Read("photo.jpg"), "the unpacked photo");
}

TEST_F(FileAccessTest, WebNamesNeedAWebSource) {
  // With no web source installed, web names fail like missing files, and writing to them like
  // files that cannot be created.
  EXPECT_FALSE(ReadWholeFile("http://host/a.gif"));
  EXPECT_EQ(TakeBox(), "File not found: http://host/a.gif");
  EXPECT_FALSE(FileExists("http://host/a.gif"));
  EXPECT_EQ(GetFileLength("http://host/a.gif"), -1);
  EXPECT_FALSE(WriteWholeFile("http://host/a.txt", "x", true));
  EXPECT_EQ(TakeBox(), "Cannot create file: http://host/a.txt");
  EXPECT_FALSE(WriteWholeFile("ftp://host/a.txt", "x", true));
  EXPECT_EQ(TakeBox(), "Cannot create file: ftp://host/a.txt");
  EXPECT_FALSE(MakeDirectoryPath("ftp://host/dir"));

  FakeWeb web;
  web.cachedArchive = Write("cache/tour.vta", std::string(321, 'a'));
  InstallWebSource(&web);
  SetProjectDirectoryFromFile("http://host/tour/start.vtx");
  // The text repeats the full address, which shows that the bare name was joined to the web
  // project's directory.
  EXPECT_EQ(ReadWholeFile("a.gif")->View(), "downloaded http://host/tour/a.gif");
  EXPECT_TRUE(FileExists("b.gif"));
  EXPECT_EQ(GetFileLength("b.gif"), 1234);
  // The web source offers no file times, so the answer stays -1 even for a name that exists.
  EXPECT_EQ(GetFileModifiedTime("b.gif"), -1);
  EXPECT_TRUE(WriteWholeFile("ftp://host/up.txt", "up", true));
  EXPECT_EQ(web.uploaded, "up");

  // An archive on the web comes back as a disk file, whose size is known.
  std::int64_t size = 0;
  const FileHandle archive = OpenInputFileWithSize("tour.vta", size, true);
  EXPECT_EQ(size, 321);
  EXPECT_TRUE(IsDiskFile(archive));
  CloseFile(archive);

  // One web stream at a time: a second one ends the first.
  const FileHandle first = OpenInputFileWithSize("one.htm", size, true);
  EXPECT_TRUE(IsWebFile(first));
  // The size comes from the stream itself: "streamed " and the address make 33 characters.
  EXPECT_EQ(size, static_cast<std::int64_t>(std::string("streamed http://host/tour/one.htm").size()));
  const FileHandle second = OpenInputFile("two.htm", true);
  EXPECT_TRUE(IsWebFile(second));
  // The first handle went dead when the second stream opened, which is why only the second is
  // closed at the end.
  EXPECT_FALSE(IsWebFile(first));
  char buffer[8];
  EXPECT_EQ(ReadFileBytes(8, buffer, second), 8);
  EXPECT_EQ(std::string(buffer, 8), "streamed");
  EXPECT_EQ(SeekFile(second, 0, SeekOrigin::kStart), -1);
  EXPECT_TRUE(Boxes().empty());  // the web stream reports backward seeks itself
  CloseFile(second);
}

TEST_F(FileAccessTest, DirectoriesAndMatches) {
  // A path without a drive is refused, and the box shows the expected form.
  EXPECT_FALSE(MakeDirectoryPath("made\\a"));
  EXPECT_EQ(TakeBox(), "Make directory \"<drive>:\\<directory>\"");
  EXPECT_TRUE(MakeDirectoryPath(Dos("made\\a\\b\\")));
  EXPECT_TRUE(std::filesystem::is_directory(temp_.Path() / "made" / "a" / "b"));
  // A directory that already exists counts as success, while deleting one that is gone does not.
  EXPECT_TRUE(MakeDirectoryPath(Dos("made\\a")));
  EXPECT_TRUE(DeleteEmptyDirectory(Dos("made\\a\\b")));
  EXPECT_FALSE(DeleteEmptyDirectory(Dos("made\\a\\b")));

  Write("b.bmp", "b");
  Write("a.bmp", "a");
  Write("c.txt", "c");
  // "b.bmp" was written first, so getting "a.bmp" shows that matches come in name order.
  // FindNextMatch takes no pattern and continues the last FindFirstMatch.
  EXPECT_EQ(FindFirstMatch("*.bmp"), "a.bmp");
  EXPECT_EQ(FindNextMatch(), "b.bmp");
  EXPECT_EQ(FindNextMatch(), std::nullopt);
  EXPECT_EQ(FindFirstMatch("*.gif"), std::nullopt);

  EXPECT_TRUE(RenameFile("a.bmp", "d.bmp"));
  EXPECT_FALSE(RenameFile("b.bmp", "d.bmp"));  // as on DOS, the target is not destroyed
  EXPECT_EQ(Read("d.bmp"), "a");
  EXPECT_EQ(Read("b.bmp"), "b");

  const std::int64_t free = GetFreeDiskSpace("Z:\\tmp");
  EXPECT_GE(free, 0);
  // The answer must fit a signed 32-bit number even when the disk has more room; -1 is kept for a
  // drive that cannot be asked.
  EXPECT_LE(free, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(GetFreeDiskSpace("Q:\\"), -1);
  EXPECT_EQ(GetFreeDiskSpace(""), -1);
  EXPECT_TRUE(Boxes().empty());
}

}  // namespace
}  // namespace vantora
