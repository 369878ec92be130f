// Object: the shape of everything a script can hold as an object and of every definition read from a
// project. An object has a name, the type names of its class chain, a reference count, a bag of named text
// properties and a list of children. The script engine reaches every class through the virtual operations
// below; a class overrides only those whose behaviour it changes, and the rest report that the object does
// not support them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/string.h"
#include "script/objects/ref.h"
#include "script/objects/symbol.h"

namespace vantora {

struct ObjectRect {
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

class Array;

class Object : public Symbol {
 public:
  Object();
  ~Object() override;

  // Reference counting. A new object has count 0 and dies at the release that brings it back to 0; a
  // permanent object is never counted nor deleted by a release. Releasing a long chain of objects deletes
  // them one after another, never recursively.
  std::int32_t AddRef() { return permanent_ ? 1 : ++count_; }
  void Release() {
    if (!permanent_ && --count_ == 0) Delete(this);
  }
  std::int32_t ReleaseWithoutDelete() { return permanent_ ? 1 : --count_; }
  void MakePermanent() { permanent_ = true; }
  bool IsPermanent() const { return permanent_; }
  std::int32_t ReferenceCount() const { return count_; }

  // Type names, "Object" first; the last one added is the type name.
  const String& TypeName() const { return typeNames_.back(); }
  const std::vector<String>& TypeNames() const { return typeNames_; }
  bool IsType(std::string_view typeName) const;
  // Adds the name when it is new and makes it the type name; a known name changes nothing.
  void AddTypeName(std::string_view typeName);
  // "Object type ... was given where ... was expected", for a place that needed this object as typeName.
  void ReportWrongType(std::string_view typeName) const;

  // The bag, in insertion order; names compare exactly.
  using Property = std::pair<String, String>;
  const std::vector<Property>& Properties() const { return properties_; }
  bool HasProperty(std::string_view name) const { return FindProperty(name) != nullptr; }
  void RemoveProperty(std::string_view name);
  bool PropertyEquals(std::string_view name, std::string_view text) const;
  float IncrementProperty(std::string_view name);
  float DecrementProperty(std::string_view name);
  // The value of a property, or null when the bag lacks it.
  const String* FindProperty(std::string_view name) const;

  // Items of comma-separated property values.
  float GetNumberItem(std::string_view name, std::int32_t n) const;
  void SetNumberItem(std::string_view name, std::int32_t n, float value);
  void AppendNumberItem(std::string_view name, float value);
  String GetTextItem(std::string_view name, std::int32_t n) const;
  void SetTextItem(std::string_view name, std::int32_t n, std::string_view text);
  void InsertTextItem(std::string_view name, std::int32_t n, std::string_view text);
  void AppendTextItem(std::string_view name, std::string_view text, bool forceComma);
  bool RemovePropertyItem(std::string_view name, std::int32_t n);
  String GetDelimitedItem(std::string_view name, std::int32_t n, char delimiter) const;
  // Line n of the value, lines ending at backslash-n or CR LF; nothing when the property is absent or
  // line n would start at the end of the text.
  std::optional<String> GetPropertyLine(std::string_view name, std::int32_t n) const;

  // The rectangle of "xpos", "ypos", "xlen" and "ylen"; nothing unless "xpos" and "xlen" are both there.
  std::optional<ObjectRect> GetRect() const;
  void SetRect(const ObjectRect& rect);
  void SetRectFromSize(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);
  bool ContainsPoint(std::int32_t x, std::int32_t y) const;
  bool IntersectsRect(const ObjectRect& rect) const;

  // Children, each holding one reference. Names are found ignoring ASCII case.
  std::int32_t GetChildCount() const { return static_cast<std::int32_t>(children_.size()); }
  Object* GetChild(std::int32_t index) const;
  Object* FindChild(std::string_view name) const;
  std::int32_t AddChild(Object* child);
  std::int32_t IndexOfChild(const Object* child) const;
  std::int32_t FindChildIndex(std::string_view name) const;
  std::int32_t FindLastChildIndex(std::string_view name) const;
  void RemoveChildAt(std::int32_t index);
  void RemoveChild(const Object* child);
  void RemoveChildrenNamed(std::string_view name);
  void RemoveAllChildren();
  Object* GetCurrentChild() const;
  void SetCurrentChildIndex(std::int32_t index) { currentChild_ = index; }

  std::uint16_t PaletteClient() const { return paletteClient_; }
  void SetPaletteClient(std::uint16_t client) { paletteClient_ = client; }

  // Exactly one holder refers to the object (it is not permanent), and nothing was given to it beyond what its
  // class makes: no name, property, child or current child, further type name or palette client. Such an
  // object cannot be told from a fresh one of its class with the same value.
  bool IsSolelyHeldAndPlain(std::size_t classTypeNames) const {
    return count_ == 1 && !permanent_ && typeNames_.size() == classTypeNames && properties_.empty() &&
           children_.empty() && currentChild_ == -1 && paletteClient_ == 0 && GetName().Empty();
  }

  // The bag, read quietly: a missing name gives 0 or the empty text.
  float ReadNumberProperty(std::string_view name) override;
  const String* ReadStringProperty(std::string_view name) override;
  bool WriteNumberProperty(std::string_view name, float value) override;
  bool WriteStringProperty(std::string_view name, std::string_view text) override;

  // Whole-object operations.
  virtual Ref<Object> Clone();
  virtual bool CreateInteractively() { return true; }
  virtual bool LoadFromFile(std::string_view fileName);
  virtual bool SaveToFile(std::string_view fileName);
  bool Save() { return SaveToFile(GetName()); }
  virtual bool Play() { return true; }
  virtual void Stop() {}
  virtual void CopyTo(Object& target) const;
  // The object's bytes for a caller that needs at least that many; null after an error.
  virtual void* GetDataPointer(std::int32_t minimumBytes);
  virtual bool Display() { return false; }
  virtual void Undisplay() {}

  // Text sections (object_sections.h): the section text, and the reading of one section's entries.
  virtual String SectionText(std::string_view title) const;
  virtual void ReadDefinition(const char*& cursor);

  // The script forms of the object: symbol(n), symbol[i]..., symbol.name and their assignments. Each answers
  // false after reporting; borrowed objects stay owned by this object (take a Ref to keep one).
  virtual bool CallValue(float n, float& out);
  virtual bool GetNumberElement(IndexList indices, float& out);
  virtual bool GetObjectElement(IndexList indices, Object*& out);
  virtual bool GetStringElement(IndexList indices, String& out);
  virtual bool GetNumberProperty(std::string_view name, float& out);
  virtual bool GetObjectProperty(std::string_view name, Object*& out);
  virtual bool GetStringProperty(std::string_view name, String& out);
  virtual bool SetNumberElement(IndexList indices, float value);
  virtual bool SetObjectElement(IndexList indices, Object* value);
  virtual bool SetStringElement(IndexList indices, std::string_view text);
  virtual bool SetNumberProperty(std::string_view name, float value);
  virtual bool SetObjectProperty(std::string_view name, Object* value);
  virtual bool SetStringProperty(std::string_view name, std::string_view text);

  // The object as a numeric or byte array, or null: the element reads of script lines take the array's
  // own fast path without a virtual call.
  Array* AsArray() const { return asArray_; }

 protected:
  void SetAsArray(Array* array) { asArray_ = array; }
  // "Error: " text, then the type name.
  void ReportTypeUnsupported(std::string_view text) const;
  // The "numerical property not found" warning, given only outside player mode.
  void WarnMissingProperty(std::string_view kind, std::string_view name) const;

 private:
  String* FindPropertyValue(std::string_view name);
  static void Delete(Object* object);

  std::vector<String> typeNames_;
  std::uint16_t paletteClient_ = 0;
  bool permanent_ = false;
  std::int32_t count_ = 0;
  std::vector<Property> properties_;
  std::vector<Ref<Object>> children_;
  std::int32_t currentChild_ = -1;
  Array* asArray_ = nullptr;
};

}  // namespace vantora
