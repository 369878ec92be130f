// The program's own dialog templates: for each dialog its place, size and caption, and its controls with their
// ids, texts and places, all in dialog units (a quarter of the average character width across, an eighth of the
// character height down). The dialog engine builds real dialogs from them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/dialog_window.h"

namespace vantora {

struct TemplateRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

struct ControlTemplate {
  host::DialogControlKind kind = host::DialogControlKind::kStaticText;
  std::int32_t id = 0;
  std::string_view text;  // "&" marks the mnemonic, "&&" is an ampersand
  TemplateRect rect;
};

struct DialogTemplate {
  std::string_view name;
  std::string_view caption;
  bool titled = true;  // false: a popup without a caption bar
  TemplateRect rect;   // relative to the owner's client area
  std::span<const ControlTemplate> controls;
};

// The template of that name (compared exactly), or null.
const DialogTemplate* FindDialogTemplate(std::string_view name);

}  // namespace vantora
