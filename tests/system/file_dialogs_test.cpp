// The file dialogs' memory, filters, results and copy question, answered by a driver as a user would.
#include "system/file_dialogs.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/file_dialog.h"
#include "script/objects/arrays.h"
#include "system_fixture.h"

namespace vantora {
namespace {

class FileDialogs : public SystemFixture {
 protected:
  FileDialogs() {
    host::SetFileDialogDriver([this](const host::FileDialogRequest& request) {
      requests_.push_back(request);
      return answer_;
    });
  }
  ~FileDialogs() override { host::SetFileDialogDriver(nullptr); }
  void Answer(std::vector<std::string> names) { answer_ = std::move(names); }

  std::vector<host::FileDialogRequest> requests_;
  std::optional<std::vector<std::string>> answer_;
};

TEST(DirectoryContains, ComparesWholeComponents) {
  struct Case {
    const char* outer;
    const char* inner;
    bool contains;
  };
  const std::vector<Case> cases = {
      {"c:\\proj", "c:\\proj\\pics", true},  {"c:\\proj", "C:\\PROJ", true},
      {"c:\\proj", "c:\\project2", false},   {"c:\\proj\\", "c:\\proj\\a\\b", true},
      {"c:\\proj\\pics", "c:\\proj", false},
  };
  for (const Case& c : cases) EXPECT_EQ(DirectoryContains(c.outer, c.inner), c.contains) << c.outer << " " << c.inner;
}

TEST_F(FileDialogs, LoadOffersTheDefaultNamesFilterAndRemembersTheChoice) {
  folder_.Write("data/Pic.BMP", "x");
  Answer({Dos("data/Pic.BMP")});
  ASSERT_TRUE(Run("$f = dialog \"Pick\" load \"*.bmp\"\n$g = dialog \"Pick\" load \"c:\\\\data\\\\x.txt\""))
      << host_.shown;
  ASSERT_EQ(requests_.size(), 2u);
  EXPECT_EQ(requests_[0].title, "Pick");
  ASSERT_EQ(requests_[0].filters.size(), 1u);
  EXPECT_EQ(requests_[0].filters[0].text, "Files (*.bmp)");
  EXPECT_EQ(requests_[0].filters[0].patterns, "*.bmp");
  // The second load starts where the first ended, with its name; the default name decides only the filter.
  EXPECT_EQ(requests_[1].filters[0].text, "All files (*.*)");
  EXPECT_TRUE(host::SameFile(requests_[1].directory, Dos("data")));
  EXPECT_EQ(requests_[1].fileName, "pic.bmp");
  // Lower case, which still reaches the file.
  for (const char c : Text("f")) EXPECT_FALSE(c >= 'A' && c <= 'Z') << Text("f");
  EXPECT_TRUE(host::SameFile(Text("f"), Dos("data/Pic.BMP")));
}

TEST_F(FileDialogs, TheTrueSpellingStaysWhereLowerCaseReachesAnotherFile) {
  folder_.Write("Twin.txt", "upper");
  folder_.Write("twin.txt", "lower");
  Answer({Dos("Twin.txt")});
  ASSERT_TRUE(Run("$f = dialog \"Pick\" load \"x\"")) << host_.shown;
  EXPECT_TRUE(host::SameFile(Text("f"), Dos("Twin.txt")));
  EXPECT_NE(Text("f").find("Twin.txt"), std::string::npos);
}

TEST_F(FileDialogs, CancellingWarnsAndLeavesTheVariable) {
  ASSERT_TRUE(
      Run("$f = \"kept\"\n$f = dialog \"t\" load \"x\"\n$d = \"kept\"\n$d = dialog \"t\" directory \"\"\n"
          "$s = \"kept\"\n$s = dialog \"t\" save \"\""))
      << host_.shown;
  EXPECT_EQ(Text("f"), "kept");
  EXPECT_EQ(Text("d"), "kept");
  EXPECT_EQ(Text("s"), "kept");
  EXPECT_EQ(GetStatusLog().LastMessage().find("Dialog cancelled") != std::string::npos, true);
  EXPECT_EQ(requests_.back().fileName, "");  // an empty default name starts with an empty name
}

TEST_F(FileDialogs, LoadMultipleFillsRowsOnceEachAndLeavesOutLongPaths) {
  folder_.Write("a.txt", "");
  folder_.Write("b.txt", "");
  const std::string tooLong = Dos("") + "\\" + std::string(260, 'x');
  Answer({Dos("a.txt"), Dos("b.txt"), Dos("a.txt"), tooLong});
  ASSERT_TRUE(Run("files = dialog \"t\" load multiple")) << host_.shown;
  auto* files = dynamic_cast<ByteArray*>(script_->Table().GetObject(script_->Table().FindSymbol("files")));
  ASSERT_NE(files, nullptr);
  ASSERT_EQ(files->Dimensions(), (std::vector<std::int32_t>{2, 256}));
  EXPECT_TRUE(host::SameFile(reinterpret_cast<const char*>(files->GetRowAddress(0)), Dos("a.txt")));
  EXPECT_TRUE(host::SameFile(reinterpret_cast<const char*>(files->GetRowAddress(1)), Dos("b.txt")));
  EXPECT_NE(GetStatusLog().LastMessage().find(std::string(260, 'x')), std::string::npos);
}

TEST_F(FileDialogs, AFileFromElsewhereIsCopiedOrGivenRelative) {
  folder_.Write("proj/pics/in.bmp", "inside");
  folder_.Write("project2/out.bmp", "outside");
  FileDialogMemory memory;
  const std::string base = Dos("proj") + "\\x.bmp";
  // Below the default name's directory: the path relative to it (nobody answers the copy question: No).
  Answer({Dos("proj/pics/in.bmp")});
  EXPECT_EQ(OpenFileDialog("t", "Picture", base, memory), std::optional<std::string>("pics\\in.bmp"));
  // A folder whose name merely begins like it is elsewhere.
  Answer({Dos("project2/out.bmp")});
  EXPECT_EQ(OpenFileDialog("t", "Picture", base, memory), std::nullopt);
  // In the same directory: the file title.
  folder_.Write("proj/same.bmp", "");
  Answer({Dos("proj/same.bmp")});
  EXPECT_EQ(OpenFileDialog("t", "Picture", base, memory), std::optional<std::string>("same.bmp"));
  // The category's last choice is where the next dialog starts, also one whose result was refused.
  EXPECT_EQ(requests_.back().fileName, "out.bmp");
  OpenFileDialog("t", "Picture", base, memory);
  EXPECT_EQ(requests_.back().fileName, "same.bmp");
  OpenFileDialog("t", "Project", std::nullopt, memory);
  EXPECT_EQ(requests_.back().fileName, "");
  EXPECT_EQ(requests_.back().filters.size(), 4u);
}

}  // namespace
}  // namespace vantora
