#include "render3d/views/sprite_views.h"

#include <memory>
#include <string_view>

#include "presentation/display_state.h"
#include "render3d/views/free_picture_view.h"
#include "render3d/views/sprite3d_view.h"

namespace vantora {

namespace {

template <typename View>
std::unique_ptr<ElementView> Make(Element& element) {
  return std::make_unique<View>(element);
}

struct ViewType {
  std::string_view name;
  std::unique_ptr<ElementView> (*make)(Element& element);
};

constexpr ViewType kViewTypes[] = {
    {"Free Picture", Make<FreePictureView>},
    {"2D Sprite", Make<Sprite2DView>},
    {"3D Sprite", Make<Sprite3DView>},
    {"3D Title", Make<Title3DView>},
};

}  // namespace

void RegisterSpriteViews() {
  for (const ViewType& type : kViewTypes) RegisterViewType(type.name, type.make);
}

}  // namespace vantora
