/*
 * Selects an element's font on a window and draws a button caption there as centred lines.
 * DrawCaption chooses the text for the state, splits it, measures a line to place the block and
 * then draws from top to bottom. The font has to be selected before the measuring, or the line
 * height would belong to another font.
 */
#include "elements/text/screen_text.h"

#include <string_view>
#include <vector>

#include "core/rect.h"
#include "core/string.h"
#include "elements/element_reads.h"
#include "graphics/gdi_utils.h"
#include "platform/screen_surface.h"
#include "presentation/element.h"

namespace vantora {

void SelectElementFont(host::WindowId window, Element& element) {
  SelectNewFont(window, ReadText(element, "font_face").View(), ReadInteger(element, "font_height"),
                ReadInteger(element, "font_weight"), ReadFlag(element, "font_italic"));
}

std::int32_t DrawCaption(host::WindowId window, Element& element, std::int32_t state) {
  const std::optional<ObjectRect> rect = element.GetRect();
  if (!rect) return 0;
  SelectElementFont(window, element);
  String text = ReadText(element, "on_text");
  if (state != 2 || text.Empty()) text = ReadText(element, "text");

  // Lines end at CR LF; what follows the last pair is a line of its own only when it is not empty.
  std::vector<std::string_view> lines;
  // The lines are views into text, so text must stay unchanged until they are drawn. A caption of
  // A, two CR LF pairs and B gives three lines, the middle one empty but still taking its height.
  std::string_view rest = text.View();
  for (std::size_t end; (end = rest.find("\r\n")) != std::string_view::npos; rest.remove_prefix(end + 2))
    lines.push_back(rest.substr(0, end));
  if (!rest.empty()) lines.push_back(rest);
  // An empty caption counts as drawn, and lines.front() below needs at least one line.
  if (lines.empty()) return 1;

  // The first line's height stands for all of them: three lines at 16 make a block 48 high.
  const std::int32_t lineHeight = TextHeight(window, lines.front());
  Rect block{rect->left, rect->top, rect->right, rect->bottom};
  CentreSizeInRect(rect->right - rect->left, static_cast<std::int32_t>(lines.size()) * lineHeight, block);
  if (state != 0) block = {block.left + 1, block.top + 1, block.right + 1, block.bottom + 1};
  const host::Rgb colour = ScreenColor(ReadColor(element, "text"));
  for (std::string_view line : lines) {
    host::SetTextBackground(window, {}, false);
    host::SetTextColour(window, colour);
    host::DrawSurfaceTextInRect(window, {block.left, block.top, block.right, block.bottom}, line,
                                host::kTextCentre | host::kTextWordBreak | host::kTextExpandTabs);
    block.top += lineHeight;
    block.bottom += lineHeight;
  }
  return 1;
}

}  // namespace vantora
