/*
 * Gives an element the starting properties of its type from tables built into the code.
 * ApplyElementDefaults takes the current project's font, looks for the first table row that names
 * a type the element answers to, and passes that row's list to Write. Write goes through the list
 * in order and turns each entry into one or more property writes, calling itself for the two kinds
 * that stand for a shared list. The tables are built on first use and do not change afterwards;
 * the project is looked up again on every call.
 */
#include "presentation/element_defaults.h"

#include <initializer_list>
#include <vector>

#include "presentation/project.h"

namespace vantora {

namespace {

// One default, or a group the table names once: the project font, the three parts of a colour, the tail of
// the 3D types and the Text Button's own defaults.
struct Default {
  // The kind decides which other members count: kNumber uses name and number, kText uses name and
  // text, kColour uses name as a prefix with number, and the rest use none of them. A new kind
  // also needs a case in Write, whose switch has no default branch and would write nothing for it.
  enum class Kind { kNumber, kText, kColour, kProjectFont, kFontFace, kFontHeight, k3DTail, kTextButton };
  Kind kind;
  // Only the pointer is kept, here and in text, and the tables live until the program ends, so
  // entries must point to string literals or to text that lives as long.
  const char* name = "";
  float number = 0.0f;
  const char* text = "";
};

Default N(const char* name, float value) { return {Default::Kind::kNumber, name, value}; }
// The 0.0f only fills the place of number, because the members are initialised in order and text
// comes after it.
Default T(const char* name, const char* text) { return {Default::Kind::kText, name, 0.0f, text}; }
// "top" 200 is "top_red", "top_green" and "top_blue", each 200.
Default Rgb(const char* prefix, float value) { return {Default::Kind::kColour, prefix, value}; }
Default Font() { return {Default::Kind::kProjectFont}; }
// Separate from Font() so that a row can take the project's face and height but set its own
// weight, as "3D Title" does with 700.
Default FontFace() { return {Default::Kind::kFontFace}; }
Default FontHeight() { return {Default::Kind::kFontHeight}; }
Default Tail3D() { return {Default::Kind::k3DTail}; }
// Two rows use this entry, so a change to the shared list reaches both the plain text button and
// the one with a picture.
Default AsTextButton() { return {Default::Kind::kTextButton}; }

// All names in types get the same list: "MIDI" and "MOD" both start with "no_screen" 1 and
// "volume" 100.
struct TypeDefaults {
  std::vector<const char*> types;
  std::vector<Default> defaults;
};

// Rows are searched from the top and the first match ends the search, so if an element answers to
// several of these names, the order of the rows decides which defaults it gets.
const std::vector<TypeDefaults>& Table() {
  static const std::vector<TypeDefaults> table = {
      {{"Background"}, {T("transition", "Display"), N("background", 1)}},
      {{"Rectangle"},
       {N("filled", 1), Rgb("top", 200), Rgb("bottom", 120), N("border_width", 1), N("border_bevel", 1),
        T("transition", "Display")}},
      {{"Picture"}, {T("transition", "Display"), T("transition_off", "Undisplay"), N("trans_green", 255)}},
      // The Text view reads "drop_offset"; stored projects and scripts expect this name all the same.
      {{"Text"}, {Rgb("text", 255), Rgb("shadow", 128), N("shadow_offset", 1), Font(), N("repaint", 1)}},
      {{"Animation"}, {N("frame_rate", 12), N("xpos", 0), N("ypos", 0)}},
      {{"Animation+Sound"}, {N("frame_rate", 12), N("skip_frames", 1)}},
      {{"Video"}, {N("wait", 1)}},
      {{"Sound"}, {N("volume", 100)}},
      {{"MIDI", "MOD"}, {N("no_screen", 1), N("volume", 100)}},
      {{"CD Audio"}, {N("no_screen", 1), N("track_from", 1), N("track_to", 1), N("volume", 100)}},
      {{"2D Sprite"}, {N("frame_rate", 12), N("frame_count", 20), N("source_frames", 1), N("trans_green", 255)}},
      {{"3D Sprite"},
       {N("frame_rate", 12), N("frame_count", 20), T("light_scheme", "Camera light"), Rgb("light", 255),
        N("light_ambient", 40), N("light_intensity", 100), N("material_diffusion", 100), N("material_specularity", 100),
        N("material_shininess", 10), Tail3D()}},
      {{"3D Title"},
       {N("frame_rate", 12), N("frame_count", 20), Rgb("light", 255), N("light_ambient", 40), N("light_intensity", 100),
        T("light_scheme", "Camera light"), FontFace(), FontHeight(), N("font_weight", 700), N("font_style", 0),
        N("font_depth", 3), N("bevel_width", 1), N("material_diffusion", 100), N("material_specularity", 100),
        N("material_shininess", 4), Tail3D()}},
      {{"Picture Button"}, {T("cursor", "Finger"), T("transition", "Display"), N("trans_green", 255), N("repaint", 1)}},
      {{"Animated Button"}, {T("cursor", "Finger"), N("trans_green", 255), N("frame_rate", 12)}},
      {{"Text Button"}, {AsTextButton()}},
      {{"Picture+Text Button"},
       {T("cursor", "Finger"), T("transition", "Display"), N("trans_green", 255), AsTextButton()}},
      {{"Hot Area", "Hot Color"}, {T("cursor", "Finger")}},
      {{"Input"}, {N("mode", 0)}},
      {{"Wait"}, {N("delay", 100)}},
      {{"Timer"}, {N("period", 100), N("off_period", 100)}},
      {{"Remove"}, {N("mode", 1)}},
      {{"Edit Box"},
       {Rgb("back", 255), Font(), N("border", 1), N("end_focus", 1), N("enter_key", 1), N("notify_close", 0)}},
      {{"List Box"}, {Rgb("back", 255), Font(), N("border", 1)}},
      {{"Combo Box"}, {Rgb("back", 255), Font(), N("end_focus", 1), N("selection", 1), N("mode", 1)}},
      {{"Menu Box"},
       {T("condition", "STATIC"), Rgb("back", 192), Rgb("hitext", 255), Rgb("hiback", 128), T("cursor", "Finger"),
        Font(), N("border", 1), N("bevel_border", 1), N("repaint", 1)}},
      {{"Progress Bar"},
       {Rgb("top", 192), Rgb("bottom", 0), N("border_width", 1), N("border_bevel", 1), N("trans_green", 255)}},
      {{"Hypertext"}, {N("scroll_bar", 2), N("scale", 86), N("repaint", 1)}},
      {{"HTML"},
       {Rgb("back", 255), T("cursor", "Finger"), Font(), N("hot_red", 0), N("hot_green", 0), N("hot_blue", 128),
        N("scroll_bar", 2), N("repaint", 1)}},
      {{"Graph"}, {N("margin", 10), N("width", 4), Font(), N("repaint", 1)}},
      {{"2D Game Line", "2D Game Rectangle"}, {N("redraw", 1), N("color", 1)}},
      {{"2D Game Sprite"}, {T("mode", "Center")}},
      {{"2D Game Input"}, {T("scroll_mode", "Push border")}},
  };
  return table;
}

// Five entries become eleven writes: three for "face", three for "on", one for "cursor", three for
// the font and one for "repaint". The list must not contain AsTextButton(), or Write would call
// itself without end. "Picture+Text Button" writes "cursor" twice, with the same text both times.
const std::vector<Default>& TextButtonDefaults() {
  static const std::vector<Default> defaults = {Rgb("face", 192), Rgb("on", 255), T("cursor", "Finger"), Font(),
                                                N("repaint", 1)};
  return defaults;
}

// The material colour is spelled out in three entries because Rgb gives every part the same value,
// and here red is 100 while green and blue are 220. The list must not contain Tail3D() itself.
const std::vector<Default>& Tail3DDefaults() {
  static const std::vector<Default> defaults = {N("material_translucency", 0),  N("material_red", 100),
                                                N("material_green", 220),       N("material_blue", 220),
                                                N("camera_projection_x", 0.4f), N("camera_projection_y", 0.4f),
                                                N("camera_projection_z", 1),    N("render_mode", 1)};
  return defaults;
}

// Does not look at whether the element already has a property; each entry is simply written. The
// font is handed down so that a nested list uses the same one as the row that named it.
void Write(Element& element, const std::vector<Default>& defaults, const ProjectFont& font) {
  for (const Default& d : defaults) {
    switch (d.kind) {
      case Default::Kind::kNumber:
        element.WriteNumberProperty(d.name, d.number);
        break;
      case Default::Kind::kText:
        element.WriteStringProperty(d.name, d.text);
        break;
      case Default::Kind::kColour:
        // The name is made a std::string first because two plain character pointers cannot be
        // joined with +.
        for (const char* part : {"_red", "_green", "_blue"})
          element.WriteNumberProperty(std::string(d.name) + part, d.number);
        break;
      case Default::Kind::kProjectFont:
        element.WriteStringProperty("font_face", font.face);
        element.WriteNumberProperty("font_weight", static_cast<float>(font.weight));
        element.WriteNumberProperty("font_height", static_cast<float>(font.height));
        break;
      case Default::Kind::kFontFace:
        element.WriteStringProperty("font_face", font.face);
        break;
      case Default::Kind::kFontHeight:
        element.WriteNumberProperty("font_height", static_cast<float>(font.height));
        break;
      case Default::Kind::k3DTail:
        // The whole shared list is written at this point, and then the loop goes on with the entry
        // after it.
        Write(element, Tail3DDefaults(), font);
        break;
      case Default::Kind::kTextButton:
        Write(element, TextButtonDefaults(), font);
        break;
    }
  }
}

}  // namespace

void ApplyElementDefaults(Element& element) {
  const Project* project = GetCurrentProject();
  // Without an open project a default-built ProjectFont stands in, so rows that name the font
  // still write its properties.
  const ProjectFont font = project ? project->DefaultFont() : ProjectFont{};
  for (const TypeDefaults& row : Table()) {
    for (const char* type : row.types) {
      if (element.IsType(type)) {
        Write(element, row.defaults, font);
        // One row is all an element gets, which is why the "Picture+Text Button" row has to name
        // the text button's defaults itself. A type found in no row leaves the element as it was,
        // without a message.
        return;
      }
    }
  }
}

}  // namespace vantora
