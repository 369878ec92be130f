// The examples of the documents: every block marked ```project or ```script in docs/*.md and README.md is played
// off-screen as a project or run as a script, and must end by itself with exit status 0, so that an example that
// stops working fails here. A block marked ```project waits plays until its user ends it: it must still be
// playing, without a failure, when it is stopped after a few seconds.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace vantora::testing {
namespace {

struct Example {
  std::string where;  // document and line of the opening fence
  std::string kind;   // "project" or "script"
  std::string text;
  bool waits = false;  // plays until its user ends it
};

std::filesystem::path SourceRoot() {
  // The form folder is tests/app/form below the source tree.
  return std::filesystem::path(VANTORA_FORM_DIR).parent_path().parent_path().parent_path();
}

std::vector<std::filesystem::path> Documents() {
  const std::filesystem::path root = SourceRoot();
  std::vector<std::filesystem::path> documents;
  for (const auto& entry : std::filesystem::directory_iterator(root / "docs"))
    if (entry.path().extension() == ".md") documents.push_back(entry.path());
  std::sort(documents.begin(), documents.end());
  documents.push_back(root / "README.md");
  return documents;
}

std::vector<Example> ExamplesIn(const std::filesystem::path& document) {
  std::ifstream in(document);
  std::vector<Example> examples;
  std::string line;
  Example* open = nullptr;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (open) {
      if (line == "```")
        open = nullptr;
      else
        open->text += line + "\n";
    } else if (line == "```project" || line == "```script" || line == "```project waits") {
      const bool waits = line.ends_with(" waits");
      examples.push_back({.where = document.filename().string() + ":" + std::to_string(number),
                          .kind = line.substr(3, line.find(' ') - 3),
                          .waits = waits});
      open = &examples.back();
    }
  }
  return examples;
}

std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

TEST(DocExamplesTest, EveryExampleInTheDocumentsPlays) {
  std::vector<Example> examples;
  for (const std::filesystem::path& document : Documents()) {
    const std::vector<Example> found = ExamplesIn(document);
    examples.insert(examples.end(), found.begin(), found.end());
  }
  ASSERT_FALSE(examples.empty()) << "no examples found below " << SourceRoot();
  const std::filesystem::path suppressions = SourceRoot() / "tests" / "plays" / "lsan.supp";
  for (const Example& example : examples) {
    SCOPED_TRACE(example.where);
    TempDir dir;
    const std::string main = example.kind == "project" ? "main.vtx" : "main.sxt";
    dir.Write(main, example.text);
    const std::filesystem::path errors = dir.Path() / "errors.txt";
    // The drives, the settings, the cache and the registry an example writes stay in its own folder.
    const std::string command =
        "cd " + Quoted(dir.Path()) +
        " && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen"
        " XDG_DATA_HOME=" +
        Quoted(dir.Path() / "data") + " XDG_CACHE_HOME=" + Quoted(dir.Path() / "cache") +
        " XDG_CONFIG_HOME=" + Quoted(dir.Path() / "config") +
        " QT_LOGGING_RULES=default.warning=false LSAN_OPTIONS=suppressions=" + suppressions.string() +
        ":print_suppressions=0 timeout " + (example.waits ? "3 " : "60 ") + Quoted(VANTORA_PROGRAM) + " " + main +
        " >/dev/null 2>" + Quoted(errors);
    const int status = std::system(command.c_str());
    std::ostringstream said;
    said << std::ifstream(errors).rdbuf();
    // The timeout's own status says that it had to stop the program.
    constexpr int kStopped = 124;
    if (example.waits)
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kStopped)
          << "the example did not wait for its user (status " << status << "):\n"
          << said.str();
    else
      EXPECT_EQ(status, 0) << example.kind << " example failed:\n" << said.str();
  }
}

}  // namespace
}  // namespace vantora::testing
