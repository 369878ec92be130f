// The language's reference page lists the vocabulary: every statement in the form that defines it, and every
// function, system value and constant by name, so that the page and the table cannot drift apart.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/vocabulary.h"

namespace vantora {
namespace {

using Kind = VocabularyEntry::Kind;

std::string ReadPage() {
  const char* source = std::getenv("VANTORA_SOURCE_DIR");
  if (!source) return {};
  std::ifstream file(std::filesystem::path(source) / "docs" / "script-language.md");
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The inline code of the page outside its fenced examples. A span broken over lines reads as one line, as the
// page shows it.
std::vector<std::string> CodeSpans(const std::string& page) {
  std::string prose;
  std::istringstream lines(page);
  bool fenced = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("```")) {
      fenced = !fenced;
      continue;
    }
    if (!fenced) prose += line + '\n';
  }
  std::vector<std::string> spans;
  std::size_t open = prose.find('`');
  while (open != std::string::npos) {
    const std::size_t close = prose.find('`', open + 1);
    if (close == std::string::npos) break;
    std::string span;
    for (std::size_t i = open + 1; i < close; ++i) {
      if (prose[i] != '\n') {
        span += prose[i];
        continue;
      }
      while (i + 1 < close && prose[i + 1] == ' ') ++i;
      span += ' ';
    }
    spans.push_back(span);
    open = prose.find('`', close + 1);
  }
  return spans;
}

std::set<std::string> Words(const std::vector<std::string>& spans) {
  std::set<std::string> words;
  for (const std::string& span : spans) {
    std::string word;
    for (const char c : span + ' ') {
      if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
        word += c;
      } else if (!word.empty()) {
        words.insert(word);
        word.clear();
      }
    }
  }
  return words;
}

// The page writes a template as the vocabulary does, without the group marks that only bind arguments.
std::string PageForm(std::string_view templateText) {
  std::string form;
  for (const char c : templateText)
    if (c != '/') form += c;
  return form;
}

TEST(ScriptLanguagePage, ListsEveryStatementFunctionAndConstant) {
  const std::string page = ReadPage();
  ASSERT_FALSE(page.empty()) << "docs/script-language.md not found (VANTORA_SOURCE_DIR)";
  const std::vector<std::string> spans = CodeSpans(page);
  const std::set<std::string> forms(spans.begin(), spans.end());
  const std::set<std::string> words = Words(spans);

  int statements = 0, names = 0;
  for (const VocabularyEntry& entry : Vocabulary()) {
    const std::string text = entry.text;
    if (entry.kind == Kind::kCommand && !text.empty()) {
      ++statements;
      EXPECT_TRUE(forms.contains(PageForm(text))) << "statement missing from the page: " << PageForm(text);
    } else if (entry.kind == Kind::kFunction || entry.kind == Kind::kConstant) {
      ++names;
      EXPECT_TRUE(words.contains(text)) << "name missing from the page: " << text;
    }
  }
  // The table itself is read: an empty one would pass everything.
  EXPECT_GT(statements, 0);
  EXPECT_GT(names, 0);
}

}  // namespace
}  // namespace vantora
