// ElementView: the displayed form of an element definition. While an element is displayed its view answers
// property reads first, so a script reads what is on the screen (the frame an animation shows, the text an
// edit box holds) rather than what the definition says.
#pragma once

#include <string_view>

namespace vantora {

class Object;

class ElementView {
 public:
  virtual ~ElementView() = default;
  // True when the view answered; false leaves the read to the definition.
  virtual bool GetNumberProperty(std::string_view /*name*/, float& /*out*/) { return false; }
  virtual bool GetObjectProperty(std::string_view /*name*/, Object*& /*out*/) { return false; }
};

}  // namespace vantora
