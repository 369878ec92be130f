/*
 * Pairs four sprite type names with the factories of their view classes in a constant table and
 * registers them in one call, creating no view itself.
 */
#include "render3d/views/sprite_views.h"

#include "presentation/display_state.h"
#include "render3d/views/free_picture_view.h"
#include "render3d/views/sprite3d_view.h"

namespace vantora {

namespace {

constexpr ViewType kViewTypes[] = {
    {"Free Picture", MakeView<FreePictureView>},
    {"2D Sprite", MakeView<Sprite2DView>},
    {"3D Sprite", MakeView<Sprite3DView>},
    {"3D Title", MakeView<Title3DView>},
};

}  // namespace

void RegisterSpriteViews() { RegisterViewTypes(kViewTypes); }

}  // namespace vantora
