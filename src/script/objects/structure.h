// Structure: the script's record. Each named field holds a number, a text or an object, its kind fixed by
// its first assignment; scripts reach the fields with the property forms (a variable, ".", the field).
#pragma once

#include <string_view>
#include <vector>

#include "script/objects/object.h"

namespace vantora {

class Structure : public Object {
 public:
  enum class FieldKind { kNumber, kString, kObject };
  struct Field {
    String name;
    FieldKind kind;
    float number = 0.0f;
    String text;
    Ref<Object> object;
  };

  Structure();
  const std::vector<Field>& Fields() const { return fields_; }

  Ref<Object> Clone() override;
  bool GetNumberProperty(std::string_view name, float& out) override;
  bool GetObjectProperty(std::string_view name, Object*& out) override;
  bool GetStringProperty(std::string_view name, String& out) override;
  bool SetNumberProperty(std::string_view name, float value) override;
  bool SetObjectProperty(std::string_view name, Object* value) override;
  bool SetStringProperty(std::string_view name, std::string_view text) override;

 private:
  Field* Find(std::string_view name);
  std::vector<Field> fields_;
};

}  // namespace vantora
