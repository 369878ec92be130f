/*
 * Builds a weighted RGB555 histogram from window pixels, shrinks it to a limited palette by
 * merging similar colours, and flattens runs of similar pixels. Rows pass through a blue, green,
 * red buffer: ReadRow fills it, then AccumulateRow counts it, or Antidither changes it and
 * WriteRow puts it back. OptimisePalette needs the analysis that AnalyseColours made and uses it
 * up; Antidither consults one only if it exists. A progress report can change the window or the
 * analysis, so the loops check both after reporting.
 */
#include "graphics/palette_optimiser.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "core/memory.h"
#include "core/status_log.h"
#include "graphics/bitmap.h"
#include "graphics/palette_manager.h"
#include "graphics/pixels.h"
#include "graphics/progress.h"

namespace vantora {

namespace {

constexpr std::int32_t kColours = 32768;
// A counter stops growing once its high word reaches this.
constexpr std::uint32_t kSaturated = 0xF000;

// The window as an operation found it. The progress procedure may close the window (it then lives on without
// pixels while the operation holds it) or give it another picture; either ends the operation.
class WindowWatch {
 public:
  explicit WindowWatch(Bitmap& picture)
      : picture_(picture),
        keep_(picture.ReferenceCount() > 0 ? &picture : nullptr),
        width_(picture.Width()),
        height_(picture.Height()),
        format_(picture.Format()) {}
  bool Unchanged() const {
    // Another picture of the same size and format passes this test, so the row loops fetch the
    // pixel address anew for each row instead of keeping a pointer.
    return picture_.HasPixels() && picture_.Width() == width_ && picture_.Height() == height_ &&
           picture_.Format() == format_;
  }

 private:
  Bitmap& picture_;
  Ref<Bitmap> keep_;
  std::int32_t width_, height_;
  PixelFormat format_;
};

// w or h 0 means the whole width or height; false when nothing of the area lies in the picture.
bool ClipArea(const Bitmap& picture, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, PixelRect& area) {
  area = {x, y, w == 0 ? picture.Width() : w, h == 0 ? picture.Height() : h};
  std::int32_t srcX = 0, srcY = 0;
  return picture.HasPixels() && picture.ClipToBitmap(area, srcX, srcY);
}

// A window's own pixels are indices into its own palette, whatever picture it showed last.
void ReadRow(const Bitmap& picture, const PixelRect& area, std::int32_t y, std::uint8_t* bgr) {
  static constexpr Palette kBlack{};
  const std::uint8_t* row = picture.PixelAddress(area.x, y);
  const std::int32_t count = area.width;
  switch (picture.Format()) {
    case PixelFormat::kIndex8: {
      const Palette* own = picture.GetPalette();
      ExpandRow8To24(count, own ? *own : kBlack, row, bgr);
      break;
    }
    case PixelFormat::kRgb555:
      ExpandRow555To24(count, row, bgr);
      break;
    case PixelFormat::kBgr24:
      std::memcpy(bgr, row, static_cast<std::size_t>(count) * 3);
      break;
    case PixelFormat::kBgra32:
      for (std::int32_t i = 0; i < count; ++i) std::memcpy(bgr + 3 * i, row + 4 * i, 3);
      break;
    default:
      break;
  }
}

// For an indexed picture each pixel becomes a nearby palette index, so the stored row need not
// show the exact colours in bgr. A 32-bit row comes out opaque whatever alpha it had.
void WriteRow(Bitmap& picture, const PixelRect& area, std::int32_t y, const std::uint8_t* bgr) {
  std::uint8_t* row = picture.PixelAddress(area.x, y);
  const std::int32_t count = area.width;
  switch (picture.Format()) {
    case PixelFormat::kIndex8:
      for (std::int32_t i = 0; i < count; ++i, bgr += 3) row[i] = picture.CachedNearestIndex({bgr[2], bgr[1], bgr[0]});
      break;
    case PixelFormat::kRgb555:
      for (std::int32_t i = 0; i < count; ++i, bgr += 3) StoreWord(row + 2 * i, PackRgb555(bgr[2], bgr[1], bgr[0]));
      break;
    case PixelFormat::kBgr24:
      std::memcpy(row, bgr, static_cast<std::size_t>(count) * 3);
      break;
    case PixelFormat::kBgra32:
      for (std::int32_t i = 0; i < count; ++i) {
        std::memcpy(row + 4 * i, bgr + 3 * i, 3);
        row[4 * i + 3] = 255;
      }
      break;
    default:
      break;
  }
}

// A count of zero marks an entry already merged into another. It stays in the list until
// DropMerged, so positions hold still within a pass.
struct Entry {
  std::uint32_t count;
  std::uint16_t key;
};

// Largest counter first, in exactly the order of a selection sort that swaps position i with the first of the
// largest counters after it when that is larger: scripts see the order of equal counters. A tree over the
// positions finds that counter in logarithmic time.
void SortByCount(std::vector<Entry>& entries) {
  // Equal counters can change places: with counts A 5, B 5, C 9 the first step swaps A and C,
  // giving C, B, A, where a stable sort would give C, A, B.
  const std::int32_t n = static_cast<std::int32_t>(entries.size());
  if (n < 2) return;
  std::int32_t size = 1;
  while (size < n) size <<= 1;
  // Leaves from size on hold positions, each inner node the better of its two children, and -1
  // stands for a leaf beyond n.
  std::vector<std::int32_t> tree(static_cast<std::size_t>(2 * size), -1);
  const auto better = [&](std::int32_t a, std::int32_t b) {
    if (a < 0 || b < 0) return a < 0 ? b : a;
    const std::uint32_t ca = entries[static_cast<std::size_t>(a)].count,
                        cb = entries[static_cast<std::size_t>(b)].count;
    if (ca != cb) return ca > cb ? a : b;
    return std::min(a, b);
  };
  for (std::int32_t p = 0; p < n; ++p) tree[static_cast<std::size_t>(size + p)] = p;
  for (std::int32_t k = size - 1; k > 0; --k)
    tree[static_cast<std::size_t>(k)] =
        better(tree[static_cast<std::size_t>(2 * k)], tree[static_cast<std::size_t>(2 * k + 1)]);
  const auto update = [&](std::int32_t p) {
    for (std::int32_t k = (size + p) / 2; k > 0; k /= 2)
      tree[static_cast<std::size_t>(k)] =
          better(tree[static_cast<std::size_t>(2 * k)], tree[static_cast<std::size_t>(2 * k + 1)]);
  };
  const auto query = [&](std::int32_t low, std::int32_t high) {  // inclusive
    std::int32_t best = -1;
    for (std::int32_t l = low + size, r = high + size + 1; l < r; l /= 2, r /= 2) {
      if (l & 1) best = better(best, tree[static_cast<std::size_t>(l++)]);
      if (r & 1) best = better(best, tree[static_cast<std::size_t>(--r)]);
    }
    return best;
  };
  for (std::int32_t i = 0; i + 1 < n; ++i) {
    const std::int32_t j = query(i + 1, n - 1);
    if (entries[static_cast<std::size_t>(j)].count > entries[static_cast<std::size_t>(i)].count) {
      std::swap(entries[static_cast<std::size_t>(i)], entries[static_cast<std::size_t>(j)]);
      // Leaves store positions, so the swap changes no leaf, only the comparisons above j. Nodes
      // above i may now be stale, but later queries start beyond i and read no node that covers
      // it.
      update(j);
    }
  }
}

void DropMerged(std::vector<Entry>& entries) {
  std::erase_if(entries, [](const Entry& e) { return e.count == 0; });
}

// Both ends are inclusive. With an analysis given, a pixel whose RGB555 colour has a zero counter
// keeps its own colour, even inside the run.
void ReplaceRun(std::uint8_t* bgr, std::int32_t from, std::int32_t to, Rgb mean, const ColourAnalysis* onlyKnown) {
  for (std::int32_t k = from; k <= to; ++k) {
    std::uint8_t* p = bgr + 3 * k;
    if (onlyKnown && onlyKnown->counters[PackRgb555(p[2], p[1], p[0])] == 0) continue;
    p[0] = mean.blue;
    p[1] = mean.green;
    p[2] = mean.red;
  }
}

}  // namespace

bool ColoursWithin(std::uint16_t a, std::uint16_t b, std::int32_t tolerance) {
  for (const int shift : {10, 5, 0}) {
    // Each component is tested by itself, so the reach is a cube: with tolerance 1, (5,5,5)
    // matches (6,4,6) but not (7,5,5).
    const int d = ((a >> shift) & 31) - ((b >> shift) & 31);
    if (d > tolerance || -d > tolerance) return false;
  }
  return true;
}

// ---- Colour runs ----

void ColourRun::Add(Rgb c) {
  ++count_;
  sum_[0] += c.red;
  sum_[1] += c.green;
  sum_[2] += c.blue;
  for (int i = 0; i < 3; ++i) mean_[i] = static_cast<std::int16_t>(sum_[i] / count_);
}

std::int32_t ColourRun::Distance(Rgb c) const {
  // The shift rounds down, so the measure is lopsided: against a mean of 100, a component of 97
  // gives 3 >> 2 = 0, while 101 gives -1 >> 2 = -1 and adds 1. The largest sum, 3 * 64 * 64 =
  // 12288, fits the 16-bit slots in Track.
  const std::int32_t dr = (mean_[0] - c.red) >> 2, dg = (mean_[1] - c.green) >> 2, db = (mean_[2] - c.blue) >> 2;
  return dr * dr + dg * dg + db * db;
}

// last_ is a ring of two, chosen by the parity of fed_. The factor grows with the run, so a long
// run closes on smaller deviations than a short one: a steady distance of 4 yields 8, 4, 4, 8, 12.
// The product is formed in 64 bits and capped only at the end.
std::int32_t ColourRun::Track(std::int32_t d) {
  last_[fed_ & 1] = static_cast<std::int16_t>(d);
  const std::int64_t both = std::int64_t{last_[0]} + last_[1];
  std::int64_t result;
  if (fed_ == 0)
    result = both * 2;
  else if (fed_ <= 2)
    result = both / 2;
  else
    result = both / 2 * (fed_ - 1);
  ++fed_;
  return static_cast<std::int32_t>(std::min<std::int64_t>(result, 32767));
}

// ---- The operations ----

void PaletteOptimiser::Reset() {
  // An analyse or optimise loop still running notices this, because its local pointer no longer
  // equals analysis_; that pointer also keeps the counters alive until the loop returns.
  analysis_.reset();
  settings_ = {};
}

void PaletteOptimiser::AccumulateRow(const std::uint8_t* bgr, std::int32_t count) {
  settings_.bias = std::clamp<std::int16_t>(settings_.bias, 0, 100);
  if (!analysis_) return;
  const std::int32_t bias = settings_.bias;
  std::uint32_t* counters = analysis_->counters.data();
  for (std::int32_t i = 0; i < count; ++i, bgr += 3) {
    const std::uint8_t components[3] = {bgr[2], bgr[1], bgr[0]};
    std::int32_t weight = 1;
    if (bias != 0) {
      // Each component adds between 0 and bias, less the further it lies from the reference. With
      // bias 10 and reference 255, a component of 128 adds 10 * 128 / 256 = 5; with reference 100,
      // a component of 200 adds 10 * 56 / 156 = 3. Neither divisor can be zero, since ref is above
      // 0 in the first case and below 255 in the second.
      for (int k = 0; k < 3; ++k) {
        const std::int32_t c = components[k], ref = settings_.reference[k];
        if (c == ref)
          weight += bias;
        else if (c < ref)
          weight += bias * c / (ref + 1);
        else
          weight += bias * (256 - c) / (256 - ref);
      }
    }
    std::uint32_t& counter = counters[PackRgb555(components[0], components[1], components[2])];
    // One pixel weighs at most 1 + 3 * 100 = 301, so a counter just under the limit still cannot
    // wrap around 32 bits here.
    if ((counter >> 16) < kSaturated) counter += static_cast<std::uint32_t>(weight);
  }
}

void PaletteOptimiser::AnalyseColours(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  if (!analysis_) {
    auto analysis = std::make_shared<ColourAnalysis>();
    if (!ResizeBlock(analysis->counters, kColours)) return;
    analysis_ = std::move(analysis);
  }
  Bitmap& picture = palette_.Picture();
  // 8-bit pictures drawn into the window from now on expand through its own colours too.
  picture.BuildRemapFromPalette(picture.GetPalette());
  picture.SetRemapping(false);
  PixelRect area;
  if (!ClipArea(picture, x, y, w, h, area)) return;
  std::vector<std::uint8_t> row;
  if (!ResizeBlock(row, std::int64_t{area.width} * 3)) return;
  const WindowWatch window(picture);
  const std::shared_ptr<ColourAnalysis> analysis = analysis_;
  ProgressStatus busy("Analysing window...", StatusCursor::kHourglass);
  for (std::int32_t i = 0; i < area.height; ++i) {
    busy.Report(i, area.height);
    if (!window.Unchanged() || analysis_ != analysis) return;
    ReadRow(picture, area, area.y + i, row.data());
    AccumulateRow(row.data(), area.width);
  }
}

void PaletteOptimiser::OptimisePalette() {
  if (!analysis_) {
    ReportError("Optimization requires analysis information");
    return;
  }
  OptimiserSettings& s = settings_;
  s.colourCount = static_cast<std::int16_t>(std::clamp<std::int32_t>(s.colourCount, 2, palette_.ShareableCount()));
  // At least one foreground colour makes keep smaller than wanted, which the merge loop relies on
  // to reach its goal.
  s.foregroundCount = std::clamp<std::int16_t>(s.foregroundCount, 1, s.colourCount);
  const std::int32_t wanted = s.colourCount, keep = wanted - s.foregroundCount;

  std::vector<Entry> entries;
  try {
    entries.reserve(kColours);
  } catch (const std::bad_alloc&) {
    return;
  }
  Bitmap& picture = palette_.Picture();
  const WindowWatch window(picture);
  const std::shared_ptr<ColourAnalysis> analysis = analysis_;
  const auto gone = [&] { return !window.Unchanged() || analysis_ != analysis; };
  ProgressStatus busy("Optimizing palette...");
  // The reduction works on copies, so leaving early keeps the histogram intact. This order by key
  // is also the palette order when no merging is needed.
  for (std::int32_t key = 0; key < kColours; ++key)
    if (const std::uint32_t count = analysis->counters[static_cast<std::size_t>(key)])
      entries.push_back({count, static_cast<std::uint16_t>(key)});

  // Where each colour stands in this pass, so that a merge looks only at the colours near it.
  std::vector<std::int32_t> where(kColours, -1);
  std::vector<std::int32_t> near;
  std::int32_t n = static_cast<std::int32_t>(entries.size());
  // Each pass widens the tolerance by one, so the closest colours merge first. The count is
  // reached by t = 31 at the latest: every colour is then within reach of the first entry, and
  // there are enough positions above keep to remove.
  for (std::int32_t t = 1; wanted < n && t < 256; ++t) {
    busy.Report(wanted, n);
    if (gone()) return;
    SortByCount(entries);
    const std::int32_t passCount = n;
    std::fill(where.begin(), where.end(), -1);
    for (std::int32_t p = 0; p < passCount; ++p) where[entries[static_cast<std::size_t>(p)].key] = p;
    bool full = false;
    for (std::int32_t i = 0; i < passCount - 1 && !full; ++i) {
      Entry& into = entries[static_cast<std::size_t>(i)];
      if (into.count == 0) continue;
      // Positions up to keep cannot be absorbed in this pass, and no entry absorbs one ranked
      // before it. With 100 colours and 20 in the foreground, keep is 80 and candidates start at
      // position 81.
      const std::int32_t low = std::max(keep, i) + 1;
      if (low > passCount - 1) continue;
      // The merge takes the candidates from the last position down; which are merged before the count is
      // reached depends on that order.
      near.clear();
      const std::int32_t r = into.key >> 10 & 31, g = into.key >> 5 & 31, b = into.key & 31;
      const std::int32_t r0 = std::max(r - t, 0), r1 = std::min(r + t, 31), g0 = std::max(g - t, 0),
                         g1 = std::min(g + t, 31), b0 = std::max(b - t, 0), b1 = std::min(b + t, 31);
      const std::int64_t cells = std::int64_t{r1 - r0 + 1} * (g1 - g0 + 1) * (b1 - b0 + 1);
      // Takes the cheaper of two searches that give the same list. With 500 positions left to
      // scan, t = 1 needs at most 27 cells and looks them up, while t = 10 could need 9261 and
      // scans the list.
      if (cells < passCount - low) {
        for (std::int32_t rr = r0; rr <= r1; ++rr)
          for (std::int32_t gg = g0; gg <= g1; ++gg)
            for (std::int32_t bb = b0; bb <= b1; ++bb) {
              const std::int32_t p = where[static_cast<std::size_t>(rr << 10 | gg << 5 | bb)];
              if (p >= low && entries[static_cast<std::size_t>(p)].count != 0) near.push_back(p);
            }
        std::sort(near.begin(), near.end(), std::greater<>());
      } else {
        for (std::int32_t j = passCount - 1; j >= low; --j) {
          const Entry& e = entries[static_cast<std::size_t>(j)];
          if (e.count != 0 && ColoursWithin(e.key, into.key, t)) near.push_back(j);
        }
      }
      for (const std::int32_t j : near) {
        Entry& from = entries[static_cast<std::size_t>(j)];
        // The absorbing colour keeps its key and is not averaged, so the palette gets only colours
        // that were counted.
        into.count += from.count;
        from.count = 0;
        --n;
        busy.Report(wanted, n);
        if (gone()) return;
        if (n == wanted) {
          full = true;
          break;
        }
      }
    }
    DropMerged(entries);
  }

  Palette colours{};
  const std::size_t used = std::min<std::size_t>(entries.size(), static_cast<std::size_t>(wanted));
  for (std::size_t k = 0; k < used; ++k) colours[k] = UnpackRgb555(entries[k].key);
  // The indices lose their meaning. The old palette's black is used, as projects always saw it.
  if (picture.Format() == PixelFormat::kIndex8) {
    const std::uint8_t black = picture.NearestPaletteIndex({0, 0, 0});
    for (std::uint8_t& byte : picture.Pixels()) byte = black;
  }
  palette_.SetPalette(&colours);
  analysis_.reset();
  NotifyPaletteChanged();
}

// Walks each row with one open run, where end is the last pixel close enough to the mean. A pixel
// too far off does not close the run while Track stays within strength; it is left out of the mean
// but is covered if a later match moves end past it. When the run closes, reading resumes after
// end, so pixels skipped in vain are looked at again.
void PaletteOptimiser::Antidither(std::int32_t strength, std::int32_t x, std::int32_t y, std::int32_t w,
                                  std::int32_t h) {
  Bitmap& picture = palette_.Picture();
  PixelRect area;
  if (!ClipArea(picture, x, y, w, h, area)) return;
  std::vector<std::uint8_t> row;
  if (!ResizeBlock(row, std::int64_t{area.width} * 3)) return;
  const WindowWatch window(picture);
  ProgressStatus busy("Antidithering...");
  const std::int32_t width = area.width;
  std::uint8_t* const bgr = row.data();
  const auto pixel = [bgr](std::int32_t k) { return Rgb{bgr[3 * k + 2], bgr[3 * k + 1], bgr[3 * k]}; };
  ColourRun run;
  for (std::int32_t i = 0; i < area.height; ++i) {
    busy.Report(i, area.height);
    if (!window.Unchanged()) return;
    // The analysis may have come or gone with the progress procedure.
    const std::shared_ptr<ColourAnalysis> known = analysis_;
    ReadRow(picture, area, area.y + i, bgr);
    std::int32_t start = 0, end = 0, length = 0;
    run.Reset();
    run.Add(pixel(0));
    bool open = true;
    for (std::int32_t pos = 1; pos < width;) {
      const Rgb p = pixel(pos);
      const std::int32_t d = run.Distance(p), t = run.Track(d);
      if (d <= strength) {
        run.Add(p);
        end = pos;
        ++length;
      }
      if (t <= strength) {
        ++pos;
        continue;
      }
      // length counts the matches after the first pixel, so a run needs three similar pixels
      // before anything is replaced.
      if (length >= 2) ReplaceRun(bgr, start, end, run.Mean(), known.get());
      // end is never before start, so each closed run advances by at least a pixel and the loop
      // ends. Pixels after end are still unchanged when the next run reads them.
      start = end + 1;
      // A run that closed on the last pixel ends the row.
      if (start >= width) {
        open = false;
        break;
      }
      run.Reset();
      run.Add(pixel(start));
      end = start;
      length = 0;
      pos = start + 1;
    }
    if (open && length >= 2) ReplaceRun(bgr, start, end, run.Mean(), nullptr);
    WriteRow(picture, area, area.y + i, bgr);
  }
}

}  // namespace vantora
