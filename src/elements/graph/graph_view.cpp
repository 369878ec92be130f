/*
 * Draws a chart from arrays and limits that a script procedure returns: lines or bars, plain or
 * stacked, or a pie. While running, Display has ReadData call the procedure and CheckData judge
 * the result, then copies and reserves the colours and paints. Paint picks the drawing method by
 * style_, and those methods divide by the range and the counts that CheckData has examined. The
 * data array stays held for later repaints, while the colour array is let go once its bytes are
 * copied. Outside a run only a frame is drawn.
 */
#include "elements/graph/graph_view.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/number.h"
#include "core/status_log.h"
#include "elements/element_reads.h"
#include "elements/text/screen_text.h"
#include "graphics/graphics_window.h"
#include "graphics/presentation_windows.h"
#include "platform/screen_surface.h"
#include "presentation/element.h"
#include "presentation/play_state.h"
#include "script/runtime/conversions.h"
#include "script/runtime/script.h"

namespace vantora {

namespace {

std::int32_t Trunc(float value) { return TruncateToInt32(value); }

// Labels and bar figures are drawn centred on a point; text extents come from the selected font.
void DrawTextCentred(host::WindowId window, std::int32_t centreX, std::int32_t top, std::string_view text) {
  // Centred across only; top is the text's upper edge. A text 41 pixels wide at centre 100 starts
  // at 80.
  const host::Point size = host::MeasureText(window, text);
  host::DrawSurfaceText(window, {centreX - size.x / 2, top}, text);
}

// The smallest step that moves every value of the range on: below it a label loop would stand still.
bool StepMovesRange(float min, float max, float inc) {
  // Floats lie furthest apart at the end of the range furthest from zero, so a step that is large
  // enough there is large enough everywhere. At 16777216 neighbouring floats are 2 apart, and a
  // step of 1 is refused.
  const float largest = std::max(std::fabs(min), std::fabs(max));
  const float ulp = std::nextafter(largest, std::numeric_limits<float>::infinity()) - largest;
  return inc >= ulp;
}

}  // namespace

GraphView::GraphView(Element& element) : ElementView(element) {
  // The geometry and the style are read once, here. "text", "stacked", "graduations" and
  // "percentages" are read at each paint, so a change to those shows at the next repaint and a
  // change to these does not.
  xpos_ = ReadInteger(element, "xpos");
  ypos_ = ReadInteger(element, "ypos");
  xlen_ = ReadInteger(element, "xlen");
  ylen_ = ReadInteger(element, "ylen");
  right_ = xpos_ + xlen_;
  bottom_ = ypos_ + ylen_;
  width_ = ReadInteger(element, "width");
  margin_ = ReadInteger(element, "margin");
  style_ = ReadInteger(element, "style");
}

std::int32_t GraphView::Display() {
  if (!IsRunning()) return Paint(nullptr);
  // The order matters: CheckData uses data_ without testing it, and only a successful ReadData
  // guarantees that it is set.
  if (!ReadData() || !CheckData()) return 0;

  // The colours of the array's rows; a shorter or malformed array leaves black, and no byte outside it is read.
  colors_.fill({});
  if (const std::vector<std::int32_t>& shape = colorArray_->Dimensions(); shape.size() == 2) {
    const std::int32_t rows = std::min(kMaxSeries, shape[0]);
    // Supplies zero for a missing column, so rows of two bytes give red and green with no blue.
    const auto byte = [&](std::int32_t row, std::int32_t column) {
      return column < shape[1] ? colorArray_->GetByteAt(row, column) : std::uint8_t{0};
    };
    for (std::int32_t i = 0; i < rows; ++i) colors_[static_cast<std::size_t>(i)] = {byte(i, 0), byte(i, 1), byte(i, 2)};
  }
  // The bytes now live in colors_. data_ is not released, because every paint of the chart reads
  // the values from it again.
  colorArray_.Reset();
  if (GraphicsWindow* window = GetCurrentGraphicsWindow()) {
    text_ = ReserveColor(*window, PaletteClient(), ReadColor(GetElement(), "text"));
    for (std::int32_t i = 0; i < std::min(seriesCount_, kMaxSeries); ++i)
      reserved_[static_cast<std::size_t>(i)] =
          ReserveColor(*window, PaletteClient(), colors_[static_cast<std::size_t>(i)]);
    window->RealizeWindowPalette(true);
  }
  return Paint(nullptr);
}

// Calls the element's procedure with the element's name as its argument and takes the results from
// the script's argument frame. It fails with a message when they do not fit, and without one when
// scripts must stop or the view went away during the call.
bool GraphView::ReadData() {
  Element& element = GetElement();
  const String procedure = ReadText(element, "procedure");
  if (procedure.Empty()) {
    ReportError("Graph procedure must be specified");
    return false;
  }
  Script* script = GetActiveScript();
  // The procedure is free to run other script code, which may undisplay this view. These holds
  // keep the view, its element and the script alive until the method returns.
  const auto keep = KeepAlive();
  const Ref<Element> holdElement(&element);
  const Ref<Script> hold(script);
  if (script) {
    // Leftover arguments would otherwise reach the procedure and be counted with its results.
    script->ClearArguments();
    script->PushStringArgument(element.GetName().View());
    script->CallProcedure(procedure.View());
  }
  // Every return after the call goes through this, so that the frame is emptied and the
  // interrupted frames are restored on failure as well as on success.
  const auto done = [&](bool result) {
    if (script) {
      script->ClearArguments();
      script->RestoreInterruptedFrames();
    }
    return result;
  };
  if (ScriptsMustStop() || Undisplayed()) return done(false);

  // The procedure hands back "return @data, @colors, min, max, inc".
  std::vector<Object*> objects;
  std::vector<float> numbers;
  bool foreign = false;  // a text among the results
  if (script) {
    const ArgumentFrame& frame = script->Frame();
    for (std::size_t i = 0; i < frame.argumentKinds.size(); ++i) {
      // The kind tells which list a result is in, and the index its place in that list. A place
      // outside the list counts as foreign, like a text.
      const auto at = static_cast<std::size_t>(frame.indices[i]);
      if (frame.argumentKinds[i] == ArgumentKind::kObject && at < frame.objects.size())
        objects.push_back(frame.objects[at].Get());
      else if (frame.argumentKinds[i] == ArgumentKind::kNumber && at < frame.numbers.size())
        numbers.push_back(frame.numbers[at]);
      else
        foreign = true;
    }
  }
  // Objects and numbers are collected apart, so only the order within each kind matters: "min,
  // @data, max, @colors, inc" would be accepted too. Without a script both lists are empty and
  // this message is reported.
  if (foreign || objects.size() != 2 || numbers.size() != 3 || !objects[0] || !objects[1]) {
    ReportError("Graph procedure must return @data array, @color array, min value, max value, increment");
    return done(false);
  }
  auto* data = dynamic_cast<FloatArray*>(objects[0]);
  if (!data || !data->IsType("Float Array")) {
    ReportError("Graph data array must be float array");
    return done(false);
  }
  // The list holds plain pointers, so the reference must be taken before done() clears the frame.
  data_ = Ref<FloatArray>(data);
  auto* colors = dynamic_cast<ByteArray*>(objects[1]);
  if (!colors || !colors->IsType("Byte Array")) {
    ReportError("Graph color array must be byte array");
    return done(false);
  }
  colorArray_ = Ref<ByteArray>(colors);
  min_ = numbers[0];
  max_ = numbers[1];
  inc_ = numbers[2];
  return done(true);
}

// Checks the array's shape against the style, derives the series and category counts from it, and
// then checks the limits. The counts must be set before the tests that follow them.
bool GraphView::CheckData() {
  const std::vector<std::int32_t>& shape = data_->Dimensions();
  const std::size_t dimensions = shape.size();
  if (style_ == kLines && dimensions > 2) {
    ReportError("Line graph uses [series][category] data");
    return false;
  }
  if ((style_ == kVerticalBars || style_ == kHorizontalBars) && dimensions > 2) {
    ReportError("Bar graph uses [series][category] data");
    return false;
  }
  if (style_ == kPie && dimensions != 1) {
    ReportError("Pie graph uses [series] data");
    return false;
  }
  // A list of five numbers is five series of one category for a pie, but one series of five
  // categories for lines and bars.
  if (style_ == kPie) {
    seriesCount_ = shape[0];
    categoryCount_ = 1;
  } else if (dimensions == 2) {
    seriesCount_ = shape[0];
    categoryCount_ = shape[1];
  } else {
    seriesCount_ = 1;
    categoryCount_ = dimensions == 1 ? shape[0] : 0;
  }
  // colors_ and reserved_ have room for kMaxSeries entries.
  if (seriesCount_ > kMaxSeries) {
    ReportError("Maximum 16 series");
    return false;
  }
  // The drawing divides the width by the number of gaps, which is one less than the categories; a
  // single category would make that zero.
  if (style_ == kLines && categoryCount_ < 2) {
    ReportError("Line graph minimum 2 categories");
    return false;
  }
  // Lines and bars divide by the range, and the labels step through it: an empty or unbounded range, or a
  // step too small to move on, would draw nonsense or never end.
  if (style_ != kPie) {
    const bool graduations = ReadFlag(GetElement(), "graduations");
    const bool finite = std::isfinite(min_) && std::isfinite(max_) && (!graduations || std::isfinite(inc_));
    // Two finite limits can still have an infinite difference: -3e38 and 3e38 are 6e38 apart, more
    // than a float holds. The increment matters only when labels are drawn, so a bad one passes
    // without "graduations".
    if (!finite || !(min_ < max_) || !std::isfinite(max_ - min_) ||
        (graduations && (inc_ <= 0.0f || !StepMovesRange(min_, max_, inc_)))) {
      ReportError("Min, max and inc values not valid");
      return false;
    }
  }
  return true;
}

// A one-dimensional array has a single row, so the series is ignored for it.
float GraphView::Value(std::int32_t series, std::int32_t category) const {
  if (!data_) return 0.0f;
  return data_->Dimensions().size() == 1 ? data_->GetValueAt(0, category) : data_->GetValueAt(series, category);
}

void GraphView::UseSeriesColor(GraphicsWindow& window, std::int32_t series) const {
  const auto i = static_cast<std::size_t>(std::clamp(series, 0, kMaxSeries - 1));
  ReservedColor color = reserved_[i];
  // colors_ is filled even when there was no window to reserve colours in, so the colour value is
  // taken from there.
  color.rgb = colors_[i];
  UseColor(window, color);
}

void GraphView::DrawBar(GraphicsWindow& window, std::int32_t x, std::int32_t y, std::int32_t width,
                        std::int32_t height) {
  // An empty bar draws nothing at all, not even its frame. Callers turn negative lengths round
  // before they call.
  if (width <= 0 || height <= 0) return;
  window.GdiFillRect(x, y, width, height);
  window.GdiRaisedFrame(x, y, width, height);
}

std::int32_t GraphView::Paint(const host::Rect* /*area*/) {
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  if (!window || window->WindowHandle() == 0 || Undisplayed()) return 1;
  const Ref<GraphicsWindow> hold(window);
  const host::WindowId surface = window->WindowHandle();
  Element& element = GetElement();
  const host::Rgb textColor = ScreenColor(ReadColor(element, "text"));

  // No procedure has been called outside a run, so there are no values to draw and the frame marks
  // the place.
  if (!IsRunning()) {
    FixRect();
    host::SetPen(surface, {host::PenStyle::kSolid, 1, textColor});
    host::SetBrush(surface, {true, {}});
    host::DrawRectangle(surface, {xpos_, ypos_, right_, bottom_});
    return 1;
  }

  host::SetTextBackground(surface, {}, false);
  SelectElementFont(surface, element);
  host::SetTextColour(surface, textColor);
  // DrawValueLabels measures these while it draws. For a pie, or without "graduations", both stay
  // zero and the area below has margins only.
  std::int32_t widest = 0, labelHeight = 0;
  if (ReadFlag(element, "graduations") && style_ != kPie) DrawValueLabels(surface, widest, labelHeight);

  // The area that hiding the chart repaints: the chart, its labels and its margins.
  const std::int32_t left = xpos_ - margin_ - widest - 2;
  // Labels beside the chart are centred on their value, so the topmost one reaches half its height
  // above the chart.
  const std::int32_t top = ypos_ - labelHeight / 2 - 2;
  // With xpos 100, margin 10, labels 30 wide, xlen 200 and width 4, the area runs from 58 to 336.
  // Its lower edge works out at bottom_ + margin_ + labelHeight + 2, which takes in the row of
  // labels under horizontal bars.
  FixRect({left, top, left + width_ + margin_ + xlen_ + 2 * widest + 4,
           top + margin_ + ylen_ + labelHeight + labelHeight / 2 + 4});

  if (style_ == kPie) {
    DrawPie(*window);
  } else if (ReadFlag(element, "stacked")) {
    if (style_ == kLines) DrawStackedLines(*window);
    if (style_ == kVerticalBars) DrawStackedBars(*window);
    if (style_ == kHorizontalBars) DrawStackedHorizontalBars(*window);
  } else {
    // One series after the other, so later lines lie over earlier ones. The stacked methods take
    // the whole chart instead, because they add up the series within each category.
    for (std::int32_t s = 0; s < seriesCount_ && !ScriptsMustStop(); ++s) {
      if (style_ == kLines) DrawLineSeries(*window, s);
      if (style_ == kVerticalBars) DrawBarSeries(*window, s);
      if (style_ == kHorizontalBars) DrawHorizontalBarSeries(*window, s);
    }
  }
  return 1;
}

void GraphView::DrawValueLabels(host::WindowId window, std::int32_t& widest, std::int32_t& height) const {
  const float range = max_ - min_;
  for (float v = min_; v <= max_ && !ScriptsMustStop(); v += inc_) {
    // Rounds to thousandths, so that small errors in the running sum do not show: 2.4996 becomes
    // 2.5.
    const std::string label = NumberToText(std::floor(v * 1000.0f + 0.5f) * 0.001f);
    const host::Point size = host::MeasureText(window, label);
    widest = std::max(widest, size.x);
    height = size.y;
    if (style_ == kHorizontalBars) {
      // With a range of 100 over 200 pixels, the value 25 above min lies 50 pixels from the left
      // edge. Labels for horizontal bars stand under the chart, centred on their value.
      const std::int32_t centre = xpos_ + Trunc(static_cast<float>(xlen_) / range * (v - min_));
      host::DrawSurfaceText(window, {centre - size.x / 2, Trunc(static_cast<float>(bottom_ + margin_))}, label);
    } else {
      // Screen rows count downward, so larger values are subtracted from the bottom. These labels
      // end at the left margin, whatever their width.
      const std::int32_t centre = bottom_ - Trunc(static_cast<float>(ylen_) / range * (v - min_));
      host::DrawSurfaceText(window, {Trunc(static_cast<float>(xpos_ - margin_)) - size.x, centre - size.y / 2}, label);
    }
    // Checked when the data came; kept so that no rounding can ever hold the loop.
    if (v + inc_ == v) break;
  }
}

void GraphView::DrawLineSeries(GraphicsWindow& window, std::int32_t series) {
  const host::WindowId surface = window.WindowHandle();
  // Points stand on both edges of the chart: 5 categories over 200 pixels have 4 gaps of 50.
  const float step = static_cast<float>(xlen_) / static_cast<float>(categoryCount_ - 1);
  const float dy = static_cast<float>(ylen_) / (max_ - min_);
  UseSeriesColor(window, series);
  for (std::int32_t c = 0; c < categoryCount_ && !ScriptsMustStop(); ++c) {
    const std::int32_t x = xpos_ + Trunc(static_cast<float>(c) * step);
    const std::int32_t y = bottom_ - Trunc((Value(series, c) - min_) * dy);
    window.GdiFilledCircle(x, y, width_ / 2 + 2);
    // The first point only sets the starting position; each later line continues from the end of
    // the one before.
    if (c == 0)
      host::MoveTo(surface, {x, y});
    else
      window.GdiLineTo(x, y, width_);
  }
}

void GraphView::DrawStackedLines(GraphicsWindow& window) {
  const host::WindowId surface = window.WindowHandle();
  const float step = static_cast<float>(xlen_) / static_cast<float>(categoryCount_ - 1);
  const float dy = static_cast<float>(ylen_) / (max_ - min_);
  const auto yOf = [&](float sum) { return bottom_ - Trunc(sum * dy); };
  // Each pass fills the strip between a category and the one before it, so the first pass starts
  // at category 1.
  for (std::int32_t c = 1; c < categoryCount_ && !ScriptsMustStop(); ++c) {
    const std::int32_t x0 = xpos_ + Trunc(static_cast<float>(c - 1) * step);
    const std::int32_t x1 = xpos_ + Trunc(static_cast<float>(c) * step);
    float sum0 = 0.0f, sum1 = 0.0f;
    for (std::int32_t s = 0; s < seriesCount_ && !ScriptsMustStop(); ++s) {
      // The sums stop at max_: with a max of 100, values of 70 and 50 give a second band from 70
      // to 100.
      const float next0 = std::min(sum0 + Value(s, c - 1), max_);
      const float next1 = std::min(sum1 + Value(s, c), max_);
      UseSeriesColor(window, s);
      const host::Rgb colour = window.ScreenDrawColour();
      host::SetBrush(surface, {false, colour});
      host::SetPen(surface, {host::PenStyle::kSolid, 1, colour});
      // The corners go round the band, along its lower edge and back along the upper one, so that
      // the outline does not cross itself.
      const host::Point band[] = {{x0, yOf(sum0)}, {x1, yOf(sum1)}, {x1, yOf(next1)}, {x0, yOf(next0)}};
      host::DrawPolygon(surface, band);
      if (s > 0) {
        // The boundary between this band and the one below is drawn over in black.
        window.SetDrawColor({});
        host::MoveTo(surface, {x0, yOf(sum0)});
        window.GdiLineTo(x1, yOf(sum1), width_);
        window.GdiFilledCircle(x0, yOf(sum0), width_ / 2 + 2);
        window.GdiFilledCircle(x1, yOf(sum1), width_ / 2 + 2);
      }
      // The top of this band is the bottom of the next one.
      sum0 = next0;
      sum1 = next1;
    }
  }
}

void GraphView::DrawBarSeries(GraphicsWindow& window, std::int32_t series) {
  const host::WindowId surface = window.WindowHandle();
  // width_ is the gap between groups. Adding one gap to the length makes the last group end at the
  // chart's edge: xlen 190, width 10 and 4 categories give a pitch of 50, and two series then get
  // bars 20 wide.
  const float pitch = static_cast<float>(xlen_ + width_) / static_cast<float>(categoryCount_);
  const std::int32_t barWidth = Trunc((pitch - static_cast<float>(width_)) / static_cast<float>(seriesCount_));
  const float dy = static_cast<float>(ylen_) / (max_ - min_);
  const bool below = min_ < 0.0f;
  // y0 is the row where bars start and base the value that belongs to it. With min -50, max 100
  // and ylen 300 a unit is 2 pixels, so the zero line lies 100 above the bottom. Without negative
  // values bars start at min on the bottom edge.
  const std::int32_t y0 = below ? bottom_ + Trunc(min_ * dy) : bottom_;
  const float base = below ? 0.0f : min_;
  const bool percentages = ReadFlag(GetElement(), "percentages");
  const host::Rgb textColor = ScreenColor(ReadColor(GetElement(), "text"));
  for (std::int32_t c = 0; c < categoryCount_ && !ScriptsMustStop(); ++c) {
    const std::int32_t x = xpos_ + Trunc(static_cast<float>(c) * pitch) + series * barWidth;
    const float v = Value(series, c);
    // There is no bar to draw, and the percentage is left out with it.
    if (v == 0.0f && min_ == 0.0f) continue;
    // In the same example 40 gives 80 upward, -20 gives -40 and so a bar below the zero line, and
    // 500 is cut to 100 and gives 200, the top of the chart.
    const std::int32_t h = Trunc((std::clamp(v, min_, max_) - base) * dy);
    UseSeriesColor(window, series);
    if (h > 0)
      DrawBar(window, x, y0 - h, barWidth, h);
    else
      DrawBar(window, x, y0, barWidth, -h);
    // The percentage is the change from the previous category, which the first one does not have.
    if (!percentages || c == 0) continue;
    const float previous = Value(series, c - 1);
    if (previous == 0.0f) continue;
    // Rounded down, not to the nearest: 40 to 50 is +25, while 30 to 20 is -33.3 and shows as -34.
    // The values are compared as they are, without the cut to min and max.
    const float pct = std::floor((v - previous) / previous * 100.0f);
    std::string text = pct > 0.0f ? "+" : "";
    text += NumberToText(pct);
    text += '%';
    host::SetTextColour(surface, textColor);
    DrawTextCentred(surface, x + barWidth / 2, y0 - h + width_, text);
  }
}

// The bar chart turned on its side: categories go from top to bottom, and the series of a category
// lie under one another.
void GraphView::DrawHorizontalBarSeries(GraphicsWindow& window, std::int32_t series) {
  const float pitch = static_cast<float>(ylen_ + width_) / static_cast<float>(categoryCount_);
  const std::int32_t thickness = Trunc((pitch - static_cast<float>(width_)) / static_cast<float>(seriesCount_));
  const float dx = static_cast<float>(xlen_) / (max_ - min_);
  const bool below = min_ < 0.0f;
  // min_ is negative here, so subtracting moves the zero line to the right of the left edge.
  const std::int32_t x0 = below ? xpos_ - Trunc(min_ * dx) : xpos_;
  const float base = below ? 0.0f : min_;
  for (std::int32_t c = 0; c < categoryCount_ && !ScriptsMustStop(); ++c) {
    const std::int32_t y = ypos_ + Trunc(static_cast<float>(c) * pitch) + series * thickness;
    const float v = Value(series, c);
    if (v == 0.0f && min_ == 0.0f) continue;
    const std::int32_t length = Trunc((std::clamp(v, min_, max_) - base) * dx);
    UseSeriesColor(window, series);
    // A negative bar starts at its far end, because DrawBar only accepts positive sizes.
    if (length > 0)
      DrawBar(window, x0, y, length, thickness);
    else
      DrawBar(window, x0 + length, y, -length, thickness);
  }
}

void GraphView::DrawStackedBars(GraphicsWindow& window) {
  const float pitch = static_cast<float>(xlen_ + width_) / static_cast<float>(categoryCount_);
  // All series share one bar, so the pitch less the gap is not divided among them.
  const std::int32_t barWidth = Trunc(pitch - static_cast<float>(width_));
  const float dy = static_cast<float>(ylen_) / (max_ - min_);
  for (std::int32_t c = 0; c < categoryCount_ && !ScriptsMustStop(); ++c) {
    const std::int32_t x = xpos_ + Trunc(static_cast<float>(c) * pitch);
    float sum = 0.0f;
    std::int32_t previousTop = bottom_;
    for (std::int32_t s = 0; s < seriesCount_; ++s) {
      const float v = Value(s, c);
      if (v == 0.0f && min_ == 0.0f) continue;
      // The sum is kept in fractional pixels and only cut when a top is placed, so that losses do
      // not add up: three parts of 10.4 end at 10, 20 and 31, not 30.
      sum += v * dy;
      const std::int32_t y = bottom_ - Trunc(sum);
      UseSeriesColor(window, s);
      // A negative value puts the new top below the previous one; the minimum and the absolute
      // value still give the upper edge and a positive height.
      DrawBar(window, x, std::min(y, previousTop), barWidth, std::abs(previousTop - y));
      previousTop = y;
    }
  }
}

void GraphView::DrawStackedHorizontalBars(GraphicsWindow& window) {
  const float pitch = static_cast<float>(ylen_ + width_) / static_cast<float>(categoryCount_);
  const std::int32_t thickness = Trunc(pitch - static_cast<float>(width_));
  const float dx = static_cast<float>(xlen_) / (max_ - min_);
  for (std::int32_t c = 0; c < categoryCount_ && !ScriptsMustStop(); ++c) {
    const std::int32_t y = ypos_ + Trunc(static_cast<float>(c) * pitch);
    std::int32_t x = xpos_;
    for (std::int32_t s = 0; s < seriesCount_; ++s) {
      // Each length is cut to whole pixels by itself, and x moves on by that same length, so the
      // next segment starts exactly where this one ends.
      const std::int32_t length = Trunc(Value(s, c) * dx);
      UseSeriesColor(window, s);
      DrawBar(window, std::min(x, x + length), y, std::abs(length), thickness);
      x += length;
    }
  }
}

void GraphView::DrawPie(GraphicsWindow& window) {
  // max is the value of the full circle; without one there is nothing to divide.
  if (max_ == 0.0f || !std::isfinite(max_)) return;
  const host::WindowId surface = window.WindowHandle();
  const host::Rgb textColor = ScreenColor(ReadColor(GetElement(), "text"));
  // Minus half a turn is the left side of the circle, where the first wedge begins.
  float start = -3.141592f;
  for (std::int32_t s = 0; s < seriesCount_ && !ScriptsMustStop(); ++s) {
    const float v = data_ ? data_->GetValueAt(0, s) : 0.0f;  // a pie's array is indexed by series
    const float end = start + v / max_ * 6.283184f;
    // start is not moved on, so the next wedge takes the place of the one left out.
    if (!std::isfinite(end)) continue;
    if (v != 0.0f) {
      UseSeriesColor(window, s);
      // The chart's angles run anticlockwise from the left; the wedge is given clockwise from the top.
      const float halfPi = std::numbers::pi_v<float> / 2.0f;
      // A negative value runs backwards from start, so the two angles are put in order first. With
      // max 100 a first value of 25 runs from -pi to -pi/2, which becomes pi to 3pi/2 clockwise
      // from the top: the lower left quarter.
      const float first = std::min(start, end), last = std::max(start, end);
      window.GdiPie(xpos_, ypos_, right_, bottom_, halfPi - last, halfPi - first);
    }
    {
      // The label is centred on the wedge's middle angle at 0.3 of the width and height, which is
      // 60 percent of the way from the centre to the rim. The sine is negated because screen rows
      // count downward. A zero value has no wedge but still gets its label.
      const float mid = (start + end) / 2.0f;
      const std::int32_t cx = (xpos_ + right_) / 2 + Trunc(std::cos(mid) * 0.3f * static_cast<float>(xlen_));
      const std::int32_t cy = (ypos_ + bottom_) / 2 + Trunc(-std::sin(mid) * 0.3f * static_cast<float>(ylen_));
      std::string label = NumberToText(v);
      label += '%';
      host::SetTextColour(surface, textColor);
      const host::Point size = host::MeasureText(surface, label);
      host::DrawSurfaceText(surface, {cx - size.x / 2, cy - size.y / 2}, label);
    }
    start = end;
  }
}

}  // namespace vantora
