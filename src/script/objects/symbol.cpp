/*
 * Gives the operations of Symbol their fallback behaviour: report an error with the symbol's name,
 * then return a neutral result. A derived class overrides the operations it supports, and a script
 * that uses another one ends up here. Readers return 0 or null and writers return false, without
 * changing the symbol.
 */
#include "script/objects/symbol.h"

#include "core/status_log.h"

namespace vantora {

// Two steps make one message: BeginError starts it with the text, and AppendAndShow adds the name
// and shows it. The texts passed in therefore end with a colon and a blank.
void Symbol::ReportUnsupported(std::string_view text) const {
  BeginError(text);
  AppendAndShow(name_);
}

// The 0 returned here is also a valid number, so a caller cannot tell the failure from the value;
// the report is the only sign. The same holds for the other number readers.
float Symbol::GetNumberValue() {
  ReportUnsupported("Symbol not a number: ");
  return 0.0f;
}
const String* Symbol::GetStringValue() {
  ReportUnsupported("Symbol not a string: ");
  return nullptr;
}
Object* Symbol::GetObjectValue() {
  ReportUnsupported("Symbol not an object: ");
  return nullptr;
}
// The property name is ignored: the message names the symbol that was asked, not the property.
float Symbol::ReadNumberProperty(std::string_view) {
  ReportUnsupported("Symbol not a number property: ");
  return 0.0f;
}
const String* Symbol::ReadStringProperty(std::string_view) {
  ReportUnsupported("Symbol not a string property: ");
  return nullptr;
}
Object* Symbol::ReadObjectProperty(std::string_view) {
  ReportUnsupported("Symbol not an object property: ");
  return nullptr;
}
float Symbol::ReadNumberElement(std::int32_t) {
  ReportUnsupported("Symbol not a number array: ");
  return 0.0f;
}
const String* Symbol::ReadStringElement(std::int32_t) {
  ReportUnsupported("Symbol not a string array: ");
  return nullptr;
}
Object* Symbol::ReadObjectElement(std::int32_t) {
  ReportUnsupported("Symbol not an object array: ");
  return nullptr;
}
// Serves a property that is itself indexed, so it takes both a name and an index. Numbers and
// texts share one message here, and neither the name nor the index appears in it.
float Symbol::ReadNumberPropertyElement(std::string_view, std::int32_t) {
  ReportUnsupported("Symbol has no property array: ");
  return 0.0f;
}
const String* Symbol::ReadStringPropertyElement(std::string_view, std::int32_t) {
  ReportUnsupported("Symbol has no property array: ");
  return nullptr;
}
// False tells the caller that nothing was stored. This and the writers below are reached when a
// class leaves that kind of assignment unsupported.
bool Symbol::WriteNumberValue(float) {
  ReportUnsupported("Symbol not a number: ");
  return false;
}
bool Symbol::WriteStringValue(std::string_view) {
  ReportUnsupported("Symbol not a string: ");
  return false;
}
bool Symbol::WriteObjectValue(Object*) {
  ReportUnsupported("Symbol not an object: ");
  return false;
}
bool Symbol::WriteNumberProperty(std::string_view, float) {
  ReportUnsupported("Symbol not a number property: ");
  return false;
}
bool Symbol::WriteStringProperty(std::string_view, std::string_view) {
  ReportUnsupported("Symbol not a string property: ");
  return false;
}
bool Symbol::WriteObjectProperty(std::string_view, Object*) {
  ReportUnsupported("Symbol not an object property: ");
  return false;
}
bool Symbol::WriteNumberElement(std::int32_t, float) {
  ReportUnsupported("Symbol not a number array: ");
  return false;
}
bool Symbol::WriteStringElement(std::int32_t, std::string_view) {
  ReportUnsupported("Symbol not a string array: ");
  return false;
}
bool Symbol::WriteObjectElement(std::int32_t, Object*) {
  ReportUnsupported("Symbol not an object array: ");
  return false;
}

}  // namespace vantora
