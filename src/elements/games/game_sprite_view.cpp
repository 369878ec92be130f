/*
 * Loads a figure's named picture sequences and shows one frame of them through a sprite. The
 * constructor settles the world position, Display loads the sequences and hands the current frame
 * to the sprite, and the destructor withdraws the sprite before releasing the frames. The position
 * lives in world_ and is mirrored in "vxpos" and "vypos".
 */
#include "elements/games/game_sprite_view.h"

#include <string>

#include "core/number.h"
#include "core/status_log.h"
#include "elements/element_reads.h"
#include "elements/view_drawing.h"
#include "graphics/image_files.h"
#include "presentation/element.h"
#include "presentation/play_state.h"

namespace vantora {

GameSpriteView::GameSpriteView(Element& element) : GameViewBase(element), sprite_(new Sprite) {
  if (element.HasProperty("vxpos")) {
    world_ = {ReadInteger(element, "vxpos"), ReadInteger(element, "vypos")};
  } else {
    // Both stay zero without a sprite manager, so the figure then starts at the world's origin.
    std::int32_t x = 0, y = 0;
    if (SpriteManager* sprites = CurrentSpriteManager()) sprites->GetViewCenter(x, y);
    world_ = {x, y};
    element.WriteNumberProperty("vxpos", static_cast<float>(x));
    element.WriteNumberProperty("vypos", static_cast<float>(y));
  }
}

GameSpriteView::~GameSpriteView() {
  // The sprite is asked for its own manager, since the current window may be another one by now.
  if (SpriteManager* sprites = sprite_->Manager()) sprites->RemoveSprite(*sprite_);
  ReleaseFrames();
}

void GameSpriteView::ReleaseFrames() {
  for (std::vector<Ref<Bitmap>>& frames : sequences_)
    for (Ref<Bitmap>& frame : frames) ReleaseImage(frame);
  sequences_.clear();
}

std::int32_t GameSpriteView::Display() {
  LoadSequences();
  ShowCurrentFrame();
  // While running, the game loop updates the sprites on each pass; outside a run nothing else
  // would draw the figure here.
  if (!IsRunning())
    if (SpriteManager* sprites = sprite_->Manager()) sprites->Update();
  return 1;
}

std::int32_t GameSpriteView::LoadSequences() {
  // Makes a second load replace the first one instead of adding to it.
  ReleaseFrames();
  Element& element = GetElement();
  const bool transparent = ReadFlag(element, "transparency");
  const Rgb key = ReadColor(element, "trans");
  const std::int32_t count = ReadInteger(element, "sequence_count");
  for (std::int32_t i = 0; i < count && !ScriptsMustStop(); ++i) {
    const String name = element.GetTextItem("sequences", i);
    std::vector<Ref<Bitmap>> frames;
    // A sequence without its count property has no frames.
    const std::int32_t frameCount = ReadInteger(element, name.Std() + "_count");
    for (std::int32_t j = 0; j < frameCount && !ScriptsMustStop(); ++j) {
      Ref<Bitmap> frame = OpenImageFile(element.GetTextItem(name.View(), j).View(), 0);
      // A skipped frame leaves no gap: if the second of three files does not open, the third
      // becomes frame 1.
      if (!frame) continue;
      frame->PreparePaletteMapping(PaletteClient());
      frame->RemapToDisplayPalette();
      if (transparent) frame->SetTransparentColor(key);
      frames.push_back(std::move(frame));
    }
    // A sequence without frames is added too, so that positions here match those in "sequences".
    sequences_.push_back(std::move(frames));
  }
  return 1;
}

std::int32_t GameSpriteView::ShowCurrentFrame() {
  // Also covers a figure with no sequences or with an empty one; the sprite then keeps what it
  // had.
  if (sequence_ >= sequences_.size() || frame_ >= sequences_[sequence_].size()) return 1;
  const Ref<Bitmap> frame = sequences_[sequence_][frame_];
  sprite_->SetBitmap(frame);
  sprite_->SetCenter(world_.x, world_.y);
  if (!IsRunning()) {
    // The frame is centred on whole pixels.
    const std::int32_t halfWidth = frame->Width() / 2;
    const std::int32_t halfHeight = frame->Height() / 2;
    // The frame's top left corner: a picture 33 by 20 centred on (100, 80) gives 84 and 70.
    GetElement().WriteNumberProperty("txpos", static_cast<float>(world_.x - halfWidth));
    GetElement().WriteNumberProperty("typos", static_cast<float>(world_.y - halfHeight));
  }
  return 1;
}

void GameSpriteView::DragBy(host::Point delta) {
  world_ = {world_.x + delta.x, world_.y + delta.y};
  GetElement().WriteNumberProperty("vxpos", static_cast<float>(world_.x));
  GetElement().WriteNumberProperty("vypos", static_cast<float>(world_.y));
  ShowCurrentFrame();
  if (SpriteManager* sprites = sprite_->Manager()) sprites->Update();
}

}  // namespace vantora
