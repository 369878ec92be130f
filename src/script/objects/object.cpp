#include "script/objects/object.h"

#include <algorithm>
#include <cmath>

#include "core/memory.h"
#include "core/number.h"
#include "core/status_log.h"
#include "script/runtime/conversions.h"

namespace vantora {

namespace {

const String& EmptyText() {
  static const String empty;
  return empty;
}

}  // namespace

Object::Object() {
  // Most class chains are a few names long: one allocation holds them.
  typeNames_.reserve(4);
  typeNames_.emplace_back("Object");
}

Object::~Object() = default;

void Object::Delete(Object* object) {
  // A destructor that releases the next object of a chain only queues it, so a chain of any length is
  // deleted in this one loop and the stack does not grow with it. The queue is never destroyed: an object
  // still held by another static at exit (a presentation window left open) is released after it would be.
  static auto& pending = *new std::vector<Object*>;
  static bool deleting = false;
  pending.push_back(object);
  if (deleting) return;
  deleting = true;
  while (!pending.empty()) {
    Object* next = pending.back();
    pending.pop_back();
    delete next;
  }
  deleting = false;
}

bool Object::IsType(std::string_view typeName) const {
  return std::any_of(typeNames_.begin(), typeNames_.end(), [&](const String& t) { return t == typeName; });
}

void Object::AddTypeName(std::string_view typeName) {
  if (!IsType(typeName)) typeNames_.emplace_back(typeName);
}

void Object::ReportWrongType(std::string_view typeName) const {
  BeginError("Object type ");
  AppendToMessage(TypeName());
  AppendToMessage(" was given where ");
  AppendToMessage(typeName);
  AppendAndShow(" was expected");
}

const String* Object::FindProperty(std::string_view name) const {
  for (const auto& [key, value] : properties_)
    if (key == name) return &value;
  return nullptr;
}

String* Object::FindPropertyValue(std::string_view name) { return const_cast<String*>(FindProperty(name)); }

void Object::RemoveProperty(std::string_view name) {
  auto it = std::find_if(properties_.begin(), properties_.end(), [&](const Property& p) { return p.first == name; });
  if (it != properties_.end()) properties_.erase(it);
}

bool Object::PropertyEquals(std::string_view name, std::string_view text) const {
  const String* value = FindProperty(name);
  return value && *value == text;
}

float Object::IncrementProperty(std::string_view name) {
  const float before = ReadNumberProperty(name);
  WriteNumberProperty(name, before + 1.0f);
  return before;
}

float Object::DecrementProperty(std::string_view name) {
  const float before = ReadNumberProperty(name);
  WriteNumberProperty(name, before - 1.0f);
  return before;
}

float Object::ReadNumberProperty(std::string_view name) {
  const String* value = FindProperty(name);
  return value ? static_cast<float>(ReadDecimalNumber(*value)) : 0.0f;
}

const String* Object::ReadStringProperty(std::string_view name) {
  const String* value = FindProperty(name);
  return value ? value : &EmptyText();
}

bool Object::WriteNumberProperty(std::string_view name, float value) {
  return WriteStringProperty(name, NumberToText(value));
}

bool Object::WriteStringProperty(std::string_view name, std::string_view text) {
  // The text may be part of a value in this bag, which an append can move: copy it first.
  String copy(text);
  if (String* value = FindPropertyValue(name)) {
    *value = std::move(copy);
  } else {
    properties_.emplace_back(String(name), std::move(copy));
  }
  return true;
}

float Object::GetNumberItem(std::string_view name, std::int32_t n) const {
  const String* value = FindProperty(name);
  if (!value || n < 0) return -1.0f;
  return static_cast<float>(ReadDecimalNumber(value->GetField(static_cast<std::size_t>(n))));
}

void Object::SetNumberItem(std::string_view name, std::int32_t n, float value) {
  SetTextItem(name, n, NumberToText(value));
}

void Object::AppendNumberItem(std::string_view name, float value) {
  if (String* existing = FindPropertyValue(name)) {
    existing->AppendField(NumberToText(value), false);
  } else {
    WriteNumberProperty(name, value);
  }
}

String Object::GetTextItem(std::string_view name, std::int32_t n) const {
  const String* value = FindProperty(name);
  if (!value || n < 0) return String();
  return value->GetField(static_cast<std::size_t>(n));
}

void Object::SetTextItem(std::string_view name, std::int32_t n, std::string_view text) {
  String copy(text);
  if (String* value = FindPropertyValue(name); value && n >= 0) value->ReplaceField(static_cast<std::size_t>(n), copy);
}

void Object::InsertTextItem(std::string_view name, std::int32_t n, std::string_view text) {
  String copy(text);
  if (String* value = FindPropertyValue(name)) {
    value->InsertField(static_cast<std::size_t>(std::max(n, 0)), copy);
  } else {
    WriteStringProperty(name, copy);
  }
}

void Object::AppendTextItem(std::string_view name, std::string_view text, bool forceComma) {
  String copy(text);
  if (String* value = FindPropertyValue(name)) {
    value->AppendField(copy, forceComma);
  } else {
    WriteStringProperty(name, copy);
  }
}

bool Object::RemovePropertyItem(std::string_view name, std::int32_t n) {
  String* value = FindPropertyValue(name);
  if (!value) return false;
  if (n >= 0) value->DeleteField(static_cast<std::size_t>(n));
  return true;
}

String Object::GetDelimitedItem(std::string_view name, std::int32_t n, char delimiter) const {
  const String* value = FindProperty(name);
  if (!value || n < 0) return String();
  return value->GetFieldDelimited(static_cast<std::size_t>(n), delimiter);
}

std::optional<String> Object::GetPropertyLine(std::string_view name, std::int32_t n) const {
  const String* value = FindProperty(name);
  if (!value) return std::nullopt;
  std::string_view text = *value;
  auto lineEnd = [&](std::size_t at) -> std::size_t {  // length of a line end at the position, or 0
    if (at + 1 < text.size() &&
        ((text[at] == '\\' && text[at + 1] == 'n') || (text[at] == '\r' && text[at + 1] == '\n')))
      return 2;
    return 0;
  };
  std::size_t start = 0;
  for (std::int32_t line = 0; line < n; ++line) {
    std::size_t at = start;
    while (at < text.size() && lineEnd(at) == 0) ++at;
    if (at >= text.size()) return std::nullopt;
    start = at + 2;
  }
  if (start >= text.size()) return std::nullopt;
  std::size_t end = start;
  while (end < text.size() && lineEnd(end) == 0) ++end;
  return String(text.substr(start, end - start));
}

std::optional<ObjectRect> Object::GetRect() const {
  if (!HasProperty("xpos") || !HasProperty("xlen")) return std::nullopt;
  auto read = [&](std::string_view name) {
    const String* value = FindProperty(name);
    return value ? static_cast<std::int32_t>(TruncateToInt16(ReadDecimalNumber(*value))) : 0;
  };
  ObjectRect rect;
  rect.left = read("xpos");
  rect.top = read("ypos");
  rect.right = static_cast<std::int16_t>(rect.left + read("xlen"));
  rect.bottom = static_cast<std::int16_t>(rect.top + read("ylen"));
  return rect;
}

void Object::SetRect(const ObjectRect& rect) {
  WriteNumberProperty("xpos", static_cast<float>(rect.left));
  WriteNumberProperty("ypos", static_cast<float>(rect.top));
  WriteNumberProperty("xlen", static_cast<float>(rect.right - rect.left));
  WriteNumberProperty("ylen", static_cast<float>(rect.bottom - rect.top));
}

void Object::SetRectFromSize(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) {
  SetRect({left, top, left + width, top + height});
}

bool Object::ContainsPoint(std::int32_t x, std::int32_t y) const {
  const auto rect = GetRect();
  return rect && rect->left <= x && x < rect->right && rect->top <= y && y < rect->bottom;
}

bool Object::IntersectsRect(const ObjectRect& other) const {
  const auto rect = GetRect();
  return rect && rect->left <= other.right && other.left <= rect->right && rect->top <= other.bottom &&
         other.top <= rect->bottom;
}

Object* Object::GetChild(std::int32_t index) const {
  if (index < 0 || index >= GetChildCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)].Get();
}

Object* Object::FindChild(std::string_view name) const { return GetChild(FindChildIndex(name)); }

std::int32_t Object::AddChild(Object* child) {
  children_.emplace_back(child);
  return GetChildCount() - 1;
}

std::int32_t Object::IndexOfChild(const Object* child) const {
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (children_[i].Get() == child) return static_cast<std::int32_t>(i);
  return -1;
}

std::int32_t Object::FindChildIndex(std::string_view name) const {
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (children_[i] && children_[i]->HasName(name)) return static_cast<std::int32_t>(i);
  return -1;
}

std::int32_t Object::FindLastChildIndex(std::string_view name) const {
  for (std::size_t i = children_.size(); i-- > 0;)
    if (children_[i] && children_[i]->HasName(name)) return static_cast<std::int32_t>(i);
  return -1;
}

void Object::RemoveChildAt(std::int32_t index) {
  if (index < 0 || index >= GetChildCount()) return;
  Ref<Object> removed = std::move(children_[static_cast<std::size_t>(index)]);
  children_.erase(children_.begin() + index);
}

void Object::RemoveChild(const Object* child) {
  for (std::int32_t i = GetChildCount(); i-- > 0;)
    if (children_[static_cast<std::size_t>(i)].Get() == child) RemoveChildAt(i);
}

void Object::RemoveChildrenNamed(std::string_view name) {
  const String copy(name);
  for (std::int32_t i = FindChildIndex(copy); i >= 0; i = FindChildIndex(copy)) RemoveChildAt(i);
}

void Object::RemoveAllChildren() {
  while (!children_.empty()) {
    Ref<Object> last = std::move(children_.back());
    children_.pop_back();
  }
}

Object* Object::GetCurrentChild() const { return currentChild_ < 0 ? nullptr : GetChild(currentChild_); }

Ref<Object> Object::Clone() {
  Ref<Object> copy(new Object);
  CopyTo(*copy);
  return copy;
}

void Object::CopyTo(Object& target) const {
  target.SetName(GetName());
  for (const String& typeName : typeNames_) target.AddTypeName(typeName);
  // A copied property replaces one the target already has (its constructor's default), else it is added.
  for (const auto& [name, value] : properties_) target.WriteStringProperty(name, value);
}

void* Object::GetDataPointer(std::int32_t) {
  ReportError("Symbol type does not have a pointer");
  return nullptr;
}

void Object::ReportTypeUnsupported(std::string_view text) const {
  BeginError(text);
  AppendAndShow(TypeName());
}

void Object::WarnMissingProperty(std::string_view kind, std::string_view name) const {
  if (IsPlayerMode()) return;
  BeginWarning(TypeName());
  AppendToMessage(kind);
  AppendAndShow(name);
}

bool Object::CallValue(float, float& out) {
  out = 0.0f;
  ReportError("Symbol(n) cannot return a value");
  return false;
}

bool Object::GetNumberElement(IndexList, float&) {
  ReportError("Symbol[n] cannot return a value");
  return false;
}

bool Object::GetObjectElement(IndexList, Object*&) {
  ReportError("Symbol[n] cannot return an object");
  return false;
}

bool Object::GetStringElement(IndexList, String&) {
  ReportError("$symbol[n] cannot return a string");
  return false;
}

bool Object::GetNumberProperty(std::string_view name, float& out) {
  if (const String* value = FindProperty(name)) {
    out = static_cast<float>(ReadDecimalNumber(*value));
  } else {
    out = 0.0f;
    WarnMissingProperty(" numerical property not found: ", name);
  }
  return true;
}

bool Object::GetObjectProperty(std::string_view, Object*&) {
  ReportTypeUnsupported("Object property not supported by ");
  return false;
}

bool Object::GetStringProperty(std::string_view name, String& out) {
  if (name == "type") {
    out = TypeName();
  } else if (name == "name") {
    out = GetName();
  } else if (const String* value = FindProperty(name)) {
    out = *value;
  } else {
    out.Clear();
    WarnMissingProperty(" string property not found: ", name);
  }
  return true;
}

bool Object::SetNumberElement(IndexList, float) {
  ReportTypeUnsupported("Symbol[n] not supported by ");
  return false;
}

bool Object::SetObjectElement(IndexList, Object*) {
  ReportTypeUnsupported("Symbol[n] not supported by ");
  return false;
}

bool Object::SetStringElement(IndexList, std::string_view) {
  ReportTypeUnsupported("$symbol[n] not supported by ");
  return false;
}

bool Object::SetNumberProperty(std::string_view name, float value) {
  // Stored projects expect a whole number here, while WriteNumberProperty keeps fractions.
  return WriteNumberProperty(name, static_cast<float>(TruncateToLow32(value)));
}

bool Object::SetObjectProperty(std::string_view name, Object* value) {
  String text(TypeName());
  text += ".";
  text += name;
  text += " cannot be assigned ";
  text += value ? value->TypeName() : String("Object");
  ReportError(text);
  return false;
}

bool Object::SetStringProperty(std::string_view name, std::string_view text) {
  if (name == "type") {
    ReportError("Cannot change object type");
  } else if (name == "name") {
    SetName(text);
  } else {
    WriteStringProperty(name, text);
  }
  return true;
}

}  // namespace vantora
