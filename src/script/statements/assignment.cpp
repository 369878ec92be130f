// Assignment of numbers, objects, strings and properties, new arrays and structures, copy and free.
#include <algorithm>
#include <array>
#include <span>

#include "core/number.h"
#include "core/status_log.h"
#include "script/objects/arrays.h"
#include "script/objects/structure.h"
#include "script/runtime/script.h"
#include "script/runtime/script_files.h"
#include "script/statements/statements.h"

namespace vantora {

// Carries out the statements that give variables, array elements and properties their values, and
// those that free variables. The handlers read the argument frame bound for the current line and
// index its first entries without testing for them, so the arguments must be evaluated first.
// Results go to the table the script has installed at that moment, or into the object a variable
// holds; when GetObject gives null it has already reported why, and the statement ends quietly.
bool EvaluateArgumentsStep(Script& script) { return script.EvaluateArguments(); }

void CmdAssignVariable(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  script.Table().AssignVariable(frame.variables[0], frame.variables[1]);
}

// Pairs variables and numbers by position. The counts are compared before anything is stored, so
// three variables given two numbers report "Symbols take 3 values" and keep what they had.
void CmdAssignNumbers(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  if (frame.variables.size() != frame.numbers.size()) {
    BeginError("Symbols take ");
    AppendToMessage(std::to_string(frame.variables.size()));
    AppendAndShow(" values");
    return;
  }
  SymbolTable& table = script.Table();
  // The result is not looked at: a slot that refuses its number does not keep the later ones from
  // getting theirs.
  for (std::size_t i = 0; i < frame.variables.size(); ++i) table.AssignNumber(frame.variables[i], frame.numbers[i]);
}

void CmdAssignObject(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  script.Table().AssignObject(frame.variables[0], frame.objects[0].Get());
}

void CmdAssignString(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  script.Table().AssignString(frame.variables[0], frame.strings[0]);
}

// The symbol serves as the setting's name here; its value in the table is neither read nor
// changed.
void CmdAssignGlobal(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  SetLanguageSetting(script.Table().GetName(frame.variables[0]), frame.strings[0]);
}

void CmdNewStructure(Script& script) {
  // The local Ref owns the new structure until the table has taken it, and releases it if the
  // assignment is refused.
  Ref<Structure> structure(new Structure);
  script.Table().AssignObject(script.Frame().variables[0], structure.Get());
}

namespace {

template <class ArrayClass>
void NewArray(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  Ref<ArrayClass> array(new ArrayClass);
  // Dimensions come before the assignment, so a refused size leaves the variable with its earlier
  // value.
  if (!array->SetDimensions(frame.indices)) return;
  script.Table().AssignObject(frame.variables[0], array.Get());
}

}  // namespace

void CmdNewByteArray(Script& script) { NewArray<ByteArray>(script); }
void CmdNewWordArray(Script& script) { NewArray<WordArray>(script); }
void CmdNewFloatArray(Script& script) { NewArray<FloatArray>(script); }

void CmdAssignArrayNumbers(Script& script) {
  ArgumentFrame& frame = script.Frame();
  // Held by a Ref, so the object outlives the loop even if its variable is freed or given
  // something else meanwhile.
  Ref<Object> object = script.Table().GetObject(frame.variables[0]);
  if (!object) return;
  // The frame keeps the indices as bound; the walk along the last one works on a copy, on the stack for
  // the usual few.
  std::array<std::int32_t, 8> few;
  std::vector<std::int32_t> many;
  std::span<std::int32_t> indices;
  if (frame.indices.size() <= few.size()) {
    std::copy(frame.indices.begin(), frame.indices.end(), few.begin());
    indices = std::span<std::int32_t>(few.data(), frame.indices.size());
  } else {
    many = frame.indices;
    indices = many;
  }
  // Indices 2, 5 with three numbers write elements (2, 5), (2, 6) and (2, 7). The first refused
  // element ends the walk, and those written before it stay.
  for (float value : frame.numbers) {
    if (!object->SetNumberElement(indices, value)) return;
    if (!indices.empty()) ++indices.back();
  }
}

void CmdAssignArrayStrings(Script& script) {
  ArgumentFrame& frame = script.Frame();
  Ref<Object> object = script.Table().GetObject(frame.variables[0]);
  if (!object) return;
  std::vector<std::int32_t> indices = frame.indices;
  const std::size_t given = indices.size();
  // The added last index is the position within a row and stays 0, while the last given index
  // moves on: index 3 with two strings writes at (3, 0) and (4, 0).
  indices.push_back(0);
  for (const String& text : frame.strings) {
    object->SetStringElement(indices, text);
    // Without a given index there is none to advance: every string goes to the first row.
    if (given > 0) ++indices[given - 1];
  }
}

void CmdSetPropertyNumber(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  if (Object* object = script.Table().GetObject(frame.variables[0]))
    object->SetNumberProperty(script.PropertyWord(frame.propertyWords[0]), frame.numbers[0]);
}

void CmdSetPropertyObject(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  if (Object* object = script.Table().GetObject(frame.variables[0]))
    object->SetObjectProperty(script.PropertyWord(frame.propertyWords[0]), frame.objects[0].Get());
}

void CmdSetPropertyString(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  if (Object* object = script.Table().GetObject(frame.variables[0]))
    object->SetStringProperty(script.PropertyWord(frame.propertyWords[0]), frame.strings[0]);
}

// The property's name comes as text from the frame, not as a word number to be looked up with
// PropertyWord.
void CmdSetSoftPropertyNumber(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  if (Object* object = script.Table().GetObject(frame.variables[0]))
    object->SetNumberProperty(frame.softProperties[0], frame.numbers[0]);
}

void CmdSetSoftPropertyString(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  if (Object* object = script.Table().GetObject(frame.variables[0]))
    object->SetStringProperty(frame.softProperties[0], frame.strings[0]);
}

void CmdCopyObject(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  Object* object = frame.CheckObjectType(0);
  if (!object) return;
  // The clone is finished before the variable is written, so a variable may receive a copy of the
  // object it holds itself. Without a clone the variable keeps its value.
  Ref<Object> copy = object->Clone();
  if (copy) script.Table().AssignObject(frame.variables[0], copy.Get());
}

void CmdFree(Script& script) {
  // Copied, so that the loop does not depend on the frame staying unchanged while values are
  // released.
  const std::vector<std::int32_t> variables = script.Frame().variables;
  for (std::int32_t slot : variables) script.Table().ClearSymbol(slot);
}

void CmdFreeAll(Script& script) { script.Table().ReleaseAll(); }

}  // namespace vantora
