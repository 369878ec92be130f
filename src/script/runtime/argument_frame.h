// ArgumentFrame: the values bound for the current line, list by list, in the order their elements stand in
// the matched template; handlers read them by position. The same frame carries a procedure's parameters in
// and its results out, and it outlives its line: a call's results, and what a procedure's last line left,
// are read from it afterwards.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/string.h"
#include "script/objects/object.h"
#include "script/objects/ref.h"

namespace vantora {

struct BindPlan;

// Kinds of list and procedure arguments.
enum class ArgumentKind : std::int32_t { kEmpty = 0, kObject = 101, kString = 102, kNumber = 201 };

class ArgumentFrame {
 public:
  struct Nested {
    std::int32_t command = -1;
    const BindPlan* plan = nullptr;
  };

  // Runs before every binding, so it is kept inline and cheap: the lists that few templates fill are
  // emptied only when one of them was written since the last reset (MarkRareLists).
  void Reset() {
    variables.clear();
    groupVariables.clear();
    groupNumbers.clear();
    nested.clear();
    argumentKinds.clear();
    indices.clear();
    numbers.clear();
    if (rareListsUsed_) ResetRareLists();
  }
  // Every writer of extraWords, propertyWords, softProperties, objects, strings, declaredTypes, axes or
  // numberTexts calls this.
  void MarkRareLists() { rareListsUsed_ = true; }
  // Lets go of the objects and texts of the last binding, for a line that leaves its frame unbuilt.
  void ReleaseRareLists() {
    if (rareListsUsed_) ResetRareLists();
  }

  std::vector<std::int32_t> variables;       // "@": symbol slots
  std::vector<std::int32_t> groupVariables;  // "/": variables bound so far
  std::vector<std::int32_t> groupNumbers;    // "/": numbers bound so far
  std::vector<std::int32_t> extraWords;
  std::vector<Nested> nested;               // "^"
  std::vector<std::int32_t> propertyWords;  // ".": index in the script's property words
  std::vector<String> softProperties;       // ".."
  std::vector<ArgumentKind> argumentKinds;  // "*", "**" and procedure arguments
  std::vector<std::int32_t> indices;        // "[]" values; for arguments, the position in their list
  std::vector<float> numbers;               // "#"
  std::vector<Ref<Object>> objects;         // "!"
  std::vector<String> strings;              // "&"
  std::vector<std::int32_t> declaredTypes;  // "**"
  std::vector<std::int32_t> axes;           // "~": 0, 1, 2 for x, y, z
  // An "&" written as one number expression also keeps the number, for the handlers that take either.
  struct NumberText {
    std::size_t string;
    float value;
  };
  std::vector<NumberText> numberTexts;
  // The number that the n-th string was written as, when it was one number expression.
  const float* NumberOfText(std::size_t n) const;

  // The n-th object, reporting "Object type ... was given where ... was expected" when a type name is
  // given and the object lacks it.
  Object* CheckObjectType(std::size_t n, std::string_view typeName = {}) const;
  Object* GetObjectIfType(std::size_t n, std::string_view typeName) const;

  void PushNumberArgument(float value) {
    indices.push_back(static_cast<std::int32_t>(numbers.size()));
    numbers.push_back(value);
    argumentKinds.push_back(ArgumentKind::kNumber);
  }
  void PushStringArgument(std::string_view text);
  void PushObjectArgument(Object* object);

 private:
  void ResetRareLists();
  bool rareListsUsed_ = false;
};

// The n-th object when it has the type name and is of class T; otherwise null after "Object type ... was given
// where ... was expected" (a "type" line alone gives an object the name but not the class).
template <class T>
T* ObjectArgument(const ArgumentFrame& frame, std::size_t n, std::string_view typeName) {
  Object* object = frame.CheckObjectType(n, typeName);
  if (!object) return nullptr;
  if (auto* typed = dynamic_cast<T*>(object)) return typed;
  object->ReportWrongType(typeName);
  return nullptr;
}

}  // namespace vantora
