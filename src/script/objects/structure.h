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
  // Structure files: one "[Structure]" section. Saving writes numbers as whole numbers and leaves object
  // fields out; loading reads the first section when it is titled "Structure", and names the structure
  // after the file.
  bool LoadFromFile(std::string_view fileName) override;
  bool SaveToFile(std::string_view fileName) override;
  // The section as saved, also as an element of a saved list.
  String WriteText() const;
  // Reads "name", "$field" (a text, every backslash-n a line break) and number fields up to the next
  // section.
  void ReadDefinition(const char*& cursor) override;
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
