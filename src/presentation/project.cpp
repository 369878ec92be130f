#include "presentation/project.h"

#include "core/status_log.h"
#include "presentation/element.h"
#include "presentation/play_state.h"
#include "presentation/screen.h"

namespace vantora {

namespace {

Project*& CurrentProject() {
  static Project* project = nullptr;
  return project;
}

}  // namespace

Project* GetCurrentProject() { return CurrentProject(); }

Project::Project() {
  AddTypeName("Project");
  SetDefaultExtension("vtx");
  CurrentProject() = this;
  MakePermanent();
  ResetStatusLog(0);
  WriteStringProperty("version", kVersionText);
  WriteNumberProperty("xmax", 640.0f);
  WriteNumberProperty("ymax", 480.0f);
  WriteNumberProperty("resolution", 1.0f);
  WriteNumberProperty("color_mode", 1.0f);
  WriteNumberProperty("key_advance", 1.0f);
  WriteNumberProperty("mouse_advance", 1.0f);
  WriteNumberProperty("space_break", 1.0f);
  WriteNumberProperty("escape_exit", 1.0f);
  WriteStringProperty("cursor", "Circle");
}

Project::~Project() {
  if (DisplayHost* display = GetDisplayHost()) display->UndisplayAll(false, true);
  callingElement_.Reset();
  nextScreen_.Reset();
  history_.clear();
  RemoveAllChildren();
  if (CurrentProject() == this) CurrentProject() = nullptr;
}

Screen* Project::FindScreen(std::string_view name) const {
  for (std::int32_t i = 0; i < GetChildCount(); ++i) {
    Screen* screen = ScreenAt(i);
    if (screen && screen->HasName(name)) return screen;
  }
  BeginError("Screen not found: ");
  AppendAndShow(name);
  return nullptr;
}

Screen* Project::ScreenAt(std::int32_t index) const {
  return index >= 0 && index < GetChildCount() ? dynamic_cast<Screen*>(GetChild(index)) : nullptr;
}

void Project::SetCallingElement(Element* element) { callingElement_ = element; }
void Project::SetNextScreen(Screen* screen) { nextScreen_ = screen; }

void Project::AppendHistory(Screen* screen) {
  history_.emplace_back(screen);
  if (history_.size() > kHistoryLimit) history_.erase(history_.begin());
}

void Project::ClearHistory() { history_.clear(); }

Ref<Screen> Project::TakeLastHistory() {
  if (history_.empty()) return {};
  Ref<Screen> last = std::move(history_.back());
  history_.pop_back();
  return last;
}

}  // namespace vantora
