/*
 * Draws a picture stretched over a four-cornered shape in the current graphics window and, for
 * sprites, moves it through keyframes. LoadPicture supplies the picture and the texture made from
 * it, and drawing needs both. The shape is a centre followed by four x, y, z corners;
 * ProjectCorners flattens it into the screen points that the drawing methods use, and the area
 * beneath is saved before each draw. To play, a sprite either opens an animation or builds splines
 * over its keyframes, and each frame then writes the centre or the screen points directly before
 * drawing.
 */
#include "render3d/views/free_picture_view.h"

#include <algorithm>
#include <cmath>

#include "core/number.h"
#include "core/status_log.h"
#include "elements/element_reads.h"
#include "elements/timed/view_calls.h"
#include "graphics/graphics_window.h"
#include "graphics/image_files.h"
#include "graphics/presentation_windows.h"
#include "graphics/update_modes.h"
#include "presentation/display_state.h"
#include "presentation/element.h"
#include "presentation/play_state.h"
#include "presentation/timer_service.h"

namespace vantora {

// ---- Free Picture --------------------------------------------------------------------------------------------

FreePictureView::FreePictureView(Element& element, bool writeNewShape) : SpriteViewBase(element) {
  if (!LoadPicture(0)) return;
  distance_ = WindowDistance();
  if (element.ReadNumberProperty("keyframe_count") != 0) {
    // During construction a call reaches this class's version, not a derived view's; Sprite2DView
    // therefore reads its own shape again in its own constructor.
    FreePictureView::ReadShape();
    return;
  }
  ShapeFromPicture();
  if (!writeNewShape) return;
  // With the count no longer 0, a later view of the same element reads the stored shape instead of
  // deriving one from the picture.
  element.WriteNumberProperty("keyframe_count", element.ReadNumberProperty("keyframe_count") + 1);
  FreePictureView::WriteShape();
}

FreePictureView::~FreePictureView() {
  // The texture was made from the picture, so it is dropped first, as in LoadPicture.
  texture_.Reset();
  ReleaseImage(picture_);
  for (Ref<Bitmap>& frame : frames_) ReleaseImage(frame);
}

float FreePictureView::WindowDistance() {
  const GraphicsWindow* window = GetCurrentGraphicsWindow();
  // The longer side serves as the viewing distance: a window of 800 by 600 gives 800.
  return window ? static_cast<float>(std::max(window->Width(), window->Height())) : 0.0f;
}

void FreePictureView::SetCorner(std::size_t i, const Vec3& corner) {
  // Values 0 and 1 are the centre, so corner i occupies 2 + 3i to 4 + 3i; corner 3 ends at value
  // 13.
  shape_[2 + 3 * i] = corner.x;
  shape_[3 + 3 * i] = corner.y;
  shape_[4 + 3 * i] = corner.z;
}

void FreePictureView::ShapeFromPicture() {
  shape_ = {};
  if (!picture_) return;
  const auto w = static_cast<float>(picture_->Width()), h = static_cast<float>(picture_->Height());
  // Corner 0 keeps the zeros of the reset. A picture of 200 by 100 gets the centre (100, 50) and
  // the corners (0, 0), (200, 0), (200, 100), (0, 100), in order around the outline.
  shape_[0] = w * 0.5f;
  shape_[1] = h * 0.5f;
  SetCorner(1, {w, 0, 0});
  SetCorner(2, {w, h, 0});
  SetCorner(3, {0, h, 0});
}

bool FreePictureView::LoadPicture(std::int32_t k) {
  Element& element = GetElement();
  texture_.Reset();
  // A picture taken from frames_ still belongs to that list and will be shown again, so only one
  // opened on its own is released.
  if (!pictureFromFrames_) ReleaseImage(picture_);
  picture_.Reset();
  pictureFromFrames_ = false;

  const String file = element.GetFileName();
  auto prepare = [&](Bitmap& picture) {
    picture.PreparePaletteMapping(PaletteClient());
    picture.RemapToDisplayPalette();
    if (ReadFlag(element, "transparency")) picture.SetTransparentColor(ReadColor(element, "trans"));
  };
  if (ReadFlag(element, "preload_frames")) {
    const std::int32_t n = ReadInteger(element, "source_frames");
    // The list is filled when it is found empty, and its frames are prepared for the palette once,
    // not on each later call that picks one.
    if (frames_.empty() && n > 0)
      for (std::int32_t i = 0; i < n; ++i) {
        Ref<Bitmap> frame = OpenImageFile(file.View(), i);
        if (!frame) return false;
        prepare(*frame);
        frames_.push_back(std::move(frame));
      }
    if (k >= 0 && static_cast<std::size_t>(k) < frames_.size()) {
      picture_ = frames_[static_cast<std::size_t>(k)];
      pictureFromFrames_ = true;
    }
  }
  // A frame the list does not hold is opened on its own.
  if (!picture_) {
    picture_ = OpenImageFile(file.View(), k);
    if (!picture_) return false;
    prepare(*picture_);
  }
  // Opening the picture is undone here, which leaves neither picture nor texture, so the drawing
  // methods return 0.
  if (ScriptsMustStop()) {
    if (!pictureFromFrames_) ReleaseImage(picture_);
    picture_.Reset();
    pictureFromFrames_ = false;
    return false;
  }
  texture_ = Ref<Texture>(new Texture(*picture_));
  texture_->PrepareMask();
  return true;
}

void FreePictureView::ReadShape() {
  Element& element = GetElement();
  for (std::size_t i = 0; i < kShapeNames.size(); ++i) shape_[i] = element.ReadNumberProperty(kShapeNames[i]);
}

void FreePictureView::ProjectCorners() {
  const double d = distance_;
  const double cx = shape_[0], cy = shape_[1];
  for (std::size_t i = 0; i < 4; ++i) {
    // A larger z pulls a corner towards the centre. With d = 800, cx = 100 and a corner at x =
    // 200, z = 0 leaves it at 200, z = 800 gives 100 + 800 * 100 / 1600 = 150, and z = -400 gives
    // 300.
    const Vec3 c = Corner(i);
    // A corner at z = -d has no image: it becomes a point that is not finite, and the shape is not drawn.
    projected_[i] = {static_cast<float>(cx + d * (c.x - cx) / (d + c.z)),
                     static_cast<float>(cy + d * (c.y - cy) / (d + c.z))};
  }
}

const host::Rect& FreePictureView::GetRect() {
  // When no area is saved, the last known rectangle is answered.
  if (const std::optional<host::Rect> saved = SavedArea().GetRect()) workRect_ = *saved;
  return workRect_;
}

std::int32_t FreePictureView::Display() {
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  if (!picture_ || !texture_ || !window) return 0;
  const Ref<GraphicsWindow> hold(window);
  ProjectCorners();
  if (ClassifyPolygonInRect(projected_, window->Clip(), bounds_) != Visibility::kNone) {
    SavedArea().CaptureFloatRect(bounds_.left, bounds_.top, bounds_.right, bounds_.bottom);
    window->DrawTexturedQuad(projected_, *texture_);
  }
  return 1;
}

std::int32_t FreePictureView::Show() {
  // The points of the last projection are drawn again; after a change to shape_, UpdateShape is
  // the call that projects anew.
  SavedArea().Free();
  return DrawTransformed();
}

std::int32_t FreePictureView::UpdateShape() {
  ProjectCorners();
  return DrawTransformed();
}

std::int32_t FreePictureView::DrawTransformed() {
  if (animation_) {
    // Left from an animation play: the picture takes over from it again.
    DropAnimation();
    if (picture_) {
      picture_->PreparePaletteMapping(PaletteClient());
      picture_->RemapToDisplayPalette();
    }
  }
  GraphicsWindow* window = GetCurrentGraphicsWindow();
  if (!picture_ || !texture_ || !window || Undisplayed()) return 0;
  const Ref<GraphicsWindow> hold(window);
  const Ref<Bitmap> picture = picture_;
  const Ref<Texture> texture = texture_;
  const UpdateModeGuard mode(window, UpdateMode::kInvalidate);
  // The old background goes back before the new area is captured; otherwise the capture would
  // contain the picture drawn last time, and a later restore would bring it back.
  SavedArea().Restore(true);
  if (ReadFlag(GetElement(), "no_transformation")) {
    // The picture is centred on whole pixels.
    const std::int32_t halfWidth = picture->Width() / 2;
    const std::int32_t halfHeight = picture->Height() / 2;
    // The halves are whole numbers: a centre at 100.5 and a width of 51 give 100.5 - 25 = 75.5,
    // hence column 75.
    const std::int32_t x = TruncateToInt32(shape_[0] - static_cast<float>(halfWidth));
    const std::int32_t y = TruncateToInt32(shape_[1] - static_cast<float>(halfHeight));
    SavedArea().Capture(x, y, picture->Width(), picture->Height());
    window->DrawBitmap(*picture, x, y);
  } else if (ClassifyPolygonInRect(projected_, window->Clip(), bounds_) != Visibility::kNone) {
    SavedArea().CaptureFloatRect(bounds_.left, bounds_.top, bounds_.right, bounds_.bottom);
    window->DrawTexturedQuad(projected_, *texture);
  }
  // Called for its effect on workRect_, which takes over the area just captured.
  GetRect();
  return 1;
}

// ---- 2D Sprite -----------------------------------------------------------------------------------------------

Sprite2DView::Sprite2DView(Element& element) : FreePictureView(element, false) {
  SetCollisionCandidate(true);
  // Set here as well because the base constructor returns before setting it when the picture
  // cannot be loaded.
  distance_ = WindowDistance();
  if (element.ReadNumberProperty("keyframe_count") != 0) {
    // ReadShape does nothing while the keyframe is -1, so the keyframe is chosen first.
    currentKeyframe_ = 0;
    Sprite2DView::ReadShape();
  } else {
    ShapeFromPicture();
  }
  sourceFrame_ = 0;
}

Sprite2DView::~Sprite2DView() {
  EndPlay();
  LeaveSeries();
}

void Sprite2DView::LeaveSeries() {
  // The flag is cleared before the call, so leaving twice, as by Undisplay and then the
  // destructor, unregisters the view once.
  if (!std::exchange(inSeries_, false)) return;
  if (DisplayState* display = GetDisplayState()) display->SetSeriesView(this, -1);
}

void Sprite2DView::ReadShape() {
  if (currentKeyframe_ == -1) return;
  Element& element = GetElement();
  for (std::size_t i = 0; i < kShapeNames.size(); ++i)
    shape_[i] = element.GetNumberItem(kShapeNames[i], currentKeyframe_);
}

std::int32_t Sprite2DView::Display() {
  const auto keep = KeepAlive();
  Element& element = GetElement();
  if (const std::int32_t series = ReadInteger(element, "series"); series != 0 && !Undisplayed())
    if (DisplayState* display = GetDisplayState()) {
      const auto keepDisplay = display->Keep();
      display->SetSeriesView(this, series);
      inSeries_ = true;
    }
  if (!picture_) return 0;
  sourceFrame_ = 0;
  if (!ReadFlag(element, "first_frame") && IsRunning()) return Play();
  UpdateShape();
  return 1;
}

void Sprite2DView::Undisplay(bool erase) {
  SpriteViewBase::Undisplay(erase);
  LeaveSeries();
}

void Sprite2DView::BuildKeyframeSplines() {
  Element& element = GetElement();
  const std::int32_t keyframes = ReadInteger(element, "keyframe_count");
  const std::vector<float> knots = KeyframeKnots(keyframes, ReadInteger(element, "frame_count"));
  if (knots.empty()) return;
  const bool centreOnly = ReadFlag(element, "no_transformation");
  // Spline j follows shape value j of the centre (0, 1) or of the corners' x and y (2 .. 9).
  static constexpr std::size_t kValues[] = {0, 1, 2, 3, 5, 6, 8, 9, 11, 12};
  std::vector<float> ys(knots.size());
  // Without transformation only the centre moves, so splines 0 and 1 are built; otherwise 2 to 9
  // are, two per corner. Spline 4, for example, follows shape value 5, the x of corner 1. The
  // corners' z values get no spline.
  for (std::size_t j = centreOnly ? 0 : 2; j < (centreOnly ? 2 : 10); ++j) {
    for (std::int32_t i = 0; i < keyframes; ++i)
      ys[static_cast<std::size_t>(i)] = element.GetNumberItem(kShapeNames[kValues[j]], i);
    splines_[j].Build(knots, ys);
  }
}

std::int32_t Sprite2DView::Play() {
  const auto keep = KeepAlive();
  Element& element = GetElement();
  frameCounter_ = 0;
  // No keyframe is current during play, so ReadShape leaves shape_ alone.
  currentKeyframe_ = -1;
  const std::int32_t rate = ReadInteger(element, "frame_rate");
  frameCount_ = ReadInteger(element, "frame_count");
  // Movement needs two keyframes, the least a Spline accepts; with fewer, the shape is drawn once
  // and no play starts.
  if (element.ReadNumberProperty("keyframe_count") < 2) {
    UpdateShape();
    return 1;
  }
  if (ReadFlag(element, "play_animation")) {
    if (!OpenAnimation()) return 0;
    if (!animation_->Rewind()) return 0;
  } else {
    BuildKeyframeSplines();
  }
  return StartPlay(rate);
}

std::int32_t Sprite2DView::PlayAnimation(std::int32_t frame) {
  if (frame >= frameCount_ || Undisplayed()) return 0;
  Element& element = GetElement();
  if (ReadFlag(element, "play_animation")) {
    return ShowAnimationFrame(frame);
  }
  if (const std::int32_t sources = ReadInteger(element, "source_frames"); sources > 1) {
    if (!LoadPicture(sourceFrame_)) return 0;
    // sourceFrame_ is the picture for the next call: three source frames are shown as 0, 1, 2, 0,
    // independently of the keyframes.
    if (sources <= ++sourceFrame_) sourceFrame_ = 0;
  }
  const auto at = static_cast<float>(frame);
  if (ReadFlag(element, "no_transformation")) {
    shape_[0] = splines_[0].Evaluate(at);
    shape_[1] = splines_[1].Evaluate(at);
  } else {
    // Keyframed corners are played flat, without perspective.
    for (std::size_t i = 0; i < 4; ++i)
      projected_[i] = {splines_[2 + 2 * i].Evaluate(at), splines_[3 + 2 * i].Evaluate(at)};
  }
  // UpdateShape would not do here: it projects shape_ again and would overwrite the points just
  // taken from the splines.
  return DrawTransformed();
}

void Sprite2DView::PlayFinished() { RunViewAction(*this, "finish_action"); }

}  // namespace vantora
