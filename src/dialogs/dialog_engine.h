// The dialog engine: every dialog that shows the program's variables runs through it. A caller fills a
// DialogClass with bindings, one kind of control at a time (check boxes, radio groups, number and text fields,
// static texts, bar gauges, list and combo boxes, buttons with callbacks), and hands it to a runner. The engine
// fills the controls when the dialog opens, writes edited values back when the user confirms (checking number
// ranges), calls the callbacks of buttons, and deletes the descriptor when the dialog window is destroyed.
//
// Dialogs are built from the templates of resources/dialog_templates.h; every one is owned by the host's owner
// window (the current graphics window) unless told otherwise, and coloured light grey but for edit and list
// boxes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/lists.h"
#include "core/string.h"
#include "platform/display_types.h"
#include "platform/window_system.h"
#include "resources/dialog_templates.h"

namespace vantora {

// What a button's callback is given: the bound text when one is bound (null otherwise), the bound value unless
// it is -1, and the user data (null when none).
struct ButtonCall {
  const char* text = nullptr;
  std::optional<std::int32_t> value;
  void* userData = nullptr;
};
using ButtonCallback = std::function<std::int32_t(const ButtonCall&)>;

// A gauge's rectangle in dialog units.
struct GaugeRect {
  std::int16_t left = 0;
  std::int16_t top = 0;
  std::int16_t right = 0;
  std::int16_t bottom = 0;
};

// List box flags.
inline constexpr std::int32_t kListDoubleClickPressesDefault = 0x02;

// The radio buttons of a group have consecutive ids from this table; a group names its first one.
inline constexpr std::int32_t kRadioButtonIds[] = {1069, 1070, 1071, 1072, 1073, 1074, 1075, 1076, 1077};

// The descriptor of one dialog. The variables bound to it belong to the caller and must outlive the dialog.
class DialogClass {
 public:
  // changed: the caller's flag, set to 1 by every read-back that changes a bound variable; may be null.
  explicit DialogClass(std::int32_t* changed = nullptr) : changed_(changed) {}
  ~DialogClass();
  DialogClass(const DialogClass&) = delete;
  DialogClass& operator=(const DialogClass&) = delete;

  void BindCheckBox(std::int32_t id, std::int32_t* flag);
  void BindRadioGroup(std::int32_t firstId, std::int32_t count, std::int32_t* selected);
  // minimum = maximum = 0: any value.
  void BindLongField(std::int32_t id, std::int32_t* value, std::int32_t minimum, std::int32_t maximum);
  void BindStaticText(std::int32_t id, std::string_view text);
  void BindGauge(std::int32_t id, std::int32_t* value, std::int32_t* maximum, const GaugeRect& rect);
  void BindString(std::int32_t id, String* text);
  // selectedText and selectedPosition may be null; defaultButton 0 for none.
  void BindListBox(std::int32_t id, const StringList* source, std::int32_t defaultButton, String* selectedText,
                   std::int32_t* selectedPosition, std::int32_t flags);
  void BindComboBox(std::int32_t id, std::int32_t selectButton, const StringList* choices, String* text);
  // A button with no callback, no text and value -1 simply ends a modal dialog with its id.
  void BindButton(std::int32_t id, void* userData, ButtonCallback callback, const char* text, std::int32_t value);

  // Writes every bound variable into its control. Progress boxes call it after changing their values.
  void FillControls();
  // Writes the controls back into the variables; false when a number was out of range (reported) or a list
  // bound to a text has nothing selected. Nested read-backs fail at once.
  bool ReadBack();

  host::WindowId Window() const { return window_; }
  bool IsOpen() const { return open_; }

 private:
  friend class DialogEngine;
  friend std::int64_t ModalDialogProc(const host::Message& message);
  friend std::int64_t ModelessDialogProc(const host::Message& message);
  friend host::WindowId RunModelessDialog(const DialogTemplate* dialog, host::WindowId owner,
                                          std::unique_ptr<DialogClass> descriptor);

  struct CheckBox {
    std::int32_t id;
    std::int32_t* flag;
  };
  struct RadioGroup {
    std::int32_t firstId;
    std::int16_t count;
    std::int32_t* selected;
  };
  struct LongField {
    std::int32_t id;
    std::int32_t* value;
    std::int32_t minimum;
    std::int32_t maximum;
  };
  struct StaticText {
    std::int32_t id;
    std::string text;
  };
  struct Gauge {
    std::int32_t id;
    GaugeRect rect;
    std::int32_t* value;
    std::int32_t* maximum;
  };
  struct TextField {
    std::int32_t id;
    String* text;
  };
  struct ListBox {
    std::int32_t id;
    const StringList* source;
    std::int32_t defaultButton;
    String* selectedText;
    std::int32_t* selectedPosition;
    std::int32_t flags;
  };
  struct ComboBox {
    std::int32_t id;
    std::int32_t selectButton;
    const StringList* choices;
    String* text;
  };
  struct Button {
    std::int32_t id;
    void* userData;
    ButtonCallback callback;
    std::optional<std::string> text;
    std::int32_t value;
  };

  bool ReadBackUnguarded();
  void NoteChange() const {
    if (changed_) *changed_ = 1;
  }
  const Button* FindButton(std::int32_t id) const;
  std::int32_t CallButton(const Button& button) const;

  host::WindowId window_ = 0;
  bool open_ = false;
  bool alive_ = true;
  std::int32_t* changed_;
  std::vector<CheckBox> checkBoxes_;
  std::vector<RadioGroup> radioGroups_;
  std::vector<LongField> longFields_;
  std::vector<StaticText> staticTexts_;
  std::vector<Gauge> gauges_;
  std::vector<TextField> textFields_;
  std::vector<ListBox> listBoxes_;
  std::vector<ComboBox> comboBoxes_;
  std::vector<Button> buttons_;
};

using DialogProc = std::function<std::int64_t(const host::Message&)>;

// Start-up, before any dialog: the registry of open dialogs starts empty.
void InitDialogEngine();

// Runs the template modally with the descriptor; owner 0 takes the host's owner window. Pumps messages after.
// Answers 1 for OK, 2 for Cancel (also when nobody can answer, without a display), otherwise the id that ended
// it; -1 when the dialog could not be made.
std::int32_t RunModalDialog(std::string_view templateName, host::WindowId owner,
                            std::unique_ptr<DialogClass> descriptor);
// Opens the template modelessly and answers its window, 0 when it could not be made. The descriptor lives
// until the window is destroyed: FindDialogClass reaches it meanwhile.
host::WindowId RunModelessDialog(std::string_view templateName, host::WindowId owner,
                                 std::unique_ptr<DialogClass> descriptor);
// The same for a template given whole (null: none).
std::int32_t RunModalDialog(const DialogTemplate* dialog, host::WindowId owner,
                            std::unique_ptr<DialogClass> descriptor);
host::WindowId RunModelessDialog(const DialogTemplate* dialog, host::WindowId owner,
                                 std::unique_ptr<DialogClass> descriptor);
// Runs the template modally with the given procedure, not touching the current descriptor; a caller passing
// ModalDialogProc sets it with SetCurrentDialogClass first and clears it after.
std::int32_t RunDialogWithProc(std::string_view templateName, const DialogProc& procedure, host::WindowId owner);

// The descriptor the next dialog's WM_INITDIALOG takes up (null clears it).
void SetCurrentDialogClass(std::unique_ptr<DialogClass> descriptor);
void ClearCurrentDialogClass();
// The descriptor of an open dialog, or null.
DialogClass* FindDialogClass(host::WindowId window);
std::size_t OpenDialogCount();

// The dialog procedures. ModalDialogProc re-enables the owner window when the dialog opens, so the
// presentation under a modal dialog stays live; stored projects behave as they did with that.
std::int64_t ModalDialogProc(const host::Message& message);
std::int64_t ModelessDialogProc(const host::Message& message);
// For templates that bind nothing: ends the dialog with the id of any command.
std::int64_t GreyDialogProc(const host::Message& message);

}  // namespace vantora
