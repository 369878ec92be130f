/*
 * Animates a button by feeding pictures from eight preloaded lists through two queues. State
 * changes and mouse moves fill moveQueue_ with pictures to show once and stateQueue_ with pictures
 * to cycle, and ShowNextBitmap, called directly or by the timer, takes the next one, moves first.
 * Play and Stop own the timer in timerId_. Callers queue the move before the state, because
 * QueueStateSequence is the step that starts the timer when something is queued and nothing plays.
 */
#include "elements/animation/animated_button_view.h"

#include <array>
#include <string_view>

#include "core/status_log.h"
#include "elements/element_reads.h"
#include "elements/timed/view_calls.h"
#include "graphics/graphics_window.h"
#include "graphics/image_files.h"
#include "graphics/presentation_windows.h"
#include "presentation/display_state.h"
#include "presentation/element.h"
#include "presentation/play_state.h"
#include "presentation/resource_cache.h"
#include "presentation/timer_service.h"

namespace vantora {

namespace {

// The list properties, in the order of the lists, each beside the property that counts its pictures.
struct PictureList {
  std::string_view list;
  std::string_view count;
};
// The order must match the List enum, since the constructor uses one index for both this table and
// lists_.
constexpr std::array<PictureList, 8> kPictureLists{{
    {"up_bitmaps", "up_bitmaps_count"},
    {"cursor_bitmaps", "cursor_bitmaps_count"},
    {"down_bitmaps", "down_bitmaps_count"},
    {"on_bitmaps", "on_bitmaps_count"},
    {"move_up_bitmaps", "move_up_bitmaps_count"},
    {"move_cursor_bitmaps", "move_cursor_bitmaps_count"},
    {"move_down_bitmaps", "move_down_bitmaps_count"},
    {"move_on_bitmaps", "move_on_bitmaps_count"},
}};

}  // namespace

std::size_t AnimatedButtonView::StateList(std::int32_t state) {
  switch (state) {
    case kButtonUp:
      return kUp;
    case kButtonPressed:
      return kDown;
    case kButtonOn:
      return kOn;
    case kCursorState:
      return kCursor;
    default:
      return kListCount;
  }
}

AnimatedButtonView::AnimatedButtonView(Element& element) : ButtonView(element) {
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  WindowPalette* palettes = window ? window->Palettes() : nullptr;
  // Cleared before loading, so that the test at the end reports a change made since then and the
  // window palette is realized only if needed.
  if (palettes) palettes->SetPaletteChanged(false);
  const bool transparent = ReadFlag(element, "transparency");
  const Rgb key = transparent ? ReadColor(element, "trans") : Rgb{};
  // A lambda, so that one return leaves both loops and still reaches the palette step below.
  // Pictures loaded up to that point are kept.
  [&] {
    for (std::size_t list = 0; list < kListCount; ++list) {
      const std::int32_t count = ReadInteger(element, kPictureLists[list].count);
      for (std::int32_t i = 0; i < count; ++i) {
        Ref<Bitmap> picture = OpenImageFile(element.GetTextItem(kPictureLists[list].list, i).View(), 0);
        if (!picture) return;
        if (ScriptsMustStop()) {
          // This picture is not in lists_ yet, so the destructor would not release it.
          ReleaseImage(picture);
          return;
        }
        picture->MapUsedColorsToSharedSlots(PaletteClient());
        if (transparent) picture->SetTransparentColor(key);
        lists_[list].push_back(std::move(picture));
      }
    }
  }();
  if (palettes && palettes->PaletteChanged()) window->RealizeWindowPalette(true);
}

AnimatedButtonView::~AnimatedButtonView() {
  AnimatedButtonView::Stop();
  if (DisplayState* display = GetDisplayState()) display->SetGroupButton(this, -1);
  // The queues share their pictures with lists_, so they drop their references before the lists
  // are released.
  moveQueue_.clear();
  stateQueue_.clear();
  for (auto& list : lists_)
    for (Ref<Bitmap>& picture : list) ReleaseImage(picture);
}

std::int32_t AnimatedButtonView::Display() {
  Element& element = GetElement();
  if (!ReadFlag(element, "no_undisplay") && !ReadFlag(element, "transparency")) Invalidate();
  // Outside a running presentation the button is a still: the first "up" picture, with no queue
  // and no timer.
  if (!IsRunning()) {
    if (!lists_[kUp].empty() && GetCurrentGraphicsWindow()) ShowFace(*lists_[kUp].front(), Left(), Top(), {});
    return 1;
  }
  const auto keep = KeepAlive();
  const std::int32_t state = StartState();
  if (Undisplayed()) return 1;
  // The base version only makes the state current here. This class's SetState would also queue the
  // move pictures and draw at once.
  ButtonView::SetState(state);
  QueueStateSequence(state);
  return 1;
}

void AnimatedButtonView::Undisplay(bool erase) {
  Stop();
  ButtonView::Undisplay(erase);
}

void AnimatedButtonView::SetState(std::int32_t state) {
  ButtonView::SetState(state);
  // Reset so that the flag tells whether the calls below queued anything.
  queued_ = false;
  if (state == kButtonUp) {
    // A button that comes up under the mouse goes straight to its cursor pictures, if it has any,
    // and not through the "up" sequences.
    if (mouseInside_ && !lists_[kCursor].empty()) {
      QueueStateSequence(kCursorState);
    } else {
      QueueMoveSequence(kButtonUp);
      QueueStateSequence(kButtonUp);
    }
  } else if (state == kButtonPressed || state == kButtonOn) {
    QueueMoveSequence(state);
    QueueStateSequence(state);
  }
  // Draws the first picture without waiting for a tick; Play then replaces any timer held, so the
  // next picture gets a full interval.
  ShowNextBitmap(0);
  Play();
}

void AnimatedButtonView::QueueMoveSequence(std::int32_t state) {
  moveQueue_.clear();
  const std::size_t list = StateList(state);
  // The move lists follow the state lists in the same order, so adding kMoveUp finds the partner:
  // kDown is 2, and 2 + 4 is kMoveDown. The test for kListCount must come first, as that sum would
  // index past the array.
  if (list == kListCount || lists_[list + kMoveUp].empty()) return;
  moveQueue_.assign(lists_[list + kMoveUp].begin(), lists_[list + kMoveUp].end());
  queued_ = true;
}

void AnimatedButtonView::QueueStateSequence(std::int32_t state) {
  stateQueue_.clear();
  const std::size_t list = StateList(state);
  if (list == kListCount) return;
  stateQueue_.assign(lists_[list].begin(), lists_[list].end());
  if (!stateQueue_.empty()) queued_ = true;
  // queued_ may have been set by QueueMoveSequence, so the timer starts even if the state itself
  // has no pictures.
  if (queued_ && !IsPlaying()) Play();
}

// Move pictures are used up one by one. Two or more state pictures rotate: with A and B queued, A
// is drawn and the queue becomes B, A. A single picture is drawn and answers 0, as there is
// nothing to cycle, and with both queues empty nothing is drawn. A face that cannot be shown also
// answers 0.
std::int32_t AnimatedButtonView::ShowNextBitmap(std::int32_t /*value*/) {
  if (Undisplayed()) return 0;
  Ref<Bitmap> picture;
  std::int32_t result = 1;
  if (!moveQueue_.empty()) {
    picture = std::move(moveQueue_.front());
    moveQueue_.pop_front();
  } else if (stateQueue_.size() >= 2) {
    picture = std::move(stateQueue_.front());
    stateQueue_.pop_front();
    stateQueue_.push_back(picture);
  } else if (stateQueue_.size() == 1) {
    picture = stateQueue_.front();
    result = 0;
  } else {
    SetPlaying(false);
    return 0;
  }
  if (!GetCurrentGraphicsWindow()) return result;
  const auto keep = KeepAlive();
  result = ShowFace(*picture, Left(), Top(), {}) != 0 ? result : 0;
  SetPlaying(result != 0);
  return result;
}

std::int32_t AnimatedButtonView::Play() {
  if (!IsRunning()) return 0;
  // The id stays set after a sequence has ended with 0, so an old timer is removed before a new
  // one is added.
  if (timerId_ != 0) Stop();
  if (Undisplayed()) return 1;
  // The interval is in whole milliseconds: a rate of 15 gives 66. A rate of 0 adds no timer, which
  // also avoids the division.
  if (const std::int32_t rate = ReadInteger(GetElement(), "frame_rate"); rate != 0)
    if (TimerService* timers = GetTimerService())
      timerId_ = timers->AddTimer(ViewTimerCallback(*this, &AnimatedButtonView::ShowNextBitmap), 1000 / rate, 0);
  SetPlaying(true);
  return 1;
}

void AnimatedButtonView::Stop() {
  if (timerId_ != 0)
    if (TimerService* timers = GetTimerService()) timers->RemoveTimer(timerId_);
  timerId_ = 0;
  SetPlaying(false);
}

std::int32_t AnimatedButtonView::Show() {
  moveQueue_.clear();
  // Starts the current state again from its first picture, with pending move pictures dropped.
  QueueStateSequence(State());
  return 1;
}

std::int32_t AnimatedButtonView::OnMouseMove(std::int32_t x, std::int32_t y) {
  Element& element = GetElement();
  queued_ = false;
  if (!element.ContainsPoint(x, y)) {
    const bool wasInside = std::exchange(mouseInside_, false);
    if (State() == kButtonUp && wasInside) {
      QueueMoveSequence(kButtonUp);
      QueueStateSequence(kButtonUp);
      Play();
    }
    return 0;
  }
  // Returns before mouseInside_ is set, so a button enabled while the mouse is over it still gets
  // its entry on the next move.
  if (!EnabledNow()) return 0;
  SetCursorByName(ReadText(element, "cursor").View());
  // Makes entering a single event per visit: the pictures, sound and "cursor_action" come with the
  // first move inside, and later moves stop here.
  if (mouseInside_) return 1;
  mouseInside_ = true;
  const auto keep = KeepAlive();
  if (State() == kButtonUp) {
    QueueMoveSequence(kCursorState);
    QueueStateSequence(kCursorState);
    Play();
  }
  PlaySound(Sound::kCursor);
  if (!ReadText(element, "cursor_action").Empty() && !Undisplayed()) RunViewAction(*this, "cursor_action", true);
  return 0;
}

std::int32_t AnimatedButtonView::OnLeftButton(bool down, std::int32_t x, std::int32_t y) {
  return HandleLeftButton(down, x, y, {.takeEveryRelease = false, .offOnlyFromOn = false});
}

void AnimatedButtonView::Activate() {
  if (State() != kButtonUp) return;
  const auto keep = KeepAlive();
  // The state changes before the action runs, so the action finds the button already on. A button
  // of mode 2 joins its group after that.
  SetState(kButtonOn);
  RunAction("action");
  if (Mode() == 2) JoinGroup();
}

void AnimatedButtonView::Deactivate() {
  if (State() == kButtonUp) return;
  const auto keep = KeepAlive();
  SetState(kButtonUp);
  RunAction("off_action");
}

// Opens the picture afresh from the property and leaves lists_ and the queues alone, so a running
// sequence draws over it at its next step. It answers 0 only if the file cannot be opened; an
// undisplayed view still gets 1.
std::int32_t AnimatedButtonView::DrawListBitmap(std::string_view listProperty, std::int32_t index) {
  Element& element = GetElement();
  Ref<Bitmap> picture = OpenImageFile(element.GetTextItem(listProperty, index).View(), 0);
  if (!picture) return 0;
  picture->PreparePaletteMapping(PaletteClient());
  if (ReadFlag(element, "transparency")) picture->SetTransparentColor(ReadColor(element, "trans"));
  if (!Undisplayed() && GetCurrentGraphicsWindow()) ShowFace(*picture, Left(), Top(), {});
  ReleaseImage(picture);
  return 1;
}

}  // namespace vantora
