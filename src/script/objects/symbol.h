// Symbol: the interface through which the script engine reads and writes any value it can name: its typed
// value, its properties and its elements. Every operation has a default that reports that the symbol does
// not support it, naming the symbol; Object and its classes override what they support.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/string.h"

namespace vantora {

class Object;

// The indices written after a variable in brackets, outermost first, each truncated to a whole number.
using IndexList = std::span<const std::int32_t>;

class Symbol {
 public:
  Symbol() = default;
  Symbol(const Symbol&) = delete;
  Symbol& operator=(const Symbol&) = delete;
  virtual ~Symbol() = default;

  const String& GetName() const { return name_; }
  virtual void SetName(std::string_view name) { name_ = name; }
  // Ignoring the case of ASCII letters.
  bool HasName(std::string_view name) const { return TextsEqualNoCase(name_, name); }

  virtual float GetNumberValue();
  // Null when the symbol holds no text.
  virtual const String* GetStringValue();
  virtual Object* GetObjectValue();
  virtual float ReadNumberProperty(std::string_view name);
  virtual const String* ReadStringProperty(std::string_view name);
  virtual Object* ReadObjectProperty(std::string_view name);
  virtual float ReadNumberElement(std::int32_t index);
  virtual const String* ReadStringElement(std::int32_t index);
  virtual Object* ReadObjectElement(std::int32_t index);
  virtual float ReadNumberPropertyElement(std::string_view name, std::int32_t index);
  virtual const String* ReadStringPropertyElement(std::string_view name, std::int32_t index);
  virtual bool WriteNumberValue(float value);
  virtual bool WriteStringValue(std::string_view text);
  virtual bool WriteObjectValue(Object* object);
  virtual bool WriteNumberProperty(std::string_view name, float value);
  virtual bool WriteStringProperty(std::string_view name, std::string_view text);
  virtual bool WriteObjectProperty(std::string_view name, Object* object);
  virtual bool WriteNumberElement(std::int32_t index, float value);
  virtual bool WriteStringElement(std::int32_t index, std::string_view text);
  virtual bool WriteObjectElement(std::int32_t index, Object* object);

 protected:
  // "Error: " text, then the symbol's name.
  void ReportUnsupported(std::string_view text) const;

 private:
  String name_;
};

}  // namespace vantora
