/*
 * Pairs element type names with functions that make their views, and hands all the pairs to the
 * display state's factory in a single call. The table is constant and private to this unit, so a
 * change to it takes effect only through RegisterElementViews. Until that has run, none of these
 * pairs has reached the factory.
 */
#include "elements/element_views.h"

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

// The string is the element's type name, spaces and signs included, and not the class name: "MOD"
// makes a ModView. A new view needs its header included above and a row here. Each name stands
// once, and should stay so, so that no lookup depends on the order of the rows. DepthView has no
// row: its constructor also needs a picture, a rectangle and a depth, which a type name cannot
// supply.
constexpr ViewType kViewTypes[] = {
    {"Background", MakeView<BackgroundView>},
    {"Picture", MakeView<PictureView>},
    {"Rectangle", MakeView<RectangleView>},
    {"Progress Bar", MakeView<ProgressBarView>},
    {"Picture Button", MakeView<PictureButtonView>},
    {"Picture+Text Button", MakeView<PictureTextButtonView>},
    {"Text", MakeView<TextView>},
    {"Text Button", MakeView<TextButtonView>},
    {"Hot Area", MakeView<HotAreaView>},
    {"Hot Color", MakeView<HotColorView>},
    {"Menu Box", MakeView<MenuBoxView>},
    {"Picture Slider", MakeView<PictureSliderView>},
    {"Edit Box", MakeView<EditBoxView>},
    {"List Box", MakeView<ListBoxView>},
    {"Combo Box", MakeView<ComboBoxView>},
    {"Animation", MakeView<AnimationView>},
    {"Director", MakeView<DirectorView>},
    {"Animated Button", MakeView<AnimatedButtonView>},
    {"Script", MakeView<ScriptView>},
    {"Message", MakeView<MessageView>},
    {"Child Window", MakeView<ChildWindowView>},
    {"Timer", MakeView<TimerView>},
    {"Video", MakeView<VideoView>},
    {"Animation+Sound", MakeView<AnimationSoundView>},
    {"Sound", MakeView<SoundView>},
    {"MIDI", MakeView<MidiView>},
    {"MOD", MakeView<ModView>},
    {"CD Audio", MakeView<CdAudioView>},
    {"2D Game Background", MakeView<GameBackgroundView>},
    {"2D Game Line", MakeView<GameLineView>},
    {"2D Game Rectangle", MakeView<GameRectangleView>},
    {"2D Game Sprite", MakeView<GameSpriteView>},
    {"2D Game Input", MakeView<GameInputView>},
    {"Graph", MakeView<GraphView>},
};

}  // namespace

// Passes the whole array, so a new row needs no change here.
void RegisterElementViews() { RegisterViewTypes(kViewTypes); }

}  // namespace vantora
