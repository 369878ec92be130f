// The executor and the general statements: blocks, procedures, frames, and the faults the engine mends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/objects/arrays.h"
#include "script_fixture.h"

namespace vantora::testing {
namespace {

TEST(ExecutorTest, OperandsAreReadBeforeOperatorsApply) {
  ScriptTest test;
  // The divide reports only after every operand was read; the undefined one reports first and ends it.
  EXPECT_FALSE(test.Run("a = 7 / 0 + nothing\n"));
  EXPECT_EQ(test.Shown(), "Error: test.sxt: Line 1:\r\nTerm does not resolve to a number: nothing\r\n|");
  ScriptTest order;
  ASSERT_TRUE(order.Run("n = 5\nm = n + n++\nk = n++ * 10 + n\n"));
  EXPECT_EQ(order.Number("m"), 11.0f);
  EXPECT_EQ(order.Number("k"), 77.0f);
}

TEST(ExecutorTest, ConditionsOfElseIfAreEvaluatedAfterATakenBranch) {
  ScriptTest test;
  ASSERT_TRUE(test.Run("n = 0\nif 1\n\tx = 1\nelse if n++\n\tx = 2\nelse\n\tx = 3\n"));
  EXPECT_EQ(test.Number("x"), 1.0f);
  EXPECT_EQ(test.Number("n"), 1.0f);
}

TEST(ExecutorTest, ARecursiveProcedureInsideALoopEndsItsOwnLoop) {
  // Each call finds only the loop blocks of its own run on the shared end line.
  ScriptTest test;
  ASSERT_TRUE(
      test.Run("n = call walk: 3\nreturn\nlocal walk: d\n\tc = 0\n\tfor i = 1 to 2\n\t\tc = c + 1\n"
               "\t\tif d > 0\n\t\t\tr = call walk: d - 1\n\t\t\tc = c + r\n\treturn c\n"));
  EXPECT_EQ(test.Number("n"), 30.0f);  // walk(d) = 2 + 2 walk(d - 1), walk(0) = 2
}

TEST(ExecutorTest, AnElementInsideAnIndexKeepsTheOuterIndices) {
  ScriptTest test;
  ASSERT_TRUE(
      test.Run("a = new float[3][3]\nb = new float[2]\nb[0] = 2\nb[1] = 1\na[1][2] = 9\n"
               "x = a[b[1]][b[0]]\n"));
  EXPECT_EQ(test.Number("x"), 9.0f);
}

TEST(ExecutorTest, BreakInACaseLeavesTheSwitchAndInAProcedureEndsIt) {
  ScriptTest test;
  ASSERT_TRUE(
      test.Run("t = 0\nswitch 1\n\tcase 1\n\t\tt = t + 1\n\t\tbreak\n\t\tt = 100\n\tcase 2\n\t\tt = t + 10\n"
               "t = t + 1000\ncall p\nreturn\np:\n\tt = t + 5\n\tbreak\n\tt = -1\n"));
  EXPECT_EQ(test.Number("t"), 1006.0f);
}

TEST(ExecutorTest, LabelsWithoutBodiesShareTheNextBodyOnly) {
  ScriptTest test;
  ASSERT_TRUE(
      test.Run("t = 0\nswitch 2\n\tcase 1\n\tcase 2\n\tcase 3\n\t\tt = t + 1\n\tcase 4\n\t\tt = t + 10\n"
               "t = t + 100\n"));
  EXPECT_EQ(test.Number("t"), 101.0f);
}

TEST(ExecutorTest, ForLoopsFollowTheirVariable) {
  ScriptTest test;
  ASSERT_TRUE(
      test.Run("c = 0\nfor i = 3 to 1\n\tc = c + 1\nfor j = 1 to 3\n\tj = j + 1\n\tc = c + 10\n"
               "for k = 1 to 5 step 0\n\tc = c + 1000\n"));
  EXPECT_EQ(test.Number("c"), 20.0f);
  EXPECT_EQ(test.Number("i"), 3.0f);
  EXPECT_EQ(test.Number("j"), 5.0f);
}

TEST(ExecutorTest, ProceduresPassAndReturnValuesByKind) {
  ScriptTest test;
  ASSERT_TRUE(test.Run("$s = \"ab\"\nq, r = call f: 2, $s\nreturn\nf: n, t\n\treturn n * 2, $t, \"!\"\n"));
  EXPECT_EQ(test.Number("q"), 4.0f);
  EXPECT_EQ(test.Text("r"), "ab!");
  ScriptTest count;
  EXPECT_FALSE(count.Run("call f: 1\nreturn\nf: a, b\n"));
  EXPECT_NE(count.Shown().find("1 call parameters passed to 2 procedure symbols"), std::string::npos);
  ScriptTest results;
  EXPECT_FALSE(results.Run("call f\nreturn\nf:\n\treturn 1\n"));
  EXPECT_NE(results.Shown().find("1 return parameters passed back to 0 procedure symbols"), std::string::npos);
}

// A string only its variable holds takes the next text in place; a shared one, one given anything of its own
// (a property, a name, a type name) and a text cut from the string itself get a fresh object as before.
TEST(ExecutorTest, AStringTakesANewTextInPlaceOnlyWhereNothingCanTell) {
  ScriptTest test;
  ASSERT_TRUE(test.Run("$a = \"one\"\nb = a\n$a = \"two\"\n$c = \"x\"\n$c.p = \"kept\"\n"));
  EXPECT_EQ(test.Text("a"), "two");
  EXPECT_EQ(test.Text("b"), "one");
  SymbolTable& table = test.Get().Table();
  const std::int32_t a = table.Names()->Find("a");
  const std::int32_t c = table.Names()->Find("c");
  Object* const plain = table.GetObject(a);
  ASSERT_TRUE(table.AssignString(a, "three"));
  EXPECT_EQ(table.GetObject(a), plain);
  EXPECT_EQ(test.Text("a"), "three");
  // As a fresh string holds it: the text, its 0 and the block's own last 0.
  const auto* const reused = static_cast<const ByteArray*>(plain);
  EXPECT_EQ(reused->ElementCount(), 6);
  EXPECT_EQ(reused->Dimensions(), std::vector<std::int32_t>{6});
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(reused->Data()), 7), std::string("three\0\0", 7));
  ASSERT_TRUE(table.AssignString(a, reused->Text().substr(1)));  // its own text
  EXPECT_NE(table.GetObject(a), plain);
  EXPECT_EQ(test.Text("a"), "hree");

  Object* const adorned = table.GetObject(c);
  ASSERT_TRUE(table.AssignString(c, "y"));
  EXPECT_NE(table.GetObject(c), adorned);
  EXPECT_FALSE(table.GetObject(c)->HasProperty("p"));
  table.GetObject(c)->AddTypeName("Sound");
  Object* const typed = table.GetObject(c);
  ASSERT_TRUE(table.AssignString(c, "z"));
  EXPECT_NE(table.GetObject(c), typed);
  EXPECT_EQ(table.GetObject(c)->TypeName(), "Byte Array");
  table.GetObject(c)->SetName("n");
  Object* const named = table.GetObject(c);
  ASSERT_TRUE(table.AssignString(c, "w"));
  EXPECT_NE(table.GetObject(c), named);
  EXPECT_TRUE(table.GetObject(c)->GetName().Empty());
}

TEST(ExecutorTest, LocalProceduresSeeNoScriptVariablesAndFreeAllKeepsProcedures) {
  ScriptTest test;
  ASSERT_TRUE(test.Run("v = 5\nr = call f\nfree all\nr = call f\nreturn\nlocal f:\n\tv = 1\n\treturn valid w\n"));
  EXPECT_EQ(test.Number("r"), 0.0f);
  EXPECT_EQ(test.Number("v"), -12345.0f + 12345.0f);  // freed by "free all": reads 0 as undefined
}

// A call's results are assigned in turn: one that cannot take a number reports, and the next still gets its
// own. A local table starts empty at every run, also when its list of defined variables grew in the middle of
// a call's results.
TEST(ExecutorTest, ResultsAreAssignedInTurnAndLocalTablesStartEmpty) {
  {
    ScriptTest test;
    EXPECT_FALSE(
        test.Run("s = new struct\nfor i = 1 to 1\n\ta, s, b = call f: i\nreturn\nf: n\n"
                 "\treturn n * 2, n, n + 1\n"));
    EXPECT_EQ(test.Number("a"), 2.0f);
    EXPECT_EQ(test.Number("b"), 2.0f);
    EXPECT_EQ(test.Shown(),
              "Error: test.sxt: Line 6:\r\ns cannot be assigned a number because it has already been assigned an "
              "object\r\n|");
  }
  ScriptTest test;
  EXPECT_FALSE(
      test.Run("r = call p: 1\nr = call p: 2\nreturn\nlocal p: n\n\tif n == 2 then w = b + 0\n"
               "\tc1 = 1\n\tc2 = 2\n\tc3 = 3\n\tc4 = 4\n\tc5 = 5\n\tc6 = 6\n\ta, b = call f: n\n"
               "\treturn a + b\nf: k\n\treturn k, k + 1\n"));
  EXPECT_EQ(test.Number("r"), 3.0f);
  EXPECT_EQ(test.Shown(), "Error: test.sxt: Line 5:\r\nTerm does not resolve to a number: b\r\n|");
}

TEST(ExecutorTest, DeepRecursionReportsInsteadOfOverflowing) {
  ScriptTest test;
  EXPECT_FALSE(test.Run("call f: 0\nreturn\nf: n\n\tcall f: n + 1\n"));
  EXPECT_NE(test.Shown().find("Procedure calls nested too deeply"), std::string::npos);
}

TEST(ExecutorTest, FailedBindingSkipsTheHandlerAndItsBlockWhenErrorsAreIgnored) {
  struct IgnoringHost : RecordingHost {
    bool ProjectIgnoresErrors() const override { return true; }
  };
  IgnoringHost host;
  ScriptTest test;
  GetStatusLog().SetHost(&host);
  ASSERT_TRUE(test.Compile("x = 1\nif nothing\n\tx = 2\ny = 7 / 0\n"));
  test.Get().Run();
  GetStatusLog().SetHost(nullptr);
  EXPECT_EQ(test.Number("x"), 1.0f);
  EXPECT_EQ(test.Number("y"), 7.0f);  // "Divide by zero" gives the left operand
}

TEST(ExecutorTest, KindsAreFixedUntilFreed) {
  ScriptTest test;
  EXPECT_FALSE(test.Run("$s = \"a\"\ns = 1\n"));
  EXPECT_NE(test.Shown().find("s cannot be assigned a number because it has already been assigned an object"),
            std::string::npos);
  ScriptTest freed;
  ASSERT_TRUE(freed.Run("$s = \"a\"\nfree s\ns = 1\nb = s\n"));
  EXPECT_EQ(freed.Number("b"), 1.0f);
}

TEST(ExecutorTest, OutsideCallsKeepTheFrameOfTheLineTheyInterrupt) {
  ScriptTest test;
  ASSERT_TRUE(test.Compile("return\nf: a\n\treturn a + 1\n"));
  Script& script = test.Get();
  script.ClearArguments();
  script.PushNumberArgument(41);
  ASSERT_TRUE(script.CallProcedure("f"));
  EXPECT_EQ(script.GetProcedureResult(), 42);
}

}  // namespace
}  // namespace vantora::testing

namespace vantora::testing {
namespace {

TEST(ExecutorTest, TwoThousandNestedCallsRun) {
  ScriptTest test;
  ASSERT_TRUE(
      test.Run("d = call f: 1999\nreturn\nlocal f: n\n\tif n == 0 then return 0\n\tr = call f: n - 1\n"
               "\treturn r + 1\n"));
  EXPECT_EQ(test.Number("d"), 1999.0f);
}

}  // namespace
}  // namespace vantora::testing
