/*
 * Checks the script language's vocabulary from its table of entries to the behaviour of compiled
 * statements. Section counts and known values pin down the table. Then a small reader turns each
 * command template into a tree, example lines are written from that tree, and compiling them shows
 * which template the compiler selects. Further tests run scripts against guards, disarmed tables
 * and archives, and compare statement names and the reference listing with fixed texts. Commands
 * are identified by their index in the tables, so an index only has meaning with the tables the
 * script was compiled with.
 */
#include "app/vocabulary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/archive.h"
#include "core/file_access.h"
#include "core/memory.h"
#include "core/status_log.h"
#include "platform/host_files.h"
#include "script/runtime/script.h"
#include "script_run.h"
#include "support/temp_dir.h"

namespace vantora {
namespace {

using Kind = VocabularyEntry::Kind;

// Every run as from the command line.
class VocabularyTest : public ScriptRun {};

// ---- The table against the language's own counts ----

TEST_F(VocabularyTest, SectionsHoldTheLanguagesEntriesInOrder) {
  // The rows below are filled in this order, so {12, 3, 0} means 12 commands, 3 constants and no
  // functions.
  struct Counts {
    int commands = 0, constants = 0, functions = 0;
  };
  // The columns add up to the totals checked further down: 357 commands, 96 constants and 82
  // functions. A new entry changes its section's row and the total as well. Operators has a row of
  // zeros because listing lines are counted apart from the sections.
  const std::vector<std::pair<std::string, Counts>> expected = {
      {"General Constants", {0, 7, 0}},
      {"Mathematical Functions", {0, 0, 16}},
      {"String Functions", {0, 0, 16}},
      {"Operators", {0, 0, 0}},
      {"General Syntax", {81, 2, 2}},
      {"Text and Data Files", {12, 3, 0}},
      {"Bitmaps and Palettes", {22, 13, 0}},
      {"Sprites", {5, 2, 0}},
      {"Splines", {2, 0, 0}},
      {"Sounds", {6, 2, 1}},
      {"Graphics Window", {16, 6, 11}},
      {"Multimedia System", {91, 8, 10}},
      {"Files and Directories", {17, 0, 12}},
      {"Internet", {14, 0, 3}},
      {"Operating System", {18, 3, 3}},
      {"Dialogs", {9, 0, 0}},
      {"Connectivity", {14, 4, 0}},
      {"Fonts", {1, 0, 0}},
      {"Printer", {11, 4, 2}},
      {"Input", {4, 36, 6}},
      {"Graphics Instructions", {4, 0, 0}},
      {"Conversions", {4, 0, 0}},
      {"3D Instructions", {26, 6, 0}},
  };
  std::vector<std::pair<std::string, Counts>> actual;
  int listingLines = 0;
  for (const VocabularyEntry& entry : Vocabulary()) {
    // A section entry opens a new row, and every entry up to the next section is counted in that
    // row.
    if (entry.kind == Kind::kSection) actual.push_back({entry.text, {}});
    // Stops the test before back() is called on an empty vector.
    ASSERT_FALSE(actual.empty()) << "an entry before the first section";
    Counts& counts = actual.back().second;
    if (entry.kind == Kind::kCommand) ++counts.commands;
    if (entry.kind == Kind::kConstant) ++counts.constants;
    if (entry.kind == Kind::kFunction) ++counts.functions;
    if (entry.kind == Kind::kListingLine) ++listingLines;
  }
  // Has to be fatal, because the loop indexes both lists by the length of the expected one.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(actual[i].first, expected[i].first);
    EXPECT_EQ(actual[i].second.commands, expected[i].second.commands) << expected[i].first;
    EXPECT_EQ(actual[i].second.constants, expected[i].second.constants) << expected[i].first;
    EXPECT_EQ(actual[i].second.functions, expected[i].second.functions) << expected[i].first;
  }
  EXPECT_EQ(listingLines, 26 + 2);

  const LanguageTables& tables = *Tables();
  // Fatal as well: the last check below reads command 356, which exists only if there are 357.
  ASSERT_EQ(tables.Commands().size(), 357u);
  EXPECT_EQ(tables.ConstantNames().size(), 96u);
  EXPECT_EQ(tables.Functions().size(), 82u);
  EXPECT_EQ(tables.Keywords().size(), 214u);
  EXPECT_EQ(tables.Keywords()[0], "break");
  EXPECT_EQ(tables.Keywords()[1], "mode");
  // Commands keep the order of the table: the empty template is 0 and the last command of the last
  // section is 356. An entry put in between moves the indexes of all that follow.
  EXPECT_EQ(tables.CommandAt(0).templateText, "");
  EXPECT_EQ(tables.CommandAt(1).templateText, "#value");
  EXPECT_EQ(tables.CommandAt(2).templateText, "break mode #mode");
  EXPECT_EQ(tables.CommandAt(356).templateText, "render {mesh @list_handle} mode 0");
}

TEST_F(VocabularyTest, ConstantsAndDeviceCounts) {
  const LanguageTables& tables = *Tables();
  // The two device counts are 0 here because this fixture passes no settings. The comparison is
  // exact, which works for PI because both sides are the same float.
  const std::map<std::string, float> values = {
      {"PI", 3.141592f}, {"PI_2", 1.570796f}, {"ERROR", -1},       {"WM_RBUTTONDBLCLK", 518}, {"VK_F1", 112},
      {"VK_F12", 123},   {"PRINT_BOLD", 700}, {"RENDER_PHOTO", 3}, {"MIDI_DEVICE", 0},        {"SOUND_DEVICE", 0},
  };
  for (const auto& [name, value] : values) {
    const std::int32_t index = tables.FindConstant(name);
    ASSERT_GE(index, 0) << name;
    EXPECT_EQ(tables.ConstantValue(index), value) << name;
  }
  EXPECT_LT(tables.FindConstant("pi"), 0);  // names are exact
  EXPECT_GE(tables.FindFunction("TIME"), 0);
  EXPECT_LT(tables.FindFunction("time"), 0);

  // Built directly and not through Tables(), for the sake of the next check: the fixture's own
  // tables are made before its host is set, so complaints about their templates would not reach
  // host_.shown.
  const auto counted = BuildVocabulary({.midiOutputs = 2, .waveOutputs = 1});
  EXPECT_EQ(host_.shown, "");  // every template compiles without complaint
  EXPECT_EQ(counted->ConstantValue(counted->FindConstant("MIDI_DEVICE")), 2.0f);
  EXPECT_EQ(counted->ConstantValue(counted->FindConstant("SOUND_DEVICE")), 1.0f);
}

// ---- Which template a line selects ----

// A template read as a tree, so that lines can be written for it with and without each group.
struct Node {
  // Never empty for a piece, and Emit relies on that when it looks at the first character.
  std::string text;  // a piece of the line; empty for a group
  char group = 0;    // '(', '{' or '<'
  std::vector<Node> children;
};

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsWordChar(char c) { return IsLetter(c) || (c >= '0' && c <= '9') || c == '_'; }

// Each element becomes a term of its kind: "@" a variable v, "!" a variable o, "&" a literal, "#" 1.
std::vector<Node> ParseTemplate(std::string_view text, std::size_t& i) {
  // Reads up to the bracket that closes the current group, or to the end of the text. The position
  // i is shared with the nested calls, so after a group the caller goes on right behind its
  // closing bracket.
  std::vector<Node> nodes;
  auto skipName = [&] {
    while (i < text.size() && IsWordChar(text[i])) ++i;
  };
  while (i < text.size()) {
    const char c = text[i];
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    // Any closing bracket ends the current group; whether it matches the opening one is not
    // checked.
    if (c == ')' || c == '}' || c == '>') {
      ++i;
      return nodes;
    }
    if (c == '(' || c == '{' || c == '<') {
      ++i;
      Node group;
      group.group = c;
      group.children = ParseTemplate(text, i);
      nodes.push_back(std::move(group));
      continue;
    }
    Node piece;
    // Blanks and slashes are dropped, because Emit decides on its own where blanks go. "call
    // /@procedure" becomes the pieces "call" and "v".
    if (c == ' ' || c == '/') {
      ++i;
      continue;
    } else if (c == '#') {
      // The name and a default value are passed over together: "#xpos=-1" becomes the single piece
      // "1". Without the part after "=", the default would end up in the line as pieces of its
      // own.
      ++i;
      skipName();
      if (i < text.size() && text[i] == '=') {
        ++i;
        while (i < text.size() && (text[i] == '-' || text[i] == '.' || IsWordChar(text[i]))) ++i;
      }
      piece.text = "1";
    } else if (c >= '0' && c <= '9') {
      const std::size_t start = i;
      while (i < text.size() && (IsWordChar(text[i]) || text[i] == '.')) ++i;
      piece.text = std::string(text.substr(start, i - start));
    } else if (IsLetter(c) && IsWordChar(next)) {
      const std::size_t start = i;
      skipName();
      piece.text = std::string(text.substr(start, i - start));
    } else if (c == '@' && (next == '@' || next == '!')) {
      ++i;
      piece.text = "@";
    } else if (c == '@' || c == '!' || c == '~' || c == '&') {
      ++i;
      skipName();
      piece.text = c == '@' ? "v" : c == '!' ? "o" : c == '~' ? "x" : "\"t\"";
    } else if (c == '[' && next == ']') {
      i += 2;
      piece.text = "[0]";
    } else if (c == '*' && next == '*') {
      i += 2;
      piece.text = "TYPE_FLOAT 1";
    } else if (c == '*') {
      ++i;
      piece.text = "1";
    } else if (c == '.' && next == '.') {
      i += 2;
      piece.text = ".{\"n\"}";
    } else if (c == '.') {
      ++i;
      piece.text = ".name";
    } else if (c == '^') {
      ++i;
      piece.text = "v = 1";
    } else {
      ++i;
      piece.text = std::string(1, c);
    }
    nodes.push_back(std::move(piece));
  }
  return nodes;
}

// Counts groups at every depth. Emit and LinesFor number the groups in the order in which they
// open, an outer one before those inside it, and use this count to step over a group with
// everything in it.
int CountGroups(const std::vector<Node>& nodes) {
  int count = 0;
  for (const Node& node : nodes) {
    if (node.group) count += 1 + CountGroups(node.children);
  }
  return count;
}

// Writes the pieces with blanks between them, except where the language writes them together.
void Emit(const std::vector<Node>& nodes, const std::vector<bool>& present, int repeats, int& group,
          std::string& line) {
  for (const Node& node : nodes) {
    if (node.group) {
      const bool on = present[static_cast<std::size_t>(group++)];
      // The number of the first group inside this one, since the counter has already moved past
      // the group itself.
      const int first = group;
      const int times = !on ? 0 : node.group == '<' ? repeats : 1;
      for (int t = 0; t < times; ++t) {
        // Each repetition starts again at the same number, so the inner groups use the same flags
        // each time.
        group = first;
        Emit(node.children, present, repeats, group, line);
      }
      if (times == 0) {
        // A group left out still uses up the numbers of the groups inside it. Otherwise the groups
        // after it would read the wrong flags.
        group = first + CountGroups(node.children);
      }
      continue;
    }
    // No blank is written after "$", "%" or "@", nor before an index, a property or one of the
    // signs ":", "," and ";". The pieces "$", "v", ".{"n"}", "=" and "1" become "$v.{"n"} = 1".
    const bool joined = line.empty() || line.back() == '$' || line.back() == '%' || line.back() == '@' ||
                        node.text[0] == '[' || node.text[0] == '.' || node.text == ":" || node.text == "," ||
                        node.text == ";";
    if (!joined) line += ' ';
    line += node.text;
  }
}

// Lines written for the template: first without its groups, then with all of them (repeats once and twice),
// and with each outermost group alone.
std::vector<std::string> LinesFor(std::string_view text) {
  std::size_t at = 0;
  const std::vector<Node> nodes = ParseTemplate(text, at);
  const auto groups = static_cast<std::size_t>(CountGroups(nodes));
  std::vector<std::vector<bool>> choices = {std::vector<bool>(groups, false), std::vector<bool>(groups, true)};
  std::size_t index = 0;
  for (const Node& node : nodes) {
    if (!node.group) continue;
    // An outermost group is switched on together with all groups inside it. If it has number 2 and
    // holds one group, flags 2 and 3 are set and the next outermost group has number 4.
    const auto inner = static_cast<std::size_t>(CountGroups(node.children));
    std::vector<bool> alone(groups, false);
    for (std::size_t k = index; k <= index + inner; ++k) alone[k] = true;
    choices.push_back(alone);
    index += inner + 1;
  }
  std::vector<std::string> lines;
  for (const auto& choice : choices) {
    for (int repeats = 1; repeats <= 2; ++repeats) {
      std::string line;
      int group = 0;
      Emit(nodes, choice, repeats, group, line);
      bool known = false;
      // Many choices give the same line. Without groups all of them do, and a single line is left.
      for (const std::string& seen : lines) known = known || seen == line;
      if (!known) lines.push_back(line);
    }
  }
  return lines;
}

// A template whose lines need more than themselves, tested on its own below.
constexpr std::string_view kInclude = "include &script_file";

TEST_F(VocabularyTest, EveryTemplateIsSelectedByALineWrittenForIt) {
  const LanguageTables& tables = *Tables();
  std::map<std::string, std::int32_t> byText;
  for (std::size_t i = 0; i < tables.Commands().size(); ++i) {
    byText.emplace(tables.Commands()[i].templateText.Std(), static_cast<std::int32_t>(i));
  }
  int checked = 0;
  for (const VocabularyEntry& entry : Vocabulary()) {
    // The empty template is skipped because there is no line to write for it.
    if (entry.kind != Kind::kCommand || entry.text[0] == '\0' || entry.text == kInclude) continue;
    const std::vector<std::string> lines = LinesFor(entry.text);
    for (const std::string& line : lines) {
      // Compares addresses, so the loop has to go through the vector by reference. A template
      // without groups has only this one line, and it counts as bare too.
      const bool bare = &line == &lines.front();
      // An entry can name another template that the compiler selects in its place: shadowedBy
      // holds for all its lines, while bareShadowedBy holds only for the line without groups and
      // only if the first is not set.
      const std::string expected = entry.shadowedBy               ? entry.shadowedBy
                                   : bare && entry.bareShadowedBy ? entry.bareShadowedBy
                                                                  : entry.text;
      // The expected text must itself be a template of the tables, so a misspelt shadowing entry
      // is noticed here.
      ASSERT_TRUE(byText.count(expected)) << expected;
      SCOPED_TRACE("template \"" + std::string(entry.text) + "\", line \"" + line + "\"");
      // The lines are only compiled, not run, so a template that deletes or executes something
      // does no such thing here.
      if (!Compile(line)) {
        ADD_FAILURE() << "does not compile: " << host_.shown;
        continue;
      }
      const std::int32_t selected = script_->LineAt(0).command;
      EXPECT_EQ(tables.CommandAt(selected).templateText.Std(), expected);
      ++checked;
    }
  }
  // The 357 commands without the empty one and "include" are 355. With at least one line for each,
  // a higher number shows that lines with groups were checked too.
  EXPECT_GT(checked, 355);
}

// The file an "include" names must exist; the including script is destroyed afterwards, as any is.
TEST_F(VocabularyTest, IncludeLineSelectsInclude) {
  const testing::TempDir folder;
  folder.Write("included.sxt", "exit\n");
  // The relative name in the script is looked up from the project directory. The file named here
  // need not exist; it only tells the folder.
  SetProjectDirectoryFromFile(host::ToDosPath((folder.Path() / "test.sxt").string()));
  ASSERT_TRUE(Compile("include \"included.sxt\"")) << host_.shown;
  // Tables() without settings returns the very tables that this fixture compiles with, so the
  // index means the same command in both.
  EXPECT_EQ(Tables()->CommandAt(script_->LineAt(0).command).templateText, kInclude);
  script_.Reset();
}

// ---- Guards ----

TEST_F(VocabularyTest, GuardsRefuseBeforeTheHandlerAndStopTheScript) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"message \"before\"\ndecompose\nmessage \"after\"",
       "before\r\n|Error: test.sxt: Line 2:\r\nGraphics window required\r\n|"},
      // A guard refuses before the handler is reached.
      {"decompose", "Error: test.sxt: Line 1:\r\nGraphics window required\r\n|"},
      {"if 1 then decompose", "Error: test.sxt: Line 1:\r\nGraphics window required\r\n|"},
      {"undisplay screen \"intro\"", "Error: test.sxt: Line 1:\r\nPresentation window required\r\n|"},
      {"p = get project", "Error: test.sxt: Line 1:\r\nProject required\r\n|"},
      {"e = get element", "Error: test.sxt: Line 1:\r\nScreen not selected\r\n|"},
  };
  for (const auto& [source, shown] : cases) {
    EXPECT_FALSE(Run(source)) << source;
    EXPECT_EQ(host_.shown, shown) << source;
  }
}

TEST_F(VocabularyTest, DisarmedStatementsReachNothingOutside) {
  const testing::TempDir folder;
  folder.Write("keep.txt", "kept");
  folder.Write("included.sxt", "exit\n");
  SetProjectDirectoryFromFile(host::ToDosPath((folder.Path() / "test.sxt").string()));
  // These tables are not the fixture's, so Compile cannot be used; the loop below clears the texts
  // and the log and creates the script itself.
  const auto disarmed = BuildVocabulary({.disarmed = true});
  // The second text is the name given in the message: the words of the statement or, where it has
  // none outside its elements, the whole template.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"delete \"keep.txt\"", "delete"},
      {"save \"new.txt\" string \"x\"", "save string"},
      {"s = new script \"included.sxt\"", "new script"},
      {"%key = \"x\"", "%@global_variable = &"},
      {"include \"included.sxt\"", "include"},
      {"open archive \"pack.vta\"", "open archive"},
      {"copy \"keep.txt\" to \"new.txt\"", "copy to"},
      {"execute \"true\"", "execute"},
  };
  for (const auto& [source, name] : cases) {
    host_.shown.clear();
    GetStatusLog().Reset();
    script_ = Ref<Script>(new Script(disarmed));
    // Disarmed statements still compile, even "include". They are refused only when the script
    // runs.
    ASSERT_TRUE(script_->CompileText("test.sxt", source)) << source << host_.shown;
    script_->Run();
    EXPECT_EQ(host_.shown, "Error: test.sxt: Line 1:\r\nCommand not available in this version: " + name + "\r\n|")
        << source;
  }
  // The messages alone would not prove that nothing was done, so the files are checked too: the
  // old one is unchanged and the new one was never made.
  EXPECT_EQ(folder.Read("keep.txt"), "kept");
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "new.txt"));
}

TEST_F(VocabularyTest, ScriptsOpenAndCloseArchives) {
  const testing::TempDir folder;
  const auto number = [](std::uint32_t n) {
    return std::string{static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16),
                       static_cast<char>(n >> 24)};
  };
  // A plain archive of one member: names, offsets and sizes (34 bytes), then the member.
  const std::string member = "x = 1\n";
  // The head takes 4 + 4 + 10 + 4 + 4 + 4 + 4 = 34 bytes, which is the offset given for the
  // member. A longer name changes both the 10 and the 34.
  folder.Write("pack.vta", number(1) + number(10) + "inside.sxt" + number(1) + number(34) + number(1) +
                               number(static_cast<std::uint32_t>(member.size())) + member);
  InstallArchiveSource(&GetMountedArchives());
  SetProjectDirectoryFromFile(host::ToDosPath((folder.Path() / "test.sxt").string()));
  EXPECT_TRUE(Run("open archive \"pack.vta\"\ns = new script \"inside.sxt\"\nclose archive \"pack.vta\""));
  EXPECT_EQ(host_.shown, "");
  EXPECT_EQ(GetMountedArchives().Count(), 0u);
  // The same statement worked while the archive was open. Now the name is found nowhere, and the
  // message names it.
  EXPECT_FALSE(Run("s = new script \"inside.sxt\""));
  EXPECT_NE(host_.shown.find("inside.sxt"), std::string::npos);
  EXPECT_FALSE(Run("open archive \"pack.zip\""));
  EXPECT_NE(host_.shown.find("Not an archive file: pack.zip"), std::string::npos);
  // The source is shared by the whole process and has to be taken away again for later tests. The
  // checks above are not fatal, so a failing one does not skip this line.
  InstallArchiveSource(nullptr);
}

TEST_F(VocabularyTest, BoundStatementsRun) {
  EXPECT_TRUE(Run("x = 2\nrandomize 7\nbreak mode 0\nx++\nx = abs -3 + strlen \"ab\"\n$t = \"a\", CRLF"));
  EXPECT_EQ(host_.shown, "");
}

TEST(StatementName, IsTheTemplatesWordsOutsideItsGroups) {
  // Elements and bracketed groups are dropped and the words left over are joined by blanks:
  // "load", "bitmap", but not "frame". A template without such words, like the last one here, is
  // its own name.
  EXPECT_EQ(StatementName("load &filename bitmap @bitmap_handle (frame #anim_frame=0)"), "load bitmap");
  EXPECT_EQ(StatementName("{$@return_string = }MCI &command_string"), "MCI");
  EXPECT_EQ(StatementName("@array_handle = new object[]<[]>"), "new object");
  EXPECT_EQ(StatementName("!list_handle insert @! at #position"), "insert at");
  EXPECT_EQ(StatementName("decompose"), "decompose");
  EXPECT_EQ(StatementName("@array_handle[]<[]> = @!"), "@array_handle[]<[]> = @!");
}

// ---- The reference listing ----

TEST(ReferenceListing, TemplatesShowTheirElements) {
  // Every text starts with a blank, even that of the empty template. Default values are not shown.
  // A repeated group is written once in full, then its first sign and three dots: "#<,#>" becomes
  // "<value>,<value>,...".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"break mode #mode", " break mode <mode>"},
      {"@@ = !", " @<variable> = <object_expression>"},
      {"$@ = &", " $<string variable> = \"string expression\""},
      {"#xpos=-1", " <xpos>"},
      {"render window 0,0 size 0,0", " render window 0,0 size 0,0"},
      {"@array_handle[]<[]> = #<,#>", " <array_handle>[index][index][... = <value>,<value>,..."},
      {"switch &<;&>", " switch \"string expression\";\"string expression\";..."},
      {"if #condition {then ^}", " if <condition> {then ...}"},
      {"{@<,@>=} call /@procedure {:*}",
       " {<variable>,<variable>,...=} call <procedure> {:<@object; string; or "
       "number;> ...}"},
      {"$@.. = &", " $<string variable>.{\"soft property\"} = \"string expression\""},
      {"shift ~,#", " shift <axis>,<value>"},
      {"", " "},
  };
  for (const auto& [text, listing] : cases) EXPECT_EQ(TemplateListingText(text), listing) << text;
}

TEST(ReferenceListing, HeadingsAndGroups) {
  const std::vector<std::string> lines = WriteReferenceListing();
  // Fatal, because the lines below are read by index.
  ASSERT_GE(lines.size(), 600u);
  EXPECT_EQ(lines[0], "######## General Constants #########################");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], " numeric expression: PI");
  // Finds only lines that match completely and gives -1 if there is none, so the checks for more
  // than 0 fail for a missing line as well.
  auto at = [&](std::string_view line) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i] == line) return static_cast<std::ptrdiff_t>(i);
    }
    return static_cast<std::ptrdiff_t>(-1);
  };
  const std::ptrdiff_t syntax = at("######## General Syntax #########################");
  ASSERT_GT(syntax, 0);
  EXPECT_EQ(lines[static_cast<std::size_t>(syntax + 1)], " ");  // command 0, directly after its heading
  EXPECT_EQ(lines[static_cast<std::size_t>(syntax + 2)], " <value>");
  EXPECT_EQ(lines[static_cast<std::size_t>(syntax + 3)], " value++");
  // The additional blanks in this heading and the next are part of the listing, although the
  // section names in the table are without them.
  EXPECT_GT(at("######## Text and Data Files  #########################"), 0);
  EXPECT_GT(at("########  Sounds #########################"), 0);
  const std::ptrdiff_t internet = at("######## Internet #########################");
  ASSERT_GT(internet, 2);
  // A heading has exactly two empty lines before it: the third line back must hold text.
  EXPECT_EQ(lines[static_cast<std::size_t>(internet - 1)], "");
  EXPECT_EQ(lines[static_cast<std::size_t>(internet - 2)], "");
  EXPECT_NE(lines[static_cast<std::size_t>(internet - 3)], "");
  EXPECT_GT(at(" numeric expression: <value> && <value>"), 0);
  EXPECT_GT(at(" numeric expression: strcmp \"string\"; \"string\""), 0);
  EXPECT_GT(at(" string expression: \"string\" stroff <count>"), 0);
  EXPECT_GT(at(" numeric expression: file_exist \"filename\""), 0);
  EXPECT_GT(at(" numeric expression: valid <object_handle>"), 0);
  // The listing ends with the last entry of the last section, and no empty line follows it.
  EXPECT_EQ(lines.back(), " numeric expression: RENDER_PHOTO");
}

}  // namespace
}  // namespace vantora
