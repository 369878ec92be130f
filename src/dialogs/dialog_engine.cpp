/*
 * Carries a descriptor from the runner to its window and moves values between the controls and the
 * caller's variables. A runner parks the descriptor in the pending slot; the window procedure
 * moves it into the registry on WM_INITDIALOG and fills the controls. Commands then look the
 * descriptor up by window, read the controls back and run button callbacks, and WM_DESTROY removes
 * and deletes it. The pending slot is shared by all dialogs, so a descriptor must be set just
 * before its window is created.
 */
#include "dialogs/dialog_engine.h"

#include <algorithm>
#include <map>

#include "core/status_log.h"
#include "dialogs/dialog_host.h"
#include "platform/dialog_window.h"
#include "platform/window_messages.h"
#include "resources/dialog_templates.h"

namespace vantora {

// The program-wide state of the engine.
class DialogEngine {
 public:
  static DialogEngine& Get() {
    static auto* engine = new DialogEngine;  // dialogs may close during exit
    return *engine;
  }

  // Owns the descriptor of each open dialog that took one up. The descriptors sit on the heap, so
  // raw pointers to them hold while the map changes, until Unregister removes their entry.
  std::map<host::WindowId, std::unique_ptr<DialogClass>> registry;
  std::unique_ptr<DialogClass> pending;  // made current by a runner, not yet taken up by a dialog
  DialogClass* current = nullptr;
  // One flag for the whole program: while one dialog reads back, a read-back of another dialog
  // fails too.
  bool readingBack = false;

  // Deletes a descriptor no window took up. The registry is left alone, so dialogs still open keep
  // theirs when a dialog run from one of them ends.
  void Clear() {
    pending.reset();
    current = nullptr;
  }

  // WM_INITDIALOG: the pending descriptor belongs to this window from now on.
  DialogClass* Register(host::WindowId window) {
    if (!pending) return nullptr;
    DialogClass* descriptor = pending.get();
    descriptor->window_ = window;
    registry[window] = std::move(pending);
    current = descriptor;
    return descriptor;
  }

  DialogClass* Registered(host::WindowId window) {
    auto it = registry.find(window);
    return it == registry.end() ? nullptr : it->second.get();
  }

  // WM_DESTROY: the descriptor goes with its window.
  void Unregister(host::WindowId window) {
    current = nullptr;
    auto it = registry.find(window);
    if (it == registry.end()) return;
    // The entry is gone from the map before the descriptor dies at the end of the scope, so
    // anything its destruction sets off finds the window already unregistered.
    std::unique_ptr<DialogClass> gone = std::move(it->second);
    registry.erase(it);
  }
};

namespace {

host::Rect UnitsOf(const TemplateRect& r) { return {r.x, r.y, r.x + r.width, r.y + r.height}; }

host::WindowId OpenTemplate(const DialogTemplate* dialog, const DialogProc& procedure, host::WindowId owner,
                            bool modal) {
  if (!dialog) return 0;
  host::DialogSpec request{.owner = owner != 0 ? owner : GetDialogHost().OwnerWindow(),
                           .caption = std::string(dialog->caption),
                           .titled = dialog->titled,
                           .rect = UnitsOf(dialog->rect),
                           .grey = true,
                           .modal = modal,
                           .procedure = procedure};
  for (const ControlTemplate& control : dialog->controls) {
    request.controls.push_back({control.kind, control.id, std::string(control.text), UnitsOf(control.rect)});
  }
  return host::CreateDialogWindow(request);
}

// Answers -1 without pumping when there is no window. The 16-bit cast is signed, so an id above
// 32767 comes back negative: 40000 gives 40000 - 65536 = -25536.
std::int32_t RunTemplateModally(const DialogTemplate* dialog, const DialogProc& procedure, host::WindowId owner) {
  const host::WindowId window = OpenTemplate(dialog, procedure, owner, true);
  if (window == 0) return -1;
  // The end code goes through 16 bits, as dialog results always did.
  const auto code = static_cast<std::int16_t>(host::RunDialogWindow(window));
  GetDialogHost().PumpMessages();
  return code;
}

// A number as the old field conversion read it: blanks, a sign, then digits up to the first other character.
std::int32_t ParseLong(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // Unsigned, so that too many digits wrap instead of overflowing a signed number: 4294967297
  // gives 1. Text without leading digits, such as an empty field, gives 0, and "-12abc" gives 0 -
  // 12 = -12.
  std::uint32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
  return static_cast<std::int32_t>(negative ? 0u - value : value);
}

std::string ControlText(host::WindowId window, std::int32_t id, std::size_t limit) {
  std::string text = host::DialogItemText(window, id).value_or("");
  if (text.size() > limit) text.resize(limit);
  return text;
}

// Runs a read-back unless one is running already (a validation box pumps messages meanwhile).
bool GuardedReadBack(DialogClass& descriptor) {
  auto& engine = DialogEngine::Get();
  if (engine.readingBack) return false;
  return descriptor.ReadBack();
}

// Number fields and combo boxes are read up to this many bytes; the text fields of BindString are
// read whole.
constexpr std::size_t kFieldLimit = 255;

}  // namespace

DialogClass::~DialogClass() {
  if (!alive_) {
    ReportError("Delete dialog class twice");
    return;
  }
  alive_ = false;
}

void DialogClass::BindCheckBox(std::int32_t id, std::int32_t* flag) { checkBoxes_.push_back({id, flag}); }

// The count is narrowed to 16 bits. firstId has to be in kRadioButtonIds, or filling and reading
// back both skip the group.
void DialogClass::BindRadioGroup(std::int32_t firstId, std::int32_t count, std::int32_t* selected) {
  radioGroups_.push_back({firstId, static_cast<std::int16_t>(count), selected});
}

void DialogClass::BindLongField(std::int32_t id, std::int32_t* value, std::int32_t minimum, std::int32_t maximum) {
  longFields_.push_back({id, value, minimum, maximum});
}

// The text is copied, unlike the variables that other bindings point to, so the caller may drop it
// at once.
void DialogClass::BindStaticText(std::int32_t id, std::string_view text) {
  staticTexts_.push_back({id, std::string(text)});
}

void DialogClass::BindGauge(std::int32_t id, std::int32_t* value, std::int32_t* maximum, const GaugeRect& rect) {
  gauges_.push_back({id, rect, value, maximum});
}

void DialogClass::BindString(std::int32_t id, String* text) { textFields_.push_back({id, text}); }

void DialogClass::BindListBox(std::int32_t id, const StringList* source, std::int32_t defaultButton,
                              String* selectedText, std::int32_t* selectedPosition, std::int32_t flags) {
  listBoxes_.push_back({id, source, defaultButton, selectedText, selectedPosition, flags});
}

void DialogClass::BindComboBox(std::int32_t id, std::int32_t selectButton, const StringList* choices, String* text) {
  comboBoxes_.push_back({id, selectButton, choices, text});
}

// Keeps its own copy of text, and keeps a null apart from an empty string: CallButton passes null
// only for the former.
void DialogClass::BindButton(std::int32_t id, void* userData, ButtonCallback callback, const char* text,
                             std::int32_t value) {
  buttons_.push_back(
      {id, userData, std::move(callback), text ? std::optional<std::string>(text) : std::nullopt, value});
}

void DialogClass::FillControls() {
  const host::WindowId w = window_;
  for (const CheckBox& box : checkBoxes_) host::SetDialogItemChecked(w, box.id, (*box.flag & 0xFFFF) != 0);
  for (const RadioGroup& group : radioGroups_) {
    const auto* first = std::find(std::begin(kRadioButtonIds), std::end(kRadioButtonIds), group.firstId);
    if (first == std::end(kRadioButtonIds)) continue;
    const auto position = first - std::begin(kRadioButtonIds);
    // The second bound stops a group at the end of the id table: from 1075 (position 6) with count
    // 5, j runs from 0 to 2, ids 1075 to 1077. A selected value outside the group checks no
    // button.
    for (std::int32_t j = 0; j < group.count && position + j < std::ssize(kRadioButtonIds); ++j) {
      host::SetDialogItemChecked(w, kRadioButtonIds[position + j], j == *group.selected);
    }
  }
  for (const LongField& field : longFields_) host::SetDialogItemText(w, field.id, std::to_string(*field.value));
  for (const TextField& field : textFields_) host::SetDialogItemText(w, field.id, field.text->View());
  for (const StaticText& text : staticTexts_) host::SetDialogItemText(w, text.id, text.text);
  for (const Gauge& gauge : gauges_) {
    std::int32_t maximum = *gauge.maximum;
    // A maximum of 0 or less draws nothing, which also keeps the division below from dividing by
    // zero.
    if (maximum <= 0) continue;
    std::int32_t value = *gauge.value;
    // Scales both numbers down together, so the ratio survives apart from rounding: 2500 of 5000
    // becomes 250 of 500, and a bar from 10 to 130 ends at 10 + 250 * 120 / 500 = 70.
    while (maximum > 1000) {
      value /= 10;
      maximum /= 10;
    }
    host::Rect r = host::MapDialogRect(w, {gauge.rect.left, gauge.rect.top, gauge.rect.right, gauge.rect.bottom});
    // Wide enough that a value far past its maximum cannot overflow.
    r.right = static_cast<std::int32_t>(r.left + std::int64_t{value} * (r.right - r.left) / maximum);
    host::FillDialogRect(w, r, {0, 0, 0});
  }
  for (const ListBox& list : listBoxes_) {
    // Saved before the reset and restored after the refill, so a list refilled after a button
    // press keeps its scroll position.
    const std::int32_t top = host::DialogListTopIndex(w, list.id);
    host::SetDialogListTabStop(w, list.id, 60);
    host::ResetDialogList(w, list.id);
    for (std::size_t i = 0; i < list.source->Count(); ++i) {
      const char* text = list.source->Text(i);
      // The item carries its index in source; ReadBack uses that number to find the text and to
      // set the position.
      host::AddDialogListItem(w, list.id, text ? text : "", static_cast<std::int64_t>(i));
    }
    host::SetDialogListTopIndex(w, list.id, top);
    if (list.selectedPosition && *list.selectedPosition != -1) {
      host::SelectDialogListItem(w, list.id, *list.selectedPosition);
    }
  }
  for (const ComboBox& combo : comboBoxes_) {
    host::ResetDialogCombo(w, combo.id);
    // Set after the reset, so the variable's text stands even if the reset empties the edit field.
    host::SetDialogItemText(w, combo.id, combo.text->View());
    for (std::size_t i = 0; i < combo.choices->Count(); ++i) {
      const char* text = combo.choices->Text(i);
      host::AddDialogComboItem(w, combo.id, text ? text : "");
    }
  }
}

bool DialogClass::ReadBack() {
  auto& engine = DialogEngine::Get();
  if (engine.readingBack) return false;
  engine.readingBack = true;
  // The work sits in its own function because it returns from several places; here the flag is
  // cleared after each of them.
  const bool done = ReadBackUnguarded();
  engine.readingBack = false;
  return done;
}

// Writes the variables in a fixed order, kind by kind, and stops at the first refusal. What was
// read before that stays written: a number out of range leaves check boxes and radio groups
// already updated, and text fields, lists and combo boxes unread.
bool DialogClass::ReadBackUnguarded() {
  const host::WindowId w = window_;
  for (const CheckBox& box : checkBoxes_) {
    // Normalised to 0 or 1 and compared with the whole variable: a flag of 5 with its box checked
    // becomes 1 and counts as a change.
    const std::int32_t checked = host::DialogItemChecked(w, box.id) ? 1 : 0;
    if (checked != *box.flag) {
      *box.flag = checked;
      NoteChange();
    }
  }
  for (const RadioGroup& group : radioGroups_) {
    const auto* first = std::find(std::begin(kRadioButtonIds), std::end(kRadioButtonIds), group.firstId);
    if (first == std::end(kRadioButtonIds)) continue;
    const auto position = first - std::begin(kRadioButtonIds);
    // With no button checked the answer is count, one past the last choice; FillControls checks
    // nothing for that value, so it survives a round trip.
    std::int32_t chosen = group.count;
    for (std::int32_t j = 0; j < group.count && position + j < std::ssize(kRadioButtonIds); ++j) {
      if (host::DialogItemChecked(w, kRadioButtonIds[position + j])) {
        chosen = j;
        break;
      }
    }
    if (chosen != *group.selected) {
      *group.selected = chosen;
      NoteChange();
    }
  }
  for (const LongField& field : longFields_) {
    const std::int32_t value = ParseLong(ControlText(w, field.id, kFieldLimit));
    // An unchanged number skips the range check, so a variable already outside its range does not
    // hold up OK.
    if (value == *field.value) continue;
    if (field.minimum != 0 || field.maximum != 0) {
      if (value < field.minimum) {
        BeginError("Value " + std::to_string(value));
        AppendToMessage(" must be greater than or equal to ");
        AppendAndShow(std::to_string(field.minimum));
        return false;
      }
      if (value > field.maximum) {
        BeginError("Value " + std::to_string(value));
        AppendToMessage(" must be less than or equal to ");
        AppendAndShow(std::to_string(field.maximum));
        return false;
      }
    }
    *field.value = value;
    NoteChange();
  }
  for (const TextField& field : textFields_) {
    const std::string text = host::DialogItemText(w, field.id).value_or("");
    if (text != field.text->View()) {
      field.text->Assign(text);
      NoteChange();
    }
  }
  for (const ListBox& list : listBoxes_) {
    const std::int32_t count = host::DialogListCount(w, list.id);
    if (list.selectedPosition && count > 0) {
      for (std::int32_t i = 0; i < count; ++i) {
        if (!host::DialogListItemSelected(w, list.id, i)) continue;
        const auto position = static_cast<std::int32_t>(host::DialogListItemData(w, list.id, i));
        if (position != *list.selectedPosition) {
          *list.selectedPosition = position;  // the changed flag stays as it is
          break;
        }
      }
    }
    if (list.selectedText) {
      bool anySelected = false;
      for (std::int32_t i = 0; i < count; ++i) {
        if (!host::DialogListItemSelected(w, list.id, i)) continue;
        anySelected = true;
        const char* source = list.source->Text(static_cast<std::size_t>(host::DialogListItemData(w, list.id, i)));
        const std::string_view text = source ? source : "";
        if (text != list.selectedText->View()) {
          list.selectedText->Assign(text);
          NoteChange();
          break;
        }
      }
      // Nothing chosen yet: OK waits for a choice.
      if (!anySelected) return false;
    }
  }
  for (const ComboBox& combo : comboBoxes_) {
    const std::string text = ControlText(w, combo.id, kFieldLimit);
    if (text != combo.text->View()) {
      combo.text->Assign(text);
      NoteChange();
    }
  }
  return true;
}

const DialogClass::Button* DialogClass::FindButton(std::int32_t id) const {
  for (const Button& button : buttons_) {
    if (button.id == id) return &button;
  }
  return nullptr;
}

std::int32_t DialogClass::CallButton(const Button& button) const {
  // A button without a callback answers 0: that ends a modal dialog and leaves a modeless one
  // open.
  if (!button.callback) return 0;
  // The text handed over points into button, so it holds only as long as that object; the window
  // procedures pass a local copy that lives through the call.
  ButtonCall call{.userData = button.userData};
  if (button.text) call.text = button.text->c_str();
  if (button.value != -1) call.value = button.value;
  return button.callback(call);
}

void InitDialogEngine() {
  auto& engine = DialogEngine::Get();
  engine.Clear();
}

std::int32_t RunModalDialog(std::string_view templateName, host::WindowId owner,
                            std::unique_ptr<DialogClass> descriptor) {
  return RunModalDialog(FindDialogTemplate(templateName), owner, std::move(descriptor));
}

std::int32_t RunModalDialog(const DialogTemplate* dialog, host::WindowId owner,
                            std::unique_ptr<DialogClass> descriptor) {
  SetCurrentDialogClass(std::move(descriptor));
  const std::int32_t code = RunTemplateModally(dialog, ModalDialogProc, owner);
  // When no window was made the descriptor is still pending, and this deletes it.
  ClearCurrentDialogClass();
  return code;
}

host::WindowId RunModelessDialog(std::string_view templateName, host::WindowId owner,
                                 std::unique_ptr<DialogClass> descriptor) {
  return RunModelessDialog(FindDialogTemplate(templateName), owner, std::move(descriptor));
}

host::WindowId RunModelessDialog(const DialogTemplate* dialog, host::WindowId owner,
                                 std::unique_ptr<DialogClass> descriptor) {
  DialogClass* made = descriptor.get();
  SetCurrentDialogClass(std::move(descriptor));
  const host::WindowId window = OpenTemplate(dialog, ModelessDialogProc, owner, false);
  ClearCurrentDialogClass();
  if (window == 0) return 0;
  host::SetWindowOrder(window, host::ZOrder::kTop);
  // Touched only when its window took it up, and then owned by the registry rather than the pending slot.
  if (FindDialogClass(window) == made) made->open_ = true;  // NOLINT(clang-analyzer-cplusplus.NewDelete)
  return window;
}

std::int32_t RunDialogWithProc(std::string_view templateName, const DialogProc& procedure, host::WindowId owner) {
  return RunTemplateModally(FindDialogTemplate(templateName), procedure, owner);
}

void SetCurrentDialogClass(std::unique_ptr<DialogClass> descriptor) {
  auto& engine = DialogEngine::Get();
  engine.pending = std::move(descriptor);
  engine.current = engine.pending.get();
}

void ClearCurrentDialogClass() { DialogEngine::Get().Clear(); }

DialogClass* FindDialogClass(host::WindowId window) { return DialogEngine::Get().Registered(window); }

std::size_t OpenDialogCount() { return DialogEngine::Get().registry.size(); }

// Commands are tried in order: Cancel, OK, bound buttons, then double clicks in list and combo
// boxes. Cancel and OK come first, so a callback bound to either id is reached only through a
// double click that names it as its button.
std::int64_t ModalDialogProc(const host::Message& message) {
  auto& engine = DialogEngine::Get();
  const host::WindowId window = message.window;
  switch (message.message) {
    case host::kWmInitDialog: {
      const host::WindowId owner = GetDialogHost().OwnerWindow();
      if (owner != 0) host::EnableHostWindow(owner, true);
      if (DialogClass* descriptor = engine.Register(window)) descriptor->FillControls();
      return 1;
    }
    case host::kWmActivate:
      if (host::LowWord(message.wParam) != 0) {
        if (DialogClass* descriptor = engine.Registered(window)) engine.current = descriptor;
      }
      return 0;
    case host::kWmCommand: {
      DialogClass* descriptor = engine.Registered(window);
      if (!descriptor) return 0;
      const auto id = static_cast<std::int32_t>(host::LowWord(message.wParam));
      const std::uint32_t notification = host::HighWord(message.wParam);
      if (id == host::kIdCancel) {
        host::EndDialogWindow(window, host::kIdCancel);
        return 1;
      }
      if (id == host::kIdOk) {
        if (GuardedReadBack(*descriptor)) host::EndDialogWindow(window, host::kIdOk);
        return 1;
      }
      if (const DialogClass::Button* button = descriptor->FindButton(id)) {
        if (!GuardedReadBack(*descriptor)) return 1;
        const DialogClass::Button pressed = *button;  // the callback may rebind
        // 0 ends the dialog with the button's id. Any other answer keeps it open and fills the
        // controls again, since the callback may have changed the bound variables; the lookup
        // first makes sure that the callback has not destroyed the window along with its
        // descriptor.
        if (descriptor->CallButton(pressed) == 0) {
          host::EndDialogWindow(window, id);
        } else if (FindDialogClass(window) == descriptor) {
          descriptor->FillControls();
        }
        return 1;
      }
      for (const DialogClass::ListBox& list : descriptor->listBoxes_) {
        if (list.id != id || notification != host::kLbnDblClk) continue;
        if (!(list.flags & kListDoubleClickPressesDefault)) break;
        const DialogClass::Button* button = descriptor->FindButton(list.defaultButton);
        if (!button) break;
        if (!GuardedReadBack(*descriptor)) return 1;
        const DialogClass::Button pressed = *button;
        if (descriptor->CallButton(pressed) == 0) {
          host::EndDialogWindow(window, id);
        } else if (FindDialogClass(window) == descriptor) {
          descriptor->FillControls();
        }
        return 1;
      }
      for (const DialogClass::ComboBox& combo : descriptor->comboBoxes_) {
        if (combo.id != id || combo.selectButton == 0 || notification != host::kCbnDblClk) continue;
        if (!GuardedReadBack(*descriptor)) return 1;
        const DialogClass::Button* button = descriptor->FindButton(combo.selectButton);
        if (!button) return 1;
        const DialogClass::Button pressed = *button;
        // Called directly with the user data alone: the button's text and value are not passed.
        // Any answer but 0 leaves the dialog open without a refill.
        if (!pressed.callback || pressed.callback({.userData = pressed.userData}) == 0) {
          host::EndDialogWindow(window, combo.selectButton);
        }
        return 1;
      }
      return 0;
    }
    case host::kWmDestroy:
      engine.Unregister(window);
      return 0;
    default:
      return 0;
  }
}

// Unlike in the modal procedure, an id without a bound button does nothing here, Cancel and OK
// included, so those two close the dialog only when they are bound.
std::int64_t ModelessDialogProc(const host::Message& message) {
  auto& engine = DialogEngine::Get();
  const host::WindowId window = message.window;
  switch (message.message) {
    case host::kWmInitDialog:
      if (DialogClass* descriptor = engine.Register(window)) descriptor->FillControls();
      return 1;
    case host::kWmActivate:
      if (host::LowWord(message.wParam) != 0) {
        if (DialogClass* descriptor = engine.Registered(window)) engine.current = descriptor;
      }
      return 0;
    case host::kWmCommand: {
      DialogClass* descriptor = engine.Registered(window);
      if (!descriptor) return 0;
      const auto id = static_cast<std::int32_t>(host::LowWord(message.wParam));
      const DialogClass::Button* button = descriptor->FindButton(id);
      if (!button) return 0;
      const DialogClass::Button pressed = *button;
      if (id == host::kIdCancel) {
        // Cancel runs its callback before the window goes, with the user data alone, and its
        // answer is ignored. Nothing is read back.
        if (pressed.callback) pressed.callback({.userData = pressed.userData});
        host::DestroyHostWindow(window);
        return 1;
      }
      if (!GuardedReadBack(*descriptor)) return 1;
      // OK closes after a good read-back, and its callback is not called.
      if (id == host::kIdOk) {
        host::DestroyHostWindow(window);
        return 1;
      }
      const std::int32_t result = descriptor->CallButton(pressed);
      if (FindDialogClass(window) != descriptor) return 1;  // the callback closed it
      // -1 closes, 1 fills the controls again, and any other answer, such as the 0 of a button
      // without a callback, leaves the dialog as it is.
      if (result == -1) {
        host::DestroyHostWindow(window);
      } else if (result == 1) {
        descriptor->FillControls();
      }
      return 1;
    }
    case host::kWmDestroy:
      engine.Unregister(window);
      return 0;
    default:
      return 0;
  }
}

// Takes up no pending descriptor and uses no registry entry, so it needs none of the setup for
// ModalDialogProc.
std::int64_t GreyDialogProc(const host::Message& message) {
  if (message.message == host::kWmInitDialog) return 1;
  if (message.message == host::kWmCommand) {
    host::EndDialogWindow(message.window, static_cast<std::int32_t>(host::LowWord(message.wParam)));
    return 1;
  }
  return 0;
}

}  // namespace vantora
