/*
 * Turns HTML text into positioned runs of text, pictures, rules and bullets in one pass. Run finds
 * the body and starts Parse, which hands tags to Tag and the rest to the text routines. A table is
 * a nested Parse with its own Call, while the text position, the run being filled and the document
 * are shared. Words and pictures move the pen along the line and LineBreak moves y down. Column
 * widths must be known before cells are placed, so MeasureRow reads each row ahead and
 * DistributeColumns divides the width. Centred and right-aligned lines are shifted last, when
 * their extent is known.
 */
#include "net/html/html_layout.h"

#include <algorithm>
#include <array>
#include <limits>

#include "core/string.h"
#include "script/runtime/conversions.h"

namespace vantora {

namespace {

// Tables nested deeper than this are read as unknown tags.
constexpr std::int32_t kMaxTableDepth = 64;
// Bounds ROWSPAN, because RecordCellBottom grows its list up to the last row a cell spans.
constexpr std::int32_t kMaxRowSpan = 1000;
// The indent step and tab width at 96 dots per inch; ScaleX converts it for printing.
constexpr std::int32_t kTab = 30;

// Shares of the base height in eighths, for H1 to H6: with a base of 16, H1 is 28 high, H4 is the
// base itself and H6 is 12.
constexpr std::array<std::int32_t, 6> kHeadingEighths = {14, 12, 10, 8, 7, 6};
// The same for FONT sizes 1 to 7: size 3 is the base height and size 7 is twice that.
constexpr std::array<std::int32_t, 7> kFontSizeEighths = {6, 7, 8, 10, 12, 14, 16};

// Positions are computed in 64 bits and cut to the 32-bit range only when stored, so a huge WIDTH
// ends at the limit instead of wrapping to the other side.
std::int32_t Saturate(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

bool Is(std::string_view a, std::string_view b) { return TextsEqualNoCase(a, b); }

// The blank counts as a word character. Preformatted text relies on that to keep its blanks;
// normal text and MeasureRow test for the blank themselves.
bool IsWordChar(unsigned char c) { return (c >= 0x20 && c <= 0x7E) || c >= 0x80; }

bool IsTagNameEnd(char c) { return c == '>' || c == ' ' || c == '\r' || c == '\n'; }
bool IsTagBlank(char c) { return c == ' ' || c == '\r' || c == '\n'; }

// A heading tag's digit: "H" followed by a digit; -1 for other names.
std::int32_t HeadingDigit(std::string_view name) {
  // Only the second character is looked at, so "HR" and "HTML" give -1 and go on to their own
  // branches.
  if (name.size() < 2 || (name[0] != 'H' && name[0] != 'h') || name[1] < '0' || name[1] > '9') return -1;
  return name[1] - '0';
}

// A heading tag's font: its share of the base height in bold, or back to the base in normal weight at its end.
// An opening tag with a digit outside 1 to 6 changes nothing and answers false; every closing one restores the
// base.
bool ApplyHeading(std::int32_t heading, bool closing, std::int32_t baseHeight, HtmlRun& run) {
  if (closing) {
    run.fontHeight = baseHeight;
    run.weight = 400;
    return true;
  }
  if (heading < 1 || heading > 6) return false;
  // Multiplied before dividing, and in 64 bits: a base of 13 with H2 gives 13 * 12 / 8 = 19.
  run.fontHeight = Saturate(std::int64_t{baseHeight} * kHeadingEighths[heading - 1] / 8);
  run.weight = 700;
  return true;
}

// A FONT tag: SIZE 1 to 7 (any "-" size counts as 1, a "+" is passed over) and FACE; its end restores the base height.
void ApplyFontTag(const HtmlTag& tag, bool closing, std::int32_t baseHeight, HtmlRun& run) {
  if (closing) {
    run.fontHeight = baseHeight;
    return;
  }
  for (std::size_t i = 0; i < tag.names.size(); ++i) {
    std::string_view value = tag.values[i];
    if (Is(tag.names[i], "SIZE")) {
      std::int32_t size = 0;
      if (!value.empty() && value[0] == '-') {
        size = 1;
      } else {
        if (!value.empty() && value[0] == '+') value.remove_prefix(1);
        // Only one character is read, so "+2" is size 2 and not two steps up. An empty value gives
        // -1, and a letter falls outside 1 to 7; both leave the height as it was.
        size = value.empty() ? -1 : value[0] - '0';
      }
      if (size >= 1 && size <= 7) run.fontHeight = Saturate(std::int64_t{baseHeight} * kFontSizeEighths[size - 1] / 8);
    } else if (Is(tag.names[i], "FACE")) {
      run.face = value;
    }
  }
}

// An entity at pos (on its '&'): its character, or nothing for an unknown name; pos ends behind it.
std::optional<char> ReadEntity(std::string_view text, std::size_t& pos) {
  // The '&' is consumed whatever follows, so the loops that call this always move on. An unknown
  // name is consumed with it and shows nothing.
  ++pos;
  std::optional<char> result;
  if (pos + 1 < text.size() && text[pos] == '#' && text[pos + 1] >= '0' && text[pos + 1] <= '9') {
    ++pos;
    std::uint32_t code = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') code = code * 10 + (text[pos++] - '0');
    // Only the low byte is kept: "&#233;" gives the byte 0xE9, and 8364, which is 0x20AC, gives
    // 0xAC. Code 0 gives a zero character, which the callers skip.
    result = static_cast<char>(code & 0xFF);
  } else {
    const std::size_t start = pos;
    while (pos < text.size() && ((text[pos] >= 'a' && text[pos] <= 'z') || (text[pos] >= 'A' && text[pos] <= 'Z')))
      ++pos;
    const std::string_view name = text.substr(start, pos - start);
    struct Entity {
      std::string_view name;
      char character;
    };
    static constexpr Entity kEntities[] = {{"lt", '<'},      {"gt", '>'},     {"amp", '&'}, {"quot", '"'},
                                           {"copy", '\xA9'}, {"reg", '\xAE'}, {"nbsp", ' '}};
    for (const Entity& entity : kEntities)
      if (Is(name, entity.name)) result = entity.character;
  }
  // The semicolon is optional, so "&lt" works as well as "&lt;".
  if (pos < text.size() && text[pos] == ';') ++pos;
  return result;
}

bool EndsWithPercent(std::string_view value) { return !value.empty() && value.back() == '%'; }

// The alignment an "ALIGN" value names, or nothing.
std::optional<std::int32_t> AlignmentOf(std::string_view value) {
  if (Is(value, "CENTER")) return kHtmlAlignCentre;
  if (Is(value, "LEFT")) return kHtmlAlignLeft;
  if (Is(value, "RIGHT")) return kHtmlAlignRight;
  return std::nullopt;
}

// The rows of one table: the widths and remaining spans of the current row's columns, those of the row
// before it (which carry cells that span rows down), and where each row begins and ends.
struct TableLayout {
  std::vector<std::int64_t> widths;
  // Rows each column's cell still covers, this one included: a ROWSPAN of 3 is 3 here, then 2 and
  // 1 in the rows below.
  std::vector<std::int32_t> spans;
  // Nonzero for a column held by a cell from above; OpenCell steps over it.
  std::vector<std::int32_t> occupied;
  std::vector<std::int64_t> previousWidths;
  std::vector<std::int32_t> previousSpans;
  bool hasRow = false;  // a row's lists were made
  std::vector<std::int64_t> rowTops;
  // Can be longer than the rows begun so far, since a spanning cell records its bottom for a later
  // row.
  std::vector<std::int64_t> rowBottoms;
  std::int64_t rowIndex = -1;
  std::int64_t columnIndex = -1;

  // A cell's bottom counts for the last row it spans: in row 1 with a span of 3 it goes to row 3,
  // where the lowest bottom wins. A cell beyond the measured columns records nothing.
  void RecordCellBottom(std::int64_t bottom) {
    if (rowIndex < 0 || columnIndex < 0 || columnIndex >= static_cast<std::int64_t>(spans.size())) return;
    const std::int64_t target = rowIndex + std::max(1, spans[static_cast<std::size_t>(columnIndex)]) - 1;
    if (static_cast<std::int64_t>(rowBottoms.size()) <= target)
      rowBottoms.resize(static_cast<std::size_t>(target) + 1, 0);
    std::int64_t& slot = rowBottoms[static_cast<std::size_t>(target)];
    slot = std::max(slot, bottom);
  }
};

// What one cell asks for: minimum is its widest single item, preferred its longest line when
// nothing wraps, both grown by MeasureRow.
struct CellMeasure {
  std::int64_t minimum = 0;
  std::int64_t preferred = 0;
  std::int32_t flags = 0;
  std::int32_t span = 1;
};
// Bits that say what a cell's width came from. DistributeColumns tests only kCellFixed, whose
// columns it does not widen.
constexpr std::int32_t kCellText = 1, kCellImage = 2, kCellPercent = 4, kCellFixed = 8;

// Lays out one page. The text, settings, measurer and document are referred to and not owned, so
// they must outlive the parser.
class Parser {
 public:
  Parser(std::string_view text, const HtmlLayoutSettings& settings, HtmlMeasurer& measurer, HtmlImageSizes* images,
         HtmlDocument& document)
      : text_(text), settings_(settings), measurer_(measurer), images_(images), doc_(document) {}

  bool Run();

 private:
  // The state of one call: the whole page, or one table.
  struct Call {
    // Inside a table these shrink to the row or cell being filled; tableLeft and tableRight keep
    // the full box, from which each TR starts again.
    std::int64_t left = 0, right = 0;            // the line box in use
    std::int64_t tableLeft = 0, tableRight = 0;  // the call's own box
    std::int64_t x = 0;
    // Distance from the left edge, raised and lowered by lists and quotes in whole tab steps.
    std::int64_t indent = 0;
    std::int64_t lineHeight = 0;
    bool lineHeightSet = false;
    std::int64_t defaultLineHeight = 0;
    std::int32_t lineState = 0;  // 0 block start, 1 after a break, 2 text, 3 picture or rule
    std::vector<std::int32_t> alignments{kHtmlAlignLeft};
    // Set when a P with ALIGN pushed an alignment, so that a closing P does not pop one that
    // belongs to a DIV or a cell.
    bool paragraphPushed = false;
    bool preformatted = false;
    std::string faceBeforePre;
    std::int64_t tab = kTab;
    std::int32_t rowState = 0;  // 0 outside a row, 1 between cells, 2 in a cell
    // Left edge of the row's first column after centring; OpenCell adds the column widths to it.
    std::int64_t rowLeft = 0;
    std::int32_t tableAlignment = kHtmlAlignLeft;
    // Only zero or not matters: with zero, columns stop at their preferred width; otherwise they
    // are stretched to fill the table.
    std::int64_t cellPadding = 1;
    std::int32_t depth = 0;
    TableLayout table;

    std::int32_t Top() const { return alignments.back(); }
    void Pop() {
      // The first entry stays, so a stray closing tag cannot empty the stack and Top always has
      // something to read.
      if (alignments.size() > 1) alignments.pop_back();
    }
    bool LineHoldsSomething() const { return placed; }
    bool TextOrPicture() const { return lineState == 2 || lineState == 3; }
    bool placed = false;  // something lies on the line since its break
  };

  // kMalformed passes up through the enclosing tables until LayOutHtml answers false.
  enum class Result { kEnded, kMalformed };

  Result Parse(std::int64_t left, std::int64_t right, std::int64_t& y, std::int32_t alignment, std::int64_t padding,
               std::int32_t depth);
  bool Tag(Call& call, std::int64_t& y, bool& stop);
  void NormalText(Call& call, std::int64_t& y);
  void PreformattedText(Call& call, std::int64_t& y);
  void PlaceWord(Call& call, std::int64_t& y, std::string_view word, bool preformatted);
  void Image(Call& call, std::int64_t& y, const HtmlTag& tag);
  void Area(const HtmlTag& tag);
  bool OpenTable(Call& call, std::int64_t& y, const HtmlTag& tag);
  void StartRow(Call& call, std::int64_t& y, std::size_t measureFrom, bool centre);
  void EndRow(Call& call, std::int64_t& y);
  void OpenCell(Call& call, std::int64_t& y, const HtmlTag& tag);
  void MeasureRow(Call& call, std::size_t from, std::int64_t available);
  void DistributeColumns(Call& call, std::vector<CellMeasure>& cells, std::int64_t available);

  void NewRun(Call& call, std::int64_t y);
  void PushRun(Call& call, std::int64_t y);
  void LineBreak(Call& call, std::int64_t& y);
  void ParagraphBreak(Call& call, std::int64_t& y);
  void RaiseLineHeight(Call& call, std::int64_t height);
  void SelectRunFont();
  void SetPen(Call& call, std::int64_t x);
  void Grow(std::int64_t y) { doc_.height = std::max(doc_.height, Saturate(y)); }

  std::int64_t ScaleX(std::int64_t n) const { return settings_.printing ? settings_.dpiX * n / 96 : n; }
  std::int64_t ScaleY(std::int64_t n) const { return settings_.printing ? settings_.dpiY * n / 96 : n; }

  std::string_view text_;
  std::size_t pos_ = 0;
  const HtmlLayoutSettings& settings_;
  HtmlMeasurer& measurer_;
  HtmlImageSizes* images_;
  HtmlDocument& doc_;
  HtmlRun run_;  // the run being filled, shared by every call
  // Set once text was placed in the run. Until then the run may still be moved, and PushRun drops
  // nothing of value by leaving it alone.
  bool runHasContent_ = false;
  // Only ever counts up, across cells and nested tables too. Cells side by side share a y but not
  // a line number, so Run aligns each one by itself.
  std::int32_t lineCounter_ = 0;
  // Belongs to the font last chosen by SelectRunFont, and is the height PlaceWord gives a line.
  std::int64_t fontLineHeight_ = 0;
  // Target of the open A tag, copied into every new run until the closing tag.
  std::string link_;
  std::string mapName_;
  bool pageEnded_ = false;  // the closing "HTML" tag
  // Where the tag being handled begins; a TD without a TR measures its row from here.
  std::size_t tagStart_ = 0;
};

bool Parser::Run() {
  doc_.textColor = settings_.textColor;
  doc_.linkColor = settings_.linkColor;
  // Whatever comes before the body (the title among it) is not shown; without a body the whole text is.
  std::size_t start = 0;
  std::size_t found = 0;
  if (SkipToHtmlTag(text_, found, "HTML")) start = found;
  std::size_t body = start;
  // The position stays on the tag itself, so that Tag still reads the colours and background it
  // carries.
  pos_ = SkipToHtmlTag(text_, body, "BODY") ? body : 0;

  run_.face = settings_.face;
  run_.fontHeight = settings_.fontHeight;
  run_.weight = settings_.weight;
  run_.italic = settings_.italic;
  run_.leftMargin = settings_.left;
  run_.rightMargin = settings_.right;
  std::int64_t y = 0;
  // When a tag is cut off, the runs made so far are kept and still aligned below.
  const bool ok = Parse(settings_.left, settings_.right, y, kHtmlAlignLeft, 1, 0) == Result::kEnded;

  // Centred and right-aligned lines move as a whole within their line box.
  auto& runs = doc_.runs;
  // Each pass takes the neighbouring runs of one line and alignment, so that a line of several
  // fonts or links moves by a single distance.
  for (std::size_t i = 0; i < runs.size();) {
    const std::int32_t alignment = runs[i].alignment;
    std::size_t end = i + 1;
    while (end < runs.size() && runs[end].alignment == alignment && runs[end].line == runs[i].line) ++end;
    if (alignment == kHtmlAlignCentre || alignment == kHtmlAlignRight) {
      const std::int64_t left = runs[i].leftMargin, right = runs[i].rightMargin;
      const std::int64_t a = runs[i].x - left;
      std::int64_t e = 0;
      for (std::size_t k = i; k < end; ++k) e = std::max(e, std::int64_t{runs[k].x} + runs[k].width - left);
      // For a box from 0 to 200 and a line from 0 to 60, centring shifts by 70 and right alignment
      // by 140. A line wider than its box gives a negative shift when right-aligned and sticks out
      // on the left.
      const std::int64_t shift = alignment == kHtmlAlignCentre ? (a + (right - left) - e) / 2 - a : (right - left) - e;
      for (std::size_t k = i; k < end; ++k) runs[k].x = Saturate(runs[k].x + shift);
    }
    i = end;
  }
  return ok;
}

// Has to follow each change to the run's font, and any other use of the measurer's font, or words
// would be measured in the wrong one.
void Parser::SelectRunFont() {
  measurer_.SelectFont(HtmlRunFont(run_, settings_.printing, settings_.dpiY));
  fontLineHeight_ = measurer_.LineHeight();
}

void Parser::SetPen(Call& call, std::int64_t x) {
  call.x = x;
  // An empty run follows the pen; one with text keeps the place where its text began.
  if (!runHasContent_) run_.x = Saturate(x);
}

// Closes the current run and starts another at the pen with the same font. Whatever is not copied
// below, such as the size and text, starts from its default.
void Parser::NewRun(Call& call, std::int64_t y) {
  // Empty text runs are not kept: they would draw and hit nothing.
  if (runHasContent_ || run_.kind != HtmlRunKind::kText) doc_.runs.push_back(run_);
  HtmlRun next;
  next.face = run_.face;
  next.fontHeight = run_.fontHeight;
  next.weight = run_.weight;
  next.italic = run_.italic;
  next.x = Saturate(call.x);
  next.y = Saturate(y);
  next.line = lineCounter_;
  next.alignment = call.Top();
  next.leftMargin = Saturate(call.left);
  next.rightMargin = Saturate(call.right);
  next.link = link_;
  run_ = std::move(next);
  runHasContent_ = false;
}

void Parser::PushRun(Call& call, std::int64_t y) {
  // An empty run is reused instead of closed. Rules, bullets and pictures hold no text, so their
  // code calls NewRun directly.
  if (runHasContent_) NewRun(call, y);
}

void Parser::RaiseLineHeight(Call& call, std::int64_t height) {
  call.lineHeight = call.lineHeightSet ? std::max(call.lineHeight, height) : height;
  call.lineHeightSet = true;
}

// Ends the line even when nothing lies on it, in which case y moves by the default height and a
// blank line results.
void Parser::LineBreak(Call& call, std::int64_t& y) {
  call.x = call.indent + call.left;
  y += call.lineHeightSet ? call.lineHeight : call.defaultLineHeight;
  call.lineHeight = call.defaultLineHeight;
  call.lineHeightSet = false;
  call.placed = false;
  // The finished run keeps the y it was given; only the new one gets the moved y. The lines after
  // this also move a run that was empty and so was not closed.
  if (runHasContent_) NewRun(call, y);
  run_.x = Saturate(call.x);
  run_.y = Saturate(y);
  // Counted after NewRun, so that the new run alone gets the new number, along with the margins
  // now in force.
  run_.line = ++lineCounter_;
  run_.leftMargin = Saturate(call.left);
  run_.rightMargin = Saturate(call.right);
  Grow(y);
}

// Leaves exactly one blank line: after text it breaks twice, after a BR once, and at a block start
// not at all, so paragraph tags in a row do not pile up space.
void Parser::ParagraphBreak(Call& call, std::int64_t& y) {
  if (call.lineState == 0) return;
  if (call.TextOrPicture()) LineBreak(call, y);
  LineBreak(call, y);
  call.lineState = 0;
}

// Lays out from the shared text position until the text, the table or the page ends. y comes in as
// the top and goes out as the place reached.
Parser::Result Parser::Parse(std::int64_t left, std::int64_t right, std::int64_t& y, std::int32_t alignment,
                             std::int64_t padding, std::int32_t depth) {
  Call call;
  call.left = call.tableLeft = left;
  call.right = call.tableRight = right;
  call.tab = ScaleX(kTab);
  call.tableAlignment = alignment;
  call.cellPadding = padding;
  call.depth = depth;
  call.rowLeft = left;
  SelectRunFont();
  call.defaultLineHeight = fontLineHeight_;
  call.lineHeight = 0;
  call.x = left;
  run_.x = Saturate(left);
  run_.y = Saturate(y);
  // The caller's alignment is not put back here; OpenTable does that after its call.
  run_.alignment = kHtmlAlignLeft;

  Result result = Result::kEnded;
  // The flag is shared, so a closing HTML tag inside a table ends the enclosing calls as well.
  while (!pageEnded_) {
    if (pos_ >= text_.size()) {
      PushRun(call, y);
      break;
    }
    const char c = text_[pos_];
    // Both characters after the '!' must be dashes or dots. Others such as "<!DOCTYPE" are read as
    // a tag of unknown name and show nothing.
    if (c == '<' && pos_ + 3 < text_.size() && text_[pos_ + 1] == '!' &&
        (text_[pos_ + 2] == '-' || text_[pos_ + 2] == '.') && (text_[pos_ + 3] == '-' || text_[pos_ + 3] == '.')) {
      // A comment ends at the first '>' after two dashes or dots; the opening ones count.
      std::size_t at = pos_ + 4;
      while (at < text_.size()) {
        const auto mark = [](char m) { return m == '-' || m == '.'; };
        if (text_[at] == '>' && mark(text_[at - 1]) && mark(text_[at - 2])) break;
        ++at;
      }
      // A comment that is never closed swallows the rest of the text.
      pos_ = std::min(text_.size(), at + 1);
      continue;
    }
    if (c == '<') {
      bool stop = false;
      if (!Tag(call, y, stop)) {
        // A cut-off tag returns before Tag closes the run, so the text in front of it is saved
        // here.
        PushRun(call, y);
        result = Result::kMalformed;
        break;
      }
      if (stop) break;
      continue;
    }
    if (call.preformatted)
      PreformattedText(call, y);
    else
      NormalText(call, y);
  }
  // The line in progress belongs to the page too.
  Grow(y + (call.LineHoldsSomething() ? (call.lineHeightSet ? call.lineHeight : call.defaultLineHeight) : 0));
  return result;
}

void Parser::PlaceWord(Call& call, std::int64_t& y, std::string_view word, bool preformatted) {
  RaiseLineHeight(call, fontLineHeight_);
  run_.height = Saturate(fontLineHeight_);
  const std::int64_t w = measurer_.TextWidth(word);
  // A word too wide for an empty line stays where it is and sticks out. In a box from 0 to 100
  // with the pen at 70, a word of 40 wraps, one of 120 does not.
  const bool wraps = preformatted
                         ? call.x + w >= call.right && run_.width < call.right
                         : call.x + w >= call.right && w < call.right - (call.left + call.indent);  // fits a new line
  if (wraps) {
    // A blank that meets the right edge is dropped, so the next line does not begin with it.
    if (!preformatted && word == " ") return;
    LineBreak(call, y);
    // The word opens the new line, which is at least as tall as its font.
    RaiseLineHeight(call, fontLineHeight_);
    run_.height = Saturate(fontLineHeight_);
  }
  if (!runHasContent_) {
    run_.x = Saturate(call.x);
    run_.y = Saturate(y);
  }
  runHasContent_ = true;
  // Words and blanks in one font on one line gather in a single run until a tag or a break closes
  // it.
  run_.text += word;
  run_.width = Saturate(std::int64_t{run_.width} + w);
  call.x += w;
  call.lineState = 2;
  call.placed = true;
}

// Takes one word, blank or entity per call and always moves the text position on, which keeps the
// loop in Parse going.
void Parser::NormalText(Call& call, std::int64_t& y) {
  std::int64_t& lineY = y;
  const char c = text_[pos_];
  const auto blankWord = [&] {
    // A blank counts only behind text or a bullet and not behind another blank of the same run. A
    // line end followed by an indent therefore gives one blank, and a block start gives none.
    if (call.lineState == 2 && (run_.text.empty() || run_.text.back() != ' ')) PlaceWord(call, lineY, " ", false);
  };
  if (c == '\r' || c == '\n' || c == '\t') {
    while (pos_ < text_.size() && (text_[pos_] == '\r' || text_[pos_] == '\n' || text_[pos_] == '\t')) ++pos_;
    blankWord();
  } else if (c == ' ') {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    blankWord();
  } else if (c == '&') {
    // A blank written as an entity skips the test above and is placed even at the start of a line.
    if (const std::optional<char> character = ReadEntity(text_, pos_); character && *character != '\0')
      PlaceWord(call, lineY, std::string_view(&*character, 1), false);
  } else if (c == ',') {
    ++pos_;
    // A comma is a word of its own, so a line may break on either side of it.
    PlaceWord(call, lineY, ",", false);
  } else if (IsWordChar(static_cast<unsigned char>(c))) {
    const std::size_t start = pos_;
    while (pos_ < text_.size()) {
      const auto d = static_cast<unsigned char>(text_[pos_]);
      if (!IsWordChar(d) || d == '<' || d == '&' || d == ',' || d == ' ') break;
      ++pos_;
    }
    PlaceWord(call, lineY, text_.substr(start, pos_ - start), false);
  } else {
    // Other control characters are passed over; without this step the loop in Parse would never
    // end.
    ++pos_;
  }
}

void Parser::PreformattedText(Call& call, std::int64_t& y) {
  const char c = text_[pos_];
  if (c == '\r' || c == '\n') {
    // A carriage return with its line feed is one line end, not two.
    pos_ += (c == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ? 2 : 1;
    LineBreak(call, y);
  } else if (c == '\t') {
    ++pos_;
    // The text after a tab is a run of its own, since a run is drawn as one piece.
    PushRun(call, y);
    // At a very low printer resolution the scaled tab can come out as 0, which must not reach the
    // division.
    const std::int64_t tab = std::max<std::int64_t>(1, call.tab);
    // Goes to the next stop strictly to the right: with stops 30 apart and the left edge at 0, 45
    // goes to 60, and 60 goes to 90.
    SetPen(call, ((call.x - call.left) / tab + 1) * tab + call.left);
    if (call.x >= call.right) LineBreak(call, y);
  } else if (IsWordChar(static_cast<unsigned char>(c))) {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && IsWordChar(static_cast<unsigned char>(text_[pos_])) && text_[pos_] != '<') ++pos_;
    PlaceWord(call, y, text_.substr(start, pos_ - start), true);
  } else {
    ++pos_;
  }
}

// Applies one tag. False means malformed text and ends the whole layout; stop only ends the
// present Parse call. A tag of unknown name has no effect beyond closing the run.
bool Parser::Tag(Call& call, std::int64_t& y, bool& stop) {
  HtmlTag tag;
  tagStart_ = pos_;
  if (!ReadHtmlTag(text_, pos_, tag)) return false;
  // The text so far is closed before the tag can change the font, link or alignment that belong to
  // it.
  PushRun(call, y);
  std::string_view name = tag.name;
  const bool closing = !name.empty() && name[0] == '/';
  if (closing) name.remove_prefix(1);

  bool fontChanged = false;
  const std::int32_t heading = HeadingDigit(name);
  if (Is(name, "B") || Is(name, "STRONG")) {
    run_.weight = closing ? 400 : 700;
    fontChanged = true;
  } else if (Is(name, "I") || Is(name, "CITE") || Is(name, "EM") || Is(name, "VAR")) {
    run_.italic = !closing;
    fontChanged = true;
  } else if (heading >= 0) {
    if (ApplyHeading(heading, closing, settings_.fontHeight, run_)) {
      // Broken before the new font is selected at the end of this method, which would otherwise
      // raise the line being left.
      ParagraphBreak(call, y);
      fontChanged = true;
    }
  } else if (Is(name, "FONT")) {
    ApplyFontTag(tag, closing, settings_.fontHeight, run_);
    fontChanged = true;
  } else if (Is(name, "BR")) {
    LineBreak(call, y);
    // The first BR after text gives state 1 and a second one 0, so a paragraph tag after two of
    // them adds no more space.
    call.lineState = call.TextOrPicture() ? 1 : 0;
  } else if (Is(name, "P")) {
    if (call.preformatted)
      LineBreak(call, y);
    else
      ParagraphBreak(call, y);
    if (!closing) {
      if (const std::string* align = tag.Find("ALIGN")) {
        if (const auto value = AlignmentOf(*align)) {
          call.alignments.push_back(*value);
          run_.alignment = call.Top();
          call.paragraphPushed = true;
        }
      }
    } else if (call.paragraphPushed) {
      call.paragraphPushed = false;
      call.Pop();
      run_.alignment = call.Top();
    }
  } else if (Is(name, "DIV")) {
    if (!closing) {
      std::int32_t value = call.Top();
      if (const std::string* align = tag.Find("ALIGN")) value = AlignmentOf(*align).value_or(value);
      // Pushed even without ALIGN, as a copy of the top, because each closing DIV pops one entry.
      call.alignments.push_back(value);
    } else {
      call.Pop();
    }
    run_.alignment = call.Top();
  } else if (Is(name, "CENTER")) {
    if (!closing)
      call.alignments.push_back(kHtmlAlignCentre);
    else
      call.Pop();
    run_.alignment = call.Top();
    // A line has one alignment, so text already on it must not share it with what follows.
    if (call.TextOrPicture()) {
      LineBreak(call, y);
      call.lineState = 1;
    }
  } else if (Is(name, "XMP") || Is(name, "LISTING") || Is(name, "PRE")) {
    // Only the outermost tag saves the face; a nested one would save "Courier" and lose the
    // original.
    if (!closing && !call.preformatted) {
      call.faceBeforePre = run_.face;
      run_.face = "Courier";
      fontChanged = true;
    } else if (closing && call.preformatted) {
      run_.face = call.faceBeforePre;
      fontChanged = true;
    }
    call.preformatted = !closing;
    ParagraphBreak(call, y);
  } else if (Is(name, "HR")) {
    ParagraphBreak(call, y);
    run_.kind = HtmlRunKind::kRule;
    // The rule keeps 10 pixels free on both sides: in a box from 0 to 200 it starts at 10 and is
    // 180 wide.
    run_.x = Saturate(call.left + ScaleX(10));
    run_.y = Saturate(y);
    run_.width = Saturate(call.right - ScaleX(20) - call.left);
    run_.height = Saturate(ScaleY(3));
    RaiseLineHeight(call, ScaleY(3));
    NewRun(call, y);
    call.lineState = 3;
    call.placed = true;
    // The first break ends the low line of the rule, the second leaves a blank line of default
    // height.
    LineBreak(call, y);
    call.lineState = 1;
    LineBreak(call, y);
    call.lineState = 0;
  } else if (Is(name, "BLOCKQUOTE") || Is(name, "DIR") || Is(name, "ADDRESS")) {
    if (!closing)
      call.indent += call.tab;
    else if (call.indent > 0)
      call.indent -= call.tab;
    ParagraphBreak(call, y);
    // At a block start ParagraphBreak does nothing, so the pen has to be moved to the new indent
    // here.
    SetPen(call, call.indent + call.left);
  } else if (Is(name, "UL") || Is(name, "OL")) {
    if (!closing)
      call.indent += call.tab;
    else if (call.indent > 0)
      call.indent -= call.tab;
    if (call.TextOrPicture()) {
      LineBreak(call, y);
      call.lineState = 1;
    }
    SetPen(call, call.indent + call.left);
  } else if (Is(name, "LI")) {
    if (!closing) {
      if (call.TextOrPicture()) {
        LineBreak(call, y);
        call.lineState = 1;
      }
      const std::int64_t lh = fontLineHeight_;
      run_.kind = HtmlRunKind::kBullet;
      // With a line height of 20 the bullet lies 10 to the right and 10 down with a width of 4,
      // and the text begins 20 to the right.
      run_.x = Saturate(call.x + lh / 2);
      run_.y = Saturate(y + lh / 2);
      run_.width = Saturate(lh / 5);
      NewRun(call, y);
      call.x += lh;
      run_.x = Saturate(call.x);
      // Counts as text, so an item that follows starts a line of its own.
      call.lineState = 2;
      call.placed = true;
    }
  } else if (Is(name, "BODY")) {
    if (!closing) {
      for (std::size_t i = 0; i < tag.names.size(); ++i) {
        std::string_view value = tag.values[i];
        const std::string_view afterFirst = value.empty() ? value : value.substr(1);
        if (Is(tag.names[i], "BGCOLOR")) {
          if (!value.empty() && value[0] == '#') value.remove_prefix(1);
          doc_.background = HexColorValue(value);
          doc_.backgroundGiven = true;
        } else if (Is(tag.names[i], "TEXT")) {
          doc_.textColor = HexColorValue(afterFirst);
        } else if (Is(tag.names[i], "LINK")) {
          doc_.linkColor = HexColorValue(afterFirst);
        } else if (Is(tag.names[i], "BACKGROUND")) {
          doc_.backgroundImage = value;
        }
      }
    }
  } else if (Is(name, "HTML")) {
    if (closing) {
      pageEnded_ = true;
      stop = true;
    }
  } else if (Is(name, "A")) {
    if (!closing) {
      for (std::size_t i = 0; i < tag.names.size(); ++i) {
        if (Is(tag.names[i], "HREF")) {
          link_ = tag.values[i];
          // The run after this tag was already started without the link, so it is set there too;
          // later runs take it from link_.
          run_.link = link_;
        } else if (Is(tag.names[i], "NAME")) {
          doc_.anchors.push_back({tag.values[i], Saturate(y)});
        }
      }
    } else {
      link_.clear();
      run_.link.clear();
    }
  } else if (Is(name, "TABLE")) {
    if (!closing) {
      if (call.depth < kMaxTableDepth && !OpenTable(call, y, tag)) return false;
    } else if (call.depth > 0) {
      // A cell that spans past the last row may reach lower than the row itself, so the table ends
      // at the lowest bottom recorded.
      if (!call.table.rowBottoms.empty())
        y = std::max(y, *std::max_element(call.table.rowBottoms.begin(), call.table.rowBottoms.end()));
      stop = true;
    }
  } else if (Is(name, "TR")) {
    if (call.rowState == 2) {
      // The cell had no closing TD. Its last line is still in progress, so that line's height is
      // added to y.
      call.table.RecordCellBottom(y + call.lineHeight);
      call.Pop();
      run_.alignment = call.Top();
      call.rowState = 1;
    }
    if (!closing) {
      // The box still has the size of the last cell; the new row must be measured against the
      // whole table.
      call.left = call.tableLeft;
      call.right = call.tableRight;
      if (call.rowState == 1) {
        if (call.LineHoldsSomething()) LineBreak(call, y);
        EndRow(call, y);
      }
      // Measuring starts right behind this tag, since a TR at the start would end the row at once.
      StartRow(call, y, pos_, call.tableAlignment == kHtmlAlignCentre);
    } else if (call.rowState != 0) {
      call.left = call.tableLeft;
      call.right = call.tableRight;
      // A TD that comes next without a TR then opens a row by itself.
      call.rowState = 0;
      if (call.LineHoldsSomething()) LineBreak(call, y);
      EndRow(call, y);
    }
  } else if (Is(name, "TD")) {
    if (!closing) {
      OpenCell(call, y, tag);
    } else if (call.rowState == 2) {
      // Breaking first puts y below the last line, which is the cell's true bottom.
      if (call.LineHoldsSomething()) LineBreak(call, y);
      call.table.RecordCellBottom(y);
      call.Pop();
      run_.alignment = call.Top();
      call.rowState = 1;
    }
  } else if (Is(name, "TH")) {
    if (closing && call.LineHoldsSomething()) {
      LineBreak(call, y);
      call.lineState = 1;
    }
  } else if (Is(name, "IMG")) {
    if (!closing) Image(call, y, tag);
  } else if (Is(name, "MAP")) {
    if (!closing)
      if (const std::string* mapName = tag.Find("NAME")) mapName_ = *mapName;
  } else if (Is(name, "AREA")) {
    if (!closing) Area(tag);
  } else if (Is(name, "PRINTBREAK")) {
    doc_.pageBreaks.push_back(Saturate(y));
  }

  if (fontChanged) {
    SelectRunFont();
    // A font change raises the line at once, even before a word in that font is placed.
    RaiseLineHeight(call, fontLineHeight_);
  }
  return true;
}

void Parser::Image(Call& call, std::int64_t& y, const HtmlTag& tag) {
  const std::string* source = nullptr;
  std::optional<std::int64_t> width, height;
  std::int64_t hspace = 0;
  std::optional<std::int32_t> align;
  std::string mapName;
  bool serverMap = false;
  for (std::size_t i = 0; i < tag.names.size(); ++i) {
    const std::string_view attribute = tag.names[i];
    const std::string& value = tag.values[i];
    if (Is(attribute, "SRC")) {
      source = &value;
    } else if (Is(attribute, "WIDTH")) {
      const std::int64_t n = ReadHtmlNumber(value);
      // A percentage is taken of the line box in use, so 50% in a cell 300 wide is 150; a plain
      // number is scaled for printing instead.
      width = EndsWithPercent(value) ? n * (call.right - call.left) / 100 : ScaleX(n);
    } else if (Is(attribute, "HEIGHT")) {
      height = ScaleY(ReadHtmlNumber(value));
    } else if (Is(attribute, "ALIGN")) {
      if (const auto value2 = AlignmentOf(value)) align = value2;
    } else if (Is(attribute, "HSPACE")) {
      hspace += ScaleX(ReadHtmlNumber(value));
    } else if (Is(attribute, "USEMAP")) {
      // Drops the leading '#' so that the name can match that of the MAP tag.
      mapName = value.empty() ? std::string() : value.substr(1);
    } else if (Is(attribute, "ISMAP")) {
      serverMap = true;
    }
  }
  if (!source) return;
  // The picture's own size is asked for only when an attribute is missing. A picture whose size
  // stays unknown is left out.
  if (!width || !height) {
    const std::optional<host::Point> size = images_ ? images_->ImageSize(*source) : std::nullopt;
    if (!size) return;
    if (!width) width = ScaleX(size->x);
    if (!height) height = ScaleY(size->y);
  }
  if (align == kHtmlAlignLeft || align == kHtmlAlignCentre) {
    if (call.TextOrPicture()) LineBreak(call, y);
    // Holds for this picture alone: the run after it takes its alignment from the stack again.
    if (align == kHtmlAlignCentre) run_.alignment = kHtmlAlignCentre;
  } else if (align == kHtmlAlignRight) {
    call.x = call.right - *width;
  }
  // Moves to a new line only when the picture would fit there; one wider than the box stays and
  // sticks out.
  if (call.x + hspace + *width > call.right && *width < call.right - call.indent - call.left) LineBreak(call, y);
  run_.kind = HtmlRunKind::kImage;
  run_.x = Saturate(call.x);
  run_.y = Saturate(y);
  run_.width = Saturate(*width);
  run_.height = Saturate(*height);
  run_.source = *source;
  run_.mapName = mapName;
  run_.serverMap = serverMap;
  // The space on both sides is added behind the picture: with HSPACE 5 and a width of 100 the pen
  // moves by 110.
  call.x += 2 * hspace + *width;
  RaiseLineHeight(call, *height);
  NewRun(call, y);
  call.lineState = 3;
  call.placed = true;
}

// Attributes act in the order written, so SHAPE has to come first: COORDS and HREF apply to the
// area it made.
void Parser::Area(const HtmlTag& tag) {
  ImageMapArea* area = nullptr;
  for (std::size_t i = 0; i < tag.names.size(); ++i) {
    if (Is(tag.names[i], "SHAPE")) {
      if (auto made = MakeImageMapArea(tag.values[i])) {
        // The pointer is taken before ownership moves to the document, and stays valid because the
        // area itself does not move.
        area = made.get();
        doc_.areas.push_back(std::move(made));
        // Runs parallel to the list of areas: the same index gives the area's map.
        doc_.areaMaps.push_back(mapName_);
      }
    } else if (area && Is(tag.names[i], "COORDS")) {
      area->ParseCoords(tag.values[i]);
    } else if (area && Is(tag.names[i], "HREF")) {
      area->link = tag.values[i];
    }
  }
}

bool Parser::OpenTable(Call& call, std::int64_t& y, const HtmlTag& tag) {
  ParagraphBreak(call, y);
  std::int64_t padding = 1;
  std::int64_t x0 = call.indent + call.left;
  std::int64_t w = call.right - x0;
  for (std::size_t i = 0; i < tag.names.size(); ++i) {
    if (Is(tag.names[i], "WIDTH")) {
      const std::int64_t n = ReadHtmlNumber(tag.values[i]);
      // A percentage is of the width left beside the indent: in a box of 400 with an indent of 30,
      // 50% is 185.
      w = EndsWithPercent(tag.values[i]) ? n * w / 100 : ScaleX(n);
    } else if (Is(tag.names[i], "CELLPADDING")) {
      padding = ReadHtmlNumber(tag.values[i]);
    }
  }
  // Between 0 and 400 a table 200 wide starts at 400 / 2 - 200 / 2 = 100.
  if (call.Top() == kHtmlAlignCentre) x0 = (x0 + call.right) / 2 - w / 2;
  const Result result = Parse(x0, x0 + w, y, call.Top(), padding, call.depth + 1);
  SelectRunFont();
  if (result == Result::kMalformed) return false;
  // The nested call left its own alignment and position in the shared run; these and the break
  // bring back those of the enclosing box.
  run_.alignment = call.Top();
  run_.y = Saturate(y);
  LineBreak(call, y);
  // The enclosing cell stays open: its closing tag still records the cell's bottom and ends it.
  return true;
}

// Moves y to the bottom of the row: with cells ending at 120 and 80 the next row starts at 120,
// though the last cell left y at 80.
void Parser::EndRow(Call& call, std::int64_t& y) {
  TableLayout& table = call.table;
  if (table.rowIndex >= 0) {
    while (static_cast<std::int64_t>(table.rowBottoms.size()) <= table.rowIndex) table.rowBottoms.push_back(y);
    y = table.rowBottoms[static_cast<std::size_t>(table.rowIndex)];
    // A row whose cells all span further rows has no bottom of its own yet; it never ends above its top.
    if (table.rowIndex < static_cast<std::int64_t>(table.rowTops.size()))
      y = std::max(y, table.rowTops[static_cast<std::size_t>(table.rowIndex)]);
  }
  call.lineHeight = 0;
  call.lineHeightSet = false;
}

// Expects the line box to be the whole table's. measureFrom is where reading ahead begins, either
// behind the TR or on the TD itself.
void Parser::StartRow(Call& call, std::int64_t& y, std::size_t measureFrom, bool centre) {
  TableLayout& table = call.table;
  call.rowState = 1;
  if (call.LineHoldsSomething()) LineBreak(call, y);
  ++table.rowIndex;
  table.columnIndex = -1;
  // One top is added for each step of rowIndex, so the two stay matched.
  table.rowTops.push_back(y);
  MeasureRow(call, measureFrom, call.right - call.left);
  if (centre) {
    std::int64_t sum = 0;
    for (const std::int64_t width : table.widths) sum += width;
    const std::int64_t w = std::min(sum, call.right - call.left);
    const std::int64_t mid = (call.left + call.right) / 2;
    // Columns of 100 in total between 0 and 300 have their middle at 150 and get the box from 100
    // to 200.
    call.left = mid - w / 2;
    call.right = mid + w / 2;
  }
  call.rowLeft = call.left;
  SetPen(call, call.left + call.indent);
}

// Opens the next free column. It also makes up for a missing TR by starting a row, and for a
// missing closing TD by ending the cell before.
void Parser::OpenCell(Call& call, std::int64_t& y, const HtmlTag& tag) {
  TableLayout& table = call.table;
  if (call.rowState == 0) {
    call.left = call.tableLeft;
    call.right = call.tableRight;
    // The row is measured from this very tag, so that the cell counts.
    StartRow(call, y, tagStart_, false);
  } else if (call.rowState == 2) {
    if (call.LineHoldsSomething()) LineBreak(call, y);
    table.RecordCellBottom(y);
    call.Pop();
  }
  call.rowState = 2;
  ++table.columnIndex;
  // With the first column held from above, the row's first TD goes to the second.
  while (table.columnIndex >= 0 && table.columnIndex < static_cast<std::int64_t>(table.occupied.size()) &&
         table.occupied[static_cast<std::size_t>(table.columnIndex)] != 0)
    ++table.columnIndex;

  std::int32_t alignment = call.Top();
  if (const std::string* align = tag.Find("ALIGN")) alignment = AlignmentOf(*align).value_or(alignment);
  // Pushed for each cell, as every way of ending one pops an entry.
  call.alignments.push_back(alignment);
  run_.alignment = alignment;

  // Cells lie side by side from the row's left; one beyond the measured columns is empty, at that left.
  std::int64_t cellLeft = call.rowLeft;
  std::int64_t cellRight = cellLeft;
  const auto column = table.columnIndex;
  if (column >= 0 && column < static_cast<std::int64_t>(table.widths.size())) {
    for (std::int64_t i = 0; i < column; ++i) cellLeft += table.widths[static_cast<std::size_t>(i)];
    // With the row at 10 and columns of 50, 80 and 70, the third cell reaches from 140 to 210.
    cellRight = cellLeft + table.widths[static_cast<std::size_t>(column)];
  }
  call.left = cellLeft;
  call.right = cellRight;
  run_.line = ++lineCounter_;
  run_.leftMargin = Saturate(cellLeft);
  run_.rightMargin = Saturate(cellRight);
  call.x = cellLeft + call.indent;
  run_.x = Saturate(call.x);
  // The cell before has moved y down, and each cell starts again at the top of its row.
  y = table.rowTops.empty() ? y : table.rowTops.back();
  run_.y = Saturate(y);
  call.lineHeight = call.defaultLineHeight;
  call.lineHeightSet = false;
  call.lineState = 0;
}

// Reads the row ahead to find its column widths. It works on copies of the font and text position,
// so only the measurer's selected font is disturbed, and restore puts that back.
void Parser::MeasureRow(Call& call, std::size_t from, std::int64_t available) {
  HtmlRun font = run_;
  font.italic = false;
  bool fontSelected = false;
  const auto selectFont = [&] {
    measurer_.SelectFont(HtmlRunFont(font, settings_.printing, settings_.dpiY));
    fontSelected = true;
  };
  std::vector<CellMeasure> cells;
  CellMeasure cell;
  bool cellOpen = false;
  std::int64_t line = 0;
  // Adds one unbreakable item. Items of 30, 50 and 40 on one line give a minimum of 50 and a
  // preferred width of 120.
  const auto item = [&](std::int64_t width, std::int32_t flag) {
    cell.minimum = std::max(cell.minimum, width);
    line += width;
    cell.preferred = std::max(cell.preferred, line);
    cell.flags |= flag;
  };
  const auto finishCell = [&] {
    // Text outside a cell is thrown away when there is a cell to follow it.
    if (cellOpen) cells.push_back(cell);
    cell = CellMeasure{};
    line = 0;
    cellOpen = false;
  };
  const auto restore = [&] {
    if (fontSelected) SelectRunFont();
  };

  std::size_t at = from;
  bool rowEnded = false;
  while (at < text_.size() && !rowEnded) {
    const char c = text_[at];
    if (c == '<') {
      HtmlTag tag;
      // A tag that never closes stops the measuring and leaves the column lists as they were; the
      // layout ends at the same tag when it gets there.
      if (!ReadHtmlTag(text_, at, tag)) return restore();
      std::string_view name = tag.name;
      const bool closing = !name.empty() && name[0] == '/';
      if (closing) name.remove_prefix(1);
      const std::int32_t heading = HeadingDigit(name);
      if (heading >= 0) {
        if (ApplyHeading(heading, closing, settings_.fontHeight, font)) selectFont();
      } else if (Is(name, "BR") || Is(name, "HR") || Is(name, "P")) {
        // These start a new line, so the preferred width is the longest single line and not the
        // sum of all.
        line = 0;
      } else if (Is(name, "FONT")) {
        ApplyFontTag(tag, closing, settings_.fontHeight, font);
        selectFont();
      } else if (Is(name, "IMG") && !closing) {
        if (const std::string* source = tag.Find("SRC")) {
          std::optional<std::int64_t> width;
          std::int64_t hspace = 0;
          for (std::size_t i = 0; i < tag.names.size(); ++i) {
            if (Is(tag.names[i], "WIDTH")) width = ScaleX(ReadHtmlNumber(tag.values[i]));
            if (Is(tag.names[i], "HSPACE")) hspace += ScaleX(ReadHtmlNumber(tag.values[i]));
          }
          if (!width)
            if (const std::optional<host::Point> size = images_ ? images_->ImageSize(*source) : std::nullopt)
              width = size->x;
          if (width) item(2 * hspace + *width, kCellImage);
        }
      } else if (Is(name, "BODY")) {
        return restore();
      } else if (Is(name, "TABLE") && !closing) {
        if (call.depth < kMaxTableDepth) {
          for (std::size_t i = 0; i < tag.names.size(); ++i) {
            if (!Is(tag.names[i], "WIDTH")) continue;
            const std::int64_t n = ReadHtmlNumber(tag.values[i]);
            if (EndsWithPercent(tag.values[i])) {
              const std::int64_t v = n * line / 100;
              if (v > cell.preferred) {
                cell.preferred = v;
                cell.flags |= kCellPercent;
              }
            } else {
              item(ScaleX(n), kCellFixed);
            }
            // What follows the nested table is on a line of its own and does not add to its width.
            line = 0;
          }
          // The nested table is laid out by its own call; its closing tag is the one that balances it, counting
          // only the tables the layout itself would open.
          std::int32_t nesting = 1;
          while (nesting > 0 && at < text_.size()) {
            const std::size_t next = text_.find('<', at);
            if (next == std::string_view::npos) {
              at = text_.size();
              break;
            }
            at = next;
            HtmlTag inner;
            if (!ReadHtmlTag(text_, at, inner)) return restore();
            if (Is(inner.name, "TABLE") && call.depth + nesting < kMaxTableDepth) ++nesting;
            if (Is(inner.name, "/TABLE")) --nesting;
          }
        }
      } else if (Is(name, "TR") || (Is(name, "TABLE") && closing)) {
        // The row ends at its closing tag, at the next TR or with the table, whichever comes
        // first.
        rowEnded = true;
      } else if (Is(name, "TD")) {
        // Done for the opening and the closing tag alike, so a cell without a closing tag ends at
        // the next TD.
        finishCell();
        if (!closing) {
          cellOpen = true;
          for (std::size_t i = 0; i < tag.names.size(); ++i) {
            const std::int64_t n = ReadHtmlNumber(tag.values[i]);
            if (Is(tag.names[i], "WIDTH")) {
              const bool percent = EndsWithPercent(tag.values[i]);
              // A width counts as an item, so the column is never narrower. 25% of 400 asks for
              // 100 and may still grow; a plain number fixes the column.
              item(percent ? n * available / 100 : ScaleX(n), percent ? kCellPercent : kCellFixed);
              // The given width is no part of the first text line.
              line = 0;
            } else if (Is(tag.names[i], "ROWSPAN")) {
              cell.span = static_cast<std::int32_t>(std::clamp<std::int64_t>(n, 1, kMaxRowSpan));
            }
          }
        }
      }
      continue;
    }
    if (c == '\r' || c == '\n' || c == '\t' || c == ' ') {
      const bool spaces = c == ' ';
      while (at < text_.size() &&
             (spaces ? text_[at] == ' ' : (text_[at] == '\r' || text_[at] == '\n' || text_[at] == '\t')))
        ++at;
      item(std::int64_t{measurer_.TextWidth(" ")} + 1, kCellText);
    } else if (c == '&') {
      if (const std::optional<char> character = ReadEntity(text_, at); character && *character != '\0')
        item(std::int64_t{measurer_.TextWidth(std::string_view(&*character, 1))} + 1, kCellText);
    } else if (IsWordChar(static_cast<unsigned char>(c))) {
      const std::size_t start = at;
      while (at < text_.size() && IsWordChar(static_cast<unsigned char>(text_[at])) && text_[at] != '<' &&
             text_[at] != ' ')
        ++at;
      // The extra pixel is needed because PlaceWord wraps when a word just reaches the right edge:
      // a word of 40 does not fit a column of 40, but fits one of 41.
      item(std::int64_t{measurer_.TextWidth(text_.substr(start, at - start))} + 1, kCellText);
    } else {
      ++at;
    }
  }
  const std::int64_t collected = cell.preferred;  // what a row without cells measured
  finishCell();
  restore();
  if (cells.empty()) {
    // A row without a TD still gets one column, so the lists are never empty.
    cells.push_back({collected, collected, 0, 1});
  } else if (cells.size() == 1) {
    // A single cell takes the full width at once, or with zero padding no more than it prefers.
    const std::int64_t width = call.cellPadding != 0 ? available : std::min(cells[0].preferred, available);
    cells[0].minimum = cells[0].preferred = width;
  }
  DistributeColumns(call, cells, available);
}

void Parser::DistributeColumns(Call& call, std::vector<CellMeasure>& cells, std::int64_t available) {
  TableLayout& table = call.table;
  std::vector<std::int32_t> occupied(cells.size(), 0);
  if (table.hasRow) {
    // Cells of the row above that span further keep their column, and its width, in this row.
    for (std::size_t i = 0; i < table.previousSpans.size(); ++i) {
      const std::int32_t remaining = table.previousSpans[i];
      // 1 means that the cell ended with the row above.
      if (remaining <= 1) continue;
      const std::int64_t width = i < table.previousWidths.size() ? table.previousWidths[i] : 0;
      // Carried over with one row less to go, and fixed so that its edges line up with the row
      // above: spans of 3 and 1 with widths of 60 and 100 put a column of 60 with a span of 2 in
      // front.
      const CellMeasure carried{width, width, kCellFixed, remaining - 1};
      // A row with fewer cells than that takes the carried one at its end.
      const std::size_t at = std::min(i, cells.size());
      cells.insert(cells.begin() + static_cast<std::ptrdiff_t>(at), carried);
      occupied.insert(occupied.begin() + static_cast<std::ptrdiff_t>(at), 1);
    }
  }
  table.spans.clear();
  table.widths.clear();
  for (const CellMeasure& cell : cells) {
    table.spans.push_back(cell.span);
    // Every column starts at its minimum and is only ever widened from there.
    table.widths.push_back(cell.minimum);
  }
  table.occupied = std::move(occupied);
  table.hasRow = true;
  const auto keepAsPrevious = [&] {
    table.previousSpans = table.spans;
    table.previousWidths = table.widths;
  };
  const auto total = [&] {
    std::int64_t sum = 0;
    for (const std::int64_t width : table.widths) sum += width;
    return sum;
  };
  const auto n = static_cast<std::int64_t>(cells.size());
  std::int64_t sum = total();
  // Within 5 of the full width, or beyond it, the minimum widths stay as they are.
  if (n == 0 || sum >= available - 5) return keepAsPrevious();
  // Shares the free width out until each column has what it prefers. With 300 available, minimums
  // of 50 and 50 and preferences of 80 and 400, the first round gives 80 and 150, and later rounds
  // widen the second.
  while (sum < available) {
    const std::int64_t share = (available - sum) / n;
    for (std::size_t i = 0; i < cells.size(); ++i)
      if ((cells[i].flags & kCellFixed) == 0)
        table.widths[i] = std::max(table.widths[i], std::min(table.widths[i] + share, cells[i].preferred));
    const std::int64_t next = total();
    // Nothing grew: the columns are fixed or satisfied, or the share has rounded down to 0.
    // Without this exit the loop would not end.
    if (next == sum) break;
    sum = next;
  }
  if (call.cellPadding != 0) {
    // Goes past the preferred widths in equal shares: columns of 50 and 70 in 300 get 90 each and
    // become 140 and 160.
    while (sum < available - 5) {
      const std::int64_t share = (available - sum) / n;
      for (std::size_t i = 0; i < cells.size(); ++i)
        if ((cells[i].flags & kCellFixed) == 0) table.widths[i] += share;
      const std::int64_t next = total();
      if (next == sum) break;
      sum = next;
    }
  }
  keepAsPrevious();
}

}  // namespace

// Names are compared with case, and the first of several equal ones wins.
std::optional<std::int32_t> HtmlDocument::AnchorY(std::string_view name) const {
  for (const HtmlAnchor& anchor : anchors)
    if (anchor.name == name) return anchor.y;
  return std::nullopt;
}

// Compares without case and returns the first match. The pointer leads into the tag and is good
// only while the tag lives unchanged.
const std::string* HtmlTag::Find(std::string_view attribute) const {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (Is(names[i], attribute)) return &values[i];
  return nullptr;
}

host::FontSpec HtmlRunFont(const HtmlRun& run, bool printing, std::int32_t dpiY) {
  host::FontSpec font;
  font.face = run.face;
  // For printing the height is turned into device units and made negative: 12 at 600 dots per inch
  // gives 100, then two thirds of it, so -66.
  font.height = printing ? Saturate(-((20 * std::int64_t{dpiY} * run.fontHeight / 1440) * 2) / 3) : run.fontHeight;
  font.weight = run.weight;
  font.italic = run.italic;
  return font;
}

// Expects pos on the '<' and leaves it behind the '>'. Returns false when the text ends first. The
// four attribute lists grow together, so one index fits them all.
bool ReadHtmlTag(std::string_view text, std::size_t& pos, HtmlTag& tag) {
  tag = HtmlTag{};
  ++pos;  // the '<'
  const std::size_t nameStart = pos;
  while (pos < text.size() && !IsTagNameEnd(text[pos])) ++pos;
  tag.name = text.substr(nameStart, pos - nameStart);
  while (pos < text.size() && IsTagBlank(text[pos])) ++pos;
  while (pos < text.size() && text[pos] != '>') {
    const std::size_t attributeStart = pos;
    while (pos < text.size() && !IsTagNameEnd(text[pos]) && text[pos] != '=') ++pos;
    std::string name(text.substr(attributeStart, pos - attributeStart));
    while (pos < text.size() && IsTagBlank(text[pos])) ++pos;
    std::string value;
    std::size_t valueStart = pos;
    std::size_t valueLength = 0;
    if (pos < text.size() && text[pos] == '=') {
      while (pos < text.size() && (text[pos] == '=' || IsTagBlank(text[pos]))) ++pos;
      if (pos < text.size() && text[pos] == '"') {
        // Inside quotes a blank or a '>' belongs to the value and does not end the tag.
        valueStart = ++pos;
        while (pos < text.size() && text[pos] != '"') ++pos;
        valueLength = pos - valueStart;
        if (pos < text.size()) ++pos;
      } else {
        valueStart = pos;
        while (pos < text.size() && !IsTagNameEnd(text[pos]) && text[pos] != '=' && text[pos] != '"') ++pos;
        valueLength = pos - valueStart;
      }
      const std::string_view raw = text.substr(valueStart, valueLength);
      for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '&' && Is(raw.substr(i, 6), "&quot;")) {
          value += '"';
          // Together with the loop's own step this passes the six characters of the entity.
          i += 5;
        } else {
          value += raw[i];
        }
      }
    }
    if (name.empty() && valueLength == 0 && pos == attributeStart) ++pos;  // a stray character cannot stall
    tag.names.push_back(std::move(name));
    tag.values.push_back(std::move(value));
    tag.valueOffsets.push_back(valueStart);
    // Offset and length describe the value as written in the text, where it can be longer than the
    // decoded one: a&quot;b takes 8 characters there and 3 in the value.
    tag.valueLengths.push_back(valueLength);
    while (pos < text.size() && IsTagBlank(text[pos])) ++pos;
  }
  if (pos >= text.size()) return false;
  ++pos;  // the '>'
  return true;
}

bool SkipToHtmlTag(std::string_view text, std::size_t& pos, std::string_view name) {
  for (std::size_t at = text.find('<', pos); at != std::string_view::npos; at = text.find('<', at + 1)) {
    // Only the start of the tag's name is compared, so attributes may follow and a longer name
    // matches too. A closing tag does not match, because of its '/'.
    if (at + 1 + name.size() <= text.size() && Is(text.substr(at + 1, name.size()), name)) {
      pos = at;
      return true;
    }
  }
  // pos is left as it was, so a caller can tell nothing from it but the starting place.
  return false;
}

bool LayOutHtml(std::string_view text, const HtmlLayoutSettings& settings, HtmlMeasurer& measurer,
                HtmlImageSizes* images, HtmlDocument& document) {
  document = HtmlDocument{};
  // The text ends at its first zero character; without one, find gives npos and all of it stays.
  text = text.substr(0, text.find('\0'));
  document.textColor = settings.textColor;
  document.linkColor = settings.linkColor;
  // Empty text counts as a failure, but the document is already reset and has its colours.
  if (text.empty()) return false;
  Parser parser(text, settings, measurer, images, document);
  return parser.Run();
}

}  // namespace vantora
