// The default properties of elements that scripts create, by type. Elements read from a project file get none
// of them: stored projects write every property they rely on.
#pragma once

#include "presentation/element.h"

namespace vantora {

// Writes the defaults of the first type row that matches one of the element's type names.
void ApplyElementDefaults(Element& element);

}  // namespace vantora
