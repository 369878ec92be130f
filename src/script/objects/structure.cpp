/*
 * Keeps a script record as a list of fields in the order they were first assigned, and turns that
 * list into "[Structure]" text and back. Getters and setters look the name up with Find; a setter
 * appends a field that is missing and refuses one of another kind. Saving goes through WriteText.
 * Loading hands a cursor from LoadFromFile to ReadDefinition, which stores what it reads through
 * the same setters, so the rule of one kind per field also holds for loaded text.
 */
#include "script/objects/structure.h"

#include "core/file_name.h"
#include "core/number.h"
#include "core/status_log.h"
#include "core/text_utils.h"
#include "script/objects/object_sections.h"
#include "script/runtime/script_files.h"

namespace vantora {

namespace {

// Puts the name in quotes between the two texts, as in: Extension "speed" is not a number. The
// callers supply the blanks around the quotes. They pass warning as true where the getter still
// succeeds with an empty value.
void ReportQuoted(bool warning, std::string_view before, std::string_view name, std::string_view after) {
  std::string text(before);
  ((text += '"') += name) += '"';
  text += after;
  if (warning) {
    ReportWarning(text);
  } else {
    ReportError(text);
  }
}

// A whole number as saved structures write it: sign and digits after blanks and tabs, up to the first
// other character, kept to 32 bits; no digits give 0.
std::int32_t ReadWholeNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // Unsigned, so that too many digits wrap around instead of overflowing a signed type:
  // "4294967297" gives 1.
  std::uint32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
  // Negating while still unsigned also covers the lowest value: "-2147483648" comes out right,
  // although its positive counterpart does not fit in 32 signed bits.
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

}  // namespace

Structure::Structure() { AddTypeName("Structure"); }

// The result points into the vector, so it is good only until the next field is appended. Setters
// append only after this search fails, which keeps the names unique.
Structure::Field* Structure::Find(std::string_view name) {
  for (Field& field : fields_)
    if (field.name == name) return &field;
  return nullptr;
}

Ref<Object> Structure::Clone() {
  Ref<Structure> copy(new Structure);
  CopyTo(*copy);
  // Copying the fields copies their Refs, so the clone holds the same objects as the original, not
  // clones of them.
  copy->fields_ = fields_;
  return copy;
}

// A missing field is a warning and reads as 0 with success, so the script can go on; a field of
// another kind is an error and fails. In both cases out has already been set to 0.
bool Structure::GetNumberProperty(std::string_view name, float& out) {
  const Field* field = Find(name);
  out = 0.0f;
  if (!field) {
    ReportQuoted(true, "Numerical property ", name, " not found in structure");
    return true;
  }
  if (field->kind != FieldKind::kNumber) {
    ReportQuoted(false, "Extension ", name, " is not a number");
    return false;
  }
  out = field->number;
  return true;
}

// Unlike numbers and texts, a missing object is an error. The pointer given out carries no
// reference of its own: the field's Ref keeps the object alive, so a caller that keeps it longer
// must hold its own Ref. A field that stores null succeeds with a null result.
bool Structure::GetObjectProperty(std::string_view name, Object*& out) {
  const Field* field = Find(name);
  out = nullptr;
  if (!field) {
    ReportQuoted(false, "Object property ", name, " not found in structure");
    return false;
  }
  if (field->kind != FieldKind::kObject) {
    ReportQuoted(false, "Extension ", name, " is not an object");
    return false;
  }
  out = field->object.Get();
  return true;
}

bool Structure::GetStringProperty(std::string_view name, String& out) {
  // These two names belong to Object and are answered before the fields are searched;
  // SetStringProperty makes the same exception, so both sides agree.
  if (name == "type" || name == "name") return Object::GetStringProperty(name, out);
  const Field* field = Find(name);
  out.Clear();
  if (!field) {
    ReportQuoted(true, "String property ", name, " not found in structure");
    return true;
  }
  if (field->kind != FieldKind::kString) {
    ReportQuoted(false, "Extension ", name, " is not a string");
    return false;
  }
  out = field->text;
  return true;
}

bool Structure::SetNumberProperty(std::string_view name, float value) {
  Field* field = Find(name);
  if (!field) {
    // The values follow the order of the members in Field: name, kind, number, text, object.
    // Reordering Field means changing the three setters as well.
    fields_.push_back({String(name), FieldKind::kNumber, value, {}, {}});
    return true;
  }
  if (field->kind != FieldKind::kNumber) {
    BeginError("Cannot assign a number to property: ");
    AppendAndShow(name);
    return false;
  }
  field->number = value;
  return true;
}

bool Structure::SetObjectProperty(std::string_view name, Object* value) {
  Field* field = Find(name);
  if (!field) {
    // A null value still creates an object field, so the kind is fixed even before a real object
    // is stored.
    fields_.push_back({String(name), FieldKind::kObject, 0.0f, {}, Ref<Object>(value)});
    return true;
  }
  if (field->kind != FieldKind::kObject) {
    BeginError("Cannot assign an object to property: ");
    AppendAndShow(name);
    return false;
  }
  field->object = value;
  return true;
}

bool Structure::SetStringProperty(std::string_view name, std::string_view text) {
  if (name == "type" || name == "name") return Object::SetStringProperty(name, text);
  // Copied before a field is changed, because text may be a view into this structure, even into
  // the field being assigned.
  String copy(text);
  Field* field = Find(name);
  if (!field) {
    fields_.push_back({String(name), FieldKind::kString, 0.0f, std::move(copy), {}});
    return true;
  }
  if (field->kind != FieldKind::kString) {
    BeginError("Cannot assign a string to property: ");
    AppendAndShow(name);
    return false;
  }
  field->text = std::move(copy);
  return true;
}

// Fields come out in the order of the vector. A number field hp of 2.7 gives the line "hp = 2"; a
// text field gets "$" before its name, which is how ReadDefinition tells the two kinds apart.
String Structure::WriteText() const {
  String text("[Structure]\r\nname = ");
  AppendSectionValue(text, GetFileNamePart(GetName()));
  text += "\r\n";
  for (const Field& field : fields_) {
    if (field.kind == FieldKind::kNumber) {
      AppendSectionValue(text, field.name);
      text += " = ";
      text += std::string_view(IntToText(TruncateToInt32(field.number)));
    } else if (field.kind == FieldKind::kString) {
      text += '$';
      AppendSectionValue(text, field.name);
      text += " = ";
      AppendSectionValue(text, field.text);
    } else {
      // Skips the line break below as well, so an object field leaves no blank line behind.
      continue;
    }
    text += "\r\n";
  }
  text += "\r\n";
  return text;
}

// Stops in front of the next "[" without consuming it, so the caller can go on with the following
// header. A key ends at the first blank or "=", and any run of those two characters separates it
// from its value.
void Structure::ReadDefinition(const char*& cursor) {
  for (;;) {
    while (*cursor == '\r' || *cursor == '\n') ++cursor;
    if (*cursor == '[' || !*cursor) return;
    const char* keyStart = cursor;
    while (*cursor && *cursor != ' ' && *cursor != '=') ++cursor;
    const std::string_view key(keyStart, static_cast<std::size_t>(cursor - keyStart));
    while (*cursor == ' ' || *cursor == '=') ++cursor;
    // A key with nothing after it at the very end of the text is dropped. The line breaks that
    // WriteText puts after each value keep saved fields from ending here.
    if (!*cursor) return;
    const char* valueStart = cursor;
    while (*cursor && *cursor != '\r' && *cursor != '\n') ++cursor;
    // Unlike other sections, every backslash-n is a line break here, even after a backslash.
    const std::string_view raw(valueStart, static_cast<std::size_t>(cursor - valueStart));
    String value;
    // Of two backslashes followed by n, the first is copied, because a backslash follows it, and
    // the second forms a line break with the n.
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == 'n') {
        value += "\r\n";
        ++i;
      } else {
        value += raw[i];
      }
    }
    if (key == "name") {
      SetName(value);
    } else if (!key.empty() && key[0] == '$') {
      // A key already present with another kind is reported by the setter and keeps its old value;
      // reading goes on with the next line.
      SetStringProperty(key.substr(1), value);
    } else {
      // "2.7" is read as 2, since the digits end at the point. Whole numbers beyond 16777216 may
      // be rounded when they become a float.
      SetNumberProperty(key, static_cast<float>(ReadWholeNumber(value)));
    }
  }
}

// Fails only when the file's text cannot be had. A file with another first section still succeeds
// and gives its name, but no fields. Fields already present are not cleared first.
bool Structure::LoadFromFile(std::string_view fileName) {
  const auto text = ReadWholeFileText(fileName);
  if (!text) return false;
  const char* cursor = text->c_str();
  String title;
  if (ReadSectionHeader(cursor, title) && title == "Structure") ReadDefinition(cursor);
  // Comes after ReadDefinition so that the file name wins over a "name" line in the section.
  SetName(fileName);
  return true;
}

bool Structure::SaveToFile(std::string_view fileName) { return ReplaceFileText(fileName, WriteText()); }

}  // namespace vantora
