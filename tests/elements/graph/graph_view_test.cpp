// The Graph element: the data procedure's results and their checks, where each chart kind puts its figures on
// the screen surface, and the ranges, shapes and counts that must give a message or draw nothing.
#include "elements/graph/graph_view.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "elements/element_fixture.h"
#include "platform/host_files.h"
#include "script/objects/arrays.h"
#include "script/runtime/language.h"
#include "script/runtime/script.h"
#include "script/statements/statements.h"

namespace vantora::testing {
namespace {

using ::testing::EndsWith;

// Just enough of the language for a data procedure: its definition line and "return".
std::shared_ptr<const LanguageTables> ProcedureLanguage() {
  // The tables are built on the first call only; later fixtures share the same unchangeable set,
  // so a command registered here is known to every test.
  static const std::shared_ptr<const LanguageTables> tables = [] {
    auto t = std::make_shared<LanguageTables>();
    t->RegisterCommand("", nullptr, nullptr, nullptr, nullptr);
    t->RegisterCommand("@procedure: {@<,@>}", CmdProcedure, nullptr, CmdProcedureEntry, nullptr);
    t->RegisterCommand("return {*}", nullptr, EvaluateArgumentsStep, CmdReturn, nullptr);
    return t;
  }();
  return tables;
}

// The row number is the series number. Three clearly different colours let a pixel or an ink box
// tell which series painted it.
constexpr Rgb kSeries[] = {{200, 30, 30}, {31, 160, 40}, {40, 60, 220}};
// Converts to the host's colour type, the one that InkBox and OnScreen compare with.
constexpr host::Rgb Ink(Rgb c) { return {c.red, c.green, c.blue}; }

// The values are one flat run in index order: shape {2, 1} with {2, 3} gives series 0 the value 2
// and series 1 the value 3. The list may be shorter than the shape; the refusal tests pass none,
// as only the dimensions matter there.
Ref<Object> Floats(std::vector<std::int32_t> shape, std::vector<float> values) {
  Ref<FloatArray> array(new FloatArray);
  EXPECT_TRUE(array->SetDimensions(shape));
  for (std::size_t i = 0; i < values.size(); ++i) array->SetElementAt(static_cast<std::int64_t>(i), values[i]);
  // The second reference is made while the local one still lives, so the array outlasts this
  // function.
  return Ref<Object>(array.Get());
}

// One row for each colour, one byte for each channel.
Ref<Object> Colors(std::int32_t rows, std::int32_t columns, std::vector<std::uint8_t> bytes) {
  Ref<ByteArray> array(new ByteArray);
  EXPECT_TRUE(array->CreateMatrix(rows, columns));
  // Copied straight into the matrix with no check of its size, so a caller must not give more than
  // rows * columns bytes.
  std::copy(bytes.begin(), bytes.end(), array->Data());
  return Ref<Object>(array.Get());
}

Ref<Object> SeriesColors() {
  std::vector<std::uint8_t> bytes;
  for (const Rgb& c : kSeries) bytes.insert(bytes.end(), {c.red, c.green, c.blue});
  return Colors(3, 3, bytes);
}

// A test calls Give to set the variables, then Show to display the chart; the display runs the
// script's procedure, which hands those variables back to the element. Give therefore has to come
// first.
class GraphTest : public ElementTest {
 protected:
  GraphTest() {
    // "chart" returns the five values in the order the element expects. "texts" differs in one
    // place only, a string where the colour array belongs, so that the check of the results' kinds
    // can be provoked.
    const std::string script =
        "chart: name\n\treturn @data, @colors, low, high, step\n"
        "texts: name\n\treturn @data, \"colors\", low, high, step\n";
    EXPECT_TRUE(CreateGlobalScript(ProcedureLanguage(), host::ToDosPath(dir_.Write("main.sxt", script).string())))
        << status_.TakeLast();
    SetRunning(true);
    OpenDisplay(200, 150);
    window_ = GetCurrentGraphicsWindow();
  }
  // The script made by the constructor is global, so it has to go before the next test creates its
  // own.
  ~GraphTest() override { DestroyGlobalScript(); }

  // The arrays are assigned under their bare names; the procedure reads them back as @data and
  // @colors. Loops call this once a case, which overwrites the values of the case before.
  void Give(Ref<Object> data, Ref<Object> colors, float low, float high, float step) {
    Script& script = *GetCurrentScript();
    script.Table().AssignObject(script.Table().AddSymbol("data"), data.Get());
    script.Table().AssignObject(script.Table().AddSymbol("colors"), colors.Get());
    script.SetNumberVariable("low", low);
    script.SetNumberVariable("high", high);
    script.SetNumberVariable("step", step);
  }

  // A chart over (20, 20) - (180, 120), displayed; the display's result.
  std::int32_t Show(std::initializer_list<std::pair<std::string_view, std::string_view>> extra,
                    const char* procedure = "chart") {
    Element& element =
        Add("Graph", "g", {{"procedure", procedure}, {"xpos", "20"}, {"ypos", "20"}, {"xlen", "160"}, {"ylen", "100"}});
    // Written after the fixed properties, so a test can replace one of those as well as add its
    // own.
    for (const auto& [name, value] : extra) element.WriteStringProperty(name, value);
    const std::int32_t result = GetDisplayState()->DisplayElement(element, nullptr);
    // Settled before returning, so that a test may read pixels straight after the call. This is
    // done for a refused chart too.
    Settle(*window_);
    return result;
  }

  // Borrowed from the display opened in the constructor; the fixture does not delete it.
  GraphicsWindow* window_ = nullptr;
};

TEST_F(GraphTest, EachChartKindDrawsItsFiguresWhereTheValuesSay) {
  struct Figure {
    // Index into kSeries, which gives the colour to look for.
    std::size_t series;
    // Limits the search so that two bars of one colour can be measured apart: both bars of the
    // first case belong to series 0.
    host::Rect search;
    host::Rect ink;  // inside the raised frame of each bar
  };
  struct Case {
    const char* name;
    const char* style;
    const char* stacked;
    // For lines and bars a single dimension holds the categories of one series, so all of them
    // share colour 0. A pie takes it as the series, one colour for each slice.
    std::vector<std::int32_t> shape;
    std::vector<float> values;
    float low, high;
    std::vector<Figure> figures;
  };
  // Right and bottom edges are exclusive, so the halves meet without sharing a pixel.
  const host::Rect left{0, 0, 100, 150}, right{100, 0, 200, 150}, top{0, 0, 200, 100}, bottom{0, 100, 200, 150};
  // The chart spans x 20 to 180 and y 20 to 120. Stacked upright, 10 pixels a unit, the value 2
  // fills y 100 to 120 and the 3 on top of it y 70 to 100. Stacked sideways, 16 pixels a unit,
  // they fill x 20 to 52 and 52 to 100. The frame takes one pixel off each side, which gives ink
  // such as 21 to 51. Bars side by side keep 4 pixels between them, x 98 to 102 in the first case.
  const Case cases[] = {
      // From the zero line in the middle, 5 pixels a unit: 15 is drawn at 10, -5 hangs 25 pixels below.
      {"bars across zero",
       "1",
       "0",
       {2},
       {15, -5},
       -10,
       10,
       {{0, left, {21, 21, 97, 69}}, {0, right, {103, 71, 179, 94}}}},
      {"horizontal bars", "2", "0", {1}, {5}, 0, 10, {{0, left, {21, 21, 99, 119}}}},
      {"stacked bars",
       "1",
       "1",
       {2, 1},
       {2, 3},
       0,
       10,
       {{0, bottom, {21, 101, 179, 119}}, {1, top, {21, 71, 179, 99}}}},
      {"stacked horizontal bars",
       "2",
       "1",
       {2, 1},
       {2, 3},
       0,
       10,
       {{0, left, {21, 21, 51, 119}}, {1, {52, 0, 200, 150}, {53, 21, 99, 119}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Give(Floats(c.shape, c.values), SeriesColors(), c.low, c.high, 1);
    ASSERT_EQ(Show({{"style", c.style}, {"stacked", c.stacked}}), 1) << status_.TakeLast();
    for (const Figure& f : c.figures) EXPECT_EQ(InkBox(*window_, f.search, Ink(kSeries[f.series])), f.ink);
    // The views are removed and the picture painted again, or ink left by this case could widen
    // the boxes measured in the next.
    GetDisplayState()->UndisplayAll(true, true);
    window_->PaintArea(0, 0, 200, 150, false);
  }
}

TEST_F(GraphTest, LinesJoinTheirPoints) {
  Give(Floats({2}, {0, 10}), SeriesColors(), 0, 10, 1);
  ASSERT_EQ(Show({{"style", "0"}}), 1);
  // The two ends are the points themselves, 0 at the lower left and 10 at the upper right. The
  // middle one, (100, 70), has no value of its own and is inked only if the line joins them.
  for (host::Point p : {host::Point{20, 120}, {100, 70}, {180, 20}})
    EXPECT_EQ(OnScreen(*window_, p.x, p.y), Ink(kSeries[0]));
}

TEST_F(GraphTest, PieStartsAtTheLeftAndRunsAnticlockwise) {
  // The high value is the full circle: 25 of 100 is a quarter, 50 a half. The step of 0 is
  // accepted here because no graduations are asked for.
  Give(Floats({3}, {25, 25, 50}), SeriesColors(), 0, 100, 0);
  ASSERT_EQ(Show({{"style", "3"}}), 1);
  // A quarter below on the left, a quarter below on the right, the upper half.
  EXPECT_EQ(OnScreen(*window_, 60, 95), Ink(kSeries[0]));
  EXPECT_EQ(OnScreen(*window_, 140, 95), Ink(kSeries[1]));
  EXPECT_EQ(OnScreen(*window_, 100, 35), Ink(kSeries[2]));
  // A second point of the half, near where the first slice began, shows that the last slice closes
  // the circle.
  EXPECT_EQ(OnScreen(*window_, 60, 45), Ink(kSeries[2]));
}

TEST_F(GraphTest, ColorsAreReadOnlyFromTheArraysRows) {
  // Rows of two bytes: blue is missing, and is not taken from the next row.
  Give(Floats({2}, {50, 50}), Colors(2, 2, {200, 30, 99, 99}), 0, 100, 0);
  ASSERT_EQ(Show({{"style", "3"}}), 1);
  // The missing channel counts as 0. Reading on into the next row would have given a blue of 99.
  EXPECT_EQ(OnScreen(*window_, 60, 95), (host::Rgb{200, 30, 0}));
  EXPECT_EQ(OnScreen(*window_, 100, 35), (host::Rgb{99, 99, 0}));
}

TEST_F(GraphTest, PieWithoutAFullCircleDrawsNothing) {
  // With a high value of 0 the share of each slice would be 5 / 0. A bar chart with an empty range
  // is refused, but the pie is displayed with result 1 and leaves the picture as it was.
  Give(Floats({2}, {5, 5}), SeriesColors(), 0, 0, 0);
  ASSERT_EQ(Show({{"style", "3"}, {"graduations", "1"}}), 1);
  EXPECT_TRUE(ScreenShowsPicture(*window_));
}

TEST_F(GraphTest, DataThatCannotBeChartedIsRefusedWithItsMessage) {
  struct Case {
    const char* style;
    const char* graduations;
    const char* procedure;
    std::vector<std::int32_t> shape;
    float low, high, step;
    // Compared with the end of the logged text only, as the log may put something before it.
    const char* message;
  };
  // Each row breaks one rule: 17 series is one above the limit, and {3, 1} has series enough but a
  // single category. In the row with 1e9 and 0.001 the step is positive, yet from 32768 upwards
  // adding 0.001 to a float leaves it unchanged, so counting labels by adding would stand still.
  const Case cases[] = {
      {"0", "0", "", {2}, 0, 1, 1, "Graph procedure must be specified"},
      {"0",
       "0",
       "texts",
       {2},
       0,
       1,
       1,
       "Graph procedure must return @data array, @color array, min value, max value, increment"},
      {"0", "0", "chart", {2, 2, 2}, 0, 1, 1, "Line graph uses [series][category] data"},
      {"1", "0", "chart", {2, 2, 2}, 0, 1, 1, "Bar graph uses [series][category] data"},
      {"3", "0", "chart", {2, 2}, 0, 1, 1, "Pie graph uses [series] data"},
      {"1", "0", "chart", {17, 4}, 0, 1, 1, "Maximum 16 series"},
      {"0", "0", "chart", {3, 1}, 0, 1, 1, "Line graph minimum 2 categories"},
      {"1", "0", "chart", {4}, 5, 1, 1, "Min, max and inc values not valid"},
      // An empty range would divide by zero; a step that cannot move the labels on would never end.
      {"1", "0", "chart", {4}, 3, 3, 1, "Min, max and inc values not valid"},
      {"0", "1", "chart", {4}, 0, 1, 0, "Min, max and inc values not valid"},
      {"2", "1", "chart", {4}, 0, 1e9f, 1e-3f, "Min, max and inc values not valid"},
      {"1", "0", "chart", {4}, 0, std::numeric_limits<float>::infinity(), 1, "Min, max and inc values not valid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Give(Floats(c.shape, {}), SeriesColors(), c.low, c.high, c.step);
    EXPECT_EQ(Show({{"style", c.style}, {"graduations", c.graduations}}, c.procedure), 0);
    EXPECT_THAT(status_.TakeLast(), EndsWith(c.message));
    // A refused chart must not leave a view behind in the display state.
    EXPECT_EQ(GetDisplayState()->ViewCount(), 0u);
  }
  // Objects of the wrong kinds.
  Give(Colors(2, 3, {}), SeriesColors(), 0, 1, 1);
  EXPECT_EQ(Show({}), 0);
  EXPECT_THAT(status_.TakeLast(), EndsWith("Graph data array must be float array"));
  // The data array is valid this time, so that the check gets as far as the colours.
  Give(Floats({2}, {}), Floats({2}, {}), 0, 1, 1);
  EXPECT_EQ(Show({}), 0);
  EXPECT_THAT(status_.TakeLast(), EndsWith("Graph color array must be byte array"));
}

TEST_F(GraphTest, ValueLabelsStepThroughTheRange) {
  // 0.25 is exact in binary, so the steps land on 1 itself and the last label is not lost to
  // rounding.
  Give(Floats({2}, {0.5f, 1}), SeriesColors(), 0, 1, 0.25f);
  ASSERT_EQ(Show({{"style", "1"}, {"graduations", "1"}, {"text_red", "250"}, {"text_green", "250"}}), 1);
  // Five labels left of the chart, centred on the heights of 0, 0.25, 0.5, 0.75 and 1.
  const host::Rect labels = InkBox(*window_, {0, 0, 20, 150}, {250, 250, 0});
  // The label for 1 is centred on y 20 and the one for 0 on y 120, so half of each must stand out
  // beyond the chart.
  EXPECT_LT(labels.top, 20);
  EXPECT_GT(labels.bottom, 120);
  // The chart begins at x 20, which leaves a gap of at least 10 pixels.
  EXPECT_LE(labels.right, 10);
}

}  // namespace
}  // namespace vantora::testing
