/*
 * Runs the host file functions on a real folder tree built anew for each fixture test, and checks
 * the outcome both through those functions and directly on disk. Most names go in as DOS names on
 * drive Z:, which stands for the Linux root, so the temporary folder is reachable without further
 * setup. Drive C: and the other letters live below XDG_DATA_HOME, which the fixture points into
 * the same temporary folder. Permission checks run in a child process when the tests run as root.
 * The expansion tests need the mscompress program.
 */
#include "platform/host_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <set>

#include "support/temp_dir.h"

namespace vantora::host {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;
using testing::TempDir;

// The DOS name of a Linux path, through drive Z:.
std::string Dos(const fs::path& path, std::string_view below = "") {
  // The path's leading slash becomes the backslash after the colon: /tmp/t with "a" below gives
  // Z:\tmp\t\a. The lower part is appended as it stands, so a test can pass forward slashes or
  // Windows-1252 bytes in it.
  std::string text = "Z:" + path.string();
  for (char& c : text)
    if (c == '/') c = '\\';
  if (!below.empty()) (text += '\\') += below;
  return text;
}

// Yields nullopt both when the file does not open and when fewer bytes arrive than Size()
// promised. An existing file without content gives an empty string instead, so comparisons can
// tell it from a missing one.
std::optional<std::string> ReadAll(std::string_view dosPath) {
  std::optional<HostFile> file = HostFile::Open(dosPath, HostFile::Mode::kRead);
  if (!file) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(file->Size()), '\0');
  if (file->Read(bytes.data(), static_cast<std::int64_t>(bytes.size())) != file->Size()) return std::nullopt;
  return bytes;
}

// The file goes out of scope on return, so this helper leaves no handle open when the caller reads
// the result back.
bool WriteAll(std::string_view dosPath, std::string_view bytes) {
  std::optional<HostFile> file = HostFile::Open(dosPath, HostFile::Mode::kCreate);
  return file && file->Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

// Gives the names exactly as stored, without descending into subfolders. A set is used because
// directory iteration has no defined order.
std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// Root passes every permission test, so such checks run in a child that has become "nobody".
bool AsUnprivileged(const std::function<bool()>& check) {
  // The check must report through its return value: a failed expectation inside the child would
  // not reach the parent's test result.
  if (geteuid() != 0) return check();
  // Output still buffered here would be copied into the child and could appear twice.
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    // The group has to go first, because after setuid the process no longer has the right to
    // change it.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    // The answer travels as the exit status, 0 for true. _exit skips the exit handlers inherited
    // from the test program, which belong to the parent.
    _exit(check() ? 0 : 1);
  }
  int status = 0;
  // A failed fork, a child killed by a signal and exit status 2 from a failed change of user all
  // count as false, the same as a failed check.
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Members are built in the order declared, and both the environment override and root_ need
// temp_.Path(), so temp_ must stay first. Destruction runs backwards, so the override ends before
// the temporary folder object goes.
class HostFilesTest : public ::testing::Test {
 protected:
  HostFilesTest() : dataHome_("XDG_DATA_HOME", (temp_.Path() / "data").string()) {
    // The "data" folder is deliberately not made here: tests look at whether it exists to learn if
    // a call set up the drives.
    fs::create_directory(root_);
    // The unprivileged checks must be able to reach the tree.
    fs::permissions(temp_.Path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    // Everyone may write in the root, so a refusal seen by the unprivileged child comes from the
    // permissions a test sets further down.
    fs::permissions(root_, fs::perms::all);
  }

  // This member hides the free function of the same name, hence the qualified call.
  std::string Dos(std::string_view below = "") const { return host::Dos(root_, below); }
  // Takes a Linux path with its exact spelling and bytes, going around the DOS name lookup under
  // test.
  void Write(const std::string& relative, const std::string& contents) const {
    temp_.Write("root/" + relative, contents);
  }

  TempDir temp_;
  ScopedEnv dataHome_;
  fs::path root_ = temp_.Path() / "root";
};

TEST_F(HostFilesTest, ProjectTreeOpensAsADosProjectExpects) {
  Write("Project Files/Pics/Cat.BMP", "cat");
  Write("Project Files/caf\xC3\xA9.txt", "utf-8 name");
  Write("Project Files/raw\xE9.txt", "raw byte name");
  Write("Project Files/Sounds/Intro Music.WAV", "wav");
  struct Case {
    std::string name;
    std::string contents;
  };
  // In the third name the doubled slash counts as one, "." drops out, ".." removes "Pics" and the
  // final dot and space are cut, which leaves "project files", "PICS" and "CAT.BMP". Byte \xE9
  // must find both a UTF-8 name and a name holding that raw byte.
  const Case cases[] = {
      {"Project Files\\Pics\\Cat.BMP", "cat"},
      {"PROJECT FILES\\pics\\cat.bmp", "cat"},
      {"project files//Pics/./../PICS\\CAT.BMP. ", "cat"},
      {"Project Files\\caf\xE9.txt", "utf-8 name"},  // Windows-1252 as the script spells it
      {"PROJECT FILES\\CAF\xE9.TXT", "utf-8 name"},
      {"Project Files\\raw\xE9.txt", "raw byte name"},
      {"project files\\sounds\\INTRO MUSIC.wav", "wav"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadAll(Dos(c.name)), c.contents) << c.name;
  // The host path carries the spelling found on disk, not the one asked for.
  EXPECT_EQ(ToHostPath(Dos("PROJECT FILES\\pics\\cat.bmp")), (root_ / "Project Files/Pics/Cat.BMP").string());

  // Case is ignored for ASCII letters only: \xC9, the capital of \xE9, does not find the file. A
  // file used as a folder in mid-path also counts as missing.
  for (const char* missing :
       {"Project Files\\Cat.BMP", "Project Files\\Pics\\Cat.BMP\\x", "Pics\\Cat.BMP", "Project Files\\caf\xC9.txt"})
    EXPECT_FALSE(HostFile::Open(Dos(missing), HostFile::Mode::kRead)) << missing;
}

TEST_F(HostFilesTest, ExactSpellingWinsThenFirstInByteOrder) {
  Write("readme.txt", "lower");
  Write("README.TXT", "upper");
  Write("ReadMe.txt", "mixed");
  EXPECT_EQ(ReadAll(Dos("ReadMe.txt")), "mixed");
  EXPECT_EQ(ReadAll(Dos("readme.txt")), "lower");
  // No entry is spelt this way, so all three are candidates. README.TXT comes first in byte order
  // because 'E' (0x45) sorts before 'e' (0x65) and 'R' before 'r'.
  EXPECT_EQ(ReadAll(Dos("Readme.Txt")), "upper");
}

TEST_F(HostFilesTest, CreatingReusesAnEntryOfAnotherCase) {
  Write("Data/Notes.TXT", "old");
  // Without a lookup that ignores case, a case-sensitive file system would end up with a second
  // folder or file beside the old one; the entry lists at the end would show it.
  ASSERT_TRUE(WriteAll(Dos("DATA\\NOTES.txt"), "new"));
  EXPECT_EQ(temp_.Read("root/Data/Notes.TXT"), "new");
  ASSERT_TRUE(WriteAll(Dos("data\\New File.Txt"), "x"));
  EXPECT_TRUE(MakeDirectory(Dos("data\\Sub")));
  EXPECT_FALSE(MakeDirectory(Dos("DATA\\SUB")));
  // Opening for reading and writing needs an existing file; kCreate is the mode that makes one.
  EXPECT_FALSE(HostFile::Open(Dos("data\\absent.txt"), HostFile::Mode::kReadWrite));
  EXPECT_EQ(Entries(root_), std::set<std::string>{"Data"});
  EXPECT_EQ(Entries(root_ / "Data"), (std::set<std::string>{"New File.Txt", "Notes.TXT", "Sub"}));
}

TEST_F(HostFilesTest, StreamsReadWriteSeekAndKeepOrEmpty) {
  ASSERT_TRUE(WriteAll(Dos("f.bin"), "hello world"));
  std::optional<HostFile> file = HostFile::Open(Dos("F.BIN"), HostFile::Mode::kReadWrite);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Size(), 11);
  EXPECT_EQ(file->Seek(6, HostFile::Origin::kStart), 6);
  char buffer[16] = {};
  // Asking for 16 bytes with 5 left returns 5, and the next read returns 0: the end of the file is
  // not an error.
  EXPECT_EQ(file->Read(buffer, 16), 5);
  EXPECT_EQ(std::string(buffer, 5), "world");
  EXPECT_EQ(file->Read(buffer, 16), 0);
  // Five back from the end of 11 bytes is 6; writing six bytes there overwrites "world" and grows
  // the file to 12.
  EXPECT_EQ(file->Seek(-5, HostFile::Origin::kEnd), 6);
  EXPECT_TRUE(file->Write("WORLD!", 6));
  EXPECT_EQ(file->Tell(), 12);
  EXPECT_EQ(file->Seek(-1, HostFile::Origin::kStart), -1);

  // Position 12 after the move shows two things: the refused seek before the start left the
  // position alone, and the move carried it over.
  HostFile moved = std::move(*file);
  EXPECT_EQ(moved.Seek(0, HostFile::Origin::kCurrent), 12);
  // "moved" is still open, so the written bytes must already be visible to a second handle on the
  // file.
  EXPECT_EQ(ReadAll(Dos("f.bin")), "hello WORLD!");
  EXPECT_TRUE(HostFile::Open(Dos("f.bin"), HostFile::Mode::kCreate));
  EXPECT_EQ(ReadAll(Dos("f.bin")), "");
}

TEST_F(HostFilesTest, AFolderExistsButIsNoFile) {
  fs::create_directories(root_ / "Folder");
  const std::optional<FileStatus> status = Stat(Dos("FOLDER"));
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->isDirectory);
  // Linux lets a folder be opened for reading, so kRead has to be refused by an explicit test and
  // not by the system call.
  for (const auto mode : {HostFile::Mode::kRead, HostFile::Mode::kReadWrite, HostFile::Mode::kCreate})
    EXPECT_FALSE(HostFile::Open(Dos("folder"), mode));
  // RemoveDirectory succeeding afterwards proves that the refused RemoveFile left the folder in
  // place.
  EXPECT_FALSE(RemoveFile(Dos("folder")));
  EXPECT_TRUE(RemoveDirectory(Dos("folder")));
  EXPECT_FALSE(Stat(Dos("Folder")));
}

TEST_F(HostFilesTest, MissingFilesFailWithoutCreatingAnything) {
  EXPECT_FALSE(HostFile::Open(Dos("absent.txt"), HostFile::Mode::kRead));
  EXPECT_FALSE(Stat(Dos("absent.txt")));
  EXPECT_FALSE(RemoveFile(Dos("absent.txt")));
  EXPECT_FALSE(RemoveDirectory(Dos("absent")));
  EXPECT_FALSE(RenameFile(Dos("absent.txt"), Dos("b.txt")));
  // Creating a file or folder never makes the missing folders above it.
  EXPECT_FALSE(HostFile::Open(Dos("no folder\\new.txt"), HostFile::Mode::kCreate));
  EXPECT_FALSE(MakeDirectory(Dos("no folder\\sub")));
  EXPECT_TRUE(ListMatches(Dos("no folder\\*.*")).empty());
  EXPECT_TRUE(Entries(root_).empty());
}

TEST_F(HostFilesTest, NamesWithoutADriveOrWithAnotherColonCreateNothing) {
  const std::string before = WorkingDirectory();
  // If one of the names below were mistaken for a relative Linux name, its file would land in
  // root_, where the final check finds it. The path is compared in canonical form because the
  // temporary folder may be reached through a symbolic link.
  ASSERT_TRUE(ChangeWorkingDirectory(Dos()));
  EXPECT_EQ(WorkingDirectory(), host::Dos(fs::canonical(root_)));
  for (const char* name : {"\\\\host\\share\\x.txt", "//host/share/x.txt", "https://host/x.txt", "http:x.txt", "x.txt",
                           "\\x.txt", "C:x:y.txt", "Q:\\x.txt"}) {
    EXPECT_FALSE(HostFile::Open(name, HostFile::Mode::kCreate)) << name;
    EXPECT_FALSE(MakeDirectory(name)) << name;
    EXPECT_FALSE(ToHostPath(name, PathUse::kCreate)) << name;
    EXPECT_FALSE(FreeDiskBytes(name)) << name;
  }
  // The working directory belongs to the whole process, so it is put back for the tests that
  // follow.
  EXPECT_TRUE(ChangeWorkingDirectory(before));
  EXPECT_TRUE(Entries(root_).empty());
  EXPECT_FALSE(fs::exists(temp_.Path() / "data"));  // not even drive C: was made
}

TEST_F(HostFilesTest, DrivesComeFromTheDataFolder) {
  const fs::path drives = temp_.Path() / "data/vantora/drives";
  EXPECT_EQ(ToHostPath("Z:\\"), "/");
  EXPECT_EQ(ToHostPath("z:"), "/");

  // Merely asking about C: creates its folder, with WINDOWS\SYSTEM inside.
  const std::optional<FileStatus> c = Stat("C:");
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->isDirectory);
  EXPECT_TRUE(fs::is_directory(drives / "c/WINDOWS/SYSTEM"));
  EXPECT_TRUE(Stat("c:windows\\System")->isDirectory);
  ASSERT_TRUE(WriteAll("C:\\WINDOWS\\VANTORA.INI", "[Vantora]\r\n"));
  EXPECT_EQ(temp_.Read("data/vantora/drives/c/WINDOWS/VANTORA.INI"), "[Vantora]\r\n");
  EXPECT_EQ(ToDosPath((drives / "c/WINDOWS/VANTORA.INI").string()), "C:\\WINDOWS\\VANTORA.INI");
  // The folder "x" does not exist: ".." is resolved on the text alone, without looking at the
  // disk.
  EXPECT_EQ(ToDosPath(root_.string() + "/x/../caf\xC3\xA9"), Dos("caf\xE9"));

  // Unlike C:, other letters are not made on demand. This must run before the folder "d" is
  // created below, after which the same letter works at once.
  EXPECT_FALSE(Stat("D:\\"));
  EXPECT_FALSE(WriteAll("D:\\x.txt", "x"));
  EXPECT_FALSE(fs::exists(drives / "d"));
  fs::create_directories(drives / "d");
  // The drive folder may be named in either case, "d" or "E", and may be a link to somewhere else.
  fs::create_directory_symlink(root_, drives / "E");  // a user links a CD here
  Write("CD.TXT", "on the disc");
  EXPECT_TRUE(WriteAll("d:\\x.txt", "x"));
  EXPECT_TRUE(fs::exists(drives / "d/x.txt"));
  EXPECT_EQ(ReadAll("E:cd.txt"), "on the disc");
}

TEST_F(HostFilesTest, DriveCDefaultsBelowHome) {
  // With the fixture's data folder overridden, the drives move to .local/share below HOME, so HOME
  // must point into the temporary tree too. None of these folders exists beforehand; the whole
  // chain is made.
  ScopedEnv home("HOME", (temp_.Path() / "home").string());
  ScopedEnv unset("XDG_DATA_HOME", "");
  ASSERT_TRUE(Stat("C:\\WINDOWS\\SYSTEM"));
  EXPECT_TRUE(fs::is_directory(temp_.Path() / "home/.local/share/vantora/drives/c/WINDOWS/SYSTEM"));
}

TEST_F(HostFilesTest, RenameRefusesToReplaceAnotherFile) {
  Write("a.txt", "a");
  Write("b.txt", "b");
  // A plain rename on Linux silently replaces its target, so the clash with b.txt, found without
  // regard to case, has to be detected first.
  EXPECT_FALSE(RenameFile(Dos("a.txt"), Dos("B.TXT")));
  EXPECT_EQ(temp_.Read("root/a.txt"), "a");
  EXPECT_EQ(temp_.Read("root/b.txt"), "b");

  EXPECT_TRUE(RenameFile(Dos("A.TXT"), Dos("c.txt")));
  // The target name finds the source itself here, so a simple test for an existing target would
  // wrongly refuse the change.
  EXPECT_TRUE(RenameFile(Dos("c.txt"), Dos("C.Txt")));  // a change of case only
  EXPECT_EQ(Entries(root_), (std::set<std::string>{"C.Txt", "b.txt"}));
  fs::create_directory(root_ / "Sub");
  EXPECT_TRUE(RenameFile(Dos("c.txt"), Dos("SUB\\moved.txt")));
  EXPECT_TRUE(RenameFile(Dos("sub"), Dos("Other")));
  EXPECT_EQ(temp_.Read("root/Other/moved.txt"), "a");
  EXPECT_FALSE(RenameFile(Dos("b.txt"), Dos("other")));  // nor a folder
}

TEST_F(HostFilesTest, ListsMatchingFilesSortedAsStored) {
  // The last two are single Linux file names that contain a backslash or a colon. No DOS name
  // could reach them, so the lists below must omit them, like the dot file and the folder d.bmp.
  for (const char* name :
       {"B.bmp", "a.BMP", "[x].bmp", "README", ".hidden.bmp", "c.txt", "caf\xC3\xA9.bmp", "..\\up.bmp", "C:x.bmp"})
    Write(std::string("Pics/") + name, "x");
  fs::create_directories(root_ / "Pics/d.bmp");
  using List = std::vector<std::string>;
  // Sorting is by byte, not by alphabet: 'B' (0x42), '[' (0x5B), 'a' (0x61), 'c' (0x63).
  EXPECT_EQ(ListMatches(Dos("PICS\\*.BMP")), (List{"B.bmp", "[x].bmp", "a.BMP", "caf\xE9.bmp"}));
  EXPECT_EQ(ListMatches(Dos("pics\\*.*")), (List{"B.bmp", "README", "[x].bmp", "a.BMP", "c.txt", "caf\xE9.bmp"}));
  EXPECT_EQ(ListMatches(Dos("pics\\readme.*")), List{"README"});
  EXPECT_EQ(ListMatches(Dos("pics\\[x].*")), List{"[x].bmp"});
  EXPECT_EQ(ListMatches(Dos("pics\\?.bmp")), (List{"B.bmp", "a.BMP"}));
  EXPECT_EQ(ListMatches(Dos("pics\\CAF\xE9.*")), List{"caf\xE9.bmp"});
  // A name with no pattern, a colon in the pattern or no drive gives an empty list rather than an
  // error.
  EXPECT_TRUE(ListMatches(Dos("pics\\")).empty());
  EXPECT_TRUE(ListMatches(Dos("pics\\a:*")).empty());
  EXPECT_TRUE(ListMatches("pics\\*.*").empty());
}

TEST_F(HostFilesTest, SameFileAndFreeSpace) {
  Write("One.txt", "1");
  Write("two.txt", "2");
  EXPECT_TRUE(SameFile(Dos("one.txt"), Dos("ONE.TXT")));
  EXPECT_TRUE(SameFile(Dos("one.txt"), Dos("x\\..\\One.txt")));
  EXPECT_FALSE(SameFile(Dos("one.txt"), Dos("two.txt")));
  // A file that does not exist is not the same as any other.
  EXPECT_FALSE(SameFile(Dos("one.txt"), Dos("three.txt")));
  EXPECT_GT(FreeDiskBytes(Dos("one.txt")).value_or(0), 0u);
  // Free space is a matter of the drive, so the folders named need not exist, but the drive must.
  EXPECT_GT(FreeDiskBytes("Z:\\no\\such\\folder").value_or(0), 0u);
  EXPECT_FALSE(FreeDiskBytes("Q:\\"));
}

TEST_F(HostFilesTest, AFullDiskIsAFailedWrite) {
  // The device /dev/full opens normally and fails writes with "no space left", so the fault shows
  // up in Write and not in Open.
  std::optional<HostFile> full = HostFile::Open("Z:\\dev\\full", HostFile::Mode::kCreate);
  ASSERT_TRUE(full);
  EXPECT_FALSE(full->Write("x", 1));
  Write("plain.txt", "plain");
  // An uncompressed source takes the copying path; the packed one below takes the expanding path,
  // which must report the same result.
  EXPECT_EQ(ExpandCompressedFile(Dos("plain.txt"), "Z:\\dev\\full"), ExpandResult::kCannotWrite);
  // Expanded data that does not fit is a failed write too, not a cut source.
  Write("big.txt", std::string(100000, 'x'));
  ASSERT_EQ(std::system(("cd '" + root_.string() + "' && mscompress big.txt").c_str()), 0);
  EXPECT_EQ(ExpandCompressedFile(Dos("big.txt_"), "Z:\\dev\\full"), ExpandResult::kCannotWrite);
}

TEST_F(HostFilesTest, ReadOnlyFolderRefusesChanges) {
  Write("ro/x.txt", "kept");
  fs::permissions(root_ / "ro/x.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Creating, removing and renaming entries need write permission on the folder, not on the file.
  // Opening x.txt for writing is refused by the file's own permissions, so both are taken away.
  fs::permissions(root_ / "ro",
                  fs::perms::all & ~(fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write));
  const std::string ro = Dos("RO");
  // The reading comes last to show that the refused calls, kCreate among them, did not empty the
  // file. A target that cannot be created reports kCannotOpen, like a missing source.
  EXPECT_TRUE(AsUnprivileged([&] {
    return !HostFile::Open(ro + "\\new.txt", HostFile::Mode::kCreate) &&
           !HostFile::Open(ro + "\\X.TXT", HostFile::Mode::kReadWrite) &&
           !HostFile::Open(ro + "\\x.txt", HostFile::Mode::kCreate) && !MakeDirectory(ro + "\\sub") &&
           !RemoveFile(ro + "\\x.txt") && !RenameFile(ro + "\\x.txt", ro + "\\y.txt") &&
           ExpandCompressedFile(ro + "\\x.txt", ro + "\\y.txt") == ExpandResult::kCannotOpen &&
           ReadAll(ro + "\\x.txt") == "kept";
  }));
  // Write permission returns so that the tree can be deleted afterwards.
  fs::permissions(root_ / "ro", fs::perms::owner_all, fs::perm_options::add);
  EXPECT_EQ(Entries(root_ / "ro"), std::set<std::string>{"x.txt"});
  EXPECT_EQ(temp_.Read("root/ro/x.txt"), "kept");
}

TEST_F(HostFilesTest, ExactNamesOpenWithoutReadingTheFolder) {
  Write("Sealed/Deep/Inner.txt", "inner");
  // Passable but not readable: only a name spelt exactly can be reached.
  fs::permissions(root_ / "Sealed",
                  fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec);
  const std::string sealed = Dos("Sealed");
  // "Deep" is reached by trying the name as given. "DEEP" has no such entry, and finding its other
  // spelling would mean listing Sealed, which is not allowed.
  EXPECT_TRUE(AsUnprivileged(
      [&] { return ReadAll(sealed + "\\Deep\\Inner.txt") == "inner" && !ReadAll(sealed + "\\DEEP\\Inner.txt"); }));
  fs::permissions(root_ / "Sealed", fs::perms::owner_all, fs::perm_options::add);
}

TEST_F(HostFilesTest, ExpandsWhatMscompressWrote) {
  // A fixed seed gives the same noise on every run. Noise hardly compresses while the text repeats
  // itself, so the two exercise different parts of the expander.
  std::mt19937 random(7);
  std::string noise(200000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  std::string text;
  while (text.size() < 100000) text += "Vantora plays it again, and again. " + std::to_string(text.size()) + "\r\n";
  const std::pair<const char*, std::string> files[] = {{"text.txt", text}, {"noise.bin", noise}, {"empty.dat", ""}};
  for (const auto& [name, contents] : files) Write(std::string("in/") + name, contents);
  const std::string command = "cd '" + (root_ / "in").string() + "' && mscompress text.txt noise.bin empty.dat";
  ASSERT_EQ(std::system(command.c_str()), 0) << "mscompress is needed for this test";

  fs::create_directory(root_ / "out");
  for (const auto& [name, contents] : files) {
    const std::string compressed = std::string("IN\\") + name + "_";
    // Without this check an uncompressed input would simply be copied, and the comparison could
    // pass with nothing expanded.
    ASSERT_EQ(temp_.Read("root/in/" + std::string(name) + "_").substr(0, 4), "SZDD") << name;
    ASSERT_EQ(ExpandCompressedFile(Dos(compressed), Dos(std::string("out\\") + name)), ExpandResult::kDone) << name;
    EXPECT_EQ(temp_.Read("root/out/" + std::string(name)), contents) << name;
  }
  // Not compressed: copied unchanged.
  ASSERT_EQ(ExpandCompressedFile(Dos("in\\noise.bin"), Dos("out\\copy.bin")), ExpandResult::kDone);
  EXPECT_EQ(temp_.Read("root/out/copy.bin"), noise);
}

TEST_F(HostFilesTest, ExpandingOntoItselfOrFromNothingTouchesNothing) {
  Write("in/text.txt", "some text, some text");
  ASSERT_EQ(std::system(("cd '" + (root_ / "in").string() + "' && mscompress text.txt").c_str()), 0);
  const std::string packed = temp_.Read("root/in/text.txt_");
  // Opening the target for writing would empty the source before it is read, so both spellings
  // must be recognised as one file first.
  EXPECT_EQ(ExpandCompressedFile(Dos("in\\text.txt_"), Dos("IN\\TEXT.TXT_")), ExpandResult::kSameFile);
  EXPECT_EQ(ExpandCompressedFile(Dos("in\\text.txt"), Dos("in\\x\\..\\text.txt")), ExpandResult::kSameFile);
  EXPECT_EQ(temp_.Read("root/in/text.txt_"), packed);
  EXPECT_EQ(temp_.Read("root/in/text.txt"), "some text, some text");
  EXPECT_EQ(ExpandCompressedFile(Dos("in\\absent.tx_"), Dos("in\\absent.txt")), ExpandResult::kCannotOpen);
  // A compressed file cut short is no success.
  Write("in/cut.tx_", packed.substr(0, packed.size() - 4));
  EXPECT_EQ(ExpandCompressedFile(Dos("in\\cut.tx_"), Dos("in\\cut.txt")), ExpandResult::kCannotRead);
  fs::remove(root_ / "in/cut.tx_");
  // fs::remove does not mind a missing file, so this holds whether or not the failed expansion
  // left a partial target.
  fs::remove(root_ / "in/cut.txt");
  EXPECT_EQ(ExpandCompressedFile(Dos("in\\text.txt_"), Dos("no folder\\text.txt")), ExpandResult::kCannotOpen);
  // The list also proves that the absent source did not leave an empty absent.txt behind.
  EXPECT_EQ(Entries(root_ / "in"), (std::set<std::string>{"text.txt", "text.txt_"}));
}

TEST(HostPathsTest, ExecutableIsInDosForm) {
  const std::string self = ExecutablePath();
  EXPECT_EQ(self.substr(0, 3), "Z:\\");
  // The link in /proc names the running program, so converting the DOS form back must give exactly
  // that path.
  EXPECT_EQ(ToHostPath(self), fs::read_symlink("/proc/self/exe").string());
}

}  // namespace
}  // namespace vantora::host
