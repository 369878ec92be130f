// The sprite views' operations that only a shape editor calls: drags, keyframe selection and deletion, shape
// resets and the writing of shapes back into the element. The player never starts a drag.
#include <cmath>
#include <span>
#include <string_view>

#include "core/number.h"
#include "presentation/element.h"
#include "presentation/resource_cache.h"
#include "render3d/vector3.h"
#include "render3d/views/free_picture_view.h"
#include "render3d/views/sprite3d_view.h"

namespace vantora {

// ---- The drag state ------------------------------------------------------------------------------------------

PointF SpriteViewBase::OnDragMove(std::int32_t x, std::int32_t y) {
  // With no drag running the delta is zero, yet last_ still follows the pointer. While dragging,
  // going from (100, 50) to (103, 48) gives (3, -2).
  const PointF at{static_cast<float>(x), static_cast<float>(y)};
  delta_ = dragging_ ? PointF{at.x - last_.x, at.y - last_.y} : PointF{};
  last_ = at;
  return delta_;
}

void SpriteViewBase::OnDragStart(std::int32_t x, std::int32_t y) {
  dragging_ = true;
  // last_ starts at the press, so the first move is measured from there and not from wherever the
  // pointer was seen before.
  press_ = last_ = {static_cast<float>(x), static_cast<float>(y)};
}

void SpriteViewBase::OnDragEnd(std::int32_t x, std::int32_t y) {
  // A release where the press was is a click, which an editor would take; no shape changes.
  dragging_ = false;
  (void)x, (void)y;
  // dragging_ is already false here, so a FinishDrag override sees Dragging() as false.
  FinishDrag();
}

void SpriteViewBase::StartDragMode(std::string_view mode) {
  struct Mode {
    std::string_view name;
    SpriteDrag drag;
  };
  static constexpr Mode kModes[] = {{"movexy", SpriteDrag::kMoveXY},
                                    {"movez", SpriteDrag::kMoveZ},
                                    {"rotatexy", SpriteDrag::kRotateXY},
                                    {"rotatez", SpriteDrag::kRotateZ},
                                    {"warp", SpriteDrag::kWarp}};
  // Cleared first, so that a name that matches nothing also ends the earlier choice.
  drag_ = SpriteDrag::kNone;
  for (const Mode& m : kModes)
    if (m.name == mode && OffersDrag(m.drag)) drag_ = m.drag;
}

// Hands the position to the selected drag, whose handler takes the movement from OnDragMove. With
// none selected OnDragMove is not reached from here and last_ stays where it was.
void SpriteViewBase::DragMove(std::int32_t x, std::int32_t y) {
  switch (drag_) {
    case SpriteDrag::kMoveXY:
      return DragMoveXY(x, y);
    case SpriteDrag::kMoveZ:
      return DragMoveZ(x, y);
    case SpriteDrag::kRotateXY:
      return DragRotateXY(x, y);
    case SpriteDrag::kRotateZ:
      return DragRotateZ(x, y);
    case SpriteDrag::kWarp:
      return DragWarp(x, y);
    case SpriteDrag::kNone:
      return;
  }
}

// ---- Free Picture and 2D Sprite ------------------------------------------------------------------------------

void FreePictureView::WriteShape() {
  // Only the written number is cut towards zero (-2.7 becomes -2). shape_ keeps its fraction here,
  // so half-pixel changes such as those of DragMoveZ can add up.
  Element& element = GetElement();
  for (std::size_t i = 0; i < kShapeNames.size(); ++i)
    element.WriteNumberProperty(kShapeNames[i], std::trunc(shape_[i]));
}

void Sprite2DView::WriteShape() {
  // -1 means that no keyframe is selected, and there is no item to write to.
  if (currentKeyframe_ == -1) return;
  Element& element = GetElement();
  for (std::size_t i = 0; i < kShapeNames.size(); ++i)
    element.SetNumberItem(kShapeNames[i], currentKeyframe_, std::trunc(shape_[i]));
}

void FreePictureView::ResetShape() {
  if (!picture_) return;
  // Halved as floats, so an odd size keeps its half pixel. A 200 by 100 picture centred on (300,
  // 200) gets corners (200, 150), (400, 150), (400, 250) and (200, 250); the centre stays where it
  // was.
  const float w = static_cast<float>(picture_->Width()) / 2, h = static_cast<float>(picture_->Height()) / 2;
  const float cx = shape_[0], cy = shape_[1];
  const PointF corners[] = {{cx - w, cy - h}, {cx + w, cy - h}, {cx + w, cy + h}, {cx - w, cy + h}};
  for (std::size_t i = 0; i < 4; ++i) SetCorner(i, {corners[i].x, corners[i].y, 0});
  UpdateShape();
  WriteShape();
}

void FreePictureView::AfterDrag() {
  UpdateShape();
  WriteShape();
  SetCursorByName("CUR_HAND");
}

void FreePictureView::DragMoveXY(std::int32_t x, std::int32_t y) {
  const PointF d = OnDragMove(x, y);
  // The test comes after OnDragMove, not before, because that call keeps last_ current even when
  // nothing is dragged.
  if (!Dragging()) return;
  shape_[0] += d.x;
  shape_[1] += d.y;
  // shape_ holds the centre in 0 and 1, then x, y and z of corner i at 2 + 3i, 3 + 3i and 4 + 3i.
  // The centre and the corners must move together, or later turns would pivot about the wrong
  // point.
  for (std::size_t i = 0; i < 4; ++i) {
    shape_[2 + 3 * i] += d.x;
    shape_[3 + 3 * i] += d.y;
  }
  AfterDrag();
}

void FreePictureView::DragMoveZ(std::int32_t x, std::int32_t y) {
  const PointF d = OnDragMove(x, y);
  if (!Dragging()) return;
  // Dragging right or down pushes every corner away from the centre: the shape grows symmetrically.
  for (std::size_t i = 0; i < 4; ++i) {
    // Here cx and cy are the corner, not the centre as in ResetShape, and being references they
    // change shape_ directly.
    float& cx = shape_[2 + 3 * i];
    float& cy = shape_[3 + 3 * i];
    // Half the movement goes to each side. With the centre at 100 and corners at 50 and 150, a
    // drag of 10 to the right gives 45 and 155, so the shape is 10 wider.
    cx += d.x * -0.5f * SignOf(shape_[0] - cx);
    cy += d.y * -0.5f * SignOf(shape_[1] - cy);
  }
  AfterDrag();
}

void FreePictureView::DragRotateXY(std::int32_t x, std::int32_t y) {
  const PointF d = OnDragMove(x, y);
  if (!Dragging()) return;
  const double dist = distance_;
  // Each turn is four times the change of the pointer's angle off the centre, as seen from
  // distance_ away. At a distance of 1000, going from the centre to 100 below it gives 4 x 0.0997,
  // about 0.4 radians.
  const double turnY = 4 * (std::atan2(y - shape_[1], dist) - std::atan2(y - d.y - shape_[1], dist));
  const double turnX = 4 * (std::atan2(x - shape_[0], dist) - std::atan2(x - d.x - shape_[0], dist));
  for (std::size_t i = 0; i < 4; ++i) {
    float pair[2] = {shape_[3 + 3 * i] - shape_[1], shape_[4 + 3 * i]};
    RotatePair(pair, static_cast<float>(turnY), 0, 1);
    shape_[3 + 3 * i] = pair[0] + shape_[1];
    shape_[4 + 3 * i] = pair[1];
    // The second turn reads the z that the first has just written, so the two cannot be swapped or
    // merged without changing the result. Neither subtracts a centre depth: the pivot lies at z 0.
    float across[2] = {shape_[2 + 3 * i] - shape_[0], shape_[4 + 3 * i]};
    RotatePair(across, static_cast<float>(turnX), 0, 1);
    shape_[2 + 3 * i] = across[0] + shape_[0];
    shape_[4 + 3 * i] = across[1];
  }
  AfterDrag();
}

void FreePictureView::DragRotateZ(std::int32_t x, std::int32_t y) {
  const PointF d = OnDragMove(x, y);
  if (!Dragging()) return;
  const float cx = shape_[0], cy = shape_[1];
  // The angles are taken from the y axis (x is the first argument), which is why the old one comes
  // first. From 10 right of the centre to 10 below it, this is pi/2 - 0, a quarter turn. Where an
  // angle wraps, the difference is off by a whole turn, which is the same rotation.
  const double turn = std::atan2(x - d.x - cx, y - d.y - cy) - std::atan2(x - cx, y - cy);
  for (std::size_t i = 0; i < 4; ++i) {
    float pair[2] = {shape_[2 + 3 * i] - cx, shape_[3 + 3 * i] - cy};
    RotatePair(pair, static_cast<float>(turn), 0, 1);
    shape_[2 + 3 * i] = pair[0] + cx;
    shape_[3 + 3 * i] = pair[1] + cy;
  }
  AfterDrag();
}

void FreePictureView::DragWarp(std::int32_t x, std::int32_t y) {
  const PointF d = OnDragMove(x, y);
  if (!Dragging()) return;
  // The corner is chosen afresh on every move, by its x and y alone; at equal distances the lower
  // index wins. Distances are squared, so the starting 1e10 stands for 100000 units, beyond which
  // corner 0 is taken.
  std::size_t nearest = 0;
  float best = 1e10f;
  for (std::size_t i = 0; i < 4; ++i) {
    const float dist =
        DistanceSquared2D({shape_[2 + 3 * i], shape_[3 + 3 * i]}, {static_cast<float>(x), static_cast<float>(y)});
    if (dist < best) best = dist, nearest = i;
  }
  shape_[2 + 3 * nearest] += d.x;
  shape_[3 + 3 * nearest] += d.y;
  AfterDrag();
}

void Sprite2DView::SelectKeyframe(std::int32_t n) {
  currentKeyframe_ = n;
  ReadShape();
  UpdateShape();
}

namespace {

// Removes item n of every named property; the current keyframe is forgotten when it was the last one.
void DeleteKeyframeItems(Element& element, std::span<const std::string_view> names, std::int32_t n,
                         std::int32_t& currentKeyframe) {
  const std::int32_t count = TruncateToInt32(element.ReadNumberProperty("keyframe_count"));
  // The last remaining keyframe cannot be deleted, nor can "none" (-1).
  if (n == -1 || count < 2) return;
  for (const std::string_view name : names) element.RemovePropertyItem(name, n);
  element.WriteNumberProperty("keyframe_count", static_cast<float>(count - 1));
  // count is still the old number. With 4 keyframes and index 3 current, index 3 no longer exists
  // afterwards, whichever item was removed; a lower current index stays valid and is kept.
  if (count == currentKeyframe + 1) currentKeyframe = -1;
}

}  // namespace

void Sprite2DView::DeleteKeyframe(std::int32_t n) {
  DeleteKeyframeItems(GetElement(), kShapeNames, n, currentKeyframe_);
}

// ---- 3D Sprite and 3D Title ----------------------------------------------------------------------------------

void Sprite3DView::WriteShapeToKeyframe() {
  if (currentKeyframe_ == -1) return;
  Element& element = GetElement();
  // Written without the truncation of the 2D sprite: depth and angles in radians live in their
  // fractions.
  for (std::size_t i = 0; i < kShapeNames.size(); ++i)
    element.SetNumberItem(kShapeNames[i], currentKeyframe_, shape_[i]);
}

void Sprite3DView::SelectKeyframe(std::int32_t n) {
  currentKeyframe_ = n;
  // With -1 the shape stays as it was, and the preview shows it unchanged.
  if (n != -1) ShapeFromKeyframe(n);
  Preview();
}

void Sprite3DView::DeleteKeyframe(std::int32_t n) {
  DeleteKeyframeItems(GetElement(), kShapeNames, n, currentKeyframe_);
}

void Sprite3DView::ResetShape() {
  // Position and angles go to zero; only the depth in shape_[2] needs a value of its own.
  shape_ = {};
  shape_[2] = defaultDepth_;
  Preview();
  WriteShapeToKeyframe();
}

void Sprite3DView::AfterDrag() {
  Preview();
  WriteShapeToKeyframe();
  SetCursorByName("CUR_HAND");
}

void Sprite3DView::DragMoveXY(std::int32_t x, std::int32_t y) {
  const PointF d = OnDragMove(x, y);
  if (!Dragging()) return;
  const float width = WindowWidth();
  if (width == 0) return;
  // Pixels become world units in proportion to the depth: at depth 5 in a window 640 wide, 64
  // pixels move the sprite by 0.5. Both axes divide by the width to get the same scale, and y is
  // subtracted because screen y grows downwards.
  shape_[0] += d.x * shape_[2] / width;
  shape_[1] -= d.y * shape_[2] / width;
  AfterDrag();
}

void Sprite3DView::DragMoveZ(std::int32_t x, std::int32_t y) {
  const PointF d = OnDragMove(x, y);
  if (!Dragging()) return;
  const float width = WindowWidth();
  if (width == 0) return;
  const PointF centre{width / 2, WindowHeight() / 2};
  const float before = std::hypot(x - d.x - centre.x, y - d.y - centre.y);
  const float now = std::hypot(x - centre.x, y - centre.y);
  // Moving towards the window's centre increases the depth: from 300 to 200 pixels away, at depth
  // 10 and width 800, adds 10 x 100 / 800 x 4 = 5. The absolute value keeps that direction for a
  // negative depth, and a depth of 0 stays 0.
  shape_[2] += std::fabs(shape_[2]) * (before - now) / width * 4;
  AfterDrag();
}

void Sprite3DView::DragRotateXY(std::int32_t x, std::int32_t y) {
  const PointF d = OnDragMove(x, y);
  if (!Dragging()) return;
  const float width = WindowWidth();
  const PointF at = ProjectedPosition();
  // The window's width serves as the viewing distance. A width of 0 needs no test here, since
  // atan2 does not divide by it.
  auto angle = [&](float offset) { return std::atan2(offset, width); };
  shape_[3] += 4 * (angle(y - at.y) - angle(y - d.y - at.y));
  shape_[4] += 4 * (angle(x - at.x) - angle(x - d.x - at.x));
  AfterDrag();
}

void Sprite3DView::DragRotateZ(std::int32_t x, std::int32_t y) {
  const PointF d = OnDragMove(x, y);
  if (!Dragging()) return;
  const PointF at = ProjectedPosition();
  const float change = std::atan2(y - at.y, x - at.x) - std::atan2(y - d.y - at.y, x - d.x - at.x);
  // Where atan2 wraps, a small movement looks like almost a whole turn, such as 3.1 to -3.1 giving
  // -6.2. A change of a quarter turn or more is therefore dropped, and the next move counts from
  // the new position.
  if (std::fabs(change) < 1.570796f) shape_[5] += change;
  AfterDrag();
}

}  // namespace vantora
