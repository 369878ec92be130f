// ChildWindowView: the "Child Window", a child graphics window opened over the element's rectangle. It becomes
// the current window, the target of drawing and of the elements displayed after it, which still belong to the
// element's level. Undisplaying it closes the last child window of the chain.
#pragma once

#include <cstdint>

#include "presentation/element_view.h"

namespace vantora {

class ChildWindowView : public ElementView {
 public:
  explicit ChildWindowView(Element& element) : ElementView(element) {}

  std::int32_t Display() override;
  void Undisplay(bool erase) override;
};

}  // namespace vantora
