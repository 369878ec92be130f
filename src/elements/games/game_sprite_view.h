// GameSpriteView: the "2D Game Sprite", a figure made of named sequences of pictures, centred on a world point
// ("vxpos", "vypos") and shown through a sprite of the window's sprite manager, which places it against the
// background's scroll offset. Scripts reach the sprite only through the sprite collision loop; when the view
// goes the sprite leaves the manager but lives on while a variable holds it.
#pragma once

#include <cstdint>
#include <vector>

#include "elements/games/game_view_base.h"
#include "graphics/bitmap.h"
#include "graphics/sprite.h"
#include "script/objects/ref.h"

namespace vantora {

class GameSpriteView : public GameViewBase {
 public:
  // Makes the sprite in the current window's manager; an element without "vxpos" is placed at the middle of
  // the background's view, which is written back into "vxpos" and "vypos".
  explicit GameSpriteView(Element& element);
  ~GameSpriteView() override;

  std::int32_t Display() override;
  std::int32_t Paint(const host::Rect* /*area*/) override { return 1; }
  bool HasEditTools(std::string_view /*tool*/) override { return false; }

  // Opens every frame of every sequence; frames that do not open are skipped.
  std::int32_t LoadSequences();
  // Gives the sprite the current frame at the world position.
  std::int32_t ShowCurrentFrame();
  // Removes property n of the element (an editor's operation).
  void DeleteProperty(std::int32_t n);
  // What a drag of the figure would do: moves it by the last delta and writes the position back.
  void DragBy(host::Point delta);

  Sprite* GetSprite() const { return sprite_.Get(); }
  host::Point WorldPosition() const { return world_; }
  std::size_t SequenceCount() const { return sequences_.size(); }
  std::size_t FrameCount(std::size_t sequence) const {
    return sequence < sequences_.size() ? sequences_[sequence].size() : 0;
  }

 private:
  void ReleaseFrames();

  host::Point world_;
  std::vector<std::vector<Ref<Bitmap>>> sequences_;
  Ref<Sprite> sprite_;
  std::size_t sequence_ = 0;
  std::size_t frame_ = 0;
};

}  // namespace vantora
