// GameLineView and GameRectangleView: the "2D Game Line" (a polyline, "point_count", "x_points", "y_points") and
// the "2D Game Rectangle" ("xpos", "ypos", "xlen", "ylen") in world coordinates. At run time they are data for
// scripts and draw nothing; an editor's tools would drag, extend and draw them over a saved copy of the screen.
#pragma once

#include <array>
#include <cstdint>

#include "elements/games/game_view_base.h"
#include "elements/view_drawing.h"
#include "graphics/area_buffer.h"

namespace vantora {

// What both shapes share: the world's scroll offset when they were made, and the colours of the tools.
class GameShapeView : public GameViewBase {
 public:
  explicit GameShapeView(Element& element);

  std::int32_t Display() override { return Paint(nullptr); }
  std::int32_t Paint(const host::Rect* /*area*/) override { return 1; }
  // The whole window is repainted, which takes away whatever a tool drew on the screen.
  void Undisplay(bool erase) override;

  host::Point ScrollOffset() const { return scroll_; }

  // "move screen" for both (game_edit_tools.cpp).
  void StartEditTool(std::string_view tool) override;
  bool OnToolMove(std::int32_t x, std::int32_t y) override;

 protected:
  // The tools draw white when "color" is set, else black, 2 pixels wide.
  host::Rgb ToolColor() const;
  void RefreshScrollOffset();

 private:
  host::Point scroll_;
  // Black, dark grey, light grey and white, reserved for the tools.
  std::array<ReservedColor, 4> toolColors_{};
};

class GameLineView : public GameShapeView {
 public:
  explicit GameLineView(Element& element) : GameShapeView(element) {}

  // Also "move point" and "start line".
  void StartEditTool(std::string_view tool) override;
  void OnToolPress(std::int32_t x, std::int32_t y) override;
  bool OnToolMove(std::int32_t x, std::int32_t y) override;
  void OnToolRelease(std::int32_t x, std::int32_t y) override;

  // The polyline point (among the first "point_count" - 1) nearest the world point; -1 without one.
  std::int32_t NearestPoint(std::int32_t worldX, std::int32_t worldY) const;

 private:
  SavedScreenArea band_;
  std::int32_t selected_ = -1;
};

class GameRectangleView : public GameShapeView {
 public:
  explicit GameRectangleView(Element& element) : GameShapeView(element) {}

  // Also "draw rectangle".
  void StartEditTool(std::string_view tool) override;
  void OnToolPress(std::int32_t x, std::int32_t y) override;
  bool OnToolMove(std::int32_t x, std::int32_t y) override;
  void OnToolRelease(std::int32_t x, std::int32_t y) override;
  // Removes property n of the element (an editor's operation).
  void DeleteProperty(std::int32_t n);

 private:
  std::array<SavedScreenArea, 4> edges_;
  host::Point corner_;
};

// Removes item n of "properties", the property of that name, and counts "property_count" down.
void DeleteElementProperty(Element& element, std::int32_t n);

}  // namespace vantora
