#include "script/objects/object_lists.h"

#include <algorithm>
#include <utility>

#include "core/memory.h"
#include "core/number.h"
#include "core/status_log.h"
#include "core/text_utils.h"
#include "script/objects/object_sections.h"
#include "script/objects/structure.h"
#include "script/runtime/script_files.h"

namespace vantora {

namespace {

void ReportPosition(std::string_view text, std::int64_t position) {
  BeginError(text);
  AppendAndShow(IntToText(position));
}

// A position from 0 to below count; otherwise false after the message for the end it passed, with the position.
bool CheckPositionIn(std::int32_t position, std::int32_t count, std::string_view belowZero,
                     std::string_view beyondEnd) {
  if (position < 0) {
    ReportPosition(belowZero, position);
    return false;
  }
  if (position >= count) {
    ReportPosition(beyondEnd, position);
    return false;
  }
  return true;
}

// The object as a list that a walk or a search may descend into: it must carry the type name and be one.
ObjectArray* AsNestedList(Object* object) {
  if (!object || !object->IsType("Object List")) return nullptr;
  return dynamic_cast<ObjectList*>(object);
}

bool PassesFilter(const Object& object, const String& filter) {
  return filter.Empty() || ObjectHasType(object, filter);
}

}  // namespace

bool ObjectHasType(const Object& object, std::string_view typeName) { return object.IsType(typeName); }

// ObjectArray.

ObjectArray::ObjectArray() { AddTypeName("Object Array"); }

ObjectArray::~ObjectArray() {
  nestedWalk_.Reset();
  RemoveAll();
}

bool ObjectArray::BuildNested(std::span<const std::int32_t> sizes, std::size_t level) {
  if (level == 0) {
    // Every place of every level is an object of its own. A tree of more than the largest block in objects
    // is refused as the allocation it is, before the first is made, rather than exhausting the memory.
    std::int64_t places = 1;
    std::int64_t objects = 0;
    for (std::int32_t size : sizes) {
      places = size < 1 ? 0 : std::min(places * size, kMaxBlockBytes);
      objects = std::min(objects + places, kMaxBlockBytes);
    }
    const std::int64_t bytes = RequestedBytes(objects, sizeof(Structure));
    if (bytes > kMaxBlockBytes) {
      ReportAllocationFailure(bytes);
      return false;
    }
  }
  dimensions_.assign(sizes.begin(), sizes.end());
  if (level >= sizes.size()) return true;
  const bool last = level + 1 == sizes.size();
  for (std::int32_t i = 0; i < sizes[level]; ++i) {
    if (last) {
      Append(Ref<Structure>(new Structure).Get());
    } else {
      Ref<ObjectArray> inner(new ObjectArray);
      inner->BuildNested(sizes, level + 1);
      Append(inner.Get());
    }
  }
  return true;
}

Object* ObjectArray::At(std::int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return elements_[static_cast<std::size_t>(index)].Get();
}

bool ObjectArray::CheckPosition(std::int32_t position) const {
  return CheckPositionIn(position, Count(),
                         "Array position less than zero: ", "Array position greater than array size: ");
}

std::int32_t ObjectArray::Append(Object* object) {
  elements_.emplace_back(object);
  return Count() - 1;
}

bool ObjectArray::InsertAt(std::int32_t position, Object* object) {
  if (position < 0 || position > Count()) return false;
  elements_.insert(elements_.begin() + position, Ref<Object>(object));
  return true;
}

void ObjectArray::ReplaceAt(std::int32_t position, Object* object) {
  if (position < 0 || position >= Count()) return;
  // The new element is held before the old one is released, so storing an element over itself is safe.
  elements_[static_cast<std::size_t>(position)] = Ref<Object>(object);
}

Ref<Object> ObjectArray::RemoveAt(std::int32_t position) {
  if (position < 0 || position >= Count()) return {};
  Ref<Object> removed = std::move(elements_[static_cast<std::size_t>(position)]);
  elements_.erase(elements_.begin() + position);
  return removed;
}

std::int32_t ObjectArray::IndexOf(const Object* object) const {
  for (std::size_t i = 0; i < elements_.size(); ++i)
    if (elements_[i].Get() == object) return static_cast<std::int32_t>(i);
  return -1;
}

void ObjectArray::RemoveAll() {
  while (!elements_.empty()) {
    // Taken out before the release, so a destructor that reaches this list finds it consistent.
    Ref<Object> last = std::move(elements_.back());
    elements_.pop_back();
  }
}

Object* ObjectArray::FindByName(std::string_view name) const {
  // Depth first over the lists, with a stack of its own so that a deep tree cannot exhaust the call stack;
  // a list already on the stack (one that holds itself, or two that hold each other) is not entered again.
  struct Place {
    const ObjectArray* list;
    std::size_t next;
  };
  std::vector<Place> stack{{this, 0}};
  searching_ = true;
  Object* found = nullptr;
  while (!stack.empty() && !found) {
    Place& place = stack.back();
    if (place.next >= place.list->elements_.size()) {
      place.list->searching_ = false;
      stack.pop_back();
      continue;
    }
    Object* element = place.list->elements_[place.next++].Get();
    if (!element) continue;
    if (element->HasName(name)) {
      found = element;
    } else if (const ObjectArray* nested = AsNestedList(element); nested && !nested->searching_) {
      nested->searching_ = true;
      stack.push_back({nested, 0});
    }
  }
  for (const Place& place : stack) place.list->searching_ = false;
  return found;
}

void ObjectArray::StartLoop(std::int32_t mode, std::string_view typeFilter) {
  loopMode_ = mode;
  typeFilter_ = typeFilter;
  nestedWalk_.Reset();
  loopPosition_ = (mode & kDownward) ? Count() - 1 : 0;
}

Ref<Object> ObjectArray::StepOwnWalk() {
  if (loopMode_ & kDownward) {
    if (loopPosition_ >= Count()) loopPosition_ = Count() - 1;
    if (loopPosition_ < 0) return {};
  } else if (loopPosition_ >= Count() || loopPosition_ < 0) {
    return {};
  }
  Ref<Object> element = elements_[static_cast<std::size_t>(loopPosition_)];
  loopPosition_ += (loopMode_ & kDownward) ? -1 : 1;
  if (loopMode_ & kDescend) {
    ObjectArray* nested = AsNestedList(element.Get());
    if (nested && !nested->walking_) {
      nested->StartLoop(loopMode_, typeFilter_);
      nestedWalk_ = nested;
    }
  }
  return element;
}

Ref<Object> ObjectArray::NextInLoop() {
  // The walks in progress, from this array down to the innermost nested list: a list of its own rather
  // than recursion, so that deep trees are safe. Lists on it are marked, so none is descended into again.
  std::vector<ObjectArray*> walking{this};
  walking_ = true;
  while (ObjectArray* nested = walking.back()->nestedWalk_.Get()) {
    if (nested->walking_) {
      walking.back()->nestedWalk_.Reset();
      break;
    }
    nested->walking_ = true;
    walking.push_back(nested);
  }
  // An object from a nested list is yielded only when every list above it lets it through. Nested walks
  // take their parent's filter, so only the levels where the filter changes need testing.
  std::vector<std::size_t> filterChanges{0};
  for (std::size_t i = 1; i < walking.size(); ++i)
    if (walking[i]->typeFilter_ != walking[i - 1]->typeFilter_) filterChanges.push_back(i);
  Ref<Object> keep;  // a finished nested list stays alive until the walk has left it
  Ref<Object> element;
  for (;;) {
    ObjectArray* walker = walking.back();
    element = walker->StepOwnWalk();
    if (!element) {
      if (walking.size() == 1) break;
      walker->walking_ = false;
      walking.pop_back();
      if (filterChanges.back() >= walking.size() && filterChanges.size() > 1) filterChanges.pop_back();
      keep = std::exchange(walking.back()->nestedWalk_, {});
      continue;
    }
    const std::size_t depth = walking.size() - 1;
    bool passes = true;
    for (std::size_t k = 0; k < filterChanges.size() && filterChanges[k] < depth && passes; ++k)
      passes = PassesFilter(*element, walking[filterChanges[k]]->typeFilter_);
    if (ObjectArray* nested = walker->nestedWalk_.Get()) {
      nested->walking_ = true;
      walking.push_back(nested);
      if (nested->typeFilter_ != walker->typeFilter_) filterChanges.push_back(walking.size() - 1);
    }
    if (passes) break;
  }
  for (ObjectArray* list : walking) list->walking_ = false;
  return element;
}

void ObjectArray::CollectByType(std::string_view typeName, std::vector<Object*>& out) {
  StartLoop(kDescend, typeName);
  while (Ref<Object> object = NextInLoop()) {
    if (ObjectHasType(*object, typeName)) out.push_back(object.Get());
  }
}

void ObjectArray::CopyElementsTo(ObjectArray& target) const {
  CopyTo(target);
  target.dimensions_ = dimensions_;
  target.elements_.insert(target.elements_.end(), elements_.begin(), elements_.end());
}

Ref<Object> ObjectArray::Clone() {
  Ref<ObjectArray> copy(new ObjectArray);
  CopyElementsTo(*copy);
  return copy;
}

bool ObjectArray::SaveToFile(std::string_view fileName) {
  String text;
  for (const Ref<Object>& element : elements_) {
    if (!element) continue;
    // A structure is written with its fields, as a loaded list reads it back.
    if (const auto* structure = dynamic_cast<const Structure*>(element.Get())) {
      text += structure->WriteText();
    } else {
      text += element->SectionText(element->TypeName());
    }
  }
  return ReplaceFileText(fileName, text);
}

bool ObjectArray::CallValue(float n, float& out) {
  const std::int32_t dimension = TruncateToLow32(n);
  if (dimension < 0 || dimension >= static_cast<std::int32_t>(dimensions_.size())) {
    out = 0.0f;
    ReportError("Not a valid array dimension");
    return false;
  }
  out = static_cast<float>(dimensions_[static_cast<std::size_t>(dimension)]);
  return true;
}

bool ObjectArray::GetObjectElement(IndexList indices, Object*& out) {
  // Descends one level per index; a loop, so that no chain of arrays deepens the stack.
  ObjectArray* array = this;
  for (;;) {
    out = nullptr;
    if (indices.empty() || !array->CheckPosition(indices[0])) return false;
    Object* element = array->elements_[static_cast<std::size_t>(indices[0])].Get();
    if (indices.size() == 1) {
      out = element;
      return true;
    }
    auto* inner = element && element->IsType("Object Array") ? dynamic_cast<ObjectArray*>(element) : nullptr;
    if (!inner) {
      ReportError("Multidimensional object array index is not an object array");
      return false;
    }
    array = inner;
    indices = indices.subspan(1);
  }
}

bool ObjectArray::SetObjectElement(IndexList indices, Object* value) {
  ObjectArray* array = this;
  for (;;) {
    if (indices.empty() || !array->CheckPosition(indices[0])) return false;
    if (indices.size() == 1) {
      array->ReplaceAt(indices[0], value);
      return true;
    }
    Object* element = array->elements_[static_cast<std::size_t>(indices[0])].Get();
    auto* inner = element && element->IsType("Object Array") ? dynamic_cast<ObjectArray*>(element) : nullptr;
    if (!inner) {
      ReportError("Multidimensional object array index is not an object array");
      return false;
    }
    array = inner;
    indices = indices.subspan(1);
  }
}

bool ObjectArray::GetNumberProperty(std::string_view name, float& out) {
  // Of an array, the number of its dimensions; scripts written for it rely on that.
  if (name == "max") {
    out = static_cast<float>(dimensions_.size());
    return true;
  }
  return Object::GetNumberProperty(name, out);
}

// ObjectList.

ObjectList::ObjectList() { AddTypeName("Object List"); }

Ref<Object> ObjectList::Clone() {
  Ref<ObjectList> copy(new ObjectList);
  CopyElementsTo(*copy);
  return copy;
}

bool ObjectList::LoadFromFile(std::string_view fileName) {
  const auto text = ReadWholeFileText(fileName);
  if (!text) return false;
  const char* cursor = text->c_str();
  String title;
  while (ReadSectionHeader(cursor, title)) {
    if (title != "Structure") continue;
    Ref<Structure> structure(new Structure);
    structure->ReadDefinition(cursor);
    Append(structure.Get());
  }
  SetName(fileName);
  return true;
}

bool ObjectList::GetNumberProperty(std::string_view name, float& out) {
  if (name == "max") {
    out = static_cast<float>(Count());
    return true;
  }
  return ObjectArray::GetNumberProperty(name, out);
}

// FloatList.

FloatList::FloatList() { AddTypeName("Float List"); }

bool FloatList::CheckPosition(std::int32_t position) const {
  return CheckPositionIn(position, Count(), "List position less than zero: ", "List position greater than list size: ");
}

Ref<Object> FloatList::Clone() {
  Ref<FloatList> copy(new FloatList);
  CopyTo(*copy);
  copy->values_.CopyFrom(values_);
  return copy;
}

bool FloatList::CheckIndices(IndexList indices) const {
  if (indices.size() != 1) {
    ReportError("Float list is one dimensional");
    return false;
  }
  return CheckPosition(indices[0]);
}

bool FloatList::GetNumberElement(IndexList indices, float& out) {
  out = 0.0f;
  if (!CheckIndices(indices)) return false;
  out = values_[static_cast<std::size_t>(indices[0])];
  return true;
}

bool FloatList::SetNumberElement(IndexList indices, float value) {
  if (!CheckIndices(indices)) return false;
  values_.Set(static_cast<std::size_t>(indices[0]), value);
  return true;
}

bool FloatList::GetNumberProperty(std::string_view name, float& out) {
  if (name == "max") {
    out = static_cast<float>(Count());
    return true;
  }
  return Object::GetNumberProperty(name, out);
}

}  // namespace vantora
