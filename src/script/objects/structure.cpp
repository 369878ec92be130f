#include "script/objects/structure.h"

#include "core/status_log.h"

namespace vantora {

namespace {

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

}  // namespace

Structure::Structure() { AddTypeName("Structure"); }

Structure::Field* Structure::Find(std::string_view name) {
  for (Field& field : fields_)
    if (field.name == name) return &field;
  return nullptr;
}

Ref<Object> Structure::Clone() {
  Ref<Structure> copy(new Structure);
  CopyTo(*copy);
  copy->fields_ = fields_;
  return copy;
}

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

}  // namespace vantora
