// GraphView: the "Graph" element, a chart of numbers that a procedure of the active script hands back when the
// element is displayed: lines, vertical or horizontal bars (each also stacked) or a pie, with value labels
// along one axis and the change in percent over vertical bars. Charts are drawn on the window's screen surface,
// so the element is repainted after every screen update; the data array is kept for those repaints, the
// colours are copied once.
#pragma once

#include <array>
#include <cstdint>

#include "elements/view_drawing.h"
#include "graphics/pixel_format.h"
#include "presentation/element_view.h"
#include "script/objects/arrays.h"
#include "script/objects/ref.h"

namespace vantora {

class GraphicsWindow;

class GraphView : public ElementView {
 public:
  enum Style : std::int32_t { kLines = 0, kVerticalBars = 1, kHorizontalBars = 2, kPie = 3 };
  static constexpr std::int32_t kMaxSeries = 16;

  explicit GraphView(Element& element);

  // While running: asks the procedure for the data and draws; 0 after reporting why the chart cannot be drawn
  // (or silently when scripts must stop). Outside a running presentation only the frame is drawn.
  std::int32_t Display() override;
  std::int32_t Paint(const host::Rect* area) override;

  // The chart kinds.
  void DrawLineSeries(GraphicsWindow& window, std::int32_t series);
  void DrawBarSeries(GraphicsWindow& window, std::int32_t series);
  void DrawHorizontalBarSeries(GraphicsWindow& window, std::int32_t series);
  void DrawStackedLines(GraphicsWindow& window);
  void DrawStackedBars(GraphicsWindow& window);
  void DrawStackedHorizontalBars(GraphicsWindow& window);
  void DrawPie(GraphicsWindow& window);

  std::int32_t SeriesCount() const { return seriesCount_; }
  std::int32_t CategoryCount() const { return categoryCount_; }
  Rgb SeriesColor(std::int32_t series) const { return colors_[static_cast<std::size_t>(series)]; }

 private:
  // Takes the procedure's results; false after reporting.
  bool ReadData();
  bool CheckData();
  float Value(std::int32_t series, std::int32_t category) const;
  void UseSeriesColor(GraphicsWindow& window, std::int32_t series) const;
  // A filled bar with its raised frame; empty bars draw nothing.
  static void DrawBar(GraphicsWindow& window, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
  // The value labels; answers the widest label's width and the label height.
  void DrawValueLabels(host::WindowId window, std::int32_t& widest, std::int32_t& height) const;

  std::int32_t style_ = kLines;
  std::int32_t width_ = 0;
  std::int32_t margin_ = 0;
  std::int32_t xpos_ = 0, ypos_ = 0, xlen_ = 0, ylen_ = 0;
  std::int32_t right_ = 0, bottom_ = 0;
  std::array<Rgb, kMaxSeries> colors_{};
  // The colours as the window's shared palette holds them for the view.
  std::array<ReservedColor, kMaxSeries> reserved_{};
  ReservedColor text_{};
  Ref<FloatArray> data_;
  Ref<ByteArray> colorArray_;  // until the colours are copied
  float min_ = 0.0f, max_ = 1.0f, inc_ = 1.0f;
  std::int32_t seriesCount_ = 1;
  std::int32_t categoryCount_ = 2;
};

}  // namespace vantora
