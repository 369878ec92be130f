/*
 * Looks up bound arguments by position and appends procedure arguments to the lists of the frame.
 * An appended object touches three lists together: the object itself, its position in indices, and
 * its kind in argumentKinds.
 */
#include "script/runtime/argument_frame.h"

#include "script/objects/arrays.h"

namespace vantora {

const float* ArgumentFrame::NumberOfText(std::size_t n) const {
  for (const NumberText& text : numberTexts)
    if (text.string == n) return &text.value;
  return nullptr;
}

// A position past the end or a null object gives null silently; only a wrong type is reported.
// GetObjectIfType is the silent counterpart for handlers that merely test the type.
Object* ArgumentFrame::CheckObjectType(std::size_t n, std::string_view typeName) const {
  if (n >= objects.size() || !objects[n]) return nullptr;
  Object* object = objects[n].Get();
  if (!typeName.empty() && !object->IsType(typeName)) {
    object->ReportWrongType(typeName);
    return nullptr;
  }
  return object;
}

Object* ArgumentFrame::GetObjectIfType(std::size_t n, std::string_view typeName) const {
  if (n >= objects.size() || !objects[n] || !objects[n]->IsType(typeName)) return nullptr;
  return objects[n].Get();
}

void ArgumentFrame::PushStringArgument(std::string_view text) {
  // The presentation passes texts as string objects, so the procedure receives a string variable.
  PushObjectArgument(MakeString(text).Get());
}

void ArgumentFrame::ResetRareLists() {
  rareListsUsed_ = false;
  extraWords.clear();
  propertyWords.clear();
  softProperties.clear();
  objects.clear();
  strings.clear();
  declaredTypes.clear();
  axes.clear();
  numberTexts.clear();
}

void ArgumentFrame::PushObjectArgument(Object* object) {
  // Without the mark, the next Reset would skip the object list and keep the object alive.
  MarkRareLists();
  // Taken before the object is added, so the first object gets position 0.
  indices.push_back(static_cast<std::int32_t>(objects.size()));
  objects.emplace_back(object);
  argumentKinds.push_back(ArgumentKind::kObject);
}

}  // namespace vantora
