/*
 * Builds edit, list and combo controls from Qt widgets inside child host windows, which the
 * program addresses by window id. CreateControlWindow makes the window, registers a ControlRecord
 * in a shared map and fills the window's container; later calls find the record by id and report
 * failure when it is gone. What the user does travels from Qt signals and event filters to the
 * program as posted messages, while setters block signals so that the program's own changes are
 * not reported back. ControlProc sees the window's messages first, follows focus changes and
 * removes the record on destruction. The clicking and typing functions send synthetic Qt events,
 * which pass through the same filters and handlers as real input.
 */
#include "platform/controls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSizePolicy>
#include <QStyle>
#include <QStyleFactory>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "platform/dos_path.h"
#include "platform/toolkit_text.h"
#include "platform/window_messages.h"
#include "platform/window_table.h"

namespace vantora::host {

QFont MakeFont(const FontSpec& request);  // surface_painter.cpp

namespace {

// Tab stops of list boxes count in dialog units of an 8-pixel character.
constexpr std::int32_t kTabCharWidth = 8;
// With the 8-pixel character this makes 32 * 8 / 4 = 64 pixels between default stops.
constexpr std::int32_t kDefaultTabUnits = 32;
const QColor kSelectionBack(0, 0, 128);

// Characters that Windows-1252 lacks become '?', so that one of them does not lose the whole text.
std::string FromQt(const QString& text) {
  if (auto whole = Utf8ToWindows1252(text.toStdString())) return *whole;
  std::string out;
  // Goes by UTF-16 units, so a character stored as a surrogate pair is converted as two separate
  // halves.
  for (const QChar c : text) {
    const auto one = Utf8ToWindows1252(QString(c).toStdString());
    out += one && one->size() == 1 ? *one : std::string("?");
  }
  return out;
}

// Expects bare line feeds, as Qt's plain text has them; a carriage return already present would be
// doubled.
std::string WithCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Drops a carriage return only when a line feed follows: "a\r\nb\rc" becomes "a\nb\rc".
std::string WithoutCr(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

// Tests single characters, not the number as a whole: "1e5" passes and so does "--", while '+' and
// 'E' are refused.
bool IsNumberCharacter(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 'e'; }

// One style object serves all controls, since setStyle does not take ownership of it.
QStyle* ControlStyle() {
  static QStyle* style = QStyleFactory::create(QStringLiteral("windows"));
  return style;
}

// Draws items with their tab characters at the box's stops.
class TabDelegate : public QStyledItemDelegate {
 public:
  explicit TabDelegate(QObject* parent) : QStyledItemDelegate(parent) {}
  // Measured from the left edge of the item's text; empty means the default interval.
  // SetControlTabStops fills it.
  std::vector<std::int32_t> stops;  // pixels

  // Text without tabs takes the normal path. Otherwise the item is first drawn without text, for
  // its background and selection, and the pieces between the tabs are then drawn over it one by
  // one.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QString text = index.data(Qt::DisplayRole).toString();
    if (!text.contains(QLatin1Char('\t'))) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionViewItem blank = option;
    // Fills in the item's text again from the model, so the text must be cleared after this call
    // and not before.
    initStyleOption(&blank, index);
    blank.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &blank, painter, widget);
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    painter->setFont(option.font);
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const QStringList parts = text.split(QLatin1Char('\t'));
    const int left = option.rect.left() + 2;
    int x = left;
    for (qsizetype i = 0; i < parts.size(); ++i) {
      // With one stop at 64, a first piece 40 pixels wide puts the second at 64; if that is 10
      // wide, the third goes to (74 / 64 + 1) * 64 = 128.
      if (i > 0) x = left + StopAfter(x - left, static_cast<std::size_t>(i - 1));
      const QRect cell(x, option.rect.top(), option.rect.right() - x, option.rect.height());
      painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, parts[i]);
      x += option.fontMetrics.horizontalAdvance(parts[i]);
    }
    painter->restore();
  }

 private:
  // The stop the n-th tab goes to from x: a given stop when there is one past x, else the next multiple of the
  // last interval (the default interval without stops).
  int StopAfter(int x, std::size_t n) const {
    // The n-th stop is passed over when the text already reaches beyond it; the first later
    // position among the stops is then used.
    if (n < stops.size() && stops[n] > x) return stops[n];
    for (std::int32_t stop : stops)
      if (stop > x) return stop;
    // A single stop repeats as an interval. With none, or with several that are all behind x, the
    // interval is 64 pixels: x = 100 goes to 128.
    const int interval = stops.size() == 1 ? stops[0] : kDefaultTabUnits * kTabCharWidth / 4;
    // An interval of 0 or less leaves x where it is and avoids a division by zero.
    return interval <= 0 ? x : (x / interval + 1) * interval;
  }
};

// What is known of one control. The widgets belong to the container's Qt tree, not to the record,
// and only those that the kind needs are set, so the functions below choose their path by which
// pointer is not null. A simple combo box has both line and list.
struct ControlRecord {
  WindowId id = 0;
  WindowId parent = 0;
  ControlSpec request;
  QWidget* container = nullptr;
  QLineEdit* line = nullptr;       // a single-line edit, the field of a simple combo box
  QPlainTextEdit* text = nullptr;  // a multi-line edit
  QListWidget* list = nullptr;     // a list box, the list of a simple combo box
  QComboBox* combo = nullptr;      // a drop-down combo box
  // Set by ConfigureList together with the list, so it is null for edits and drop-down combo
  // boxes.
  TabDelegate* tabs = nullptr;
  std::int32_t selected = -1;  // of a combo box: typing over its field clears it
  bool edited = false;         // the user changed the field since the last item was chosen
};

// The map is never deleted, so it can still be used while static objects are being destroyed at
// exit.
std::map<WindowId, std::shared_ptr<ControlRecord>>& Controls() {
  static auto* controls = new std::map<WindowId, std::shared_ptr<ControlRecord>>;
  return *controls;
}

// The returned pointer keeps the record alive through the caller's work even when the control is
// destroyed meanwhile; the widgets it points to are not kept alive by it.
std::shared_ptr<ControlRecord> FindControl(WindowId control) {
  auto it = Controls().find(control);
  return it == Controls().end() ? nullptr : it->second;
}

// The message is posted, so the program's handler does not run inside the Qt signal that led here.
void Notify(const ControlRecord& record, std::uint16_t code) {
  PostHostMessage(record.parent, kWmCommand, 0, MakeLParam(static_cast<std::int32_t>(record.id), code));
}

// The widget that edits the text (of a combo box: its field).
QWidget* TextWidget(const ControlRecord& record) {
  if (record.text) return record.text;
  // Comes before the list, because a simple combo box has both and typing belongs to its field.
  if (record.line) return record.line;
  if (record.combo) return record.combo;
  return record.list;
}

// Counts UTF-16 units. A line break in a multi-line edit counts as one, although ControlText
// returns it as two characters.
std::int32_t TextLength(const ControlRecord& record) {
  if (record.text) return static_cast<std::int32_t>(record.text->toPlainText().size());
  if (record.line) return static_cast<std::int32_t>(record.line->text().size());
  return 0;
}

bool HasSelectedText(const ControlRecord& record) {
  if (record.text) return record.text->textCursor().hasSelection();
  if (record.line) return record.line->hasSelectedText();
  return false;
}

// Either call replaces the selected text, as typing would.
void InsertText(ControlRecord& record, const QString& text) {
  if (record.text) record.text->insertPlainText(text);
  if (record.line) record.line->insert(text);
}

// What the replaced window procedures of the old controls did, seen before the toolkit's control: Tab and
// Enter handed to the program, numbers only, the case of what is typed, the user's limit; and the focus that
// a click gives.
class ControlKeys : public QObject {
 public:
  ControlKeys(ControlRecord& record, QObject* parent) : QObject(parent), record_(record) {}

  // Returning true swallows the event and false lets the widget have it. Tab and Enter are looked
  // at first, for all kinds of control; the tests after them concern only printable characters
  // typed into an edit.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      // Only what the user did: the program's own moves (OtherFocusReason) have told the window layer already.
      if (reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
          reason == Qt::ShortcutFocusReason)
        windows::NoteToolkitFocus(record_.id);
      return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    const auto& key = *static_cast<QKeyEvent*>(event);
    const ControlSpec& request = record_.request;
    // Shift+Tab arrives as Key_Backtab and is handed on as the same '\t', so the program cannot
    // tell the two apart from the character.
    if ((key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab) && request.handsOnTab) {
      PostHostMessage(record_.id, kWmChar, '\t', 0);
      return true;
    }
    if ((key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && request.handsOnEnter) {
      PostHostMessage(record_.id, kWmChar, '\r', 0);
      return true;
    }
    // Combinations with Ctrl or Alt go through untouched, so that shortcuts such as copy and paste
    // work in numeric and limited edits too.
    if (request.kind != ControlKind::kEdit || (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
    const QString typed = key.text();
    // Arrows, Backspace and Delete carry no printable character and pass here, so a full edit can
    // still be corrected.
    if (typed.size() != 1 || typed[0].unicode() < 32 || typed[0].unicode() == 127) return false;
    const std::string byte = FromQt(typed);
    const char c = byte.empty() ? '?' : byte[0];
    const EditStyle& edit = request.edit;
    if (edit.numbersOnly && !IsNumberCharacter(c)) {
      QApplication::beep();
      return true;
    }
    // With a limit of 5 and five characters present, a sixth is refused with a beep. When text is
    // selected the key is let through, because it replaces the selection.
    if (edit.limit > 0 && TextLength(record_) >= edit.limit && !HasSelectedText(record_)) {
      QApplication::beep();
      return true;
    }
    if (edit.upperCase || edit.lowerCase) {
      // The changed letter is inserted here and the key swallowed; if the widget saw it as well,
      // the letter would appear twice.
      InsertText(record_, edit.upperCase ? typed.toUpper() : typed.toLower());
      return true;
    }
    return false;
  }

 private:
  ControlRecord& record_;
};

// Accepts null, since the caller passes all four widget pointers of the record whatever the kind
// of control.
void Watch(ControlRecord& record, QWidget* widget, ControlKeys* keys) {
  if (!widget) return;
  widget->installEventFilter(keys);
  widget->setStyle(ControlStyle());
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Highlight, kSelectionBack);
  palette.setColor(QPalette::HighlightedText, Qt::white);
  widget->setPalette(palette);
  (void)record;
}

void MakeEdit(ControlRecord& record, QVBoxLayout& layout) {
  const EditStyle& edit = record.request.edit;
  const Qt::Alignment align = edit.centre ? Qt::AlignHCenter : edit.right ? Qt::AlignRight : Qt::AlignLeft;
  // A password edit is a single line even when multiline is set, because QPlainTextEdit has no
  // echo mode to hide its text.
  if (edit.multiline && !edit.password) {
    auto* text = new QPlainTextEdit;
    text->setFrameStyle(QFrame::NoFrame);
    text->setReadOnly(edit.readOnly);
    text->setLineWrapMode(edit.noWrap ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    text->setVerticalScrollBarPolicy(record.request.verticalScrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    text->setHorizontalScrollBarPolicy(record.request.horizontalScrollBar ? Qt::ScrollBarAlwaysOn
                                                                          : Qt::ScrollBarAlwaysOff);
    // A Tab that ControlKeys does not hand on goes into the text instead of moving the focus.
    text->setTabChangesFocus(false);
    QTextOption option = text->document()->defaultTextOption();
    option.setAlignment(align);
    // defaultTextOption returns a copy, so the alignment takes effect only when the option is put
    // back.
    text->document()->setDefaultTextOption(option);
    record.text = text;
    layout.addWidget(text);
    return;
  }
  auto* line = new QLineEdit;
  line->setFrame(false);
  line->setReadOnly(edit.readOnly);
  // A box of one line fills the element to its frame, and its line stands at the top, however tall the box.
  line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  line->setAlignment(align | Qt::AlignTop);
  line->setMaxLength(32767);
  if (edit.password) line->setEchoMode(QLineEdit::Password);
  // A paste may pass the user's limit; the program's own text may not be cut.
  const std::int32_t limit = edit.limit;
  // textEdited is emitted for the user's changes and not for setText, so the program's longer text
  // stays whole and the setText inside does not call this again. With a limit of 5, pasting
  // "abcdefg" into an empty field leaves "abcde".
  QObject::connect(line, &QLineEdit::textEdited, line, [line, limit](const QString& now) {
    if (limit > 0 && now.size() > limit) line->setText(now.left(limit));
  });
  record.line = line;
  layout.addWidget(line);
}

// Serves list boxes and the list of a simple combo box. The latter passes notify as false, because
// MakeCombo connects handlers of its own that send combo box codes.
void ConfigureList(ControlRecord& record, QListWidget& list, bool notify) {
  const ControlSpec& request = record.request;
  list.setFrameStyle(QFrame::NoFrame);
  list.setUniformItemSizes(true);
  list.setSelectionMode(request.list.multiSelect ? QAbstractItemView::ExtendedSelection
                                                 : QAbstractItemView::SingleSelection);
  list.setVerticalScrollBarPolicy(request.verticalScrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
  list.setHorizontalScrollBarPolicy(request.horizontalScrollBar ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  // Items run down a column and wrap into the next, so the list grows sideways; the horizontal
  // policy set above is therefore replaced.
  if (request.list.multiColumn) {
    list.setFlow(QListView::TopToBottom);
    list.setWrapping(true);
    list.setResizeMode(QListView::Adjust);
    list.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  }
  record.tabs = new TabDelegate(&list);
  list.setItemDelegate(record.tabs);
  if (!notify) return;
  const WindowId id = record.id;
  // The handlers capture the id and not the record, so a signal that comes after the record was
  // erased finds nothing and does nothing.
  QObject::connect(&list, &QListWidget::itemSelectionChanged, &list, [id] {
    if (auto r = FindControl(id)) Notify(*r, kListSelChange);
  });
  QObject::connect(&list, &QListWidget::itemDoubleClicked, &list, [id](QListWidgetItem*) {
    if (auto r = FindControl(id)) Notify(*r, kListDoubleClick);
  });
}

// A simple combo box is put together from a line edit and a list. The other modes use QComboBox,
// and of these only kDropDown has a field that can be typed in. In all modes record.selected holds
// the chosen index.
void MakeCombo(ControlRecord& record, QVBoxLayout& layout) {
  const WindowId id = record.id;
  if (record.request.combo.mode == ComboMode::kSimple) {
    // A field over a list that is always shown.
    auto* line = new QLineEdit;
    auto* list = new QListWidget;
    record.line = line;
    record.list = list;
    ConfigureList(record, *list, false);
    list->setFrameStyle(QFrame::Box | QFrame::Plain);
    layout.addWidget(line);
    layout.addWidget(list, 1);
    // A click copies the item into the field, remembers its row and then notifies the parent, so
    // the handler already finds the new text and selection.
    QObject::connect(list, &QListWidget::itemClicked, list, [id](QListWidgetItem* item) {
      auto r = FindControl(id);
      if (!r || !item) return;
      const QSignalBlocker quiet(r->line);
      r->line->setText(item->text());
      r->selected = r->list->row(item);
      Notify(*r, kComboSelEndOk);
    });
    QObject::connect(list, &QListWidget::itemDoubleClicked, list, [id](QListWidgetItem*) {
      if (auto r = FindControl(id)) Notify(*r, kComboDoubleClick);
    });
    // Typed text no longer stands for a list item, so both the remembered index and the highlight
    // are dropped.
    QObject::connect(line, &QLineEdit::textEdited, line, [id](const QString&) {
      auto r = FindControl(id);
      if (!r) return;
      r->selected = -1;
      const QSignalBlocker quiet(r->list);
      r->list->clearSelection();
    });
    return;
  }
  auto* combo = new QComboBox;
  combo->setEditable(record.request.combo.mode == ComboMode::kDropDown);
  // Otherwise Enter in the field would add the typed text to the items.
  combo->setInsertPolicy(QComboBox::NoInsert);
  if (combo->isEditable()) {
    // The completer that an editable combo box gets by default would finish words while the user
    // types.
    combo->setCompleter(nullptr);
    QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, combo, [id](const QString&) {
      if (auto r = FindControl(id)) r->selected = -1;
    });
  }
  record.combo = combo;
  layout.addWidget(combo);
  // Takes up the space below, so that the combo box stays at the top of the container.
  layout.addStretch(1);
  // activated comes from a choice by the user and not from setCurrentIndex, so SyncComboIndex
  // sends no notification.
  QObject::connect(combo, &QComboBox::activated, combo, [id](int index) {
    auto r = FindControl(id);
    if (!r) return;
    r->selected = index;
    Notify(*r, kComboSelEndOk);
  });
}

// A drop-down combo box shows its field only; the rest of its height is where the list opens.
void FitCombo(ControlRecord& record) {
  if (!record.combo) return;
  // Starts from the bounds first asked for, not from the window's present size, so that a second
  // call after a font change does not work from the height already reduced.
  const Rect& b = record.request.bounds;
  const int closed = std::min(b.Height(), std::max(record.combo->sizeHint().height(), 1));
  const int row = std::max(record.combo->fontMetrics().height() + 2, 1);
  // For bounds 120 high, a field of 22 and a font height of 14, a row is 16 and (120 - 22) / 16 =
  // 6 items are shown. At least one is shown, however small the bounds.
  record.combo->setMaxVisibleItems(std::max(1, (b.Height() - closed) / row));
  MoveHostWindow(record.id, {b.left, b.top, b.right, b.top + closed});
}

// Keeps a combo box's own list showing no item while none is chosen, as an empty field shows.
void SyncComboIndex(ControlRecord& record) {
  if (!record.combo) return;
  const QSignalBlocker quiet(record.combo);
  if (record.combo->isEditable()) {
    // Setting the index also overwrites the field, so the text is kept and put back afterwards.
    const QString field = record.combo->currentText();
    record.combo->setCurrentIndex(record.selected);
    record.combo->setEditText(field);
  } else {
    record.combo->setCurrentIndex(record.selected);
  }
}

QListWidget* ListOf(const ControlRecord& record) { return record.list; }

// -1 marks a control that has no items at all, as against 0 for an empty one; callers use it to
// refuse edits.
std::int32_t ItemCount(const ControlRecord& record) {
  if (record.list) return record.list->count();
  if (record.combo) return record.combo->count();
  return -1;
}

// The index must be in range and the control must have items; the callers test this with
// ItemCount.
QString ItemText(const ControlRecord& record, std::int32_t index) {
  if (record.list) return record.list->item(index)->text();
  return record.combo->itemText(index);
}

bool Sorted(const ControlRecord& record) {
  return record.request.kind == ControlKind::kList ? record.request.list.sorted : record.request.combo.sorted;
}

// A real press and release (and a second press for a double click) on the item, so that the view's own
// selection rules apply.
bool ClickItem(QListWidget& list, std::int32_t index, Qt::KeyboardModifiers modifiers, bool twice) {
  QListWidgetItem* item = list.item(index);
  if (!item) return false;
  // Must come before the position is taken, because the item's rectangle is relative to the
  // viewport and moves with scrolling.
  list.scrollToItem(item);
  const QPointF at = list.visualItemRect(item).center();
  QWidget* viewport = list.viewport();
  const QPointF global = viewport->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, modifiers);
  QCoreApplication::sendEvent(viewport, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, modifiers);
  QCoreApplication::sendEvent(viewport, &release);
  if (twice) {
    // Qt reports a double click as press, release, double click, release; the first pair has
    // already selected the item.
    QMouseEvent again(QEvent::MouseButtonDblClick, at, global, Qt::LeftButton, Qt::LeftButton, modifiers);
    QCoreApplication::sendEvent(viewport, &again);
    QMouseEvent up(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, modifiers);
    QCoreApplication::sendEvent(viewport, &up);
  }
  return true;
}

// The window's procedure holds the record weakly, so erasing it from the map lets it be freed. The
// control's own work is done first, and the message then goes on to the given procedure, or to the
// default one when there is none.
std::int64_t ControlProc(const std::weak_ptr<ControlRecord>& weak, const WindowProc& procedure,
                         const Message& message) {
  if (auto record = weak.lock()) {
    switch (message.message) {
      case kWmKillFocus:
        // Also when the program moves the focus.
        Notify(*record, record->request.kind == ControlKind::kEdit   ? kEditKillFocus
                        : record->request.kind == ControlKind::kList ? kListKillFocus
                                                                     : kComboKillFocus);
        break;
      case kWmSetFocus:
        // Only while it still has it: a later move may have been posted behind this one.
        if (QWidget* widget = TextWidget(*record); widget && FocusWindow() == record->id && !widget->hasFocus())
          widget->setFocus(Qt::OtherFocusReason);
        break;
      case kWmDestroy:
        // From here on the id finds no record, so the program's procedure, called below with the
        // same message, can no longer read the control's text or items.
        Controls().erase(record->id);
        break;
      default:
        break;
    }
  }
  return procedure ? procedure(message) : DefaultWindowProc(message);
}

}  // namespace

// Returns 0 when the parent is no host window, the toolkit does not start or the window cannot be
// made. The window comes first, since its id and container are needed for the record and the
// widgets; heights are fitted last, once the widgets can tell their sizes.
WindowId CreateControlWindow(const ControlSpec& given) {
  if (!IsHostWindow(given.parent) || !windows::StartToolkit()) return 0;
  auto record = std::make_shared<ControlRecord>();
  record->parent = given.parent;
  record->request = given;
  // The window's procedure below carries its own copy, so the record does not hold a second one
  // with whatever it captured.
  record->request.procedure = nullptr;
  std::weak_ptr<ControlRecord> weak = record;
  WindowProc procedure = given.procedure;
  const WindowId id = CreateHostWindow(
      {.kind = WindowKind::kChild,
       .parent = given.parent,
       .bounds = given.bounds,
       .procedure = [weak, procedure](const Message& message) { return ControlProc(weak, procedure, message); }});
  if (id == 0) return 0;
  auto table = windows::Find(id);
  auto* container = static_cast<QWidget*>(windows::ToolkitWidgetOf(id));
  if (!table || !container) {
    DestroyHostWindow(id);
    return 0;
  }
  table->control = true;
  record->id = id;
  record->container = container;
  // Has to be in the map before a signal handler runs, as the handlers look the control up by its
  // id.
  Controls()[id] = record;

  // The border is the container's own black surface showing round the control.
  auto* layout = new QVBoxLayout(container);
  const int border = given.border ? 1 : 0;
  layout->setContentsMargins(border, border, border, border);
  layout->setSpacing(0);
  switch (given.kind) {
    case ControlKind::kEdit:
      MakeEdit(*record, *layout);
      break;
    case ControlKind::kList: {
      auto* list = new QListWidget;
      record->list = list;
      ConfigureList(*record, *list, given.list.notify);
      layout->addWidget(list);
      break;
    }
    case ControlKind::kCombo:
      MakeCombo(*record, *layout);
      break;
  }
  // One filter watches all the widgets of the control and is deleted with the container.
  auto* keys = new ControlKeys(*record, container);
  for (QWidget* widget : {static_cast<QWidget*>(record->line), static_cast<QWidget*>(record->text),
                          static_cast<QWidget*>(record->list), static_cast<QWidget*>(record->combo)})
    Watch(*record, widget, keys);
  // Focus given to the container goes on to the widget that takes the typing.
  container->setFocusProxy(TextWidget(*record));
  FitCombo(*record);
  if (record->list && given.kind == ControlKind::kList && given.list.integralHeight) {
    const int row = std::max(record->list->fontMetrics().height(), 1);
    const Rect& b = given.bounds;
    const int inner = std::max(b.Height() - 2 * border, row);
    // Rounds down to whole rows: a height of 100 with a border and rows of 15 gives inner = 98,
    // then 98 / 15 * 15 = 90 and a window 92 high. One row is the least.
    MoveHostWindow(id, {b.left, b.top, b.right, b.top + 2 * border + inner / row * row});
  }
  if (record->list && given.kind == ControlKind::kCombo && given.combo.integralHeight) {
    // The field keeps its height; the framed list below it shows whole items only.
    const int row = std::max(record->list->fontMetrics().height(), 1);
    const int field = record->line ? record->line->sizeHint().height() : 0;
    const Rect& b = given.bounds;
    // The 2 is for the list's frame. Bounds 120 high with a field of 22 leave 96; rows of 15 make
    // 90 of it, and the window becomes 22 + 2 + 90 = 114 high.
    const int inner = std::max(b.Height() - field - 2, row);
    MoveHostWindow(id, {b.left, b.top, b.right, b.top + field + 2 + inner / row * row});
  }
  return id;
}

bool IsControlWindow(WindowId window) { return FindControl(window) != nullptr; }

// Asks the parent for the colours and puts its answer into the palettes of the control's widgets.
void RefreshControlColors(WindowId control) {
  auto record = FindControl(control);
  if (!record) return;
  const std::int64_t answer = SendHostMessage(record->parent, kWmCtlColor, 0, static_cast<std::int64_t>(control));
  // Looked up again because the parent's handler may have destroyed the control while answering.
  record = FindControl(control);
  // The value 1 above bit 48 marks a real answer; otherwise the colours stay. Bits 24 to 47 hold
  // the text colour and the low 24 bits the background, red uppermost: 0x0001FF0000FFFFFF is red
  // on white.
  if (!record || (answer >> 48) != 1) return;
  const auto colour = [](std::int64_t rgb) {
    return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>(rgb & 0xFF));
  };
  const QColor text = colour(answer >> 24), back = colour(answer);
  for (QWidget* widget : {static_cast<QWidget*>(record->line), static_cast<QWidget*>(record->text),
                          static_cast<QWidget*>(record->list), static_cast<QWidget*>(record->combo)}) {
    if (!widget) continue;
    QPalette palette = widget->palette();
    // Edits, lists and combo boxes paint their backgrounds from different palette roles, so each
    // role gets the same colour.
    for (auto role : {QPalette::Base, QPalette::Window, QPalette::Button, QPalette::AlternateBase})
      palette.setColor(role, back);
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) palette.setColor(role, text);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
  }
}

// The font is set on the container and reaches the widgets inside by inheritance. The height of a
// combo box depends on it and is fitted again.
bool SetControlFont(WindowId control, const FontSpec& font) {
  auto record = FindControl(control);
  if (!record) return false;
  record->container->setFont(MakeFont(font));
  FitCombo(*record);
  return true;
}

// Leaves the remembered selection of a combo box alone, even when the new text matches no item. A
// control without a text field ignores the text and still returns true; false means that there is
// no such control.
bool SetControlText(WindowId control, std::string_view text) {
  auto record = FindControl(control);
  if (!record) return false;
  if (record->text) {
    const QSignalBlocker quiet(record->text);
    record->text->setPlainText(ToQt(WithoutCr(text)));
  } else if (record->line) {
    const QSignalBlocker quiet(record->line);
    record->line->setText(ToQt(text));
  } else if (record->combo && record->combo->isEditable()) {
    const QSignalBlocker quiet(record->combo);
    record->combo->setEditText(ToQt(text));
  }
  return true;
}

// Multi-line text gets its carriage returns back, which SetControlText took out. A combo box
// without an editable field gives the text of its current item.
std::string ControlText(WindowId control) {
  auto record = FindControl(control);
  if (!record) return {};
  if (record->text) return WithCrLf(FromQt(record->text->toPlainText()));
  if (record->line) return FromQt(record->line->text());
  if (record->combo) return FromQt(record->combo->currentText());
  return {};
}

// Returns the index where the item landed, or -1 for a control without items. In a sorted control
// that index depends on the items present.
std::int32_t AddControlItem(WindowId control, std::string_view text) {
  auto record = FindControl(control);
  if (!record || ItemCount(*record) < 0) return -1;
  const QString item = ToQt(text);
  std::int32_t at = ItemCount(*record);
  if (Sorted(*record)) {
    // After the items that do not sort after it, found by halving.
    std::int32_t low = 0, high = at;
    while (low < high) {
      const std::int32_t mid = low + (high - low) / 2;
      // Case is ignored and equal items count as before the new one: adding "pear" to "apple",
      // "Pear" tests index 1, then ends at 2.
      if (QString::compare(ItemText(*record, mid), item, Qt::CaseInsensitive) <= 0) {
        low = mid + 1;
      } else {
        high = mid;
      }
    }
    at = low;
  }
  if (record->list) {
    const QSignalBlocker quiet(record->list);
    record->list->insertItem(at, item);
    // An item put at or before the chosen one moves it down: with 2 chosen, an insertion at 1
    // makes it 3. A list box needs no such step, as its selection is read from the widget.
    if (record->request.kind == ControlKind::kCombo && record->selected >= at) ++record->selected;
  } else {
    if (record->selected >= at) ++record->selected;
    const QSignalBlocker quiet(record->combo);
    const QString field = record->combo->currentText();
    record->combo->insertItem(at, item);
    if (record->combo->isEditable()) record->combo->setEditText(field);
    // Qt makes the first item put into an empty combo box current; this returns the widget to the
    // remembered index, or to none.
    SyncComboIndex(*record);
  }
  return at;
}

std::int32_t ControlItemCount(WindowId control) {
  auto record = FindControl(control);
  return record ? ItemCount(*record) : -1;
}

std::optional<std::string> ControlItemText(WindowId control, std::int32_t index) {
  auto record = FindControl(control);
  if (!record || index < 0 || index >= ItemCount(*record)) return std::nullopt;
  return FromQt(ItemText(*record, index));
}

bool ResetControlItems(WindowId control) {
  auto record = FindControl(control);
  if (!record || ItemCount(*record) < 0) return false;
  record->selected = -1;
  if (record->list) {
    const QSignalBlocker quiet(record->list);
    record->list->clear();
  }
  if (record->request.kind == ControlKind::kCombo) {
    // The field goes with the items.
    if (record->line) {
      const QSignalBlocker quiet(record->line);
      record->line->clear();
    }
    if (record->combo) {
      const QSignalBlocker quiet(record->combo);
      record->combo->clear();
      if (record->combo->isEditable()) record->combo->setEditText({});
    }
  }
  return true;
}

// A combo box answers from its record, since typing over the field clears the choice there without
// the widget's index changing.
std::int32_t ControlSelection(WindowId control) {
  auto record = FindControl(control);
  if (!record) return -1;
  if (record->request.kind == ControlKind::kCombo) return record->selected;
  if (!record->list) return -1;
  // Several items may be selected, so the row of the caret is given instead.
  if (record->request.list.multiSelect) return record->list->currentRow();
  const QList<QListWidgetItem*> selected = record->list->selectedItems();
  return selected.isEmpty() ? -1 : record->list->row(selected.front());
}

std::int32_t ControlCaretIndex(WindowId control) {
  auto record = FindControl(control);
  return record && record->list ? record->list->currentRow() : -1;
}

// Takes the first match from the top, ignoring case; an empty prefix matches the first item.
// Returns -1 without a match, for a multiple-selection list and for a control without a list
// widget.
std::int32_t SelectControlPrefix(WindowId control, std::string_view text) {
  auto record = FindControl(control);
  QListWidget* list = record ? ListOf(*record) : nullptr;
  if (!list || record->request.list.multiSelect) return -1;
  const QString prefix = ToQt(text);
  for (std::int32_t i = 0; i < list->count(); ++i) {
    if (!list->item(i)->text().startsWith(prefix, Qt::CaseInsensitive)) continue;
    const QSignalBlocker quiet(list);
    list->setCurrentRow(i);
    list->scrollToItem(list->item(i));
    return i;
  }
  return -1;
}

// Works only on list boxes with multiple selection. An index of -1 means all items, and anything
// else outside the list is refused.
bool SetControlItemSelected(WindowId control, std::int32_t index, bool selected) {
  auto record = FindControl(control);
  QListWidget* list = record ? ListOf(*record) : nullptr;
  if (!list || !record->request.list.multiSelect || record->request.kind != ControlKind::kList) return false;
  if (index < -1 || index >= list->count()) return false;
  const QSignalBlocker quiet(list);
  if (index == -1) {
    for (std::int32_t i = 0; i < list->count(); ++i) list->item(i)->setSelected(selected);
  } else {
    list->item(index)->setSelected(selected);
  }
  return true;
}

// 1 for selected, 0 for not selected, -1 when there is no such item or no list.
std::int32_t ControlItemSelected(WindowId control, std::int32_t index) {
  auto record = FindControl(control);
  QListWidget* list = record ? ListOf(*record) : nullptr;
  if (!list || index < 0 || index >= list->count()) return -1;
  return list->item(index)->isSelected() ? 1 : 0;
}

// Replaces all earlier stops; an empty span brings back the default interval. When tabs is set the
// list is set too, so it needs no test of its own.
bool SetControlTabStops(WindowId control, std::span<const std::int32_t> dialogUnits) {
  auto record = FindControl(control);
  if (!record || !record->tabs) return false;
  record->tabs->stops.clear();
  // A dialog unit is a quarter of the character width, so 20 units become 20 * 8 / 4 = 40 pixels.
  for (std::int32_t units : dialogUnits) record->tabs->stops.push_back(units * kTabCharWidth / 4);
  // The view does not notice a change inside its delegate, so it is told to repaint.
  record->list->viewport()->update();
  return true;
}

bool SetControlHorizontalExtent(WindowId control, std::int32_t pixels) {
  auto record = FindControl(control);
  if (!record || !record->list) return false;
  // The list scrolls sideways as far as its widest item or the extent, whichever is wider.
  record->list->setHorizontalScrollBarPolicy(pixels > 0 ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  // An extent that already fits the viewport needs no scrolling, so the items keep their own
  // widths.
  if (pixels > record->list->viewport()->width())
    for (std::int32_t i = 0; i < record->list->count(); ++i)
      record->list->item(i)->setSizeHint(QSize(pixels, record->list->sizeHintForRow(0)));
  return true;
}

// Moves the focus as a real click would, then lets the view apply its own rules for Shift and
// Ctrl. False means no such control, list or item.
bool ClickControlItem(WindowId control, std::int32_t index, bool shift, bool ctrl) {
  auto record = FindControl(control);
  if (!record || !record->list) return false;
  ClickIntoControl(control);
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  if (shift) modifiers |= Qt::ShiftModifier;
  if (ctrl) modifiers |= Qt::ControlModifier;
  return ClickItem(*record->list, index, modifiers, false);
}

bool DoubleClickControlItem(WindowId control, std::int32_t index) {
  auto record = FindControl(control);
  if (!record || !record->list) return false;
  ClickIntoControl(control);
  return ClickItem(*record->list, index, Qt::NoModifier, true);
}

bool ChooseControlItem(WindowId control, std::int32_t index) {
  auto record = FindControl(control);
  if (!record || index < 0 || index >= ItemCount(*record)) return false;
  ClickIntoControl(control);
  if (record->list) return ClickItem(*record->list, index, Qt::NoModifier, false);
  record->combo->setCurrentIndex(index);
  // setCurrentIndex does not emit this signal, and the handler from MakeCombo, which records the
  // index and notifies the parent, depends on it.
  emit record->combo->activated(index);
  return true;
}

namespace {

// Codes outside the table go through unchanged, which suits letters and digits: 0x41 is the A key
// in both numberings.
int QtKeyOf(std::uint32_t virtualKey) {
  struct Pair {
    std::uint32_t virtualKey;
    int key;
  };
  static constexpr Pair kKeys[] = {
      {kVkTab, Qt::Key_Tab},     {kVkReturn, Qt::Key_Return}, {kVkEscape, Qt::Key_Escape}, {kVkBack, Qt::Key_Backspace},
      {kVkSpace, Qt::Key_Space}, {kVkDelete, Qt::Key_Delete}, {kVkLeft, Qt::Key_Left},     {kVkRight, Qt::Key_Right},
      {kVkUp, Qt::Key_Up},       {kVkDown, Qt::Key_Down},     {kVkHome, Qt::Key_Home},     {kVkEnd, Qt::Key_End},
  };
  for (const Pair& pair : kKeys)
    if (pair.virtualKey == virtualKey) return pair.key;
  return static_cast<int>(virtualKey);
}

// sendEvent handles each event before it returns and does not take ownership, so both can live on
// the stack. Event filters see them first, ControlKeys among them.
void SendKey(QWidget* target, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(target, &release);
}

// Climbs from the focused widget towards the root. When it meets the container, the inner widget
// with the focus gets the key, such as the line edit inside an editable combo box; otherwise the
// control's main widget does.
QWidget* KeyTarget(const ControlRecord& record) {
  QWidget* focus = QApplication::focusWidget();
  for (QWidget* w = focus; w; w = w->parentWidget())
    if (w == record.container) return focus;
  return TextWidget(record);
}

}  // namespace

bool ClickIntoControl(WindowId control) {
  auto record = FindControl(control);
  if (!record) return false;
  if (QWidget* widget = TextWidget(*record)) widget->setFocus(Qt::MouseFocusReason);
  // Told directly as well, because a widget that already has the focus gets no FocusIn event for
  // ControlKeys to pass on.
  windows::NoteToolkitFocus(control);
  return true;
}

// Sends each byte of the text as a key press and release, so limits, number checks and changes of
// case apply as they do to the user.
bool TypeIntoControl(WindowId control, std::string_view text) {
  auto record = FindControl(control);
  if (!record || !ClickIntoControl(control)) return false;
  for (char c : text) {
    const QString typed = ToQt(std::string_view(&c, 1));
    // Qt names letter keys by their capitals: 'a' gives 97 - 97 + 65 = 65, the A key, while the
    // typed text stays "a".
    const int key = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : static_cast<unsigned char>(c);
    // Looked up for each character, since a key may lead to the control's destruction or move the
    // focus within it.
    if (auto alive = FindControl(control)) SendKey(KeyTarget(*alive), key, typed);
  }
  return true;
}

// Sends the key without moving the focus first, unlike TypeIntoControl.
bool PressControlKey(WindowId control, std::uint32_t virtualKey) {
  auto record = FindControl(control);
  if (!record) return false;
  const int key = QtKeyOf(virtualKey);
  QString text;
  if (virtualKey == kVkTab) text = QStringLiteral("\t");
  if (virtualKey == kVkReturn) text = QStringLiteral("\r");
  if (virtualKey == kVkBack) text = QStringLiteral("\b");
  // A text widget inserts the event's text and not its key code, so without this a space would add
  // nothing.
  if (virtualKey == kVkSpace) text = QStringLiteral(" ");
  SendKey(KeyTarget(*record), key, text);
  return true;
}

}  // namespace vantora::host
