// Stored texts read from a stream: a 32-bit length and its bytes, where a damaged or cut record fails once
// and leaves the text empty, whether or not the stream can tell its length.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/string.h"
#include "file_access_fixture.h"

namespace vantora {
namespace {

using testing::FileAccessTest;

// Writes the length as four bytes, lowest first, so 5 becomes 05 00 00 00 and -1 becomes four ff
// bytes. The length is passed apart from the bytes so that a record can lie about its size.
std::string Stored(std::int32_t length, const std::string& bytes) {
  const auto bits = static_cast<std::uint32_t>(length);
  std::string record;
  for (int shift = 0; shift < 32; shift += 8) record += static_cast<char>((bits >> shift) & 0xff);
  return record + bytes;
}

// Serves the same bytes for each address and answers -1 as the size, so a reader can't check a
// stored length against the whole.
class UnsizedWeb : public WebSource {
 public:
  std::string bytes;
  std::optional<WholeFile> Download(std::string_view) override { return std::nullopt; }
  std::unique_ptr<FileStream> OpenStream(std::string_view) override {
    return std::make_unique<testing::WebBytesStream>(bytes, false);
  }
  bool Exists(std::string_view) override { return true; }
  std::int64_t Size(std::string_view) override { return -1; }
  std::optional<WholeFile> FtpDownload(std::string_view) override { return std::nullopt; }
  bool FtpUpload(std::string_view, std::span<const std::uint8_t>, bool) override { return false; }
  bool FtpMakeDirectory(std::string_view) override { return false; }
};

class StringReadTest : public FileAccessTest {
 protected:
  // Runs before web_ is destroyed, so a web stream is closed while its source still exists.
  ~StringReadTest() override { CloseFile(file_); }

  // Closes the file of the round before, so a loop can call this again and again; the handle stays
  // owned by the fixture.
  FileHandle Open(const std::string& bytes, bool fromWeb) {
    CloseFile(file_);
    if (fromWeb) {
      web_.bytes = bytes;
      InstallWebSource(&web_);
      file_ = OpenInputFile("http://host/texts.bin", true);
    } else {
      file_ = OpenInputFile(Write("texts.bin", bytes), false);
    }
    EXPECT_NE(file_, kNoFile);
    return file_;
  }

  UnsizedWeb web_;
  FileHandle file_ = kNoFile;
};

TEST_F(StringReadTest, ReadsStoredTextsOneAfterAnother) {
  const std::string longText(100000, 'q');
  for (const bool fromWeb : {false, true}) {
    // The empty record in the middle must succeed and replace "hello"; the long one after it is
    // read correctly only if exactly four bytes were used for it.
    const FileHandle file = Open(Stored(5, "hello") + Stored(0, "") + Stored(100000, longText), fromWeb);
    String s("old");
    EXPECT_TRUE(s.Read(file));
    EXPECT_EQ(s, "hello");
    EXPECT_TRUE(s.Read(file));
    EXPECT_EQ(s, "");
    EXPECT_TRUE(s.Read(file));
    EXPECT_EQ(s, longText);
    EXPECT_TRUE(Boxes().empty());
  }
}

TEST_F(StringReadTest, DamagedOrCutRecordsFailOnceAndLeaveTheTextEmpty) {
  // The cut length has two of its four bytes, and the cut text announces 10 characters but holds
  // 3.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"no length", ""},
      {"a cut length", std::string("\x05\x00", 2)},
      {"a negative length", Stored(-1, "abc")},
      {"a cut text", Stored(10, "abc")},
      {"a length beyond any file", Stored(0x7fffffff, "abc")},
  };
  for (const bool fromWeb : {false, true}) {
    for (const auto& c : cases) {
      const FileHandle file = Open(c.bytes, fromWeb);
      // Starts with text in it, so an empty result shows that the failed read cleared it.
      String s("old");
      EXPECT_FALSE(s.Read(file)) << c.what << (fromWeb ? " (web)" : "");
      EXPECT_TRUE(s.Empty()) << c.what;
      EXPECT_EQ(TakeBox(), "Cannot read file") << c.what << (fromWeb ? " (web)" : "");
    }
  }
}

}  // namespace
}  // namespace vantora
