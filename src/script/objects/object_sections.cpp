/*
 * Turns objects into bracketed sections of "key = value" lines and reads them back. Loading moves
 * one cursor through the whole text: ReadSectionHeader leaves it just past a title's closing
 * bracket, and ReadDefinition carries on from there up to the next line that opens with a bracket.
 * Line breaks inside values travel as backslash-n, which keeps an entry on one line.
 */
#include "script/objects/object_sections.h"

#include "script/objects/object.h"
#include "script/runtime/script_files.h"

namespace vantora {

bool ReadSectionHeader(const char*& cursor, String& title) {
  title.Clear();
  while (*cursor && *cursor != '[') ++cursor;
  if (!*cursor) return false;
  ++cursor;
  const char* start = cursor;
  while (*cursor && *cursor != ']') ++cursor;
  if (!*cursor) return false;
  title.AssignChars(static_cast<std::size_t>(cursor - start), start);
  ++cursor;
  return true;
}

void AppendSectionValue(String& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      // CR LF counts as one break, so it gives a single backslash-n, as a lone CR or LF does; all
      // three read back as CR LF.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\\n";
    } else {
      out += text[i];
    }
  }
}

String Object::SectionText(std::string_view title) const {
  String text("[");
  text += title;
  text += "]\r\nname = ";
  AppendSectionValue(text, GetName());
  text += "\r\n";
  for (const String& typeName : TypeNames()) {
    text += "type = ";
    AppendSectionValue(text, typeName);
    text += "\r\n";
  }
  for (const auto& [name, value] : Properties()) {
    AppendSectionValue(text, name);
    text += " = ";
    AppendSectionValue(text, value);
    text += "\r\n";
  }
  text += "\r\n";
  return text;
}

void Object::ReadDefinition(const char*& cursor) {
  for (;;) {
    while (*cursor == '\r' || *cursor == '\n') ++cursor;
    // The bracket stays unread, because the next ReadSectionHeader call searches for it.
    if (*cursor == '[' || !*cursor) return;
    const char* keyStart = cursor;
    while (*cursor && *cursor != ' ' && *cursor != '=') ++cursor;
    const std::string_view key(keyStart, static_cast<std::size_t>(cursor - keyStart));
    while (*cursor == ' ') ++cursor;
    while (*cursor == '=') ++cursor;
    while (*cursor == ' ') ++cursor;
    // An entry is dropped when the text ends before its value, but an empty value followed by a
    // line break is stored.
    if (!*cursor) return;
    const char* valueStart = cursor;
    while (*cursor && *cursor != '\r' && *cursor != '\n') ++cursor;
    // Backslash-n is a line break unless the backslash is itself escaped; stored projects rely on both.
    String value;
    const std::string_view raw(valueStart, static_cast<std::size_t>(cursor - valueStart));
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == 'n' && (i == 0 || raw[i - 1] != '\\')) {
        value += "\r\n";
        ++i;
      } else {
        value += raw[i];
      }
    }
    if (key == "name") {
      SetName(value);
    } else if (key == "type") {
      AddTypeName(value);
    } else {
      WriteStringProperty(key, value);
    }
  }
}

bool Object::LoadFromFile(std::string_view fileName) {
  const auto text = ReadWholeFileText(fileName);
  if (!text) return false;
  const char* cursor = text->c_str();
  String title;
  while (ReadSectionHeader(cursor, title)) {
    if (title == GetName()) {
      ReadDefinition(cursor);
      break;
    }
  }
  // Also reached when no title equals the object's name, which leaves the object unchanged.
  return true;
}

// The file name doubles as the title, so Save, passing the object's name, writes the title
// LoadFromFile compares with.
bool Object::SaveToFile(std::string_view fileName) { return AppendFileText(fileName, SectionText(fileName)); }

}  // namespace vantora
