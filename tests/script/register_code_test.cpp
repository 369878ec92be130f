// Loops and procedure bodies compiled to register code do what the line-by-line executor does: every case
// runs both ways, and the variables, the messages and where the run stopped must be the same.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "script/runtime/functions.h"
#include "script_fixture.h"

namespace vantora::testing {
namespace {

// Runs small scripts twice, once line by line and once with register code, and requires both runs
// to leave the same traces. RunOnce sets the shared switches, compiles and runs one table entry,
// and condenses what is left into an Outcome; the first test compares the two Outcomes of each
// entry. The line-by-line run is the yardstick, so the table holds no expected values. The second
// test calls procedures by name instead and checks fixed results in both modes. The switches
// outlast a run, so they are set back afterwards for whatever runs next.
struct Case {
  const char* name;
  // Lines are indented with tabs, which give the script its nesting, so a lost tab moves a line
  // out of its loop or procedure.
  const char* source;
  // Names read back after the run. With an empty list, as for the calls nested too deeply, the
  // messages and the error count are all that is compared.
  std::vector<const char*> variables;
  // When true, the run goes on after an error, so one script can pass through several errors and
  // show what each left in the variables. Otherwise the first message ends the run.
  bool lenient = false;
  // Zero is what RunOnce puts back after each run. The scripts built on an endless "while 1"
  // without a way out need a limit to end at all, and their counters then show whether both ways
  // stopped at the same line.
  std::int64_t stepLimit = 0;
};

// A new entry needs a loop or a procedure, since the test fails when no line gets register code.
// Totals such as r = r * 10 + v give each pass its own digit, so a wrong pass cannot hide: results
// of 0, 2 and 3 give 23. In the recursion from inside a loop each call needs its own s and i: f
// gives 1 for 1, then 2 * 1 = 2, 3 * 2 = 6 and 4 * 6 = 24. An entry with a step limit must also
// spell out the lenient flag before it.
const Case kCases[] = {
    {"draws right group first",
     "s = 0\nfor i = 1 to 5\n\td = (rnd 9) - (rnd 9) * 2\n\ts = s * 3 + d\n",
     {"s", "d", "i"}},
    {"operands read before operators",
     "n = 3\nt = 0\nfor i = 1 to 4\n\tt = t + (n + n++) * 2 - n--\n\ta = n + n++\n",
     {"n", "t", "a"}},
    {"operand error before divide by zero", "x = 0\nfor i = 1 to 3\n\tx = x + 1\n\ty = q / 0\n", {"x", "y", "i"}},
    {"errors go on in lenient mode",
     "a = new float[3]\nf = 0\nfor i = 1 to 3\n\ty = 7 / 0\n\tif q > 1\n\t\tf = f + 100\n\tf = f + y\n"
     "\tz = a[i + 2]\n\ta[i] = i\n\tf = f + a[i - 1]\n\tm = 1e30 * 1e30\n",
     {"y", "f", "i", "z", "m"},
     true},
    {"each form of an operator, and reads that fail before one",
     "s = new struct\nt = 2\nc = 0\nfor i = 1 to 3\n\ta = q + 1\n\tb = i < q\n\tc = c + t % 2\n\td = s * 2\n"
     "\te = t - i\n\tf = i >= t\n\tg = i != 2\n\th = t <= i\n\tk = t == i\n\tm = i > t\n\tn = t * 2 + i\n",
     {"a", "b", "c", "d", "e", "f", "g", "h", "k", "m", "n", "i"},
     true},
    {"a variable argument that cannot be read",
     "r = 0\nfor i = 1 to 3\n\tv = call f: i, q\n\tw = call f: i, r\n\tr = r + v + w\nreturn\nf: a, b\n\treturn a + "
     "b\n",
     {"r", "v", "w", "i"},
     true},
    {"a return whose binding fails leaves the numbers it had for the caller",
     "r = 0\nfor i = 1 to 3\n\ta = call f: i\n\tb, c = call f: i\n\tr = r * 10 + a + b\nreturn\nf: n\n"
     "\treturn n * 2, q\n",
     {"r", "a", "b", "c", "i"},
     true},
    {"a binding that fails inside an expression leaves the numbers before it",
     "a = new float[2]\nr = 0\nfor i = 1 to 3\n\tu = call f: i\n\tv, w = call g: i\n\tx, y = call e: i\n"
     "\tr = r * 10 + u + v + x\nreturn\nf: n\n\treturn n * 2, q + 1\ng: n\n\tcall h: n, n * q\nh: p, m\n\treturn p\n"
     "e: n\n\treturn n + 1, a[q]\n",
     {"r", "u", "v", "w", "x", "y", "i"},
     true},
    {"results and parameters that cannot take a number, and those after them",
     "s = new struct\nr = 0\nfor i = 1 to 3\n\ta, s, b = call f: i\n\tr = r * 10 + a + b\n\tcall g: i, i, i\n"
     "\tr = r + t + u\nreturn\nf: n\n\treturn n * 2, n, n + 1\ng: t, s, u\n\tt = t + u\n",
     {"r", "a", "b", "t", "u", "i"},
     true},
    {"a break directly in a procedure ends it",
     "r = 0\nfor i = 1 to 3\n\tv = call f: i\n\tr = r * 10 + v + k\nreturn\nf: n\n\tk = n * 3\n"
     "\tif n > 1 then break\n\tk = k + 1\ng:\n\tx = 1\n",
     {"r", "v", "k", "i"}},
    {"fractional steps",
     "c = 0\nfor t = 0 to 1 step 0.1\n\tc++\nfor u = 1 to 0 step -0.25\n\tc = c + u\n",
     {"c", "t", "u"}},
    {"body assigns the loop variable",
     "s = 0\nfor i = 1 to 10\n\ti = i + 2\n\ts = s + i\nj = 0\nfor k = 1 to 3\n\tfor m = 1 to 3\n"
     "\t\tj = j * 2 + m + k\n",
     {"s", "i", "j", "k", "m"}},
    {"plain procedure on the caller's table",
     "v = 1\nr = call loc: 3\ns = call plain\nreturn\nlocal loc: n\n\tv = 10\n\tt = 0\n\tfor i = 1 to n\n"
     "\t\tw = call plain\n\t\tt = t + w\n\t\tv++\n\treturn t\nplain:\n\tfor k = 1 to 2\n\t\tu = v * k\n\treturn u\n",
     {"r", "s", "v", "u", "k"}},
    {"else after other statements and across passes",
     "a = 0\nb = 0\nc = 0\nfor i = 1 to 4\n\tif i % 2 == 0\n\t\ta = a + i\n\tb = b + 1\n\telse\n\t\tc = c + i\n"
     "\tif i > 2 then break\nk = 0\nz = 0\nwhile k < 10\n\tk++\n\tif k % 3 == 0 then continue\n"
     "\tz = z + k\n\tif z > 20\n\t\tbreak\n\telse if z > 5\n\t\tz = z + 1\n",
     {"a", "b", "c", "i", "k", "z"}},
    {"recursion from inside a loop",
     "r = call f: 4\nreturn\nlocal f: n\n\ts = 0\n\tfor i = 1 to n\n\t\tif n > 1\n\t\t\tt = call f: n - 1\n"
     "\t\t\ts = s + t\n\t\telse\n\t\t\ts = s + 1\n\treturn s\n",
     {"r"}},
    {"the last line of a loop leaves the results",
     "a = call f\nreturn\nf:\n\tfor i = 1 to 3\n\t\tr = call g: i\ng: n\n\treturn n * 10\n",
     {"a", "r", "i"}},
    {"loops ending on one line, empty ranges",
     "t = 0\nfor i = 1 to 3\n\tfor j = i to 2\n\t\tt = t + j\n\tk = i\n\twhile k > 0\n\t\tk = k - 2\n"
     "\t\tt = t + k\n\t\tif t > 100 then return\n",
     {"t", "i", "j", "k"}},
    {"fields, texts and nested instructions",
     "acc = new struct\nacc.v = 0\n$s = \"\"\nfor i = 1 to 5\n\tacc.v = (acc.v + i) % 7\n\t$s = $s, i\n"
     "\tif i == 2 then x = acc.v\n\tif i == 4 then return\nw = 1\n",
     {"x", "i", "w"}},
    {"returns behind then, failed bindings of calls and returns",
     "r = 0\nfor k = 1 to 3\n\tv = call f: k\n\tr = r * 10 + v\n\tx = call f: q\n\tt = call g: k\nreturn\nf: n\n"
     "\tfor i = 1 to 3\n\t\tif n > i then return n * i\n\treturn 0\ng: n\n\tif n > 1 then return q + 1\n"
     "\telse if n > 0 then return 5\n\treturn 7\n",
     {"r", "x", "t", "k"},
     true},
    {"a failed binding behind then still took its branch, whatever was pending before",
     "r = 0\nfor k = 1 to 3\n\tt = call g: k\n\tr = r * 10 + t\nreturn\ng: n\n\tif n > 5\n\t\tx = 1\n"
     "\tif n > 1 then return q + 1\n\telse\n\t\treturn 5\n\treturn 7\n",
     {"r", "t", "k"},
     true},
    {"a call's number too long for the registers, read whole, and one that fails",
     "r = 0\nfor i = 1 to 3\n\tv = call f: i + i + i + i + i + i + i + i + i + i + i + i + i + i + i + i + i + i, "
     "i\n\tw = call f: i + i + i + i + i + i + i + i + i + i + i + i + i + i + i + i + i + i + q, i\n"
     "\tr = r * 10 + v + w\nreturn\nf: a, b\n\treturn a - b\n",
     {"r", "v", "w", "i"},
     true},
    {"a local procedure that gives many variables a value, run again and again",
     "t = 0\nfor i = 1 to 4\n\tv = call f: i\n\tt = t + v\nreturn\nlocal f: n\n"
     "\ta1 = n\n\ta2 = a1 + 1\n\ta3 = a2 + 1\n\ta4 = a3 + 1\n\ta5 = a4 + 1\n\ta6 = a5 + 1\n\ta7 = a6 + 1\n"
     "\ta8 = a7 + 1\n\ta9 = a8 + 1\n\tb1 = a9 + 1\n\tb2 = b1 + 1\n\tb3 = b2 + 1\n\tb4 = b3 + 1\n\tb5 = b4 + 1\n"
     "\tb6 = b5 + 1\n\tb7 = b6 + 1\n\tb8 = b7 + 1\n\tb9 = b8 + 1\n\tc1 = b9 + a1\n\treturn c1\n",
     {"t", "v", "i", "a1", "c1"}},
    {"free changes a variable's kind",
     "n = 1\nfor i = 1 to 3\n\tn = n + i\n\tif i == 2\n\t\tfree n\n\t\tn = new struct\n\tn = n + 1\n",
     {"i"}},
    {"ordinary flow runs into a definition",
     "n = 0\nf: a\n\tfor i = 1 to 3\n\t\tn = n + i\n\tif n > 100 then break\nx = n\ny = call f: 2\n",
     {"n", "x", "y", "i"}},
    {"element reads and writes, their errors and a freed array",
     "a = new float[4]\nb = new byte[3][2]\nst = new struct\n$s = \"abc\"\nn = 5\nh = 3e38\nt = 0\n"
     "for i = 0 to 5\n\ta[i] = i * 2\n\tt = t + a[i] + a[i - 1] + a[5 - i] + s[i % 3]\n\tb[i % 3][1] = i + 250\n"
     "\tu = a[b[i % 3][1] - 250] * 10 + i\n\te = b[2 - i][i - 4]\n\tw = n[i]\n\tv = a[q]\n\ty = a[h + h] + i\n"
     "\tz = st[1]\n\tif i == 3\n\t\tfree a\n\tx = a[1] + 1\n\tb[1][q] = 7\n",
     {"t", "u", "e", "w", "v", "x", "y", "z", "i"},
     true},
    // Each of these stops at its first message.
    {"an index out of range",
     "a = new float[2][3]\nt = 0\nfor i = 0 to 3\n\tfor j = 0 to 2\n\t\tt = t + a[i][j] + 1\n\t\ta[i][j] = t\n",
     {"t", "i", "j"}},
    {"an element of a number", "a = new float[2]\nn = 1\nfor i = 0 to 1\n\tt = a[i] + n[i]\n", {"t", "i"}},
    {"the variable is tested before the index", "n = 1\nfor i = 0 to 1\n\tt = n[q - 1]\n", {"t", "i"}},
    {"an index that is not a number", "a = new float[2]\nfor i = 0 to 1\n\tt = a[i] + a[q + 1]\n", {"t", "i"}},
    {"an index that overflows", "a = new float[2]\nh = 3e38\nfor i = 0 to 1\n\tt = a[h + h]\n", {"t", "i"}},
    {"an element of a structure", "s = new struct\nfor i = 0 to 1\n\tt = s[i]\n", {"t", "i"}},
    {"calls: recursion and results read after the call",
     "s = 0\nfor i = 1 to 8\n\tf = call fib: i\n\tlow, high = call order: i, 9 - i\n\ts = s * 3 + f + low - high\n"
     "return\nlocal fib: n\n\tif n < 2 then return n\n\ta = call fib: n - 1\n\tb = call fib: n - 2\n\treturn a + b\n"
     "order: p, q\n\tif p > q then return q, p\n\treturn p, q\n",
     {"s", "f", "low", "high", "p", "q"}},
    {"calls: an error inside a called procedure, with its line",
     "r = 0\nfor i = 1 to 3\n\tv = call f: i\n\tr = r * 10 + v\nreturn\nlocal f: n\n\tif n == 2\n\t\tw = q + 1\n"
     "\treturn n * 2\n",
     {"r", "v", "i"}},
    {"calls: errors inside called procedures go on in lenient mode",
     "r = 0\nfor i = 1 to 4\n\tv = call f: i\n\tr = r * 10 + v\n\tk = call g: i, i\nreturn\nlocal f: n\n"
     "\tif n == 2\n\t\tw = q + 1\n\t\treturn w\n\treturn n * 2\nlocal g: a\n\treturn a\n",
     {"r", "v", "k", "i"},
     true},
    {"calls: a procedure frees itself, or a variable of its caller",
     "t = 0\nr = 0\nfor i = 1 to 4\n\tt = t + i\n\tcall g\n\tt = t + 1\n\tv = call f: i\n\tr = r + v\nreturn\n"
     "g:\n\tif t > 4\n\t\tfree t\n\t\tt = new struct\n\treturn\nlocal f: n\n\tif n == 3 then free f\n\treturn n\n",
     {"t", "r", "v", "i"},
     true},
    {"calls: a plain procedure frees itself",
     "n = 0\nfor i = 1 to 3\n\tcall g\n\tn = n + 1\nreturn\ng:\n\tif n == 1 then free g\n\treturn\n",
     {"n", "i"}},
    {"calls: return inside loops, and a procedure that ends without one",
     "r = 0\nfor m = 1 to 6\n\tv = call f: m * 7\n\tr = r * 2 + v\n\tw = call g: m\nreturn\nlocal f: n\n\tk = 0\n"
     "\tfor i = 1 to 10\n\t\tj = 0\n\t\twhile j < 5\n\t\t\tj++\n\t\t\tk = k + 1\n\t\t\tif i * j >= n then return k\n"
     "\treturn -1\ng: n\n\tfor i = 1 to n\n\t\tu = call f: i\n",
     {"r", "v", "w", "u", "i"}},
    {"calls: object arguments, and a plain procedure writing its caller's variables",
     "acc = new struct\nacc.v = 0\nt = 0\nfor i = 1 to 5\n\tcall add: @acc, i * 3\n\tcall bump: i\n\tt = t + acc.v\n"
     "return\nadd: target, amount\n\ttarget.v = (target.v + amount) % 7\nbump: n\n\tt = t * 2 + n\n\tlast = n\n",
     {"t", "last", "n", "amount"}},
    {"calls: an object argument the procedure frees, under either name, and sets after",
     "acc = new struct\nacc.v = 1\nt = 0\nfor i = 1 to 4\n\tcall add: @acc, i\n\tt = t * 10 + acc.v\n\tif i == 2\n"
     "\t\tcall drop: i, @acc\n\t\tacc = new struct\n\t\tacc.v = 5\nreturn\nadd: target, amount\n"
     "\ttarget.v = (target.v + amount) % 9\ndrop: n, target\n\tfree acc\n\ttarget.v = n\n\tt = t + target.v\n"
     "\tfree target\n\tx = target.v\n",
     {"t", "x", "n", "amount"},
     true},
    {"calls: object arguments that are numbers or undefined, and a call's frame read as results",
     "acc = new struct\nn = 2\nr = 0\nfor i = 1 to 3\n\tcall add: @n, i\n\tcall add: @q, i\n\tcall add: @acc, q\n"
     "\tr = call f: i\n\tk = call h\nreturn\nadd: target, amount\n\ttarget.v = target.v + amount\n"
     "f: m\n\tcall nowhere: @acc, m\nh:\n\tcall add: @acc, 3\n",
     {"r", "k", "n", "i"},
     true},
    {"a property set on a number variable", "n = 3\nfor i = 1 to 2\n\tn.v = i\n\tm = i\n", {"n", "m", "i"}},
    {"property sets: numbers, undefined and freed variables, an operand error, in lenient mode",
     "s = new struct\nn = 3\nt = 0\nfor i = 1 to 3\n\ts.v = s.v * 2 + i\n\tn.v = i\n\tu.v = i\n\ts.w = q + 1\n"
     "\tt = t + s.v + s.w\n\tif i == 2\n\t\tfree s\nr = s.v\n",
     {"t", "r", "i"},
     true},
    {"calls: wrong counts, an undefined procedure, a parameter that holds an object",
     "s = new struct\nr = 0\nfor i = 1 to 3\n\tv = call f: i, 2\n\ta, b = call f: i\n\tw = call nowhere: i\n"
     "\tcall g: i\n\tr = r + a + i\nreturn\nlocal f: n\n\treturn n * 2\ng: s\n\tr = r + 100\n",
     {"r", "v", "a", "b", "w", "i"},
     true},
    {"calls: a procedure whose body runs line by line, called from register code",
     "t = 0\nfor i = 1 to 4\n\tv = call pick: i\n\tt = t * 10 + v\nreturn\nlocal pick: n\n\tswitch n\n"
     "\t\tcase 2\n\t\t\treturn 7\n\t\tdefault\n\t\t\tr = n + 1\n\treturn r\n",
     {"t", "v", "i"}},
    {"calls: nested too deeply",
     "r = call f: 0\nreturn\nlocal f: n\n\tif n > 5000 then return n\n\tr = call f: n + 1\n\treturn r\n",
     {}},
    {"a break out of a while in a procedure, elements written in a while",
     "r = 0\nfor m = 1 to 3\n\tv = call f: m\n\tw = call g: m\n\tr = r * 100 + v * 10 + w\nreturn\nf: n\n\tj = 0\n"
     "\twhile 1\n\t\tj++\n\t\tif j >= n then break\n\treturn j * 2\nlocal g: n\n\ta = new float[4]\n\tj = 0\n"
     "\twhile j < n\n\t\tj++\n\t\ta[j] = j * n\n\treturn a[n] + j\n",
     {"r", "v", "w", "j", "m"}},
    {"an else pending across while passes",
     "i = 0\ns = 0\nwhile i < 7\n\ti++\n\telse\n\t\ts = s + i\n\tif i % 3 == 0\n\t\ts = s * 2\n\telse if i == 5\n"
     "\t\ts = s - 1\nif s < 0\n\ts = 0\nwhile i > 0\n\ti = i - 3\nelse\n\ts = s + 1000\n",
     {"i", "s"}},
    {"a step limit counts the same lines",
     "n = 0\nwhile 1\n\tn++\n\tfor i = 1 to 3\n\t\tm = i\n",
     {"n", "m"},
     false,
     1000},
    {"a step limit counts the definition lines of calls, with numbers and with an object",
     "s = new struct\nn = 0\nwhile 1\n\tn = call f: n\n\tcall g: @s\nreturn\nlocal f: k\n\treturn k + 1\ng: o\n\to.v = "
     "1\n",
     {"n"},
     false,
     1000},
};

// What one run leaves behind, copied out so that it outlives the script and can be compared with
// the other run.
struct Outcome {
  // One "name=value" pair per listed variable, in the order of the list, so a failed comparison
  // prints all of them side by side.
  std::string values;
  // The texts of the messages and their order. Two runs may end with equal variables and still
  // differ here, for example when an operand error and a division by zero are reported in the
  // wrong order.
  std::string shown;
  std::int32_t errors = 0;
  bool compiled = false;  // some line has register code
};

// Everything that influences a run is set before the source is compiled, so compiling and running
// see the same settings. The two calls made for a case then differ in registerCode alone.
Outcome RunOnce(const Case& c, bool registerCode) {
  EnableRegisterCode(registerCode);
  // Both runs draw the same random numbers. A run that evaluates the two rnd groups of an
  // expression in another order gets them swapped, and the difference shows in the values.
  GetRandomSequence().Seed(7);
  SetStepLimit(c.stepLimit);
  Outcome outcome;
  {
    // The block ends the script and its fixture before the switches are set back, so whatever the
    // Outcome needs has to be copied out inside it.
    ScriptTest test;
    // The optional lets the guard exist for lenient cases alone and still last until the end of
    // the block. Declared after the fixture, it is destroyed before it.
    std::optional<LenientMode> lenient;
    if (c.lenient) lenient.emplace();
    // A source that does not compile is not run, but the readout below still takes place and
    // carries its messages into the Outcome.
    if (test.Compile(c.source)) test.Get().Run();
    // One line with a region is enough, because a script may mix both ways: in the case with a
    // switch, a procedure that runs line by line is called from a loop in register code.
    for (std::int32_t i = 0; i < test.Get().LineCount(); ++i)
      outcome.compiled |= test.Get().LineAt(i).region != nullptr;
    for (const char* name : c.variables)
      outcome.values += std::string(name) + "=" + std::to_string(test.Number(name)) + " ";
    outcome.shown = test.Shown();
    // The log is shared by the whole program, so the count is taken here, before another fixture
    // can touch it.
    outcome.errors = GetStatusLog().ErrorCount();
  }
  // Later tests rely on these two values: the one on procedure results sets no step limit of its
  // own and would be cut short by one left over from a case.
  SetStepLimit(0);
  EnableRegisterCode(true);
  return outcome;
}

TEST(RegisterCodeTest, RunsAsTheExecutorDoes) {
  for (const Case& c : kCases) {
    // Names the case in each failure message, as the expectations below are the same lines for the
    // whole table.
    SCOPED_TRACE(c.name);
    const Outcome lines = RunOnce(c, false);
    const Outcome code = RunOnce(c, true);
    // Without this check, a script that got no register code would run line by line both times,
    // agree with itself and pass without testing anything.
    EXPECT_TRUE(code.compiled);
    // These expectations do not stop the test, so a case that differs in its values still shows
    // its messages and error count, and the remaining cases still run.
    EXPECT_EQ(code.values, lines.values);
    EXPECT_EQ(code.shown, lines.shown);
    EXPECT_EQ(code.errors, lines.errors);
  }
}

// A call from outside reads what the procedure's last line left, both ways: a return, an assignment to a
// variable or to an element, a while line whose condition failed. (h calls g once: the two plain procedures
// share one table, so g's loop leaves h's loop variable past its finish.)
TEST(RegisterCodeTest, ProcedureResultIsWhatTheLastLineLeft) {
  // The leading return keeps ordinary flow out of the definitions. The script is never run from
  // the top here; each procedure is entered by name, and its result comes from whichever line it
  // executed last.
  const char* const source =
      "return\nf: n\n\tfor i = 1 to n\n\t\tk = i * 2\ng: n\n\tfor i = 1 to 9\n\t\tif i > n then return i * 10\n"
      "h: n\n\tfor i = 1 to n\n\t\tr = call g: i\nw: n\n\tj = n\n\twhile j > 0\n\t\tj--\ne: n\n\ta = new float[n]\n"
      "\tfor i = 0 to n - 1\n\t\ta[i] = i * n\n";
  // The expected results are the same for both passes, so a failure shows which of the two ways is
  // wrong, not merely that they differ.
  for (const bool registerCode : {false, true}) {
    SCOPED_TRACE(registerCode ? "register code" : "lines");
    EnableRegisterCode(registerCode);
    // Each mode gets a fresh script. Within a mode the five calls share it, and with it the
    // variables that earlier calls left, so each procedure sets what it reads.
    ScriptTest test;
    ASSERT_TRUE(test.Compile(source));
    Script& script = test.Get();
    // Each row is a name, an argument and a result; spelling out the tuple in the first row gives
    // the others their type. f ends on k = 3 * 2 = 6. g returns at the first i above 4, so 5 * 10
    // = 50. h passes 1 to g, which returns 2 * 10 = 20. w counts j down to 0, where its condition
    // fails and leaves 0. e last stores a[2] = 2 * 3 = 6.
    for (const auto& [name, argument, result] :
         {std::tuple{"f", 3, 6}, {"g", 4, 50}, {"h", 2, 20}, {"w", 3, 0}, {"e", 3, 6}}) {
      // Clearing first makes sure that the call gets exactly the one number pushed next, whatever
      // the call before it left.
      script.ClearArguments();
      script.PushNumberArgument(static_cast<float>(argument));
      ASSERT_TRUE(script.CallProcedure(name));
      // The result is read straight after its call, before the next row's call can replace it.
      EXPECT_EQ(script.GetProcedureResult(), result) << name;
    }
    // Puts the switch back to on, the state RunOnce leaves too; the next pass sets it again for
    // itself.
    EnableRegisterCode(true);
  }
}

}  // namespace
}  // namespace vantora::testing
