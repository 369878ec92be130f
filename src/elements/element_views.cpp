#include "elements/element_views.h"

#include <memory>
#include <string_view>

#include "elements/animation/animated_button_view.h"
#include "elements/animation/animation_view.h"
#include "elements/animation/director_view.h"
#include "elements/buttons/picture_button_view.h"
#include "elements/controls/combo_box_view.h"
#include "elements/controls/edit_box_view.h"
#include "elements/controls/list_box_view.h"
#include "elements/games/game_background_view.h"
#include "elements/games/game_input_view.h"
#include "elements/games/game_shape_views.h"
#include "elements/games/game_sprite_view.h"
#include "elements/graph/graph_view.h"
#include "elements/hot/hot_views.h"
#include "elements/media/animation_sound_view.h"
#include "elements/media/music_views.h"
#include "elements/media/sound_view.h"
#include "elements/media/video_view.h"
#include "elements/menus/menu_box_view.h"
#include "elements/pictures/background_view.h"
#include "elements/pictures/picture_view.h"
#include "elements/shapes/progress_bar_view.h"
#include "elements/shapes/rectangle_view.h"
#include "elements/sliders/picture_slider_view.h"
#include "elements/text/text_button_view.h"
#include "elements/text/text_view.h"
#include "elements/timed/child_window_view.h"
#include "elements/timed/script_views.h"
#include "elements/timed/timer_view.h"
#include "presentation/display_state.h"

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
    {"Background", Make<BackgroundView>},
    {"Picture", Make<PictureView>},
    {"Rectangle", Make<RectangleView>},
    {"Progress Bar", Make<ProgressBarView>},
    {"Picture Button", Make<PictureButtonView>},
    {"Picture+Text Button", Make<PictureTextButtonView>},
    {"Text", Make<TextView>},
    {"Text Button", Make<TextButtonView>},
    {"Hot Area", Make<HotAreaView>},
    {"Hot Color", Make<HotColorView>},
    {"Menu Box", Make<MenuBoxView>},
    {"Picture Slider", Make<PictureSliderView>},
    {"Edit Box", Make<EditBoxView>},
    {"List Box", Make<ListBoxView>},
    {"Combo Box", Make<ComboBoxView>},
    {"Animation", Make<AnimationView>},
    {"Director", Make<DirectorView>},
    {"Animated Button", Make<AnimatedButtonView>},
    {"Script", Make<ScriptView>},
    {"Message", Make<MessageView>},
    {"Child Window", Make<ChildWindowView>},
    {"Timer", Make<TimerView>},
    {"Video", Make<VideoView>},
    {"Animation+Sound", Make<AnimationSoundView>},
    {"Sound", Make<SoundView>},
    {"MIDI", Make<MidiView>},
    {"MOD", Make<ModView>},
    {"CD Audio", Make<CdAudioView>},
    {"2D Game Background", Make<GameBackgroundView>},
    {"2D Game Line", Make<GameLineView>},
    {"2D Game Rectangle", Make<GameRectangleView>},
    {"2D Game Sprite", Make<GameSpriteView>},
    {"2D Game Input", Make<GameInputView>},
    {"Graph", Make<GraphView>},
};

}  // namespace

void RegisterElementViews() {
  for (const ViewType& type : kViewTypes) RegisterViewType(type.name, type.make);
}

}  // namespace vantora
