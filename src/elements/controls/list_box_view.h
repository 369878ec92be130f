// ListBoxView: the "List Box" element, a list of texts that scripts fill, select and query ("listbox"
// commands) and the user chooses from. It can call its "procedure" with the element's name, the item's text
// and its index when the selection changes ("mode" 0) or an item is double-clicked (any other "mode"). Tab
// moves the focus to the next control. The items live in the control and are lost with it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "elements/controls/control_view.h"

namespace vantora {

class ListBoxView : public ControlView {
 public:
  explicit ListBoxView(Element& element) : ControlView(element) {}

  std::int32_t Display() override;
  void OnControlNotify(std::uint16_t code) override;

  // The item's index, in a sorted box its sorted place; with "single_entries" a text already there (byte for
  // byte) is not added again and its index is answered. -1 without a control.
  std::int32_t AddItem(std::string_view text);
  // Selects the first item that begins with the text, ignoring case; "Selection not found: " otherwise (also
  // in a box of several selections, which takes none by text).
  void SelectText(std::string_view text, std::int32_t mode);
  // Only a box of several selections takes it; -1 is every item.
  void SetSelection(std::int32_t index, bool state);
  // 1 selected, 0 not, -1 no such item.
  std::int32_t GetSelectionState(std::int32_t index);
  std::optional<String> GetItemText(std::int32_t index);
  // The selected items one by one, in list order, from the start after ResetLoop.
  void ResetLoop() { loopPosition_ = 0; }
  std::optional<String> NextSelectedItem();
  // Stops in pixels, kept in whole characters of 8 pixels.
  void SetTabs(std::span<const std::int32_t> pixels);
  void Reset();

 private:
  std::int32_t loopPosition_ = 0;
};

}  // namespace vantora
