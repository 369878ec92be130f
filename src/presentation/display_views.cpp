// The display state's view lists: adding and removing views, the undisplay families, conditions, lookups,
// repaint and the level marks of child windows and popups.
#include <algorithm>
#include <array>
#include <string>

#include "core/number.h"
#include "core/status_log.h"
#include "graphics/graphics_window.h"
#include "graphics/presentation_windows.h"
#include "presentation/display_internal.h"
#include "presentation/display_state.h"
#include "presentation/element.h"
#include "presentation/presentation_pump.h"
#include "presentation/screen.h"

namespace vantora {

namespace {

bool Flag(Element& element, std::string_view name) { return element.ReadNumberProperty(name) != 0.0f; }

// The screen being shown draws everything before it shows it.
bool DrawsAllFirst(Screen* screen) { return screen && screen->ReadNumberProperty("display_all") != 0.0f; }

}  // namespace

// ---- The lists ------------------------------------------------------------------------------------------------

ElementView* DisplayState::ViewAt(std::size_t index) const {
  return index < views_.size() ? views_[index].view.get() : nullptr;
}
Element* DisplayState::ElementAt(std::size_t index) const {
  return index < views_.size() ? views_[index].element.Get() : nullptr;
}
Screen* DisplayState::ScreenOfView(std::size_t index) const {
  return index < views_.size() ? views_[index].screen.Get() : nullptr;
}
host::WindowId DisplayState::WindowOfView(std::size_t index) const {
  return index < views_.size() ? views_[index].window : 0;
}

std::optional<std::size_t> DisplayState::IndexOfView(const ElementView* view, std::size_t hint) const {
  if (!view) return std::nullopt;
  if (hint < views_.size() && views_[hint].view.get() == view) return hint;
  // Removals only move views down, so the view usually lies just below the hint.
  for (std::size_t i = std::min(hint, views_.size()); i-- > 0;)
    if (views_[i].view.get() == view) return i;
  for (std::size_t i = hint; i < views_.size(); ++i)
    if (views_[i].view.get() == view) return i;
  return std::nullopt;
}

std::vector<std::shared_ptr<ElementView>> DisplayState::ViewsFrom(std::size_t first) const {
  std::vector<std::shared_ptr<ElementView>> views;
  if (first < views_.size()) views.reserve(views_.size() - first);
  for (std::size_t i = first; i < views_.size(); ++i) views.push_back(views_[i].view);
  return views;
}

std::size_t DisplayState::AddView(Element& element, std::shared_ptr<ElementView> view) {
  Entry entry;
  entry.screen = Flag(element, "no_screen") ? nullptr : selectedScreen_.Get();
  entry.element = &element;
  entry.window = CurrentGraphicsWindowHandle();
  element.SetView(view.get());
  entry.view = std::move(view);
  views_.push_back(std::move(entry));
  return views_.size() - 1;
}

std::shared_ptr<ElementView> DisplayState::RemoveView(std::size_t index) {
  if (index >= views_.size()) return nullptr;
  Entry entry = std::move(views_[index]);
  views_.erase(views_.begin() + static_cast<std::ptrdiff_t>(index));
  ElementView* view = entry.view.get();
  if (entry.element) {
    entry.element->SetConditionState(0);
    if (entry.element->View() == view) entry.element->SetView(nullptr);
  }
  for (std::size_t& mark : levelMarks_)
    if (index < mark) --mark;
  // Nothing may point at a view that left the lists.
  for (Entry& other : views_)
    if (other.view->Owner() == view) other.view->SetOwner(nullptr);
  std::erase_if(radioGroups_, [view](const Slot& slot) { return slot.view == view; });
  std::erase_if(series_, [view](const Slot& slot) { return slot.view == view; });
  if (collision_.target == view) collision_ = {};
  return std::move(entry.view);
}

void DisplayState::UndisplayView(std::size_t index, bool erase) {
  if (index >= views_.size()) return;
  const auto keep = Keep();
  // The element stays ours too: the view's undisplay reads its properties.
  const Ref<Element> element = views_[index].element;
  if (GetStatusLog().IsDebugMode()) ReportTrace("Undisplaying element", element->GetName().View());
  const std::shared_ptr<ElementView> view = RemoveView(index);
  view->MarkUndisplayed();
  view->Undisplay(erase);
}

template <class Test>
void DisplayState::UndisplayWhere(std::size_t first, bool erase, Test test) {
  const auto keep = Keep();
  std::vector<std::shared_ptr<ElementView>> views = ViewsFrom(first);
  for (std::size_t i = views.size(); i-- > 0;) {
    // Each view is let go after its turn, so that one no call holds is freed at once.
    const std::shared_ptr<ElementView> view = std::move(views[i]);
    const std::optional<std::size_t> index = IndexOfView(view.get(), first + i);
    if (!index || *index < LevelStart() || !test(*index)) continue;
    UndisplayView(*index, erase);
  }
}

// ---- Undisplay families -----------------------------------------------------------------------------------------

void DisplayState::UndisplayAll(bool erase, bool all) {
  const auto keep = Keep();
  {
    const UpdateModeBracket bracket(UpdateMode::kInvalidate, true);
    UndisplayWhere(LevelStart(), erase, [this, all](std::size_t i) {
      return all || (!Flag(*views_[i].element, "background") && !Flag(*views_[i].element, "no_screen"));
    });
    if (GraphicsWindow* window = GetCurrentGraphicsWindow())
      window->InvalidateArea(0, 0, window->Width(), window->Height());
  }
}

void DisplayState::UndisplayScreenViews(Screen* screen, bool erase, bool all) {
  UndisplayWhere(LevelStart(), erase, [this, screen, all](std::size_t i) {
    return (!screen || views_[i].screen.Get() == screen) && (all || !Flag(*views_[i].element, "background"));
  });
}

void DisplayState::UndisplayBackgroundViews() {
  UndisplayWhere(LevelStart(), false,
                 [this](std::size_t i) { return !leave_ && Flag(*views_[i].element, "background"); });
}

void DisplayState::UndisplayViewsOfType(std::string_view typeName, bool erase) {
  UndisplayWhere(LevelStart(), erase, [this, typeName](std::size_t i) { return views_[i].element->IsType(typeName); });
}

void DisplayState::UndisplayChildWindowViews() {
  static constexpr std::array<std::string_view, 11> kTypes{"Text",     "Text Button", "Menu Box",    "List Box",
                                                           "Edit Box", "Combo Box",   "Hypertext",   "HTML",
                                                           "Graph",    "Video",       "Child Window"};
  for (std::string_view type : kTypes) UndisplayViewsOfType(type, true);
}

void DisplayState::UndisplayElement(Element& element, bool erase) {
  const auto keep = Keep();
  const Ref<Element> hold(&element);
  std::vector<std::shared_ptr<ElementView>> views = ViewsFrom(0);
  for (std::size_t i = views.size(); i-- > 0;) {
    const std::shared_ptr<ElementView> view = std::move(views[i]);
    if (const std::optional<std::size_t> index = IndexOfView(view.get(), i))
      if (views_[*index].element.Get() == &element) UndisplayView(*index, erase);
  }
}

// ---- Conditions ---------------------------------------------------------------------------------------------------

void DisplayState::UndisplayFailedConditions() {
  const auto keep = Keep();
  const Ref<Screen> shown = screenShown_;
  std::optional<UpdateModeBracket> bracket;
  if (DrawsAllFirst(shown.Get())) bracket.emplace(UpdateMode::kInvalidate, true);
  UndisplayWhere(LevelStart(), true, [this](std::size_t i) {
    const Ref<Element> element = views_[i].element;
    return element->TestDisplayCondition(ConditionTest::kShouldRemove);
  });
  if (const Ref<Screen> screen = selectedScreen_) {
    const std::int32_t end = std::min(elementIndex_, screen->GetChildCount());
    for (std::int32_t i = 0; i < end && i < screen->GetChildCount(); ++i)
      if (Element* element = screen->ElementAt(i)) element->RecheckCondition();
  }
}

std::int32_t DisplayState::DisplayPendingElements() {
  const Ref<Screen> screen = selectedScreen_;
  if (!screen) return 0;
  const auto keep = Keep();
  const Ref<Screen> shown = screenShown_;
  std::optional<UpdateModeBracket> bracket;
  if (DrawsAllFirst(shown.Get())) bracket.emplace(UpdateMode::kInvalidate, true);
  // The element index and the child count are read afresh: a display may end the screen or "select" another.
  for (std::int32_t i = 0; i < elementIndex_ && i < screen->GetChildCount() && !leave_ && !ScriptsMustStop(); ++i) {
    Element* element = screen->ElementAt(i);
    if (!element) continue;
    const Ref<Element> hold(element);
    if (element->TestDisplayCondition(ConditionTest::kShouldShow) && DisplayElement(*element, nullptr) == 0) break;
  }
  return 1;
}

// ---- Lookups and clicks -------------------------------------------------------------------------------------------

ElementView* DisplayState::FindViewByElement(const Element& element) const {
  for (const Entry& entry : views_)
    if (entry.element.Get() == &element) return entry.view.get();
  return nullptr;
}

ElementView* DisplayState::FindViewByName(std::string_view name, const char* typeName) const {
  for (const Entry& entry : views_)
    if (entry.element->HasName(name) && (!typeName || entry.element->IsType(typeName))) return entry.view.get();
  return nullptr;
}

void DisplayState::ClickViewsByName(std::string_view name) {
  const auto keep = Keep();
  const std::vector<std::shared_ptr<ElementView>> views = ViewsFrom(LevelStart());
  for (std::size_t i = views.size(); i-- > 0;)
    if (IndexOfView(views[i].get()) && views[i]->GetElement().HasName(name)) views[i]->Activate();
}

void DisplayState::UnclickViewsByName(std::string_view name) {
  const auto keep = Keep();
  const std::vector<std::shared_ptr<ElementView>> views = ViewsFrom(LevelStart());
  for (std::size_t i = views.size(); i-- > 0;)
    if (IndexOfView(views[i].get()) && views[i]->GetElement().HasName(name)) views[i]->Deactivate();
}

// ---- Repaint ------------------------------------------------------------------------------------------------------

void DisplayState::RepaintViews(const host::Rect& area) {
  const auto keep = Keep();
  if (GraphicsWindow* window = GetCurrentGraphicsWindow()) window->RealizeWindowPalette(true);
  const ObjectRect rect{area.left, area.top, area.right, area.bottom};
  for (const std::shared_ptr<ElementView>& view : ViewsFrom(LevelStart())) {
    if (view->Undisplayed()) continue;
    Element& element = view->GetElement();
    if ((Flag(element, "repaint") && element.IntersectsRect(rect)) || Flag(element, "redraw")) view->Paint(&area);
  }
}

// ---- Levels -------------------------------------------------------------------------------------------------------

void DisplayState::PushLevel() { levelMarks_.push_back(views_.size()); }

void DisplayState::PopLevel() {
  if (levelMarks_.empty()) return;
  const auto keep = Keep();
  UndisplayWhere(LevelStart(), false, [](std::size_t) { return true; });
  if (!levelMarks_.empty()) levelMarks_.pop_back();
}

void DisplayState::MergeLevel() {
  if (!levelMarks_.empty() && levelMarks_.back() > 0) --levelMarks_.back();
}

std::size_t DisplayState::LevelStart() const {
  return levelMarks_.empty() ? 0 : std::min(levelMarks_.back(), views_.size());
}

void DisplayState::EnableLowerLevels(bool enable) {
  if (levelMarks_.empty()) return;
  const auto keep = Keep();
  const std::vector<std::shared_ptr<ElementView>> views = ViewsFrom(0);
  for (std::size_t i = 0; i < views.size(); ++i)
    if (const std::optional<std::size_t> index = IndexOfView(views[i].get(), i); index && *index < LevelStart())
      views[i]->Enable(enable);
  PumpMessages();
}

}  // namespace vantora
