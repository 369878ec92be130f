/*
 * Puts a toolkit scroll bar inside a child host window and turns what the user does with it into
 * scroll messages. Creation registers the bar under its window id, and the other calls look it up
 * there until the window is destroyed. User actions post a message to the bar's own window, so the
 * procedure given at creation decides what happens and sets the new position itself. Changes made
 * through the setters raise no toolkit signals and so post nothing.
 */
#include "platform/scroll_bar.h"

#include <QAbstractSlider>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "platform/window_messages.h"
#include "platform/window_table.h"

namespace vantora::host {

namespace {

std::map<WindowId, QScrollBar*>& Bars() {
  // Allocated once and never freed, so windows destroyed during program exit can still remove
  // their entries.
  static auto* bars = new std::map<WindowId, QScrollBar*>;
  return *bars;
}

QScrollBar* FindBar(WindowId bar) {
  const auto found = Bars().find(bar);
  return found == Bars().end() ? nullptr : found->second;
}

void Post(WindowId bar, std::uint16_t code, std::int32_t position) {
  // Code in the low half, position in the high half: position 300 adds 300 x 65536. Only the low
  // 16 bits of the position are carried.
  const std::uint32_t wParam = static_cast<std::uint32_t>(code) | (static_cast<std::uint32_t>(position & 0xFFFF) << 16);
  PostHostMessage(bar, kWmVScroll, wParam, bar);
}

}  // namespace

WindowId CreateScrollBar(WindowId parent, const Rect& bounds, WindowProc procedure) {
  if (!IsHostWindow(parent) || !windows::StartToolkit()) return 0;
  // The given right edge is ignored; the width is fixed.
  const Rect placed{bounds.left, bounds.top, bounds.left + kVerticalScrollBarWidth, bounds.bottom};
  const WindowId id =
      CreateHostWindow({.kind = WindowKind::kChild,
                        .parent = parent,
                        .bounds = placed,
                        .visible = true,
                        .procedure = [procedure = std::move(procedure)](const Message& message) -> std::int64_t {
                          // Removed before the caller's procedure runs, so lookups made from there
                          // already find no bar.
                          if (message.message == kWmDestroy) Bars().erase(message.window);
                          return procedure ? procedure(message) : DefaultWindowProc(message);
                        }});
  if (id == 0) return 0;
  auto table = windows::Find(id);
  auto* container = static_cast<QWidget*>(windows::ToolkitWidgetOf(id));
  if (!table || !container) {
    DestroyHostWindow(id);
    return 0;
  }
  table->control = true;  // the toolkit's bar takes the mouse itself
  auto* layout = new QVBoxLayout(container);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QScrollBar(Qt::Vertical);
  bar->setRange(0, 0);
  bar->setFixedWidth(kVerticalScrollBarWidth);
  // Adding it to the layout makes the container its parent, which then deletes it.
  layout->addWidget(bar);
  Bars()[id] = bar;
  // The toolkit only records what the user did; the view acts on it when the message is dispatched.
  QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [id, bar](int action) {
    switch (action) {
      case QAbstractSlider::SliderSingleStepSub:
        Post(id, kScrollLineUp, 0);
        break;
      case QAbstractSlider::SliderSingleStepAdd:
        Post(id, kScrollLineDown, 0);
        break;
      case QAbstractSlider::SliderPageStepSub:
        Post(id, kScrollPageUp, 0);
        break;
      case QAbstractSlider::SliderPageStepAdd:
        Post(id, kScrollPageDown, 0);
        break;
      default:
        break;
    }
    // The bar shows what the view makes of it, not where the toolkit would move it.
    const QSignalBlocker block(bar);
    // With value 5 and a step of 1 the toolkit has the slider at 6 when the signal arrives; this
    // returns it to 5.
    bar->setSliderPosition(bar->value());
  });
  QObject::connect(bar, &QAbstractSlider::sliderReleased, bar,
                   [id, bar] { Post(id, kScrollThumbPosition, bar->sliderPosition()); });
  return id;
}

bool SetScrollBarRange(WindowId bar, std::int32_t minimum, std::int32_t maximum) {
  QScrollBar* widget = FindBar(bar);
  if (!widget) return false;
  const QSignalBlocker block(widget);
  // A maximum below the minimum gives a range of one value. Qt pulls the current value into the
  // new range, so set the range before the position.
  widget->setRange(minimum, std::max(minimum, maximum));
  return true;
}

bool SetScrollBarPosition(WindowId bar, std::int32_t position) {
  QScrollBar* widget = FindBar(bar);
  if (!widget) return false;
  const QSignalBlocker block(widget);
  // Qt limits the value to the range: 50 in a range of 0..10 becomes 10.
  widget->setValue(position);
  return true;
}

bool SetScrollBarPage(WindowId bar, std::int32_t page) {
  QScrollBar* widget = FindBar(bar);
  if (!widget) return false;
  const QSignalBlocker block(widget);
  widget->setPageStep(std::max(page, 1));
  return true;
}

std::int32_t ScrollBarPosition(WindowId bar) {
  QScrollBar* widget = FindBar(bar);
  return widget ? widget->value() : 0;
}

std::int32_t ScrollBarMaximum(WindowId bar) {
  QScrollBar* widget = FindBar(bar);
  return widget ? widget->maximum() : 0;
}

std::int32_t ScrollBarPage(WindowId bar) {
  QScrollBar* widget = FindBar(bar);
  return widget ? widget->pageStep() : 0;
}

// Posts the message a user action would, without moving the bar. True means posted, not handled.
bool PressScrollBar(WindowId bar, std::uint16_t code, std::int32_t position) {
  if (!FindBar(bar)) return false;
  Post(bar, code, position);
  return true;
}

}  // namespace vantora::host
