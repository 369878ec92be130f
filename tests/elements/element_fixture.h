// The element view tests that go through the display state: the views of this layer registered, a selected
// screen to hold elements, and a journal of the actions the views ran. An action "display log-x" shows the
// screen's element "log-x", whose view only writes its name into the journal.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "elements/element_views.h"
#include "elements/view_fixture.h"
#include "platform/window_messages.h"
#include "presentation/display_state.h"
#include "presentation/play_state.h"
#include "presentation/screen.h"

namespace vantora::testing {

inline std::vector<std::string>& ActionJournal() {
  static std::vector<std::string> journal;
  return journal;
}

class JournalView : public ElementView {
 public:
  explicit JournalView(Element& element) : ElementView(element) {}
  std::int32_t Display() override {
    ActionJournal().push_back(GetElement().GetName().Std());
    return 1;
  }
};

class ElementTest : public ViewTest {
 protected:
  // A type the factory knows and no view of this layer takes.
  static constexpr const char* kJournalType = "2D Game Line";

  ElementTest() {
    RegisterElementViews();
    RegisterViewType(kJournalType, [](Element& e) { return std::make_unique<JournalView>(e); });
    InstallDisplayStates();
    ActionJournal().clear();
    screen_ = new Screen;
    screen_->SetName("S");
  }
  ~ElementTest() override {
    SetRunning(false);
    ClosePresentationWindow();
    SetDisplayHost(nullptr);
    SetWindowCompanionFactory({});
  }

  DisplayState& OpenDisplay(std::int32_t width = 64, std::int32_t height = 48) {
    Open(width, height);
    DisplayState* display = GetDisplayState();
    EXPECT_NE(display, nullptr);
    display->SelectScreen(screen_.Get());
    return *display;
  }

  // An element of the screen, as a script makes it.
  Element& Add(const char* type, const char* name,
               std::initializer_list<std::pair<std::string_view, std::string_view>> properties) {
    Ref<Element> element(new Element(type));
    element->SetName(name);
    for (const auto& [property, value] : properties) element->WriteStringProperty(property, value);
    screen_->AddChild(element.Get());
    return *element;
  }
  // Journal elements for the names.
  void AddLogs(std::initializer_list<const char*> names) {
    for (const char* name : names) Add(kJournalType, name, {});
  }

  std::vector<std::string> TakeJournal() { return std::exchange(ActionJournal(), {}); }

  // Left button at (x, y), pressed and released, through the routing as a click reaches it.
  static void Click(DisplayState& display, std::int32_t x, std::int32_t y) {
    display.DeliverLeftButton(true, x, y);
    display.DeliverLeftButton(false, x, y);
  }

  // The screen surface's pixel.
  static host::Rgb OnScreen(GraphicsWindow& window, std::int32_t x, std::int32_t y) {
    return host::SurfacePixel(window.WindowHandle(), {x, y}).value_or(host::Rgb{1, 2, 3});
  }
  // The bounding box of the screen pixels of a colour within an area; empty when there are none.
  static host::Rect InkBox(GraphicsWindow& window, const host::Rect& area, host::Rgb colour) {
    host::Rect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    const std::vector<host::Rgb> pixels = host::ReadSurface(window.WindowHandle(), area);
    for (std::int32_t y = area.top; y < area.bottom; ++y)
      for (std::int32_t x = area.left; x < area.right; ++x)
        if (pixels[static_cast<std::size_t>((y - area.top) * area.Width() + (x - area.left))] == colour)
          box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
    return box.left == INT32_MAX ? host::Rect{} : box;
  }
  // Paints what the window waits to paint, as the pump would.
  static void Settle(GraphicsWindow& window) { host::UpdateHostWindow(window.WindowHandle()); }

  Ref<Screen> screen_;
};

}  // namespace vantora::testing
