// The template matcher: which template a line selects, defaults inserted, and the compiler's messages.
#include "script/compiler/compiler.h"

#include <gtest/gtest.h>

#include "script_fixture.h"

namespace vantora::testing {
namespace {

// The template a one-line script selects, by its text; empty when the line matched none.
std::string Selected(std::string_view line) {
  // A refused line and a line that compiles to an empty template text both come back as an empty
  // string, so this helper alone cannot tell "" from "while".
  ScriptTest test;
  // Leaving here on failure keeps LineAt(0) and its handlers from being read after a compile that
  // did not succeed.
  if (!test.Compile(std::string(line) + "\n")) return {};
  const CompiledLine& compiled = test.Get().LineAt(0);
  // The text is returned by value because the ScriptTest that compiled it ends with this call.
  return compiled.handlers->templateText.Std();
}

TEST(MatcherTest, EachLineSelectsItsTemplateOrTheEarlierOneThatShadowsIt) {
  struct Case {
    const char* line;
    const char* templateText;
  };
  // Near neighbours sit together to pin the choice: "a = b" takes the plain variable copy, while
  // "a = b + 1" has an expression on the right and falls to the list form. A statement after
  // "then" or "else" does not change the template selected. The last three rows are refused lines.
  const Case cases[] = {
      {"", ""},
      {"// a comment", ""},
      {"1 + 2", "#value"},
      {"a = b", "@ = @"},  // shadows "@<,@> = #<,#>" for one variable
      {"a = b + 1", "@<,@> = #<,#>"},
      {"a, b = 1, 2", "@<,@> = #<,#>"},
      {"a = @b", "@ = @!"},
      {"$s = \"x\", 1", "$@ = &"},
      {"s = new struct", "@object_handle = new struct"},
      {"m = new byte[3][4]", "@array_handle = new byte[]<[]>"},
      {"m[1][2] = 5, 6", "@array_handle[]<[]> = #<,#>"},
      {"s.count = 3", "@. = #"},
      {"$s.title = \"t\"", "$@. = &"},
      {"free a, b", "free @object_handle<,@object_handle>"},
      {"free all", "free all"},
      {"if a", "if #condition {then ^}"},
      {"if a then b = 1", "if #condition {then ^}"},
      {"else if a then b = 1", "else if #condition {then ^}"},
      {"else", "else {^}"},
      {"else b = 2", "else {^}"},
      {"for i = 1 to 3", "for @<,@> = #start<,#start>/ to #finish<,#finish>/ {step #step<,#step>/}"},
      {"for i, j = 1, 2 to 3, 4 step 1, 2", "for @<,@> = #start<,#start>/ to #finish<,#finish>/ {step #step<,#step>/}"},
      {"p:", "@procedure: {@<,@>}"},
      {"p: a, b", "@procedure: {@<,@>}"},
      {"local p: a", "local @procedure: {@<,@>}"},
      {"call p", "{@<,@>=} call /@procedure {:*}"},
      {"a, b = call p: 1, @s, \"t\"", "{@<,@>=} call /@procedure {:*}"},
      {"return", "return {*}"},
      {"return 1, 2", "return {*}"},
      {"switch 1, 2", "switch #<,#>"},
      {"switch \"a\"; \"b\"", "switch &<;&>"},
      {"case 1", "case #<,#>"},
      {"case \"a\"", "case &<;&>"},
      {"default", "default"},
      {"at done", "at (pos #x=7,#y=8) done"},
      {"at pos 1, 2 done", "at (pos #x=7,#y=8) done"},
      {"while", ""},
      {"for i = 1 to", ""},
      {"a = = 2", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Selected(c.line), c.templateText) << c.line;
}

TEST(MatcherTest, AMissingDefaultGroupPutsItsValuesIntoTheLine) {
  ScriptTest test;
  ASSERT_TRUE(test.Compile("at done\n"));
  // Filled in, the line reads "at pos 7 , 8 done", so counting from 0 the two defaults stand at
  // tokens 2 and 4.
  const TokenList& tokens = test.Get().LineAt(0).tokens;
  // Must stop the test when it fails, since the next checks index into the list.
  ASSERT_GE(tokens.size(), 6u);
  EXPECT_EQ(tokens[2].value, 7.0f);
  EXPECT_EQ(tokens[4].value, 8.0f);
}

TEST(CompilerTest, JoinedLinesKeepTheFileNumbering) {
  ScriptTest test;
  ASSERT_TRUE(test.Run("a = 1 + \\\n2\nb = a\n"));
  EXPECT_EQ(test.Number("a"), 3.0f);
  EXPECT_EQ(test.Get().LineCount(), 4);  // the joined line, its blank, b = a, the added return
}

TEST(CompilerTest, EverySyntaxErrorIsReportedAndNothingRuns) {
  ScriptTest test;
  EXPECT_FALSE(test.Compile("x = 1\nif x then\nwhile\nx =\n"));
  EXPECT_EQ(test.Shown(),
            "Error: test.sxt: Line 3:\r\nSyntax error: Cannot recognize instruction\r\n|Reserved words: while\r\n|"
            "Error: test.sxt: Line 4:\r\nSyntax error: Cannot recognize instruction\r\n|");
}

TEST(CompilerTest, IndentationMessagesAndLiterals) {
  ScriptTest test;
  EXPECT_FALSE(test.Compile(" \tx = 1\n"));
  EXPECT_NE(test.Shown().find("Hidden space in line indent"), std::string::npos);
  ScriptTest literal;
  // Once C++ has read its own escapes, the script holds "q\"t\\", which the script compiler
  // decodes again to q"t\. The character literal becomes its code, 65.
  ASSERT_TRUE(literal.Run("a = 'A'\n$s = \"q\\\"t\\\\\"\n"));
  EXPECT_EQ(literal.Number("a"), 65.0f);
  EXPECT_EQ(literal.Text("s"), "q\"t\\");
}

TEST(CompilerTest, DeepNestingIsRefusedNotOverflowed) {
  std::string deep = "a = ";
  // The brackets are never closed, so the line is wrong at any depth. What counts is that Compile
  // returns false rather than exhausting the stack.
  for (int i = 0; i < 5000; ++i) deep += "b[";
  ScriptTest test;
  EXPECT_FALSE(test.Compile(deep + "\n"));
}

}  // namespace
}  // namespace vantora::testing
