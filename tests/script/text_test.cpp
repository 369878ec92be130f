// Texts that reach the engine from outside its lines: scrambled script files, expressions given at run time
// and structure sections.
#include <gtest/gtest.h>

#include <string>

#include "core/scrambler.h"
#include "script/compiler/expression_parser.h"
#include "script/objects/object_sections.h"
#include "script/objects/structure.h"
#include "script_fixture.h"
#include "support/temp_dir.h"

namespace vantora::testing {
namespace {

TEST(ScriptFileTest, ScrambledFilesRunAsTheirPlainText) {
  ScriptTest status;
  TempDir dir;
  std::string source = "x = 6 * 7\n";
  // Scrambles the text in place, so every file written below holds the scrambled bytes.
  ApplyFixedScramble({reinterpret_cast<std::uint8_t*>(source.data()), source.size()});
  // Both spellings must load, so the case of the extension makes no difference.
  for (const char* name : {"lib.sxm", "LIB.SXM"}) {
    const std::string path = dir.Write(name, source).string();
    Ref<Script> script(new Script(GeneralStatements()));
    ASSERT_TRUE(script->LoadFromFile(path)) << name;
    script->Run();
    EXPECT_EQ(script->Table().GetNumberOrZero(script->Table().Names()->Find("x")), 42.0f) << name;
  }
  // Any other extension is read as it stands: the scrambled bytes are no script.
  Ref<Script> plain(new Script(GeneralStatements()));
  EXPECT_FALSE(plain->LoadFromFile(dir.Write("lib.sxt", source).string()));
}

TEST(RunTimeExpressionTest, TextsAreReadInTheScriptsNames) {
  ScriptTest test;
  ASSERT_TRUE(test.Run("$name = \"abc\"\nn = 4\n"));
  // Starts with text to show that the parser appends: "> ", then "abc", 4 + 1 = 5, nothing for the
  // unknown $missing, and "!" give "> abc5!".
  String text("> ");
  EXPECT_TRUE(ParseStringExpression("$name, n + 1, $missing, \"!\"", text, test.Get()));
  EXPECT_EQ(text, "> abc5!");
  float value = -1.0f;
  // An unknown number counts as 0, so 4 * 2 + 0 = 8.
  EXPECT_TRUE(ParseNumberExpression("n * 2 + missing", value, test.Get()));
  EXPECT_EQ(value, 8.0f);
  EXPECT_EQ(test.Shown(), "");

  EXPECT_FALSE(ParseStringExpression("\"a\" \"b\"", text, test.Get()));
  EXPECT_FALSE(ParseNumberExpression("1 +", value, test.Get()));
  // A failed parse overwrites the 8 from before with 0 and does not leave the old value.
  EXPECT_EQ(value, 0.0f);
  EXPECT_FALSE(ParseNumberExpression("", value, test.Get()));
  // The recording host ends each box with "|", so this shows one message per failed parse, in
  // order, and none for an empty text left out.
  EXPECT_EQ(test.Shown(),
            "Error: String syntax: \"a\" \"b\"\r\n|Error: Number syntax: 1 +\r\n|Error: Number syntax: \r\n|");
}

TEST(StringExpressionTest, AnExpressionTakesInEveryFollowingItem) {
  ScriptTest test;
  // Also as the argument of a function or a call; parentheses or ";" end it.
  ASSERT_TRUE(
      test.Run("$s = \"abc\"\na = strlen $s, \"xy\", 7\nb = (strlen $s) + 1\nn = call f: \"a\", 10\n"
               "switch \"p\", 1; \"q\"\n\tcase \"p1\"; \"q\"\n\t\tc = 1\nreturn\nf: t\n\treturn strlen $t\n"));
  EXPECT_EQ(test.Shown(), "");
  // The items join before strlen counts: "abc", "xy" and 7 make "abcxy7", so 6. The parentheses
  // limit b to 3 + 1 = 4, the call passes "a10", so 3, and "p" with 1 matches the case "p1".
  EXPECT_EQ(test.Number("a"), 6.0f);
  EXPECT_EQ(test.Number("b"), 4.0f);
  EXPECT_EQ(test.Number("n"), 3.0f);
  EXPECT_EQ(test.Number("c"), 1.0f);
  // Its constructor resets the log and takes over as host, so messages from here on reach this
  // fixture and not the first one.
  ScriptTest bad;
  EXPECT_FALSE(bad.Compile("a = strlen(\"abc\")\n"));
  EXPECT_EQ(bad.Shown(),
            "Error: test.sxt: Line 1:\r\nSyntax error: Cannot recognize instruction\r\n|Reserved words: strlen\r\n|");
}

TEST(StructureTextTest, EveryLineBreakIsWrittenSoTheSectionReadsBack) {
  Ref<Structure> structure(new Structure);
  structure->SetName("dir/one\ntwo.txt");
  structure->SetNumberProperty("n", -2.75f);
  structure->SetStringProperty("text", "a\r\nb\rc\nd");
  structure->SetNumberProperty("odd\rname", 1.0f);
  structure->SetObjectProperty("part", Ref<Object>(new Structure).Get());
  const String text = structure->WriteText();
  // The name loses its directory, -2.75 is cut to -2, and CR LF, CR and LF each become a backslash
  // and n. The object property is not written.
  EXPECT_EQ(text, "[Structure]\r\nname = one\\ntwo.txt\r\nn = -2\r\n$text = a\\nb\\nc\\nd\r\nodd\\nname = 1\r\n\r\n");

  Ref<Structure> copy(new Structure);
  const char* cursor = text.c_str();
  String title;
  ASSERT_TRUE(ReadSectionHeader(cursor, title));
  copy->ReadDefinition(cursor);
  // Three fields, since the name line goes to GetName and "part" was left out of the text.
  ASSERT_EQ(copy->Fields().size(), 3u);
  EXPECT_EQ(copy->Fields()[0].number, -2.0f);
  // Breaks come back as CR LF whichever kind went in, so the text is not restored byte for byte.
  EXPECT_EQ(copy->Fields()[1].text, "a\r\nb\r\nc\r\nd");
  // Property names, unlike values, keep the backslash and n as two characters.
  EXPECT_EQ(copy->Fields()[2].name, "odd\\nname");
  EXPECT_EQ(copy->GetName(), "one\r\ntwo.txt");
  // Even a doubled backslash before n gives a line break here.
  const char* doubled = "$t = a\\\\nb\r\n[Next]";
  copy->ReadDefinition(doubled);
  // Reading into the same structure adds to its fields, so $t is the fourth. The first backslash
  // stays and the second forms the break with n.
  EXPECT_EQ(copy->Fields()[3].text, "a\\\r\nb");
  // Reading stops at the next section's bracket, leaving the cursor ready for its header.
  EXPECT_EQ(*doubled, '[');
}

}  // namespace
}  // namespace vantora::testing
