/*
 * Turns a style word into a Qt message box, waits for it in the program's own modal loop and
 * returns the id of the button chosen. Where no box can be shown, or it ends without a choice, the
 * answer is the one RefusingAnswer gives for that style. ButtonsOf and RefusingAnswer therefore
 * have to agree on the buttons of each style.
 */
#include "platform/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos_path.h"
#include "platform/window_messages.h"
#include "platform/window_system.h"
#include "platform/window_table.h"

namespace vantora::host {

namespace {

struct ButtonChoice {
  QMessageBox::StandardButton button;
  int answer;
};

// The order matters: the default-button bits of the style are an index into this list. An unknown
// button set gets OK alone.
std::vector<ButtonChoice> ButtonsOf(std::uint32_t style) {
  switch (style & kMbButtonMask) {
    case kMbOkCancel:
      return {{QMessageBox::Ok, kIdOk}, {QMessageBox::Cancel, kIdCancel}};
    case kMbAbortRetryIgnore:
      return {{QMessageBox::Abort, kIdAbort}, {QMessageBox::Retry, kIdRetry}, {QMessageBox::Ignore, kIdIgnore}};
    case kMbYesNoCancel:
      return {{QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}, {QMessageBox::Cancel, kIdCancel}};
    case kMbYesNo:
      return {{QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}};
    case kMbRetryCancel:
      return {{QMessageBox::Retry, kIdRetry}, {QMessageBox::Cancel, kIdCancel}};
    default:
      return {{QMessageBox::Ok, kIdOk}};
  }
}

QMessageBox::Icon IconOf(std::uint32_t style) {
  switch (style & kMbIconMask) {
    case kMbIconHand:
      return QMessageBox::Critical;
    case kMbIconQuestion:
      return QMessageBox::Question;
    case kMbIconExclamation:
      return QMessageBox::Warning;
    case kMbIconAsterisk:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

}  // namespace

// Must name a button that ButtonsOf lists for the same style, or ShowMessageBox finds no escape
// button to set.
int RefusingAnswer(std::uint32_t style) {
  switch (style & kMbButtonMask) {
    case kMbOkCancel:
    case kMbYesNoCancel:
    case kMbRetryCancel:
      return kIdCancel;
    case kMbAbortRetryIgnore:
      return kIdAbort;
    case kMbYesNo:
      return kIdNo;
    default:
      return kIdOk;
  }
}

void MessageBeep() {
  if (ToolkitStarted()) QApplication::beep();
}

int ShowMessageBox(WindowId owner, std::string_view text, std::string_view caption, std::uint32_t style) {
  // Written ahead of the display test, so the text can be read even when no box appears.
  std::fprintf(stderr, "%s: %s\n", Windows1252ToUtf8(caption).c_str(), Windows1252ToUtf8(text).c_str());
  std::fflush(stderr);
  if (!DisplayAvailable() || !windows::StartToolkit() || !DisplayAvailable()) return RefusingAnswer(style);

  auto* parent = static_cast<QWidget*>(windows::ToolkitFrameOf(owner));
  auto* box = new QMessageBox(IconOf(style), QString::fromStdString(Windows1252ToUtf8(caption)),
                              QString::fromStdString(Windows1252ToUtf8(text)), QMessageBox::NoButton, parent);
  const std::vector<ButtonChoice> choices = ButtonsOf(style);
  for (const ButtonChoice& choice : choices) box->addButton(choice.button);
  const std::size_t defaultIndex = (style & kMbDefButton3) ? 2 : (style & kMbDefButton2) ? 1 : 0;
  // An index past the list, such as the third button of a Yes/No box, leaves the default to Qt.
  if (defaultIndex < choices.size()) box->setDefaultButton(choices[defaultIndex].button);
  const int refusing = RefusingAnswer(style);
  for (const ButtonChoice& choice : choices) {
    // Makes the Escape key and closing the window count as this button.
    if (choice.answer == refusing) box->setEscapeButton(choice.button);
  }
  // Qt needs the modality set before the box is shown.
  box->setWindowModality(Qt::ApplicationModal);

  // Zero means the box is still open, so no button id may be 0.
  int answer = 0;
  QObject::connect(box, &QMessageBox::finished, [&answer, box, &choices, refusing](int) {
    // Stands when the box closes without one of the listed buttons.
    answer = refusing;
    const auto clicked = box->standardButton(box->clickedButton());
    for (const ButtonChoice& choice : choices) {
      if (choice.button == clicked) answer = choice.answer;
    }
    // Lets the modal loop test its condition again without waiting for another event.
    WakeUp();
  });
  box->show();

  // Our own loop: timers, paints and posted messages go on; input to the program's windows waits. A quit ends
  // the box as refused.
  if (!RunModalLoop(0, [&answer] { return answer != 0; })) answer = refusing;
  // The handler writes to locals of this call, so it is cut off before the box goes; after a quit
  // the box is still open here.
  box->disconnect();
  delete box;
  return answer;
}

}  // namespace vantora::host
