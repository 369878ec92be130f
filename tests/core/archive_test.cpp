// Archives and ZIP members: the three archive forms built here byte by byte, members read whole and as
// streams of their own, shadowing and unmounting, damaged directories, extraction, and the ZIP records that
// `zip` writes coming back byte for byte.
#include "core/archive.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "core/file_access_fixture.h"
#include "core/zip_member.h"
#include "platform/inflate.h"

namespace vantora::testing {
namespace {

// Builds archive and ZIP images in memory from little-endian 32-bit numbers and length-prefixed
// texts, writes them into the test's project folder and mounts them. The small builders nest:
// numbers and texts form lists, lists form a directory, and one function per archive form puts
// mark, members and directory in that form's order. The fixture installs its set of mounted
// archives as a source for the ordinary file calls, so the tests read members with the same
// functions that read files from disk. What is mounted is the state the tests share with those
// calls, and an archive has to be mounted before its members can be found. Failures are observed
// as message boxes, which the tests take and compare.
std::string Long(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  return {static_cast<char>(bits), static_cast<char>(bits >> 8), static_cast<char>(bits >> 16),
          static_cast<char>(bits >> 24)};
}
// The length counts bytes and no terminator follows: Text("pw") is 02 00 00 00 and then the two
// letters, 6 bytes in all.
std::string Text(const std::string& text) { return Long(static_cast<std::int32_t>(text.size())) + text; }
std::string Texts(const std::vector<std::string>& texts) {
  std::string out = Long(static_cast<std::int32_t>(texts.size()));
  for (const std::string& text : texts) out += Text(text);
  return out;
}
// Takes 4 + 4 * n bytes whatever the values are, which is what lets PlainArchive measure its
// directory before it knows the offsets.
std::string Numbers(const std::vector<std::int32_t>& numbers) {
  std::string out = Long(static_cast<std::int32_t>(numbers.size()));
  for (const std::int32_t number : numbers) out += Long(number);
  return out;
}

// The flag is only recorded in the directory; nothing here packs the bytes. An entry marked
// compressed must already hold a whole ZIP record, as StoredZip or ZipRecord makes it.
struct Entry {
  std::string name;
  std::string bytes;  // as stored
  bool compressed = false;
};

// Stored low byte first, as 8A 25 00 00. It opens a packed archive and closes an appended one.
constexpr std::int32_t kMark = 0x258A;

// The members' bytes from offset `start` on, and their offsets.
std::string Data(const std::vector<Entry>& entries, std::int32_t start, std::vector<std::int32_t>& offsets,
                 std::vector<std::int32_t>& sizes) {
  std::string data;
  for (const Entry& entry : entries) {
    // The offset is taken before the member is added, so it points at its first byte. With start
    // 10 and members of 4 and 6 bytes the offsets are 10 and 14. Both vectors are appended to, so
    // callers pass them in empty.
    offsets.push_back(start + static_cast<std::int32_t>(data.size()));
    sizes.push_back(static_cast<std::int32_t>(entry.bytes.size()));
    data += entry.bytes;
  }
  return data;
}

std::vector<std::string> Names(const std::vector<Entry>& entries) {
  std::vector<std::string> names;
  for (const Entry& entry : entries) names.push_back(entry.name);
  return names;
}

std::vector<std::int32_t> Flags(const std::vector<Entry>& entries) {
  std::vector<std::int32_t> flags;
  for (const Entry& entry : entries) flags.push_back(entry.compressed ? 1 : 0);
  return flags;
}

// "vta": the directory first, then the members.
std::string PlainArchive(const std::vector<Entry>& entries) {
  std::vector<std::int32_t> offsets, sizes;
  // The directory's size does not depend on the offsets' values.
  const std::string probe = Texts(Names(entries)) + Numbers(std::vector<std::int32_t>(entries.size())) +
                            Numbers(std::vector<std::int32_t>(entries.size()));
  // Members start right behind the directory. For a.txt with 4 bytes and b.txt with 2, the names
  // take 4 + 9 + 9 = 22 bytes and the two number lists 12 each, so the data starts at 46 and b.txt
  // at 50.
  const std::string data = Data(entries, static_cast<std::int32_t>(probe.size()), offsets, sizes);
  return Texts(Names(entries)) + Numbers(offsets) + Numbers(sizes) + data;
}

// "vtz": mark, password record, members, directory, directory offset.
std::string PackedArchive(const std::vector<Entry>& entries, const std::string& password = "") {
  std::string head = Long(kMark) + Text(password);
  std::vector<std::int32_t> offsets, sizes;
  const std::string data = Data(entries, static_cast<std::int32_t>(head.size()), offsets, sizes);
  // Offsets count from the start of the file, so the directory lies at the head's length plus the
  // members' length. That position is written as the last four bytes, where a reader can find it
  // without knowing the members.
  const auto directory = static_cast<std::int32_t>(head.size() + data.size());
  return head + data + Texts(Names(entries)) + Numbers(offsets) + Numbers(sizes) + Numbers(Flags(entries)) +
         Long(directory);
}

// "exe": a program, the members, the directory with its extract list, the directory offset and the mark.
std::string AppendedArchive(const std::vector<Entry>& entries, const std::vector<std::string>& extract) {
  // These 21 bytes stand in front of everything, so the first member's offset is 21 and not 0.
  // Here the mark is at the very end, with the directory offset in the four bytes before it.
  std::string head = "MZ the program itself";
  std::vector<std::int32_t> offsets, sizes;
  const std::string data = Data(entries, static_cast<std::int32_t>(head.size()), offsets, sizes);
  const auto directory = static_cast<std::int32_t>(head.size() + data.size());
  return head + data + Text("title") + Text("version") + Texts({"unused"}) + Texts(extract) + Texts(Names(entries)) +
         Numbers(offsets) + Numbers(sizes) + Numbers(Flags(entries)) + Text("end") + Long(directory) + Long(kMark);
}

// A ZIP record stored as it stands, with the CRC-32 given (0: none).
std::string StoredZip(const std::string& bytes, std::uint32_t crc = 0, std::uint16_t method = 0,
                      std::uint16_t flags = 0) {
  const auto size = static_cast<std::int32_t>(bytes.size());
  // The fixed part of a local header is 30 bytes: flags at 6, method at 8, CRC at 14, packed size
  // at 18, expanded size at 22 and name length at 26. With the four-letter name the data starts at
  // 34. Tests below patch these positions directly. The literals with zero bytes need their
  // explicit lengths, or they would end at the first zero.
  std::string header = std::string("PK\x03\x04\x14\x00", 6) + std::string{static_cast<char>(flags), 0} +
                       std::string{static_cast<char>(method), 0} + std::string(4, '\0') +
                       Long(static_cast<std::int32_t>(crc)) + Long(size) + Long(size) +
                       std::string("\x04\x00\x00\x00", 4);
  return header + "name" + bytes;
}

// A view without ownership: the string must outlive its use. A temporary passed within the same
// full expression lives long enough.
std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The same size and seed give the same bytes, so a test can build its expected contents a second
// time instead of keeping them. The unsigned arithmetic wraps at 32 bits by definition.
std::string Pattern(std::size_t size, std::uint32_t seed) {
  std::string out;
  for (std::size_t i = 0; i < size; ++i) {
    seed = seed * 1103515245u + 12345u;
    // Half repetitive, half noise: deflate gets something to do.
    out.push_back(i % 512 < 256 ? static_cast<char>('a' + i % 7) : static_cast<char>(seed >> 24));
  }
  return out;
}

class ArchiveTest : public FileAccessTest {
 protected:
  ArchiveTest() { InstallArchiveSource(&archives_); }
  // Runs before archives_ itself is destroyed, so a test may end with archives still mounted.
  ~ArchiveTest() override { archives_.UnmountAll(); }

  // Makes a single read of at most 1000 bytes, so a longer stream yields only its next 1000. A
  // failed read, reported as a negative count, becomes an empty string.
  std::string ReadAll(FileHandle file) {
    std::string out(1000, '\0');
    const std::int32_t got = ReadFileBytes(1000, out.data(), file);
    out.resize(static_cast<std::size_t>(std::max(got, 0)));
    return out;
  }
  // The first local record of a file that `zip` packed alone: everything before its central directory.
  std::string ZipRecord(const std::string& contents, const std::string& options) {
    Write("zipin/member.bin", contents);
    const std::filesystem::path folder = Root() / "zipin";
    // An existing out.zip would be updated rather than replaced, hence the rm. -X leaves out extra
    // file attributes.
    const std::string command =
        "cd '" + folder.string() + "' && rm -f out.zip && zip -q -X " + options + " out.zip member.bin";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(folder / "out.zip", std::ios::binary);
    std::string zip{std::istreambuf_iterator<char>(in), {}};
    // The central directory's signature marks the end of the local record. The first match counts,
    // so the packed contents must not contain these four bytes.
    const std::size_t central = zip.find("PK\x01\x02");
    return zip.substr(0, central);
  }

  std::filesystem::path Root() const { return *host::ToHostPath(Project()); }
  // An empty result means that zip is not installed. The caller can then leave out its deflate
  // checks and still run the rest, where a skip would drop the whole test.
  std::string ZipRecordOrEmpty() {
    if (std::system("command -v zip >/dev/null 2>&1") != 0) return {};
    return ZipRecord(Pattern(5000, 1), "-9");
  }

  // The installed source holds this object's address, so mounting here changes what the file
  // functions find.
  MountedArchives archives_;
};

TEST_F(ArchiveTest, MembersAreFoundByBareNameNewestFirst) {
  const std::string first = Write("one.vta", PlainArchive({{"intro.bmp", "first intro"}, {"only.txt", "only"}}));
  const std::string second = Write("two.VTA", PlainArchive({{"INTRO.BMP", "second intro"}, {"empty.dat", ""}}));
  Write("intro.bmp", "disk");
  ASSERT_TRUE(archives_.Mount(first));
  ASSERT_TRUE(archives_.Mount(second));
  // The same name in another case is mounted already.
  EXPECT_TRUE(archives_.Mount(Dos("TWO.vta")));
  // Mounting the same archive again succeeds but adds no second entry, so one Unmount is enough to
  // remove it later.
  EXPECT_EQ(archives_.Count(), 2u);

  // The folder part is ignored and case does not matter: images\Intro.bmp finds INTRO.BMP in the
  // archive mounted last, ahead of the older archive and the file on disk.
  EXPECT_EQ(ReadWholeFile("images\\Intro.bmp")->View(), "second intro");
  EXPECT_EQ(ReadWholeFile("C:\\anywhere\\only.txt")->View(), "only");
  const std::optional<WholeFile> empty = ReadWholeFile("empty.dat");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->Size(), 0u);
  // One zero byte can be read behind the contents even when the size is 0.
  EXPECT_EQ(empty->Data()[0], '\0');
  EXPECT_TRUE(FileExists("only.txt"));

  archives_.Unmount(Dos("two.vta"));
  // With the newer archive gone the older one's member shows again, and once both are gone the
  // file on disk does.
  EXPECT_EQ(ReadWholeFile("intro.bmp")->View(), "first intro");
  // Was never mounted: the call leaves the other archive alone and shows no message.
  archives_.Unmount(Dos("nothing.vta"));
  archives_.Unmount(first);
  EXPECT_EQ(ReadWholeFile("intro.bmp")->View(), "disk");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ArchiveTest, EveryMemberStreamIsItsOwnAndEndsWithTheMember) {
  const std::string expanded = Pattern(3000, 7);
  // The mark takes 4 bytes and the password record 6, so a.txt lies at 10, b.txt at 14 and c.flc
  // at 20. The last is a record of 3034 bytes that expands to 3000.
  const std::string pack = Write(
      "pack.vtz", PackedArchive({{"a.txt", "AAAA"}, {"b.txt", "BBBBBB"}, {"c.flc", StoredZip(expanded), true}}, "pw"));
  ASSERT_TRUE(archives_.Mount(pack));
  const FileHandle a = OpenInputFile("a.txt", true);
  const FileHandle b = OpenInputFile("b.txt", true);
  std::int64_t size = 0;
  const FileHandle c = OpenInputFileWithSize("c.flc", size, true);
  ASSERT_NE(a, kNoFile);
  ASSERT_NE(c, kNoFile);
  // A compressed member streams expanded.
  EXPECT_EQ(size, 3000);
  char two[2];
  // Leaves the first stream in the middle of its member while the second one is read to its end.
  EXPECT_EQ(ReadFileBytes(2, two, a), 2);
  EXPECT_EQ(ReadAll(b), "BBBBBB");
  // Reading one did not move the other, and neither runs on into the next member.
  EXPECT_EQ(ReadAll(a), "AA");
  // Unmounting does not close a stream that is still read.
  archives_.UnmountAll();
  EXPECT_EQ(ReadAll(c), expanded.substr(0, 1000));
  // Positions count in the expanded contents: 3000 - 4 = 2996.
  EXPECT_EQ(SeekFile(c, -4, SeekOrigin::kEnd), 2996);
  EXPECT_EQ(ReadAll(c), expanded.substr(2996));
  CloseFile(a);
  CloseFile(b);
  CloseFile(c);

  // With its extent, a stored member is a window of the archive file; a compressed one starts at 0.
  ASSERT_TRUE(archives_.Mount(pack));
  // A value no extent can have, so the check below shows that the call has set it.
  std::int64_t start = -1;
  const FileHandle extent = OpenInputFileWithExtent("b.txt", start, size, true);
  EXPECT_EQ(start, 14);  // mark, password record and a.txt
  EXPECT_EQ(size, 6);
  // The handle comes positioned at the member's first byte, and its position counts from the start
  // of the archive file, not of the member.
  EXPECT_EQ(TellFile(extent), 14);
  EXPECT_EQ(ReadAll(extent), "BBBBBB");
  CloseFile(extent);
  const FileHandle packed = OpenInputFileWithExtent("c.flc", start, size, true);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(size, 3000);
  CloseFile(packed);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ArchiveTest, DamagedArchivesAreNotMounted) {
  const std::string good = PlainArchive({{"a.txt", "AAAA"}, {"b.txt", "BB"}});
  struct Case {
    const char* what;
    std::string name;
    std::string bytes;
  };
  // Each row breaks one thing. The first has sound contents under the wrong extension; "no mark"
  // is one off the real mark; the list row has two names and two offsets but a single size;
  // "far.vtz" is 12 bytes long and puts its directory at 1000. Counts and lengths have to be
  // checked against the bytes that are left before they are used.
  const Case cases[] = {
      {"another extension", "pack.zip", good},
      {"no mark", "pack.vtz", Long(0x258B) + Text("") + Long(8)},
      {"appended without mark", "prog.exe", PlainArchive({}) + Long(0) + Long(0)},
      {"shorter than a mark", "prog.exe", "MZ"},
      {"negative count", "neg.vta", Long(-1)},
      {"count past the end", "big.vta", Long(0x7FFFFFFF) + Text("a")},
      {"text past the end", "cut.vta", Long(1) + Long(50) + "abc"},
      {"list shorter than the names", "short.vta", Texts({"a", "b"}) + Numbers({0, 0}) + Numbers({1})},
      {"cut in the lists", "cut2.vta", good.substr(0, 20)},
      {"directory offset past the end", "far.vtz", Long(kMark) + Text("") + Long(1000)},
      {"password past the end", "pw.vtz", Long(kMark) + Long(100) + Long(0)},
  };
  for (const Case& c : cases) {
    const std::string path = Write(c.name, c.bytes);
    EXPECT_FALSE(archives_.Mount(path)) << c.what;
    EXPECT_EQ(TakeBox(), "Not an archive file: " + path) << c.what;
  }
  // A refused archive leaves nothing behind in the set.
  EXPECT_EQ(archives_.Count(), 0u);
  EXPECT_FALSE(archives_.Mount(Dos("missing.vta")));
  EXPECT_EQ(TakeBox(), "File not found: " + Dos("missing.vta"));

  // Members whose bytes lie outside the file, or have a negative size, cannot be read.
  const std::string path = Write("bad.vta", Texts({"out.txt", "neg.txt"}) + Numbers({10, 0}) + Numbers({500, -1}));
  // The directory itself is complete, so mounting succeeds and the bad ranges show only on
  // reading. The file has 50 bytes, while out.txt claims 500 from offset 10.
  ASSERT_TRUE(archives_.Mount(path));
  for (const char* name : {"out.txt", "neg.txt"}) {
    EXPECT_FALSE(ReadWholeFile(name)) << name;
    EXPECT_EQ(TakeBox(), "Cannot read file") << name;
  }
}

TEST_F(ArchiveTest, ExtractionWritesUnderTheFileNamePartOnly) {
  const std::string program =
      Write("prog.exe",
            AppendedArchive({{"setup.ini", "[setup]"}, {"evil.txt", "climbed"}, {"data.bin", StoredZip("xyz"), true}},
                            {"setup.ini", "..\\..\\evil.txt", "data.bin", "missing.txt", "setup.ini"}));
  ASSERT_TRUE(archives_.Mount(program));
  // The target folder exists before the extraction starts.
  std::filesystem::create_directories(Root() / "out");
  archives_.ExtractAll(Dos("out"));
  EXPECT_EQ(Read("out/setup.ini"), "[setup]");
  EXPECT_EQ(Read("out/evil.txt"), "climbed");
  EXPECT_EQ(Read("out/data.bin"), "xyz");
  // Followed literally from the out folder, ..\..\evil.txt would land beside the project folder.
  // Only its last part is used, for finding the member and for naming the output.
  EXPECT_FALSE(std::filesystem::exists(Root().parent_path() / "evil.txt"));
  // Neither the listed name without a member nor the one listed twice raises a message.
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ArchiveTest, ZipMembersComeBackByteForByte) {
  if (std::system("command -v zip >/dev/null 2>&1") != 0) GTEST_SKIP() << "zip is not installed";
  // No bytes at all, a few, a mixture, and one long run of a single letter. The two long ones
  // exceed deflate's 32 KiB window.
  const std::string contents[] = {"", "short text", Pattern(200000, 3), std::string(70000, 'z')};
  for (const std::string& content : contents) {
    for (const char* options : {"-0", "-6", "-9"}) {
      SCOPED_TRACE(std::to_string(content.size()) + " " + options);
      const std::string record = ZipRecord(content, options);
      const std::optional<std::string> member = ExtractZipMember(Bytes(record));
      ASSERT_TRUE(member);
      // Compared as a bool so that a failure does not print 200000 bytes.
      EXPECT_TRUE(*member == content);
    }
  }
  // Inside a packed archive, and as a packed project's first step.
  const std::string record = ZipRecord(Pattern(5000, 9), "-9");
  ASSERT_TRUE(archives_.Mount(Write("p.vtz", PackedArchive({{"m.bin", record, true}}))));
  EXPECT_TRUE(ReadWholeFile("m.bin")->View() == Pattern(5000, 9));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ArchiveTest, BadZipRecordsGiveTheirMessage) {
  const std::string good = StoredZip("hello", host::Crc32(Bytes(std::string("hello"))));
  // The untouched record is accepted, so the rows derived from it fail because of their change.
  ASSERT_TRUE(ExtractZipMember(Bytes(good)));
  std::string deflated = ZipRecordOrEmpty();
  struct Case {
    const char* what;
    std::string image;
    const char* message;
  };
  std::string wrapped = StoredZip("");
  // Sets both sizes to 0xFFFFFFFF. In 32 bits the data's start at 34 plus that size would wrap to
  // 33, which seems to fit in the 34-byte record.
  wrapped.replace(18, 8, Long(-1) + Long(-1));
  std::string nameTooLong = good;
  // The low byte of the name length. The name would run to 30 + 100 = 130 in a record of 39 bytes.
  nameTooLong[26] = 100;
  const Case cases[] = {
      {"empty", "", "Not a ZIP file"},
      {"one byte", "P", "Not a ZIP file"},
      {"not PK", "XY" + good.substr(2), "Not a ZIP file"},
      {"central directory record", "PK\x01\x02" + good.substr(4), "Bad ZIP file"},
      {"cut header", good.substr(0, 20), "Bad ZIP file"},
      {"bzip2", StoredZip("x", 0, 12), "Incompatible ZIP format"},
      {"encrypted", StoredZip("x", 0, 0, 1), "Cannot decrypt ZIP file"},
      {"encrypted deflate", StoredZip("x", 0, 8, 1), "Cannot decrypt ZIP file"},
      {"sizes differ",
       [&] {
         std::string s = good;
         // Packed size 4 against expanded size 5; a stored member needs the two to be equal.
         s[18] = 4;
         return s;
       }(),
       "Invalid ZIP compressed data"},
      {"data short", good.substr(0, good.size() - 1), "Invalid ZIP compressed data"},
      {"size wraps", wrapped, "Invalid ZIP compressed data"},
      {"name past the end", nameTooLong, "Invalid ZIP compressed data"},
      {"CRC mismatch", StoredZip("hello", 0x12345678), "Invalid ZIP compressed data"},
      {"deflate not a stream", StoredZip("\xff\xff\xff", 0, 8), "Invalid ZIP compressed data"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(ExtractZipMember(Bytes(c.image))) << c.what;
    EXPECT_EQ(TakeBox(), c.message) << c.what;
  }
  if (!deflated.empty()) {
    // A deflate stream cut short, and one that says it expands to more or less than it does.
    EXPECT_FALSE(ExtractZipMember(Bytes(deflated.substr(0, deflated.size() - 20))));
    EXPECT_EQ(TakeBox(), "Invalid ZIP compressed data");
    // The contents are 5000 bytes long, so these are one too few and one too many.
    for (const std::int32_t size : {4999, 5001}) {
      std::string wrong = deflated;
      wrong.replace(22, 4, Long(size));
      // A CRC of 0 means none was given, which leaves the length as the only thing that can be
      // refused.
      wrong.replace(14, 4, Long(0));
      EXPECT_FALSE(ExtractZipMember(Bytes(wrong))) << size;
      EXPECT_EQ(TakeBox(), "Invalid ZIP compressed data") << size;
    }
  }
}

}  // namespace
}  // namespace vantora::testing
