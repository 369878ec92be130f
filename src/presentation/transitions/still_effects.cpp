// The effects that copy the picture to the screen in place: cells, rings, interlaced rows, blinds, the rolling
// strip and the wipes. Apart from the cell dissolve they never draw outside the rectangle.
#include <array>
#include <cstdint>

#include "presentation/transitions/transition_run.h"

namespace vantora {

namespace {

// The order in which the 36 cells of a 6 x 6 block appear, as (column, row).
struct Cell {
  std::int8_t column, row;
};
constexpr std::array<Cell, 36> kCellOrder{{
    {0, 5}, {4, 4}, {2, 0}, {3, 1}, {5, 3}, {1, 0}, {2, 3}, {4, 5}, {4, 2}, {0, 4}, {2, 5}, {0, 1},
    {5, 4}, {1, 2}, {4, 1}, {3, 3}, {5, 5}, {2, 1}, {1, 4}, {5, 1}, {1, 1}, {3, 0}, {2, 2}, {4, 3},
    {3, 5}, {0, 3}, {5, 0}, {2, 4}, {3, 2}, {0, 0}, {1, 5}, {4, 0}, {0, 2}, {1, 3}, {5, 2}, {3, 4},
}};
constexpr std::int32_t kBlockCells = 6;

constexpr std::int32_t kRing = 4;
constexpr std::int32_t kWipeColumn = 4;

// The four sides of a ring, each `thickness` thick: the top without its corners, the right without the bottom
// corner, the bottom without the left corner, and the left over the full height.
void PaintRing(TransitionRun& run, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
               std::int32_t thickness) {
  run.PaintInArea({left + thickness, top, right - thickness - (left + thickness), thickness});
  run.PaintInArea({right - thickness, top, thickness, bottom - thickness - top});
  run.PaintInArea({left + thickness, bottom - thickness, right - (left + thickness), thickness});
  run.PaintInArea({left, top, thickness, bottom - top});
}

void PaintAreaRow(TransitionRun& run, std::int32_t y) { run.PaintRow(y, y, run.Left(), run.AreaWidth()); }

}  // namespace

void CellDissolve(TransitionRun& run, std::int32_t cellWidth, std::int32_t cellHeight) {
  // Blocks are six cells wide but counted by fives, as projects have always shown it: the last blocks reach
  // past the rectangle, and one under five cells gets none and appears only with the final repaint.
  const std::int32_t across = run.AreaWidth() / cellWidth / 5;
  const std::int32_t down = run.AreaHeight() / cellHeight / 5;
  for (std::int32_t step = 0; step < static_cast<std::int32_t>(kCellOrder.size()); ++step) {
    std::int32_t visited = 0;
    for (std::int32_t bx = 0; bx < across; ++bx) {
      for (std::int32_t by = 0; by < down; ++by, ++visited) {
        const Cell cell = kCellOrder[(step + visited) % kCellOrder.size()];
        run.Paint({run.Left() + cellWidth * (kBlockCells * bx + cell.column),
                   run.Top() + cellHeight * (kBlockCells * by + cell.row), cellWidth, cellHeight});
      }
    }
    run.Pause(1);
  }
}

void GrowingRing(TransitionRun& run) {
  const std::int32_t areaLeft = run.Left(), areaTop = run.Top();
  const std::int32_t areaRight = areaLeft + run.AreaWidth(), areaBottom = areaTop + run.AreaHeight();
  const std::int32_t cx = areaLeft + run.AreaWidth() / 2, cy = areaTop + run.AreaHeight() / 2;
  std::int32_t left = cx - kRing, top = cy - kRing, right = cx + kRing, bottom = cy + kRing;
  bool growAcross = true, growDown = true;
  while (growAcross || growDown) {
    PaintRing(run, left, top, right, bottom, kRing);
    left -= kRing;
    top -= kRing;
    right += kRing;
    bottom += kRing;
    if (left < areaLeft || right > areaRight) {
      left = areaLeft;
      right = areaRight;
      growAcross = false;
    }
    if (top < areaTop || bottom > areaBottom) {
      top = areaTop;
      bottom = areaBottom;
      growDown = false;
    }
    run.Pause(1);
  }
}

void ShrinkingRing(TransitionRun& run) {
  std::int32_t left = run.Left(), top = run.Top();
  std::int32_t right = left + run.AreaWidth(), bottom = top + run.AreaHeight();
  do {
    PaintRing(run, left, top, right, bottom, kRing);
    left += kRing;
    top += kRing;
    right -= kRing;
    bottom -= kRing;
    run.Pause(1);
  } while (kRing < right - left && kRing < bottom - top);
}

void InterlacedRows(TransitionRun& run, std::int32_t passes, std::uint16_t pause) {
  const std::int32_t bottom = run.Top() + run.AreaHeight();
  for (std::int32_t pass = 0; pass < passes; ++pass) {
    for (std::int32_t y = run.Top() + pass; y < bottom; y += passes) PaintAreaRow(run, y);
    run.Pause(pause);
  }
}

void Blinds(TransitionRun& run, std::int32_t bandHeight, std::uint16_t pause, bool upward) {
  const std::int32_t height = run.AreaHeight();
  const std::int32_t bands = (height + bandHeight - 1) / bandHeight;
  // Each band opens one row a step, one step after the band before it.
  const std::int32_t steps = bands + bandHeight - 1;
  for (std::int32_t step = 0; step < steps; ++step) {
    for (std::int32_t band = 0; band < bands; ++band) {
      const std::int32_t row = step - band;
      if (row < 0 || row >= bandHeight) continue;
      const std::int32_t offset = band * bandHeight + row;
      if (offset >= height) continue;
      PaintAreaRow(run, upward ? run.Top() + height - 1 - offset : run.Top() + offset);
    }
    run.Pause(pause);
  }
}

void RollingStrip(TransitionRun& run, std::int32_t stripRows) {
  const std::int32_t top = run.Top(), bottom = top + run.AreaHeight();
  for (std::int32_t line = top; line < bottom; ++line) {
    // The rows below the line, folded upward over it as in a mirror.
    std::int32_t drawn = 0;
    bool cutByBottom = false;
    for (; drawn < stripRows; ++drawn) {
      if (line + drawn >= bottom) {
        cutByBottom = true;
        break;
      }
      if (line - drawn < top) break;
      run.PaintRow(line + drawn, line - drawn, run.Left(), run.AreaWidth());
    }
    // The rows the strip has just left show their own picture again: one a step, two once the bottom shortens
    // the strip from below as well.
    const std::int32_t lastDestination = line - (drawn - 1);
    if (lastDestination - 1 >= top) PaintAreaRow(run, lastDestination - 1);
    if (cutByBottom && lastDestination - 2 >= top) PaintAreaRow(run, lastDestination - 2);
    run.Pause(1);
  }
}

void Wipe(TransitionRun& run, bool leftward, std::uint16_t pause) {
  const std::int32_t left = run.Left(), right = left + run.AreaWidth();
  if (leftward) {
    for (std::int32_t x = right - kWipeColumn; x >= left; x -= kWipeColumn) {
      run.PaintInArea({x, run.Top(), kWipeColumn, run.AreaHeight()});
      run.Pause(pause);
    }
  } else {
    for (std::int32_t x = left; x < right; x += kWipeColumn) {
      run.PaintInArea({x, run.Top(), kWipeColumn, run.AreaHeight()});
      run.Pause(pause);
    }
  }
}

}  // namespace vantora
