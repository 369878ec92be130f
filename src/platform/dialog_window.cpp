#include "platform/dialog_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <algorithm>
#include <cctype>
#include <map>
#include <memory>

#include "platform/dos_path.h"
#include "platform/screen_surface.h"
#include "platform/toolkit_text.h"
#include "platform/window_messages.h"
#include "platform/window_table.h"

namespace vantora::host {

namespace {

using Kind = DialogControlKind;

// Dialog units of the 8-point dialog font: an average character is 6 pixels wide and 13 high.
constexpr std::int32_t kCharWidth = 6;
constexpr std::int32_t kCharHeight = 13;
constexpr Rgb kGrey{192, 192, 192};

struct DialogControl {
  Kind kind = Kind::kStaticText;
  std::int32_t id = 0;
  std::string text;
  char mnemonic = 0;  // upper case, 0 for none
  QWidget* widget = nullptr;
  QButtonGroup* group = nullptr;  // radio buttons
  std::int32_t tabStop = 0;       // list boxes
};

class DialogKeys;

// A key sent to a dialog: it goes to the control that has the focus when the dialog takes it in, not when it
// was sent, since an earlier key may move the focus.
class SentKey : public QEvent {
 public:
  static QEvent::Type Kind() {
    static const auto kind = static_cast<QEvent::Type>(QEvent::registerEventType());
    return kind;
  }
  SentKey(int key, Qt::KeyboardModifiers modifiers, QString text)
      : QEvent(Kind()), key_(key), modifiers_(modifiers), text_(std::move(text)) {}
  void Deliver(QWidget* top) const {
    QWidget* target = top->focusWidget() ? top->focusWidget() : top;
    QKeyEvent press(QEvent::KeyPress, key_, modifiers_, text_);
    QCoreApplication::sendEvent(target, &press);
    target = top->focusWidget() ? top->focusWidget() : top;
    QKeyEvent release(QEvent::KeyRelease, key_, modifiers_, text_);
    QCoreApplication::sendEvent(target, &release);
  }

 private:
  int key_;
  Qt::KeyboardModifiers modifiers_;
  QString text_;
};

struct DialogRecord {
  WindowId id = 0;
  WindowId owner = 0;
  bool modal = false;
  bool ownerWasEnabled = false;
  bool ended = false;
  std::int64_t result = 0;
  QWidget* top = nullptr;
  std::vector<DialogControl> controls;
  std::vector<std::unique_ptr<QButtonGroup>> groups;
  std::unique_ptr<DialogKeys> keys;
};

std::map<WindowId, std::shared_ptr<DialogRecord>>& Dialogs() {
  static auto* dialogs = new std::map<WindowId, std::shared_ptr<DialogRecord>>;
  return *dialogs;
}

std::function<void(WindowId)>& Driver() {
  static auto* driver = new std::function<void(WindowId)>;
  return *driver;
}

std::shared_ptr<DialogRecord> FindDialog(WindowId dialog) {
  auto it = Dialogs().find(dialog);
  return it == Dialogs().end() ? nullptr : it->second;
}

DialogControl* FindControl(DialogRecord& record, std::int32_t id) {
  for (DialogControl& control : record.controls) {
    if (control.id == id) return &control;
  }
  return nullptr;
}

template <typename Widget>
Widget* ControlWidget(WindowId dialog, std::int32_t id) {
  auto record = FindDialog(dialog);
  DialogControl* control = record ? FindControl(*record, id) : nullptr;
  return control ? qobject_cast<Widget*>(control->widget) : nullptr;
}

std::string FromQt(const QString& text) { return Utf8ToWindows1252(text.toStdString()).value_or(""); }

char MnemonicOf(std::string_view text) {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
  }
  return 0;
}

bool TakesFocus(const DialogControl& control) {
  switch (control.kind) {
    case Kind::kStaticText:
    case Kind::kGroupBox:
    case Kind::kFrame:
      return false;
    default:
      return control.widget->isEnabled() && !control.widget->isHidden();
  }
}

bool IsButton(Kind kind) {
  return kind == Kind::kPushButton || kind == Kind::kDefaultPushButton || kind == Kind::kCheckBox ||
         kind == Kind::kRadioButton;
}

bool TypesText(Kind kind) { return kind == Kind::kEdit || kind == Kind::kPasswordEdit || kind == Kind::kComboBox; }

void PostCommand(WindowId dialog, std::int32_t id, std::uint32_t notification) {
  PostHostMessage(dialog, kWmCommand, (static_cast<std::uint32_t>(id) & 0xFFFFu) | (notification << 16), 0);
}

// The keyboard of one dialog: sees every key meant for its controls before they do.
class DialogKeys : public QObject {
 public:
  explicit DialogKeys(DialogRecord& record) : record_(record) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == SentKey::Kind() && watched == record_.top) {
      static_cast<SentKey*>(event)->Deliver(record_.top);
      return true;
    }
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
    // Keys no control took stop here: they never become messages of a window.
    const bool atTop = watched == record_.top;
    if (event->type() == QEvent::KeyRelease) return atTop;
    return Press(*static_cast<QKeyEvent*>(event)) || atTop;
  }

  DialogControl* Focused() {
    QWidget* focus = record_.top->focusWidget();
    for (QWidget* w = focus; w && w != record_.top; w = w->parentWidget()) {
      for (DialogControl& control : record_.controls) {
        if (control.widget == w) return &control;
      }
    }
    return nullptr;
  }

  void Focus(DialogControl& control) {
    control.widget->setFocus(Qt::TabFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(control.widget)) edit->selectAll();
    if (auto* combo = qobject_cast<QComboBox*>(control.widget); combo && combo->lineEdit()) {
      combo->lineEdit()->selectAll();
    }
  }

  // The controls Tab stops at, in template order: a radio group only at its checked button (else its first).
  std::vector<DialogControl*> TabStops() {
    std::vector<DialogControl*> stops;
    for (std::size_t i = 0; i < record_.controls.size(); ++i) {
      DialogControl& control = record_.controls[i];
      if (!TakesFocus(control)) continue;
      if (control.kind == Kind::kRadioButton) {
        QAbstractButton* checked = control.group->checkedButton();
        const bool first = i == 0 || record_.controls[i - 1].group != control.group;
        if (checked ? checked != control.widget : !first) continue;
      }
      stops.push_back(&control);
    }
    return stops;
  }

  void MoveFocus(bool forward) {
    std::vector<DialogControl*> stops = TabStops();
    if (stops.empty()) return;
    DialogControl* current = Focused();
    if (current && current->kind == Kind::kRadioButton) {
      for (DialogControl* stop : stops) {
        if (stop->group == current->group) current = stop;
      }
    }
    auto at = std::find(stops.begin(), stops.end(), current);
    std::ptrdiff_t index = at == stops.end() ? (forward ? -1 : 0) : at - stops.begin();
    const auto count = static_cast<std::ptrdiff_t>(stops.size());
    index = ((forward ? index + 1 : index - 1) % count + count) % count;
    Focus(*stops[static_cast<std::size_t>(index)]);
  }

  std::int32_t DefaultButton() {
    for (const DialogControl& control : record_.controls) {
      if (control.kind == Kind::kDefaultPushButton && control.widget->isEnabled()) return control.id;
    }
    return kIdOk;
  }

  bool Mnemonic(char letter) {
    for (std::size_t i = 0; i < record_.controls.size(); ++i) {
      DialogControl& control = record_.controls[i];
      if (control.mnemonic != letter || !control.widget->isEnabled()) continue;
      if (IsButton(control.kind)) {
        Focus(control);
        static_cast<QAbstractButton*>(control.widget)->click();
        return true;
      }
      // A label hands the focus to the next control that takes it.
      for (std::size_t j = i + 1; j < record_.controls.size(); ++j) {
        if (TakesFocus(record_.controls[j])) {
          Focus(record_.controls[j]);
          return true;
        }
      }
      return true;
    }
    return false;
  }

  bool Press(const QKeyEvent& key) {
    const bool alt = key.modifiers() & Qt::AltModifier;
    switch (key.key()) {
      case Qt::Key_Tab:
        MoveFocus(!(key.modifiers() & Qt::ShiftModifier));
        return true;
      case Qt::Key_Backtab:
        MoveFocus(false);
        return true;
      case Qt::Key_Return:
      case Qt::Key_Enter: {
        DialogControl* focused = Focused();
        const bool onButton =
            focused && (focused->kind == Kind::kPushButton || focused->kind == Kind::kDefaultPushButton);
        PostCommand(record_.id, onButton ? focused->id : DefaultButton(), kBnClicked);
        return true;
      }
      case Qt::Key_Escape:
        PostCommand(record_.id, kIdCancel, kBnClicked);
        return true;
      default:
        break;
    }
    const QString text = key.text();
    if (text.size() != 1 || !text[0].isLetterOrNumber()) return alt;
    DialogControl* focused = Focused();
    if (!alt && focused && TypesText(focused->kind)) return false;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0].toLatin1())));
    return Mnemonic(letter) || alt;
  }

 private:
  DialogRecord& record_;
};

QWidget* MakeWidget(DialogRecord& record, DialogControl& control, QWidget* parent, QButtonGroup*& group) {
  const QString shown = ToQt(control.text);
  if (control.kind != Kind::kRadioButton) group = nullptr;
  switch (control.kind) {
    case Kind::kPushButton:
    case Kind::kDefaultPushButton: {
      auto* button = new QPushButton(shown, parent);
      button->setShortcut({});  // mnemonics are the dialog's, not the toolkit's
      button->setAutoDefault(false);
      button->setDefault(control.kind == Kind::kDefaultPushButton);
      return button;
    }
    case Kind::kCheckBox: {
      auto* box = new QCheckBox(shown, parent);
      box->setShortcut({});
      return box;
    }
    case Kind::kRadioButton: {
      auto* radio = new QRadioButton(shown, parent);
      radio->setShortcut({});
      if (!group) {
        record.groups.push_back(std::make_unique<QButtonGroup>());
        group = record.groups.back().get();
      }
      group->addButton(radio);
      control.group = group;
      return radio;
    }
    case Kind::kEdit:
    case Kind::kPasswordEdit: {
      auto* edit = new QLineEdit(shown, parent);
      edit->setFrame(true);
      if (control.kind == Kind::kPasswordEdit) edit->setEchoMode(QLineEdit::Password);
      return edit;
    }
    case Kind::kListBox:
      return new QListWidget(parent);
    case Kind::kComboBox: {
      auto* combo = new QComboBox(parent);
      combo->setEditable(true);
      combo->setInsertPolicy(QComboBox::NoInsert);
      combo->setEditText(shown);
      return combo;
    }
    case Kind::kStaticText: {
      auto* label = new QLabel(ToQt(WithoutMnemonic(control.text)), parent);
      label->setWordWrap(true);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      return label;
    }
    case Kind::kGroupBox:
      return new QGroupBox(ToQt(WithoutMnemonic(control.text)), parent);
    case Kind::kFrame: {
      auto* frame = new QFrame(parent);
      frame->setFrameStyle(QFrame::Box | QFrame::Plain);
      return frame;
    }
  }
  return nullptr;
}

void Connect(const DialogControl& control, WindowId dialog) {
  const std::int32_t id = control.id;
  if (auto* button = qobject_cast<QAbstractButton*>(control.widget)) {
    QObject::connect(button, &QAbstractButton::clicked, [dialog, id] { PostCommand(dialog, id, kBnClicked); });
  } else if (auto* list = qobject_cast<QListWidget*>(control.widget)) {
    QObject::connect(list, &QListWidget::itemSelectionChanged,
                     [dialog, id] { PostCommand(dialog, id, kLbnSelChange); });
    QObject::connect(list, &QListWidget::itemDoubleClicked,
                     [dialog, id](QListWidgetItem*) { PostCommand(dialog, id, kLbnDblClk); });
  } else if (auto* combo = qobject_cast<QComboBox*>(control.widget)) {
    QObject::connect(combo, &QComboBox::activated, [dialog, id](int) { PostCommand(dialog, id, kCbnDblClk); });
  }
}

Rect ToPixels(const Rect& units) {
  return {units.left * kCharWidth / 4, units.top * kCharHeight / 8, units.right * kCharWidth / 4,
          units.bottom * kCharHeight / 8};
}

void InstallKeys(QWidget* widget, QObject* keys) {
  widget->installEventFilter(keys);
  for (QWidget* child : widget->findChildren<QWidget*>()) child->installEventFilter(keys);
}

}  // namespace

WindowId CreateDialogWindow(const DialogSpec& request) {
  if (!windows::StartToolkit()) return 0;
  auto record = std::make_shared<DialogRecord>();
  record->owner = IsHostWindow(request.owner) ? request.owner : 0;
  record->modal = request.modal;
  Rect bounds = ToPixels(request.rect);
  if (record->owner != 0) {
    const Point origin = ClientToScreen(record->owner, {0, 0});
    bounds = bounds.Offset(origin.x, origin.y);
  }
  WindowProc procedure = request.procedure;
  std::weak_ptr<DialogRecord> weak = record;
  WindowSpec window{.kind = WindowKind::kFramed, .parent = record->owner, .bounds = bounds, .title = request.caption};
  window.procedure = [procedure, weak](const Message& message) -> std::int64_t {
    // The close box asks as Escape does.
    if (message.message == kWmClose) {
      PostCommand(message.window, kIdCancel, kBnClicked);
      return 0;
    }
    std::int64_t answer = procedure ? procedure(message) : 0;
    if (message.message == kWmDestroy) {
      if (auto gone = weak.lock()) {
        gone->ended = true;
        Dialogs().erase(gone->id);
      }
    }
    if (answer == 0 && message.message != kWmCommand && message.message != kWmInitDialog) {
      answer = DefaultWindowProc(message);
    }
    return answer;
  };
  const WindowId id = CreateHostWindow(window);
  if (id == 0) return 0;
  record->id = id;
  record->top = static_cast<QWidget*>(windows::ToolkitFrameOf(id));
  if (!record->top) {
    DestroyHostWindow(id);
    return 0;
  }
  QWidget* top = record->top;
  if (!request.titled) top->setWindowFlag(Qt::FramelessWindowHint, true);
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(11);
  top->setFont(font);
  QPalette palette = top->palette();
  const QColor back = request.grey ? QColor(kGrey.red, kGrey.green, kGrey.blue) : palette.color(QPalette::Window);
  palette.setColor(QPalette::Window, back);
  palette.setColor(QPalette::Button, back);
  top->setPalette(palette);
  FillSurfaceRect(id, ClientRect(id),
                  {static_cast<std::uint8_t>(back.red()), static_cast<std::uint8_t>(back.green()),
                   static_cast<std::uint8_t>(back.blue())});

  QButtonGroup* group = nullptr;
  record->controls.reserve(request.controls.size());
  for (const DialogControlSpec& given : request.controls) {
    DialogControl control{.kind = given.kind, .id = given.id, .text = given.text, .mnemonic = MnemonicOf(given.text)};
    control.widget = MakeWidget(*record, control, top, group);
    record->controls.push_back(control);
  }
  // A control's rect is its place and size, both in dialog units.
  for (std::size_t i = 0; i < request.controls.size(); ++i) {
    const Rect& units = request.controls[i].rect;
    const Rect at = ToPixels(units);
    const Rect size = ToPixels({0, 0, units.right - units.left, units.bottom - units.top});
    record->controls[i].widget->setGeometry(at.left, at.top, size.right, size.bottom);
    Connect(record->controls[i], id);
  }
  record->keys = std::make_unique<DialogKeys>(*record);
  InstallKeys(top, record->keys.get());
  Dialogs()[id] = record;

  if (record->modal && record->owner != 0) {
    record->ownerWasEnabled = IsWindowEnabled(record->owner);
    EnableHostWindow(record->owner, false);
  }
  SendHostMessage(id, kWmInitDialog, 0, 0);
  if (!IsHostWindow(id)) return 0;
  ShowHostWindow(id, ShowCommand::kShow);
  if (std::vector<DialogControl*> stops = record->keys->TabStops(); !stops.empty()) record->keys->Focus(*stops[0]);
  ActivateHostWindow(id);
  if (Driver()) Driver()(id);
  return IsHostWindow(id) ? id : 0;
}

bool IsDialogWindow(WindowId dialog) { return FindDialog(dialog) != nullptr; }

bool EndDialogWindow(WindowId dialog, std::int64_t result) {
  auto record = FindDialog(dialog);
  if (!record) return false;
  record->ended = true;
  record->result = result;
  WakeUp();
  return true;
}

std::int64_t RunDialogWindow(WindowId dialog) {
  auto record = FindDialog(dialog);
  if (!record) return -1;
  if (!DialogsCanBeAnswered()) EndDialogWindow(dialog, kIdCancel);
  const WindowId owner = record->owner;
  if (!RunModalLoop(
          dialog, [&record] { return record->ended; }, owner) &&
      !record->ended) {
    record->result = kIdCancel;
  }
  if (IsHostWindow(dialog)) DestroyHostWindow(dialog);
  if (record->modal && owner != 0 && record->ownerWasEnabled) EnableHostWindow(owner, true);
  return record->result;
}

void SetDialogDriver(std::function<void(WindowId dialog)> driver) { Driver() = std::move(driver); }

bool DialogsCanBeAnswered() { return DisplayAvailable() || static_cast<bool>(Driver()); }

bool SendDialogKey(WindowId dialog, const DialogKey& key) {
  auto record = FindDialog(dialog);
  if (!record) return false;
  struct KeyPair {
    std::uint32_t virtualKey;
    int key;
  };
  static constexpr KeyPair kKeys[] = {
      {kVkTab, Qt::Key_Tab},     {kVkReturn, Qt::Key_Return}, {kVkEscape, Qt::Key_Escape}, {kVkBack, Qt::Key_Backspace},
      {kVkSpace, Qt::Key_Space}, {kVkDelete, Qt::Key_Delete}, {kVkLeft, Qt::Key_Left},     {kVkRight, Qt::Key_Right},
      {kVkUp, Qt::Key_Up},       {kVkDown, Qt::Key_Down},     {kVkHome, Qt::Key_Home},     {kVkEnd, Qt::Key_End},
  };
  int qtKey = 0;
  for (const KeyPair& pair : kKeys) {
    if (pair.virtualKey == key.virtualKey) qtKey = pair.key;
  }
  if (qtKey == 0 && key.virtualKey >= kVk0 && key.virtualKey <= 'Z') qtKey = static_cast<int>(key.virtualKey);
  if (qtKey == 0 && key.typed > 0) qtKey = std::toupper(key.typed);
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  if (key.shift) modifiers |= Qt::ShiftModifier;
  if (key.alt) modifiers |= Qt::AltModifier;
  if (qtKey == Qt::Key_Tab && key.shift) qtKey = Qt::Key_Backtab;
  QString text;
  if (key.typed >= 0) text = ToQt(std::string(1, static_cast<char>(key.typed)));
  QCoreApplication::postEvent(record->top, new SentKey(qtKey, modifiers, text));
  WakeUp();
  return true;
}

bool SendDialogText(WindowId dialog, std::string_view text) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const std::uint32_t virtualKey = std::isalnum(byte) ? static_cast<std::uint32_t>(std::toupper(byte)) : 0;
    if (!SendDialogKey(dialog, {.virtualKey = virtualKey, .typed = byte})) return false;
  }
  return true;
}

std::int32_t DialogFocusId(WindowId dialog) {
  auto record = FindDialog(dialog);
  if (!record) return 0;
  DialogControl* focused = record->keys->Focused();
  return focused ? focused->id : 0;
}

bool SetDialogItemText(WindowId dialog, std::int32_t id, std::string_view text) {
  auto record = FindDialog(dialog);
  DialogControl* control = record ? FindControl(*record, id) : nullptr;
  if (!control) return false;
  control->text = text;
  QWidget* w = control->widget;
  if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    edit->setText(ToQt(text));
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    combo->setEditText(ToQt(text));
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    label->setText(ToQt(WithoutMnemonic(text)));
  } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
    box->setTitle(ToQt(WithoutMnemonic(text)));
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    button->setText(ToQt(text));
    button->setShortcut({});
    control->mnemonic = MnemonicOf(text);
  }
  return true;
}

std::optional<std::string> DialogItemText(WindowId dialog, std::int32_t id) {
  auto record = FindDialog(dialog);
  DialogControl* control = record ? FindControl(*record, id) : nullptr;
  if (!control) return std::nullopt;
  QWidget* w = control->widget;
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return FromQt(edit->text());
  if (auto* combo = qobject_cast<QComboBox*>(w)) return FromQt(combo->currentText());
  return control->text;
}

bool SetDialogItemChecked(WindowId dialog, std::int32_t id, bool checked) {
  auto record = FindDialog(dialog);
  DialogControl* control = record ? FindControl(*record, id) : nullptr;
  auto* button = control ? qobject_cast<QAbstractButton*>(control->widget) : nullptr;
  if (!button) return false;
  // An exclusive group refuses to have none checked; a dialog may ask for that.
  if (control->group) control->group->setExclusive(false);
  button->setChecked(checked);
  if (control->group) control->group->setExclusive(true);
  return true;
}

bool DialogItemChecked(WindowId dialog, std::int32_t id) {
  auto* button = ControlWidget<QAbstractButton>(dialog, id);
  return button && button->isChecked();
}

bool ClickDialogItem(WindowId dialog, std::int32_t id) {
  auto* button = ControlWidget<QAbstractButton>(dialog, id);
  if (!button) return false;
  button->click();
  return true;
}

bool ResetDialogList(WindowId dialog, std::int32_t id) {
  auto* list = ControlWidget<QListWidget>(dialog, id);
  if (!list) return false;
  const QSignalBlocker quiet(list);
  list->clear();
  return true;
}

std::int32_t AddDialogListItem(WindowId dialog, std::int32_t id, std::string_view text, std::int64_t data) {
  auto* list = ControlWidget<QListWidget>(dialog, id);
  if (!list) return -1;
  auto* item = new QListWidgetItem(ToQt(text));
  item->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(data));
  const QSignalBlocker quiet(list);
  list->addItem(item);
  return list->count() - 1;
}

std::int32_t DialogListCount(WindowId dialog, std::int32_t id) {
  auto* list = ControlWidget<QListWidget>(dialog, id);
  return list ? list->count() : -1;
}

std::int64_t DialogListItemData(WindowId dialog, std::int32_t id, std::int32_t index) {
  auto* list = ControlWidget<QListWidget>(dialog, id);
  QListWidgetItem* item = list ? list->item(index) : nullptr;
  return item ? item->data(Qt::UserRole).toLongLong() : -1;
}

bool DialogListItemSelected(WindowId dialog, std::int32_t id, std::int32_t index) {
  auto* list = ControlWidget<QListWidget>(dialog, id);
  QListWidgetItem* item = list ? list->item(index) : nullptr;
  return item && item->isSelected();
}

bool SelectDialogListItem(WindowId dialog, std::int32_t id, std::int32_t index) {
  auto* list = ControlWidget<QListWidget>(dialog, id);
  if (!list || index < -1 || index >= list->count()) return false;
  const QSignalBlocker quiet(list);
  list->setCurrentRow(index);
  if (index < 0) list->clearSelection();
  return true;
}

std::int32_t DialogListTopIndex(WindowId dialog, std::int32_t id) {
  auto* list = ControlWidget<QListWidget>(dialog, id);
  if (!list || list->count() == 0) return 0;
  const QModelIndex top = list->indexAt(QPoint(1, 1));
  return top.isValid() ? top.row() : 0;
}

bool SetDialogListTopIndex(WindowId dialog, std::int32_t id, std::int32_t index) {
  auto* list = ControlWidget<QListWidget>(dialog, id);
  QListWidgetItem* item = list ? list->item(index) : nullptr;
  if (!item) return false;
  list->scrollToItem(item, QAbstractItemView::PositionAtTop);
  return true;
}

bool SetDialogListTabStop(WindowId dialog, std::int32_t id, std::int32_t dialogUnits) {
  auto record = FindDialog(dialog);
  DialogControl* control = record ? FindControl(*record, id) : nullptr;
  if (!control || control->kind != Kind::kListBox) return false;
  control->tabStop = dialogUnits;
  return true;
}

bool DoubleClickDialogListItem(WindowId dialog, std::int32_t id, std::int32_t index) {
  auto* list = ControlWidget<QListWidget>(dialog, id);
  QListWidgetItem* item = list ? list->item(index) : nullptr;
  if (!item) return false;
  list->setCurrentItem(item);
  emit list->itemDoubleClicked(item);
  return true;
}

bool ResetDialogCombo(WindowId dialog, std::int32_t id) {
  auto* combo = ControlWidget<QComboBox>(dialog, id);
  if (!combo) return false;
  const QSignalBlocker quiet(combo);
  const QString text = combo->currentText();
  combo->clear();
  combo->setEditText(text);
  return true;
}

bool AddDialogComboItem(WindowId dialog, std::int32_t id, std::string_view text) {
  auto* combo = ControlWidget<QComboBox>(dialog, id);
  if (!combo) return false;
  const QSignalBlocker quiet(combo);
  const QString edit = combo->currentText();
  combo->addItem(ToQt(text));
  combo->setEditText(edit);  // adding a choice leaves the edit text as it was
  return true;
}

std::int32_t DialogComboCount(WindowId dialog, std::int32_t id) {
  auto* combo = ControlWidget<QComboBox>(dialog, id);
  return combo ? combo->count() : -1;
}

bool ChooseDialogComboItem(WindowId dialog, std::int32_t id, std::int32_t index) {
  auto* combo = ControlWidget<QComboBox>(dialog, id);
  if (!combo || index < 0 || index >= combo->count()) return false;
  combo->setCurrentIndex(index);
  emit combo->activated(index);
  return true;
}

Rect MapDialogRect(WindowId /*dialog*/, const Rect& dialogUnits) { return ToPixels(dialogUnits); }

bool FillDialogRect(WindowId dialog, const Rect& pixels, Rgb colour) {
  if (!IsDialogWindow(dialog)) return false;
  FillSurfaceRect(dialog, pixels, colour);
  return true;
}

}  // namespace vantora::host
