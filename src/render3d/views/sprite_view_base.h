// SpriteViewBase: what the four sprite elements ("Free Picture", "2D Sprite", "3D Sprite", "3D Title") share:
// the keyframe being shown, an animation file played instead of keyframes, the pictures preloaded for the view,
// the script timer of a background play with its frame counter, and the state of a shape-editing drag.
//
// A play ends by its own last frame, by Stop or by undisplay; each removes the timer and forgets it, so that a
// later Play starts afresh.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "graphics/animation.h"
#include "graphics/area_buffer.h"
#include "graphics/bitmap.h"
#include "presentation/element_view.h"

namespace vantora {

// The shape-editing drags an editor may start on a sprite view.
enum class SpriteDrag { kNone, kMoveXY, kMoveZ, kRotateXY, kRotateZ, kWarp };

class SpriteViewBase : public ElementView {
 public:
  explicit SpriteViewBase(Element& element) : ElementView(element) {}
  ~SpriteViewBase() override;

  void Stop() override;
  void Undisplay(bool erase) override;

  // ---- Shape editing by drags (an editor drives them; nothing in the player does) -----------------------------

  // The movement since the previous position while dragging (else none); the position becomes the last one.
  PointF OnDragMove(std::int32_t x, std::int32_t y);
  void OnDragStart(std::int32_t x, std::int32_t y);
  // A release where the drag started is a click and changes no shape.
  void OnDragEnd(std::int32_t x, std::int32_t y);
  // Selects the drag by its mode name ("movexy", "movez", "rotatexy", "rotatez", "warp"); another name, or a
  // drag the view does not offer, selects none.
  void StartDragMode(std::string_view mode);
  // A mouse movement of the selected drag.
  void DragMove(std::int32_t x, std::int32_t y);
  SpriteDrag SelectedDrag() const { return drag_; }
  bool Dragging() const { return dragging_; }

  virtual void FinishDrag() {}
  virtual void SelectKeyframe(std::int32_t /*n*/) {}
  virtual void DeleteKeyframe(std::int32_t /*n*/) {}
  virtual std::int32_t UpdateShape() { return 0; }
  virtual std::int32_t PrepareScene() { return 1; }
  virtual void ClearScene() {}
  virtual void DragMoveXY(std::int32_t /*x*/, std::int32_t /*y*/) {}
  virtual void DragMoveZ(std::int32_t /*x*/, std::int32_t /*y*/) {}
  virtual void DragRotateXY(std::int32_t /*x*/, std::int32_t /*y*/) {}
  virtual void DragRotateZ(std::int32_t /*x*/, std::int32_t /*y*/) {}
  virtual void DragWarp(std::int32_t /*x*/, std::int32_t /*y*/) {}
  virtual void ResetShape() {}
  // Shows frame n of the play; 0 once the play is past its end (or cannot go on).
  virtual std::int32_t PlayAnimation(std::int32_t /*frame*/) { return 0; }
  virtual void BuildKeyframeSplines() {}

  // One background frame: the fire count is the frame number. 0 lets the timer go.
  std::int32_t OnFrameTimer(std::int32_t frame);

  std::int32_t CurrentKeyframe() const { return currentKeyframe_; }
  std::int32_t FrameCounter() const { return frameCounter_; }
  std::int32_t TimerId() const { return timerId_; }
  AnimatedBitmap* Animation() const { return animation_.Get(); }

 protected:
  // Which drags the view offers.
  virtual bool OffersDrag(SpriteDrag drag) const { return drag != SpriteDrag::kNone; }
  // Forgets the animation, putting back what it covered first.
  void DropAnimation();
  // Opens the animation of "animation_name" in place of the one before, its colours in shared palette slots.
  // False when it cannot be opened; outside a play the element then stops asking for one.
  bool OpenAnimation();
  // Removes the play's timer, forgets its id and clears the playing flag.
  void EndPlay();
  // Plays the frames from the frame counter on inside this call, paced at the rate (frames a second; 0 or above
  // 100 as fast as they come), until a frame fails, a break is asked for, or the view is stopped or undisplayed.
  void PlaySynchronously(std::int32_t rate);
  // Plays from the frame counter on at the rate: in background mode ("mode") by a script timer, one frame a
  // fire; otherwise inside this call. An undisplayed view does not play.
  std::int32_t StartPlay(std::int32_t rate);
  // What a background play does once it is over and its timer gone; it may play the view again or remove it.
  virtual void PlayFinished() {}
  // Shows frame n of the animation played instead of keyframes: 0 when that cannot be done, as once showing the
  // picture in between has ended the animation.
  std::int32_t ShowAnimationFrame(std::int32_t frame);

  std::int32_t currentKeyframe_ = -1;
  Ref<AnimatedBitmap> animation_;
  // What the animation covered, put back when it goes.
  AreaBuffer animationArea_;
  std::vector<Ref<Bitmap>> frames_;
  std::int32_t timerId_ = 0;
  std::int32_t frameCounter_ = 0;
  std::int32_t frameCount_ = 0;

 private:
  bool dragging_ = false;
  SpriteDrag drag_ = SpriteDrag::kNone;
  PointF press_;
  PointF last_;
  PointF delta_;
};

// Knot i of k keyframes spread over f frames: frame (f - 1) / (k - 1) x i, the last exactly f - 1.
std::vector<float> KeyframeKnots(std::int32_t keyframes, std::int32_t frames);

}  // namespace vantora
