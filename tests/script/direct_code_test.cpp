// The lines and expressions that run as direct code do what the general binding and handlers do: order of
// reads and draws, a 32-bit result after every step, dynamic scope, the frame a line leaves behind, and
// procedures that run again while they run.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "script/runtime/functions.h"
#include "script_fixture.h"

namespace vantora::testing {
namespace {

// A call from outside of the procedure with one number.
bool CallWithNumber(Script& script, const char* procedure, float number) {
  script.ClearArguments();
  script.PushNumberArgument(number);
  return script.CallProcedure(procedure);
}

// Each script shows its message, and the error stops it before its line "t = 1".
struct Stop {
  const char* text;
  const char* message;
};
void ExpectEachStopsWith(std::initializer_list<Stop> stops) {
  for (const Stop& stop : stops) {
    RecordingHost host;
    ScriptTest failing;
    GetStatusLog().SetHost(&host);
    ASSERT_TRUE(failing.Compile(stop.text));
    failing.Get().Run();
    GetStatusLog().SetHost(nullptr);
    EXPECT_NE(host.shown.find(stop.message), std::string::npos) << stop.text << ": " << host.shown;
    EXPECT_EQ(failing.Number("t"), 0.0f) << stop.text;
  }
}

TEST(DirectCodeTest, DrawsAndIncrementsKeepTheirOrder) {
  // The last "(" group is reduced first, so the right-hand draw is the first one.
  GetRandomSequence().Seed(7);
  ScriptTest plain;
  ASSERT_TRUE(plain.Run("p = rnd 999\nq = rnd 999\n"));
  GetRandomSequence().Seed(7);
  ScriptTest test;
  ASSERT_TRUE(test.Run("d = (rnd 999) - (rnd 999)\n"));
  EXPECT_NE(plain.Number("p"), plain.Number("q"));
  EXPECT_EQ(test.Number("d"), plain.Number("q") - plain.Number("p"));
  // Two variables and one operator, and variables with constants only: every operand is read first.
  ScriptTest reads;
  ASSERT_TRUE(reads.Run("n = 3\na = n + n++\nb = n - n--\nc = n * 2 + n++ * 10 + n\n"));
  EXPECT_EQ(reads.Number("a"), 7.0f);   // 3 + 4
  EXPECT_EQ(reads.Number("b"), 1.0f);   // 4 - 3
  EXPECT_EQ(reads.Number("c"), 50.0f);  // read as 3, 4 and 4 before any operator
}

TEST(DirectCodeTest, EveryStepIsRoundedToThirtyTwoBits) {
  ScriptTest test;
  ASSERT_TRUE(
      test.Run("a = 16777216\none = 1\nb = a + 1 - 1\nc = a + one\nd = c - one\ne = a + one - one\n"
               "t = 0.1\nf = t * 3\ng = t * 3 * 10\n"));
  EXPECT_EQ(test.Number("b"), 16777215.0f);  // a + 1 rounds back to a
  EXPECT_EQ(test.Number("c"), 16777216.0f);
  EXPECT_EQ(test.Number("d"), 16777215.0f);
  EXPECT_EQ(test.Number("e"), 16777215.0f);
  const float tenth = 0.1f;
  const float thrice = tenth * 3.0f;
  EXPECT_EQ(test.Number("f"), thrice);
  EXPECT_EQ(test.Number("g"), thrice * 10.0f);
}

TEST(DirectCodeTest, PlainProceduresRunOnTheInstalledTable) {
  ScriptTest test;
  ASSERT_TRUE(
      test.Run("v = 1\nr = call loc\ns = call plain\nreturn\nlocal loc:\n\tv = 5\n\tw = call plain\n\treturn w\n"
               "plain:\n\treturn v\n"));
  EXPECT_EQ(test.Number("r"), 5.0f);  // the local procedure's v
  EXPECT_EQ(test.Number("s"), 1.0f);
  EXPECT_EQ(test.Number("v"), 1.0f);
  // Parameters of a plain procedure are script variables, of a local one its own.
  ScriptTest parameters;
  ASSERT_TRUE(parameters.Run("call p: 4\nq = call l: 9\nreturn\np: a\n\tb = a\nlocal l: a\n\treturn a\n"));
  EXPECT_EQ(parameters.Number("a"), 4.0f);
  EXPECT_EQ(parameters.Number("b"), 4.0f);
  EXPECT_EQ(parameters.Number("q"), 9.0f);
}

TEST(DirectCodeTest, TheLastLineLeavesTheResults) {
  ScriptTest test;
  // f ends without "return": the results of its final call are its own.
  ASSERT_TRUE(
      test.Run("a = call f\nb, c = call h\nreturn\nf:\n\tr = call g\ng:\n\treturn 9\nh:\n\tx, y = call k\n"
               "k:\n\treturn 1, 2\n"));
  EXPECT_EQ(test.Number("a"), 9.0f);
  EXPECT_EQ(test.Number("r"), 9.0f);
  EXPECT_EQ(test.Number("b"), 1.0f);
  EXPECT_EQ(test.Number("c"), 2.0f);
  // A procedure entered from outside whose last line assigns one number hands that number back.
  ScriptTest outside;
  ASSERT_TRUE(outside.Compile("return\nf: a\n\tn = a * 2\n"));
  Script& script = outside.Get();
  ASSERT_TRUE(CallWithNumber(script, "f", 21));
  EXPECT_EQ(script.GetProcedureResult(), 42);
}

TEST(DirectCodeTest, CallsAndReturnsOfNumbersLeaveTheFrameTheirBindingMakes) {
  // The return list is read from outside as the binding of "return" would have left it.
  ScriptTest outside;
  ASSERT_TRUE(outside.Compile("return\nf: a\n\treturn a + 1, a * 2\ng: a\n\tu = call h: a, 3\n"));
  Script& script = outside.Get();
  ASSERT_TRUE(CallWithNumber(script, "f", 5));
  const ArgumentFrame& frame = script.Frame();
  EXPECT_EQ(frame.numbers, (std::vector<float>{6.0f, 10.0f}));
  EXPECT_EQ(frame.indices, (std::vector<std::int32_t>{0, 1}));
  EXPECT_EQ(frame.argumentKinds, (std::vector<ArgumentKind>{ArgumentKind::kNumber, ArgumentKind::kNumber}));
  // A call that does not reach its procedure leaves its own binding: results, the mark, the name, arguments.
  RecordingHost host;
  GetStatusLog().SetHost(&host);
  script.ClearArguments();
  script.PushNumberArgument(4);
  ASSERT_TRUE(script.CallProcedure("g"));
  GetStatusLog().SetHost(nullptr);
  EXPECT_NE(host.shown.find("Procedure not defined: h"), std::string::npos) << host.shown;
  const ArgumentFrame& call = script.Frame();
  ASSERT_EQ(call.variables.size(), 2u);
  EXPECT_EQ(call.groupVariables, std::vector<std::int32_t>{1});
  EXPECT_EQ(call.numbers, (std::vector<float>{4.0f, 3.0f}));
  ExpectEachStopsWith(
      {{"x = call f: 1, 2\nt = 1\nreturn\nf: a\n\treturn a\n", "2 call parameters passed to 1"},
       {"x = call f: 1\nt = 1\nreturn\nf: a\n\treturn a, a\n", "2 return parameters passed back to 1"}});
}

TEST(DirectCodeTest, CopiesOfVariablesShareObjectsReportAndLeaveTheirFrame) {
  ScriptTest test;
  ASSERT_TRUE(test.Run("a = 3\nb = a\ns = new struct\ns.v = 1\nt = s\nt.v = 2\nw = s.v\n"));
  EXPECT_EQ(test.Number("b"), 3.0f);
  EXPECT_EQ(test.Number("w"), 2.0f);  // t and s hold one structure
  // The frame of the copy names both variables, as its binding would.
  ScriptTest outside;
  ASSERT_TRUE(outside.Compile("return\nf: x\n\ty = x\n"));
  Script& script = outside.Get();
  ASSERT_TRUE(CallWithNumber(script, "f", 6));
  EXPECT_EQ(script.Frame().variables,
            (std::vector<std::int32_t>{script.Table().FindSymbol("y"), script.Table().FindSymbol("x")}));
  EXPECT_EQ(outside.Number("y"), 6.0f);
  ExpectEachStopsWith({{"b = nothing\nt = 1\n", "Symbol not defined: nothing"},
                       {"a = 1\no = new struct\no = a\nt = 1\n", "because it has already been assigned an object"}});
}

TEST(DirectCodeTest, ElementAssignmentsWriteReportAndLeaveTheirFrame) {
  ScriptTest test;
  ASSERT_TRUE(
      test.Run("a = new float[3][4]\nw = new byte[5]\ni = 1\na[i][i + 2] = 2.5\nw[i++] = 300\nw[i + 1] = -3\n"
               "s = a[1][3] + w[2] + w[3]\n"));
  EXPECT_EQ(test.Number("s"), 2.5f + 44.0f + 253.0f);  // bytes keep their low 8 bits; i++ gives the new value
  struct Case {
    const char* line;
    const char* message;
  };
  for (const Case& c :
       {Case{"a[3][0] = 1", "Array index out of range"}, Case{"a[-1][0] = 1", "Array index out of range"},
        Case{"a[1] = 1", "Array takes 2 index values"}, Case{"n[1][1] = 1", "Symbol not defined: n"}}) {
    RecordingHost host;
    ScriptTest failing;
    GetStatusLog().SetHost(&host);
    ASSERT_TRUE(failing.Compile(std::string("a = new float[3][4]\n") + c.line + "\nt = 1\n"));
    failing.Get().Run();
    GetStatusLog().SetHost(nullptr);
    EXPECT_NE(host.shown.find(c.message), std::string::npos) << c.line << ": " << host.shown;
    EXPECT_EQ(failing.Number("t"), 0.0f) << c.line;  // the error ends the run
  }
  // A procedure whose last line writes an element hands back that line's number.
  ScriptTest outside;
  ASSERT_TRUE(outside.Compile("b = new float[4]\nreturn\nf: v\n\tb[2] = v * 3\n"));
  Script& script = outside.Get();
  script.Run();
  script.ClearArguments();
  script.PushNumberArgument(5);
  ASSERT_TRUE(script.CallProcedure("f"));
  EXPECT_EQ(script.GetProcedureResult(), 15);
  EXPECT_EQ(script.Frame().indices, std::vector<std::int32_t>{2});
}

TEST(DirectCodeTest, RecursiveProceduresKeepTheirOwnVariables) {
  ScriptTest test;
  ASSERT_TRUE(
      test.Run("f = call fib: 15\ng = call gcd: 1071, 462\nlow, high = call order: 9, 4\nx = 3\ny = call xy\n"
               "z = x\nreturn\nlocal fib: n\n\tif n < 2 then return n\n\ta = call fib: n - 1\n"
               "\tb = call fib: n - 2\n\treturn a + b\nlocal gcd: a, b\n\tif b == 0 then return a\n"
               "\tg = call gcd: b, a % b\n\treturn g\norder: p, q\n\tif p > q then return q, p\n\treturn p, q\n"
               "local xy:\n\tx = x + 1\n\treturn x\n"));
  EXPECT_EQ(test.Number("f"), 610.0f);
  EXPECT_EQ(test.Number("g"), 21.0f);
  EXPECT_EQ(test.Number("low"), 4.0f);
  EXPECT_EQ(test.Number("high"), 9.0f);
  EXPECT_EQ(test.Number("y"), 1.0f);  // x, y and z start at 0 in every local run
  EXPECT_EQ(test.Number("z"), 3.0f);
}

TEST(DirectCodeTest, CallsThatCannotRunReportAndGoOn) {
  struct IgnoringHost : RecordingHost {
    bool ProjectIgnoresErrors() const override { return true; }
  };
  IgnoringHost host;
  ScriptTest test;
  GetStatusLog().SetHost(&host);
  ASSERT_TRUE(
      test.Compile("r = 1\ns = 1\nr = call f: nothing\ns = call missing\nn = 2\nt = call f: 1, 2\nm = 3\n"
                   "return\nf: a\n\treturn 7\n"));
  test.Get().Run();
  GetStatusLog().SetHost(nullptr);
  EXPECT_EQ(test.Number("r"), 1.0f);
  EXPECT_EQ(test.Number("s"), 1.0f);
  EXPECT_EQ(test.Number("t"), 7.0f);  // the count is reported, and the body still runs
  EXPECT_EQ(test.Number("n"), 2.0f);
  EXPECT_EQ(test.Number("m"), 3.0f);
  EXPECT_NE(host.shown.find("Term does not resolve to a number: nothing"), std::string::npos);
  EXPECT_NE(host.shown.find("Procedure not defined: missing"), std::string::npos);
  EXPECT_NE(host.shown.find("2 call parameters passed to 1 procedure symbols"), std::string::npos);
}

TEST(DirectCodeTest, ElseLevelsAreStateOfTheirRunAtAnyIndentation) {
  // A call stands between the if and its else, and runs an if chain of its own at the same indentation.
  for (const int depth : {1, 63, 64, 70}) {
    const std::string pad(static_cast<std::size_t>(depth), ' ');
    ScriptTest test;
    ASSERT_TRUE(test.Run(pad + "if 0\n" + pad + " a = 1\n" + pad + "n = call p\n" + pad + "else\n" + pad +
                         " a = 2\nreturn\np:\n" + pad + "if 1\n" + pad + " b = 1\n" + pad + "else\n" + pad +
                         " b = 2\n" + pad + "return 5\n"))
        << depth;
    EXPECT_EQ(test.Number("a"), 2.0f) << depth;
    EXPECT_EQ(test.Number("b"), 1.0f) << depth;
    EXPECT_EQ(test.Number("n"), 5.0f) << depth;
  }
}

TEST(DirectCodeTest, AHundredThousandLinesCompileAndRun) {
  std::string source = "x = 0\n";
  for (int i = 0; i < 25000; ++i) source += "if x >= 0\n\tx = x + 1\nelse\n\tx = -1\n";
  ScriptTest test;
  ASSERT_TRUE(test.Run(source));
  EXPECT_EQ(test.Number("x"), 25000.0f);
}

TEST(DirectCodeTest, DeepLocalRunsKeepTheirVariablesAndStartWithCoordinatesAtZero) {
  // Deeper than the tables kept for reuse, twice over, with x turned into a text on every other level: each
  // run starts with x at 0 and keeps its own texts across the deeper runs.
  ScriptTest test;
  ASSERT_TRUE(
      test.Run("r = call down: 70\nq = call down: 70\nreturn\nlocal down: n\n\tif x != 0 then return -1000\n"
               "\t$s = \"v\", n\n\tif n == 0 then return 0\n\tif n % 2 == 0\n\t\tfree x\n\t\t$x = \"o\"\n"
               "\telse\n\t\tx = n\n\td = call down: n - 1\n\t$t = \"v\", n\n\tif $s != $t then return -2000\n"
               "\treturn d + n\n"));
  EXPECT_EQ(test.Number("r"), 2485.0f);
  EXPECT_EQ(test.Number("q"), 2485.0f);
  EXPECT_EQ(test.Number("x"), 0.0f);
}

TEST(DirectCodeTest, TextsJoinLiteralsVariablesAndElementsInOrder) {
  ScriptTest test;
  ASSERT_TRUE(
      test.Run("$a = \"ab\"\n$a = $a, \"-\", $a, 7\nbytes = new byte[4]\nbytes[0] = 65\nbytes[2] = 66\n"
               "$b = \"<\", $bytes, \">\"\n$c = $a, \"|\", $b\n"));
  EXPECT_EQ(test.Shown(), "");
  EXPECT_EQ(test.Text("a"), "ab-ab7");
  EXPECT_EQ(test.Text("b"), "<A>");
  EXPECT_EQ(test.Text("c"), "ab-ab7|<A>");
  ScriptTest missing;
  EXPECT_FALSE(missing.Run("$a = \"x\"\n$a = $a, $nothing, \"y\"\n"));
  EXPECT_EQ(missing.Text("a"), "x");  // a failed join assigns nothing
}

}  // namespace
}  // namespace vantora::testing
