// PictureButtonView: the "Picture Button", a button shown as one picture per state: "up_bitmap" (the element's
// name when empty, none with "disable_up"), "cursor_bitmap" while the mouse is over it and it is up,
// "down_bitmap" while held, "on_bitmap" while on; a missing one falls back to the up picture, and without that
// to what lay under the button. "button_border" frames it as a push button and moves the pressed and on
// pictures a pixel right and down. The view shares ownership of its pictures, so unloading a preloaded one
// leaves the button's copy alive.
//
// PictureTextButtonView: the "Picture+Text Button", the same with a caption drawn over it on the screen.
#pragma once

#include <cstdint>

#include "core/string.h"
#include "elements/buttons/button_view.h"
#include "graphics/bitmap.h"

namespace vantora {

class PictureButtonView : public ButtonView {
 public:
  // Opens the pictures in the order up, cursor, down, on, and stops at the first that cannot be opened; with
  // all of them, the element takes the up picture's size.
  explicit PictureButtonView(Element& element);
  ~PictureButtonView() override;

  std::int32_t Display() override;
  std::int32_t Paint(const host::Rect* area) override;
  std::int32_t OnMouseMove(std::int32_t x, std::int32_t y) override;
  void Activate() override;
  std::int32_t OnLeftButton(bool down, std::int32_t x, std::int32_t y) override;
  void Deactivate() override;

  // Shows the picture of the state and paints the view.
  void DrawState(std::int32_t state);

  const Bitmap* UpPicture() const { return up_.Get(); }

 protected:
  void ShowState(std::int32_t state) override { DrawState(state); }

 private:
  // Draws a state picture, or puts back what lay under the button when there is none.
  void ShowPicture(Bitmap* picture, std::int32_t x, std::int32_t y);

  Ref<Bitmap> up_;
  Ref<Bitmap> cursor_;
  Ref<Bitmap> down_;
  Ref<Bitmap> on_;
  // The element's "transition" for the first picture drawn; later ones are drawn plainly.
  String transition_;
  bool mouseInside_ = false;
};

class PictureTextButtonView : public PictureButtonView {
 public:
  explicit PictureTextButtonView(Element& element) : PictureButtonView(element) {}

  // The picture button's border, then the caption.
  std::int32_t Paint(const host::Rect* area) override;
};

}  // namespace vantora
