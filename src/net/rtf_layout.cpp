/*
 * Lays out one page of an RTF text as placed text runs, table frames and hot spots. Run takes
 * tokens from the scanner: characters gather in run_, and the next word or brace makes PlaceRun
 * break them into words on current_, which EndLine and PlaceLine send to the result. Text before
 * the requested page is followed for its state alone. On the way, restart points for pages and for
 * the lines of one page go into the caller's RtfRestarts, so that a later call can begin near its
 * target instead of at the start of the text.
 */
#include "net/rtf_layout.h"

#include <algorithm>
#include <optional>

namespace vantora {

namespace {

using Kind = RtfToken::Kind;

// Deeper groups are counted but their states not kept: text in them keeps the state it had.
constexpr std::size_t kMaxGroupDepth = 4096;
constexpr std::int32_t kCellPadding = 2;
constexpr std::int64_t kPixelLimit = 1'000'000;

// Sums are formed in 64 bits and then brought within a million either way, so two clamped
// positions can be added without overflowing 32 bits.
std::int32_t ClampPixels(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp(value, -kPixelLimit, kPixelLimit));
}

// One piece of a line: a run of text or a frame, placed across; its box's top is relative to the line.
struct LineItem {
  RtfDisplayItem item;
  std::int32_t hot = -1;  // the hot spot the run belongs to
};

struct Line {
  std::vector<LineItem> items;
  std::int32_t height = 0;
  bool words = false;  // a word stands on the line, so the next one that does not fit goes to a new line
  bool centred = false;
  std::int32_t left = 0;
  std::int32_t right = 0;
};

// A link in the making: struck-out text gives the box, the hidden text after it the target. Run
// reports it only when both have ended and something of it was drawn.
struct HotSpot {
  host::Rect box;
  std::string target;
  bool textOpen = true;
  bool targetEnded = false;
  bool hasTarget = false;
};

// Good for one Run, which moves the result out. It keeps the text view and references to the
// index, restarts and measurer, so these must outlive it.
class PageLayout {
 public:
  PageLayout(std::string_view text, const RtfIndex& index, RtfRestarts& restarts, const TextMeasurer& measurer,
             const RtfDevice& device, const RtfLayoutRequest& request)
      : text_(text),
        index_(index),
        restarts_(restarts),
        measurer_(measurer),
        device_(device),
        request_(request),
        scanner_(text),
        y_(request.area.top) {}

  RtfLayoutResult Run() {
    Start();
    while (!stopped_) {
      const RtfToken token = scanner_.Next();
      if (token.kind == Kind::kEnd) {
        EndOfText();
        break;
      }
      if (token.kind == Kind::kChar) {
        Character(token);
        continue;
      }
      // The gathered text goes down before the word or brace takes effect, because it still
      // belongs to the old font, colour and link.
      PlaceRun();
      if (stopped_) break;
      // The mark holds for just the token after an opening brace. It is read and cleared here, and
      // Push sets it again for the next token.
      const bool justOpened = para_.groupJustOpened;
      para_.groupJustOpened = false;
      if (token.kind == Kind::kOpen) {
        Push();
      } else if (token.kind == Kind::kClose) {
        Pop();
      } else {
        Word(token, justOpened);
      }
    }
    result_.bottom = y_;
    for (const HotSpot& hot : hots_) {
      if (request_.notify && !hot.textOpen && hot.targetEnded && !hot.box.Empty())
        result_.hotSpots.push_back({hot.box, hot.target});
    }
    return std::move(result_);
  }

 private:
  bool Active() const { return page_ == request_.page; }
  // Lines above the first one wanted are still broken and counted, but they are not emitted and do
  // not move y_.
  bool Drawing() const { return Active() && line_ >= request_.firstLine; }
  std::int32_t Px(std::int64_t twips) const { return TwipsToPixels(twips, device_); }
  host::FontSpec Font() const { return FontOf(index_, chars_, device_); }
  host::Rgb Colour() const {
    if (device_.printing) return {};
    const auto at = static_cast<std::size_t>(chars_.colourIndex);
    return chars_.colourIndex >= 0 && at < index_.colours.size() ? index_.colours[at] : host::Rgb{};
  }
  // Measured again only when the font differs from the last one measured, since each run and each
  // new line asks for it.
  std::int32_t FontLineHeight() {
    const host::FontSpec font = Font();
    if (!heightFont_ || *heightFont_ != font) {
      heightFont_ = font;
      height_ = measurer_.LineHeight(font);
    }
    return height_;
  }

  // Holds all the state Restore needs to go on from the offset as if the text before it had been
  // read. The group stack is a shared chain of constant nodes, so a point costs no copy of it.
  RtfRestartPoint Point(std::size_t offset) {
    return {.offset = static_cast<std::uint32_t>(std::min<std::size_t>(offset, text_.size())),
            .chars = chars_,
            .para = para_,
            .lineHeight = FontLineHeight(),
            .stack = stack_,
            .cells = cells_};
  }

  void Restore(const RtfRestartPoint& point) {
    scanner_.Seek(point.offset);
    chars_ = point.chars;
    para_ = point.para;
    stack_ = point.stack;
    cells_ = point.cells;
    if (cells_.size() > kRtfMaxCells) cells_.resize(kRtfMaxCells);
    // Tab indexes the fixed array of stops by this count, so a restored point must not bring a
    // larger one.
    chars_.tabCount = std::clamp(chars_.tabCount, 0, kRtfMaxTabs);
  }

  void Start() {
    std::vector<RtfRestartPoint>& lines = restarts_.lines;
    if (restarts_.linesPage == request_.page && !lines.empty()) {
      const std::size_t at =
          std::min<std::size_t>(static_cast<std::size_t>(std::max(request_.firstLine, 0)), lines.size() - 1);
      Restore(lines[at]);
      page_ = request_.page;
      line_ = static_cast<std::int32_t>(at);
      StartLineBuffer();
    } else if (!restarts_.pages.empty()) {
      // Asked for page 7 with pages 0 to 3 recorded, reading begins at page 3 and goes forward.
      // With no page recorded at all it begins at the head of the text, with page_ still -1.
      const std::size_t at = std::min<std::size_t>(static_cast<std::size_t>(request_.page), restarts_.pages.size() - 1);
      Restore(restarts_.pages[at]);
      page_ = static_cast<std::int32_t>(at);
      if (Active()) EnterPage(restarts_.pages[at].offset);
    }
    result_.topLine = request_.firstLine;
  }

  void EnterPage(std::size_t offset) {
    // Line points belong to one page. They are dropped on entering another and kept when the same
    // page is laid out again.
    if (restarts_.linesPage != page_) {
      restarts_.lines.clear();
      restarts_.linesPage = page_;
    }
    line_ = 0;
    y_ = request_.area.top;
    BeginLine(offset);
  }

  void RecordPage(std::int32_t page, std::size_t offset) {
    // Points are only added at the end, so that a page's number is its index; a page already
    // recorded is left as it is.
    if (static_cast<std::size_t>(page) != restarts_.pages.size()) return;
    restarts_.pages.push_back(Point(offset));
    restarts_.cacheChanged = true;
  }

  // Lines.
  std::int32_t CellLeft() const {
    // Each entry of cells_ is the right edge of a cell, measured from the left of the area. With
    // the area at 10 and boundaries of 100 and 250 pixels, the second cell's text runs from 10 +
    // 100 + 2 = 112 to 10 + 250 - 2 = 258.
    const std::int32_t edge =
        cellIndex_ == 0 || cellIndex_ > cells_.size() ? request_.area.left : Boundary(cellIndex_ - 1);
    return edge + kCellPadding;
  }
  std::int32_t CellRight() const {
    // A cell without a boundary runs to the right edge.
    return cellIndex_ < cells_.size() ? Boundary(cellIndex_) - kCellPadding : request_.area.right;
  }
  std::int32_t Boundary(std::size_t i) const { return request_.area.left + Px(cells_[i]); }
  std::int32_t LineLeft() const { return inRow_ ? CellLeft() : request_.area.left; }
  std::int32_t LineRight() const { return inRow_ ? CellRight() : request_.area.right; }

  void StartLineBuffer() {
    current_ = Line{};
    // The line starts with the height of the current font, so a paragraph without text still takes
    // up room.
    current_.height = FontLineHeight();
    current_.left = LineLeft();
    current_.right = LineRight();
    x_ = ClampPixels(std::int64_t{current_.left} + Px(chars_.indent));
  }

  void BeginLine(std::size_t offset) {
    if (restarts_.linesPage == page_ && static_cast<std::size_t>(line_) == restarts_.lines.size())
      restarts_.lines.push_back(Point(offset));
    StartLineBuffer();
  }

  // Places the line in the area, or stops when it does not fit below what is there already.
  bool PlaceLine() {
    // Scrolling moves the picture by whole lines, so it needs the height of the line, not of its first font.
    if (restarts_.linesPage == page_ && static_cast<std::size_t>(line_) < restarts_.lines.size())
      restarts_.lines[static_cast<std::size_t>(line_)].fullHeight = current_.height;
    // A line that is not drawn counts as placed, so the caller goes on to the next one.
    if (!Drawing()) return true;
    // The first line drawn is let through even when it is taller than the area; otherwise such a
    // line would stop the layout each time and the reader could never get past it. The line that
    // did not fit is given as lastLine, one past the last one placed.
    if (std::int64_t{y_} + current_.height > request_.area.bottom && drewSomething_) {
      result_.filled = true;
      result_.lastLine = line_;
      stopped_ = true;
      return false;
    }
    Emit(current_, y_);
    y_ = ClampPixels(std::int64_t{y_} + current_.height);
    drewSomething_ = true;
    return true;
  }

  void EndLine(std::size_t nextOffset) {
    // In a table the finished line is set aside in rowItems_, lowered by the lines above it in the
    // cell. line_ does not advance, because the whole row counts as one line.
    if (inRow_) {
      for (LineItem& item : current_.items) {
        item.item.box = item.item.box.Offset(0, cellY_);
        rowItems_.push_back(std::move(item));
      }
      cellY_ = ClampPixels(std::int64_t{cellY_} + current_.height);
      StartLineBuffer();
      return;
    }
    if (!PlaceLine()) return;
    ++line_;
    BeginLine(nextOffset);
  }

  void Emit(const Line& placed, std::int32_t top) {
    std::int32_t shift = 0;
    if (placed.centred) {
      std::int32_t first = placed.right, last = placed.left;
      for (const LineItem& item : placed.items) {
        if (item.item.kind != RtfDisplayItem::Kind::kText) continue;
        first = std::min(first, item.item.box.left);
        last = std::max(last, item.item.box.right);
      }
      // Text spanning 0 to 100 on a line from 0 to 400 moves right by (0 + 400 - 0 - 100) / 2 =
      // 150. Frames neither count towards the span nor move.
      if (first < last) shift = ClampPixels((std::int64_t{placed.left} + placed.right - first - last) / 2);
    }
    for (const LineItem& item : placed.items) {
      RtfDisplayItem drawn = item.item;
      drawn.box = drawn.box.Offset(drawn.kind == RtfDisplayItem::Kind::kText ? shift : 0, top);
      // The box grows to cover each drawn run of the link, so a link broken over two lines gets
      // one rectangle around both parts.
      if (item.hot >= 0) {
        host::Rect& box = hots_[static_cast<std::size_t>(item.hot)].box;
        box = box.Empty() ? drawn.box
                          : host::Rect{std::min(box.left, drawn.box.left), std::min(box.top, drawn.box.top),
                                       std::max(box.right, drawn.box.right), std::max(box.bottom, drawn.box.bottom)};
      }
      result_.items.push_back(std::move(drawn));
    }
  }

  // Text.
  void Append(std::string_view text, std::int32_t width) {
    const host::FontSpec font = Font();
    const host::Rgb colour = Colour();
    const std::int32_t hot = hotOpen_ ? static_cast<std::int32_t>(hots_.size()) - 1 : -1;
    const std::int32_t height = FontLineHeight();
    // A piece that touches the last run and shares its font, colour and link extends that run
    // instead of adding an item. After a tab x_ no longer equals the run's right edge, so a new
    // item begins.
    if (!current_.items.empty()) {
      LineItem& last = current_.items.back();
      if (last.item.kind == RtfDisplayItem::Kind::kText && last.hot == hot && last.item.box.right == x_ &&
          last.item.font == font && last.item.colour == colour) {
        last.item.text += text;
        last.item.box.right = ClampPixels(std::int64_t{x_} + width);
        x_ = last.item.box.right;
        return;
      }
    }
    current_.items.push_back({{.kind = RtfDisplayItem::Kind::kText,
                               .box = {x_, 0, ClampPixels(std::int64_t{x_} + width), height},
                               .font = font,
                               .colour = colour,
                               .text = std::string(text)},
                              hot});
    x_ = ClampPixels(std::int64_t{x_} + width);
    current_.height = std::max(current_.height, height);
    if (para_.centred) current_.centred = true;
  }

  void PlaceRun() {
    if (run_.empty()) return;
    const std::string text = std::move(run_);
    const std::vector<std::size_t> offsets = std::move(runOffsets_);
    run_.clear();
    runOffsets_.clear();
    // One font serves the whole run, since Run calls here before any word or brace can change it.
    const host::FontSpec font = Font();
    std::size_t i = 0;
    while (i < text.size() && !stopped_) {
      // Each step takes the blanks from i to j and the word from j to k together, so that the
      // blanks can be dropped if the word moves to a new line.
      std::size_t j = i;
      while (j < text.size() && text[j] == ' ') ++j;
      std::size_t k = j;
      while (k < text.size() && text[k] != ' ') ++k;
      const std::string_view blanks(text.data() + i, j - i);
      const std::string_view word(text.data() + j, k - j);
      const std::int32_t blankWidth = blanks.empty() ? 0 : measurer_.Width(font, blanks);
      const std::int32_t wordWidth = word.empty() ? 0 : measurer_.Width(font, word);
      // With x_ at 380, a blank of 4, a word of 30 and the right edge at 400, 414 is too far and
      // the word goes to the next line. Without a word on the line yet it is placed anyway, as a
      // new line would give it no more room.
      if (!word.empty() && current_.words && std::int64_t{x_} + blankWidth + wordWidth > LineRight()) {
        // The blanks at the break go; a word that fits no line stands alone on one.
        EndLine(offsets[j]);
        if (stopped_) return;
        Append(word, wordWidth);
      } else {
        Append(text.substr(i, k - i), blankWidth + wordWidth);
      }
      if (!word.empty()) current_.words = true;
      i = k;
    }
  }

  void Character(const RtfToken& token) {
    para_.groupJustOpened = false;
    const unsigned char c = token.character;
    if (!token.escaped && IsFootnoteMark(c)) {
      // Where a footnote can be read after the mark, the text so far is placed and the scanner
      // jumps to the footnote's end. Otherwise the mark is treated like other characters.
      if (const std::optional<RtfFootnote> footnote = ReadFootnote(text_, scanner_.Position())) {
        PlaceRun();
        scanner_.Seek(footnote->end);
        return;
      }
    }
    // Hidden text never reaches the page. This comes before the test for the active page, so link
    // targets are gathered on skipped pages too. Leading blanks are dropped and the length is
    // capped.
    if (hidden_) {
      if (target_ >= 0) {
        std::string& target = hots_[static_cast<std::size_t>(target_)].target;
        if ((c != ' ' || !target.empty()) && target.size() < kRtfMaxName) target.push_back(static_cast<char>(c));
      }
      return;
    }
    if (!Active() || c < ' ' || c == 0x7F) return;
    run_.push_back(static_cast<char>(c));
    // The place of each character in the source is kept because words and braces between them
    // break the count; a line that starts at a word needs its true offset as restart point.
    runOffsets_.push_back(token.start);
  }

  // Groups.
  void Push() {
    para_.groupJustOpened = true;
    // Beyond the limit only a count is kept. Pop takes from that count first, so the closing
    // braces still match the groups whose state was saved.
    if (stack_ && stack_->depth >= kMaxGroupDepth) {
      ++overflow_;
      return;
    }
    stack_ = std::make_shared<const RtfGroupNode>(
        RtfGroupNode{.state = chars_, .outer = stack_, .depth = stack_ ? stack_->depth + 1 : 1});
  }

  void Pop() {
    if (overflow_ > 0) {
      --overflow_;
    } else if (stack_) {
      // Only the character state returns with the group. Centring and being in a table belong to
      // the paragraph state and outlast the brace.
      chars_ = stack_->state;
      stack_ = stack_->outer;
      FontChanged();
    } else {
      return;  // a stray brace closes nothing
    }
    EndHotText();
    EndHidden();
  }

  void FontChanged() {
    // An empty line takes the height of the new font, even a smaller one. Once something stands on
    // it, the height can only grow, in Append.
    if (Active() && current_.items.empty()) current_.height = FontLineHeight();
  }

  void EndHotText() {
    if (!hotOpen_) return;
    hotOpen_ = false;
    hots_.back().textOpen = false;
  }
  void EndHidden() {
    if (!hidden_) return;
    hidden_ = false;
    if (target_ >= 0) hots_[static_cast<std::size_t>(target_)].targetEnded = true;
    target_ = -1;
  }

  // Tables.
  void StartRow() {
    // Text already standing before the row becomes a line of its own, which may fill the area and
    // stop the layout.
    if (!current_.items.empty()) {
      EndLine(scanner_.Position());
      if (stopped_) return;
    }
    inRow_ = true;
    rowItems_.clear();
    cellIndex_ = 0;
    cellY_ = 0;
    rowHeight_ = 0;
    // Must follow the settings above, because the edges of the new line depend on inRow_ and
    // cellIndex_.
    StartLineBuffer();
  }

  void EndCell() {
    if (!current_.items.empty()) EndLine(scanner_.Position());
    // The row is as high as its highest cell; cellY_ is the height of the lines in the cell just
    // ended.
    rowHeight_ = std::max(rowHeight_, cellY_);
  }

  void FinishRow() {
    EndCell();
    const host::Rgb colour = Colour();
    // Each boundary gives a frame from the left of the area to that boundary, so the frames
    // overlap and their right edges draw the column lines. The extra pixel at the bottom lies on
    // the top edge of a row that follows directly.
    for (std::size_t i = 0; i < cells_.size(); ++i) {
      const std::int32_t right = ClampPixels(std::int64_t{Boundary(i)} + 1);
      rowItems_.push_back({{.kind = RtfDisplayItem::Kind::kFrame,
                            .box = {request_.area.left, 0, right, ClampPixels(std::int64_t{rowHeight_} + 1)},
                            .font = {},
                            .colour = colour,
                            .text = {}},
                           -1});
    }
    inRow_ = false;
    // The row is placed as a single line, with the cells' text and the frames as its items, so it
    // is never split at the bottom of the area.
    current_ = Line{};
    current_.items = std::move(rowItems_);
    rowItems_.clear();
    current_.height = rowHeight_;
    if (!PlaceLine()) return;
    ++line_;
    BeginLine(scanner_.Position());
  }

  void Tab() {
    const std::int32_t left = request_.area.left;
    std::optional<std::int64_t> stop;
    // The stops need not be in order: the nearest one to the right of x_ is taken.
    for (std::int32_t i = 0; i < std::min(chars_.tabCount, kRtfMaxTabs); ++i) {
      const std::int64_t at = std::int64_t{left} + Px(chars_.tabs[static_cast<std::size_t>(i)]);
      if (at > x_ && (!stop || at < *stop)) stop = at;
    }
    if (!stop) {
      const std::int64_t width = Px(chars_.defaultTab);
      if (width <= 0) return;  // a tab that moves nowhere is ignored
      const std::int64_t from = std::max<std::int64_t>(std::int64_t{x_} - left, 0);
      // With the area at 10, x_ at 95 and a default tab of 48 pixels, 85 / 48 + 1 = 2 steps lead
      // to 10 + 96 = 106. A position exactly on a step goes on to the next.
      stop = left + (from / width + 1) * width;
    }
    if (*stop > LineRight()) {
      EndLine(scanner_.Position());
      return;
    }
    x_ = ClampPixels(*stop);
  }

  // Pages.
  void BeginFirstPage(std::size_t offset) {
    page_ = 0;
    RecordPage(0, offset);
    if (Active()) EnterPage(offset);
  }

  // On the requested page this places what is pending, records where the next page begins and
  // stops. On an earlier page it only counts on and enters the page when it is the one wanted.
  void PageBreak(std::size_t wordStart) {
    if (page_ < 0) BeginFirstPage(wordStart);
    if (Active()) {
      if (inRow_) FinishRow();
      if (stopped_) return;
      if (!current_.items.empty() && !PlaceLine()) return;
      RecordPage(page_ + 1, scanner_.Position());
      result_.pageEnd = true;
      result_.lastLine = current_.items.empty() ? line_ : line_ + 1;
      stopped_ = true;
      return;
    }
    ++page_;
    RecordPage(page_, scanner_.Position());
    if (Active()) EnterPage(scanner_.Position());
  }

  void EndOfText() {
    PlaceRun();
    // A page past the end of the text is never active, so it comes back without items and with
    // pageEnd set.
    if (Active() && !stopped_) {
      if (inRow_) FinishRow();
      if (stopped_) return;
      if (!current_.items.empty() && !PlaceLine()) return;
      result_.lastLine = current_.items.empty() ? line_ : line_ + 1;
    }
    result_.pageEnd = true;
  }

  void Word(const RtfToken& token, bool justOpened) {
    const std::string_view word = token.word;
    const bool off = token.hasParameter && token.parameter == 0;
    // The page's restart point lies at the start of the word, so a layout resuming there reads the
    // word again and applies it.
    if (page_ < 0 && (word == "plain" || word == "pard")) BeginFirstPage(token.start);
    // These do nothing, but they must leave before the last branch, which would pass over a whole
    // group that opens with one of them.
    if (word == "rtf" || word == "ul" || word == "cs") return;
    if (word == "plain") {
      const std::int32_t font = index_.FontIndexOf(index_.defaultFont);
      if (font >= 0) chars_.fontIndex = font;
      chars_.fontSize = 24;
      chars_.weight = 400;
      chars_.colourIndex = 0;
      chars_.italic = false;
      FontChanged();
    } else if (word == "f") {
      const std::int32_t font = index_.FontIndexOf(token.parameter);
      if (font >= 0) chars_.fontIndex = font;  // an unknown number keeps the font
      FontChanged();
    } else if (word == "fs") {
      chars_.fontSize = std::clamp(token.hasParameter ? token.parameter : 24, 1, 1638);
      FontChanged();
    } else if (word == "b") {
      chars_.weight = off ? 400 : 700;
      FontChanged();
    } else if (word == "i") {
      chars_.italic = !off;
      FontChanged();
    } else if (word == "cf") {
      // Any number is stored as it comes; Colour falls back to the default for one outside the
      // table.
      chars_.colourIndex = token.parameter;
    } else if (word == "qc") {
      para_.centred = true;
    } else if (word == "pard") {
      chars_.indent = 0;
      chars_.tabCount = 0;
      para_.centred = false;
      // The margin moves at once only while the line is empty; with something on it the change
      // waits for the next line.
      if (Active() && current_.items.empty()) x_ = LineLeft();
    } else if (word == "li") {
      chars_.indent = std::clamp(token.parameter, -kRtfTwipLimit, kRtfTwipLimit);
      if (Active() && current_.items.empty()) x_ = ClampPixels(std::int64_t{LineLeft()} + Px(chars_.indent));
    } else if (word == "sb") {
      // Taken across, as an indent, by the documents this reader was made for.
      const std::int32_t add = std::clamp(token.parameter, -kRtfTwipLimit, kRtfTwipLimit);
      // Kept in the indent for the following lines, and added to x_ even when the current line has
      // text already.
      chars_.indent = std::clamp(chars_.indent + add, -kRtfTwipLimit, kRtfTwipLimit);
      if (Active()) x_ = ClampPixels(std::int64_t{x_} + Px(add));
    } else if (word == "deftab") {
      chars_.defaultTab = std::clamp(token.parameter, 0, kRtfTwipLimit);
    } else if (word == "tx") {
      const std::int32_t at = std::clamp(token.parameter, 0, kRtfTwipLimit);
      if (chars_.tabCount < kRtfMaxTabs)
        chars_.tabs[static_cast<std::size_t>(chars_.tabCount++)] = at;
      else
        chars_.tabs[kRtfMaxTabs - 1] = at;
    } else if (word == "tab") {
      if (Active()) Tab();
    } else if (word == "line" || word == "par") {
      if (Active()) EndLine(scanner_.Position());
    } else if (word == "trowd") {
      // A row left open is framed with its own boundaries before the new row sets others.
      if (Active() && inRow_) FinishRow();
      cells_.clear();
      if (Active() && !stopped_) StartRow();
    } else if (word == "cellx") {
      if (cells_.size() < kRtfMaxCells) cells_.push_back(std::clamp(token.parameter, 0, kRtfTwipLimit));
    } else if (word == "intbl") {
      // Noted on skipped pages as well, because the page word looks at it everywhere.
      para_.inTable = true;
      if (Active() && !inRow_) StartRow();
    } else if (word == "cell") {
      if (!Active()) return;
      if (!inRow_) StartRow();
      if (stopped_) return;
      // The cell's height is taken before the index moves on, and the new line buffer comes last
      // so that it gets the next cell's edges.
      EndCell();
      ++cellIndex_;
      cellY_ = 0;
      StartLineBuffer();
    } else if (word == "row") {
      para_.inTable = false;
      if (Active() && inRow_) FinishRow();
    } else if (word == "page") {
      // Within a table a page break is ignored, which keeps a row from being cut in two.
      if (!para_.inTable) PageBreak(token.start);
    } else if (word == "strike") {
      if (off) {
        EndHotText();
      } else if (!hotOpen_) {
        hots_.push_back({});
        hotOpen_ = true;
      }
    } else if (word == "v") {
      if (off) {
        EndHidden();
      } else if (!hidden_) {
        hidden_ = true;
        // The target belongs to the struck-out text just before it; hidden text alone makes no link.
        target_ = !hots_.empty() && !hots_.back().hasTarget ? static_cast<std::int32_t>(hots_.size()) - 1 : -1;
        if (target_ >= 0) hots_.back().hasTarget = true;
      }
    } else if (justOpened || word == "fonttbl" || word == "colortbl") {
      // A group that opens with a word nobody knows is passed over with its text. The tables were read by the
      // index pass; their entries are never drawn.
      scanner_.SkipGroup();
      // Undoes the Push made at the group's opening brace, so the character state from outside the
      // group holds again.
      Pop();
    }
  }

  // Keeps the sum of two twip values within 32 bits: 10,000,000 + 10,000,000 is far below the
  // limit of about 2,147 million.
  static constexpr std::int32_t kRtfTwipLimit = 10'000'000;

  std::string_view text_;
  const RtfIndex& index_;
  RtfRestarts& restarts_;
  const TextMeasurer& measurer_;
  RtfDevice device_;
  RtfLayoutRequest request_;
  RtfScanner scanner_;
  RtfLayoutResult result_;
  bool stopped_ = false;

  RtfCharState chars_;
  RtfParaState para_;
  RtfGroupStack stack_;
  std::size_t overflow_ = 0;
  // Twips from the left of the area. They last until the next "trowd", so rows after the first may
  // use them without stating them again.
  std::vector<std::int32_t> cells_;

  std::int32_t page_ = -1;  // not begun: the header before the first "plain" or "pard"
  std::int32_t line_ = 0;
  std::int32_t y_ = 0;
  // Counted from the same origin as the area, whereas the tops of a line's items are relative to
  // the line until Emit adds its position.
  std::int32_t x_ = 0;
  bool drewSomething_ = false;
  Line current_;

  std::string run_;
  std::vector<std::size_t> runOffsets_;

  bool inRow_ = false;
  std::vector<LineItem> rowItems_;
  std::size_t cellIndex_ = 0;
  std::int32_t cellY_ = 0;
  std::int32_t rowHeight_ = 0;

  std::vector<HotSpot> hots_;
  bool hotOpen_ = false;
  bool hidden_ = false;
  // An index into hots_, or -1 while the hidden text belongs to no link. An index stays good when
  // the vector grows, as a pointer would not.
  std::int32_t target_ = -1;

  std::optional<host::FontSpec> heightFont_;
  std::int32_t height_ = 0;
};

}  // namespace

// There are 1440 twips to the inch. At a printer resolution of 300, 720 twips make 150 pixels; on
// the screen 1440 twips make 120 at scale 100 and 102 at scale 0. Multiplying before dividing
// keeps the precision.
std::int32_t TwipsToPixels(std::int64_t twips, const RtfDevice& device) {
  std::int64_t pixels = 0;
  if (device.printing)
    pixels = twips * device.resolution / 1440;
  else if (device.scale != 0)
    pixels = twips * device.scale * 120 / 100 / 1440;
  else
    pixels = twips * 720 / 7 / 1440;
  return ClampPixels(pixels);
}

// For 24 half-points the printer at resolution 300 gets -20 * 24 * 300 / 2880 = -50, scale 100
// gets -20, and scale 0 gets 6 * 24 / 7 = 20. The sign is part of the result, so callers must not
// drop it.
std::int32_t FontHeightFor(std::int32_t halfPoints, const RtfDevice& device) {
  const std::int64_t size = halfPoints;
  std::int64_t height = 0;
  if (device.printing)
    height = -20 * size * device.resolution / 2880;
  else if (device.scale != 0)
    height = -24 * size * device.scale / 2880;
  else
    height = 6 * size / 7;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(height, -4000, 4000));
}

host::FontSpec FontOf(const RtfIndex& index, const RtfCharState& state, const RtfDevice& device) {
  host::FontSpec font;
  const auto at = static_cast<std::size_t>(state.fontIndex);
  // Without a usable name the face stays as a new FontSpec has it, while size, weight and slant
  // still apply.
  if (state.fontIndex >= 0 && at < index.fontNames.size() && !index.fontNames[at].empty())
    font.face = index.fontNames[at];
  font.height = FontHeightFor(state.fontSize, device);
  font.weight = state.weight;
  font.italic = state.italic;
  return font;
}

// The chain runs from the innermost group outwards, so the list is reversed to put the outermost
// first, the order GroupStackFromList expects.
std::vector<RtfCharState> GroupStackToList(const RtfGroupStack& stack) {
  std::vector<RtfCharState> states;
  for (const RtfGroupNode* node = stack.get(); node; node = node->outer.get()) states.push_back(node->state);
  std::reverse(states.begin(), states.end());
  return states;
}

// Rebuilds the chain from the outermost state inwards, counting the depth from 1 again; an empty
// list gives a null stack.
RtfGroupStack GroupStackFromList(const std::vector<RtfCharState>& states) {
  RtfGroupStack stack;
  for (const RtfCharState& state : states)
    stack = std::make_shared<const RtfGroupNode>(
        RtfGroupNode{.state = state, .outer = stack, .depth = stack ? stack->depth + 1 : 1});
  return stack;
}

RtfLayoutResult LayoutPage(std::string_view text, const RtfIndex& index, RtfRestarts& restarts,
                           const TextMeasurer& measurer, const RtfDevice& device, const RtfLayoutRequest& request) {
  // Negative numbers become 0 before the layout sees them. Page -1 would otherwise match page_
  // before the first page has begun, and the header would count as the page wanted.
  RtfLayoutRequest checked = request;
  checked.page = std::max(checked.page, 0);
  checked.firstLine = std::max(checked.firstLine, 0);
  return PageLayout(text, index, restarts, measurer, device, checked).Run();
}

}  // namespace vantora
