#include "script/objects/file_object.h"

namespace vantora {

void FileObject::SetName(std::string_view name) {
  Object::SetName(name);
  hasFile_ = true;
  fileName_ = name;
}

String FileObject::GetFileName(std::string_view propertyName) {
  const String* value = ReadStringProperty(propertyName.empty() ? std::string_view("filename") : propertyName);
  String path = value && !value->Empty() ? *value : GetName();
  const auto dot = path.FindChar('.');
  if (dot != String::kNotFound) {
    const auto blank = path.FindCharFrom(static_cast<std::size_t>(dot), ' ');
    if (blank != String::kNotFound) path.Truncate(static_cast<std::size_t>(blank));
  }
  return path;
}

}  // namespace vantora
