// The script's containers of objects and numbers. An ObjectArray holds objects in one or more dimensions
// (arrays of arrays) and carries the walk that list loops use, which can descend into nested lists; an
// ObjectList is its growable one-dimensional form, loaded from and saved to files of "[Structure]"
// sections; a FloatList is a growable list of numbers. Each element holds one reference.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/value_arrays.h"
#include "script/objects/object.h"

namespace vantora {

// True when the object's type-name list holds the name (exactly).
bool ObjectHasType(const Object& object, std::string_view typeName);

class ObjectArray : public Object {
 public:
  // The loop-mode bits, as the script constants LIST_TREE and LIST_DOWN give them.
  static constexpr std::int32_t kDescend = 1;
  static constexpr std::int32_t kDownward = 2;

  ObjectArray();
  ~ObjectArray() override;

  // Gives the array the whole size list and, for each of sizes[level] places, a new element: an empty
  // structure at the last level, else an array built at the next level. A size below 1 makes no elements.
  // False, with nothing built, when the objects of the whole tree could not all be had.
  bool BuildNested(std::span<const std::int32_t> sizes, std::size_t level);

  std::int32_t Count() const { return static_cast<std::int32_t>(elements_.size()); }
  Object* At(std::int32_t index) const;
  const std::vector<std::int32_t>& Dimensions() const { return dimensions_; }

  // 0 <= position < count, else "Array position less than zero: " or "... greater than array size: ".
  bool CheckPosition(std::int32_t position) const;
  std::int32_t Append(Object* object);
  bool InsertAt(std::int32_t position, Object* object);
  void ReplaceAt(std::int32_t position, Object* object);
  // Removes the element and gives the list's reference to the caller.
  Ref<Object> RemoveAt(std::int32_t position);
  // The index of the first element that is the very object, or -1.
  std::int32_t IndexOf(const Object* object) const;
  // Releases every element, last first.
  void RemoveAll();

  // The first element, in element order, with the name (ASCII case ignored), looking inside an element that
  // is an Object List before the next; a list already being searched is not searched again.
  Object* FindByName(std::string_view name) const;

  // The walk: its mode, type filter and position belong to the array, so a new walk restarts any other.
  void StartLoop(std::int32_t mode, std::string_view typeFilter);
  const String& TypeFilter() const { return typeFilter_; }
  // The next object of the walk; null at its end. A nested list met in descend mode is yielded, then its
  // contents; only objects from nested lists are filtered here, the caller filters the top level.
  Ref<Object> NextInLoop();
  // Every object of the whole tree holding the type name, in walk order, without new references.
  void CollectByType(std::string_view typeName, std::vector<Object*>& out);

  Ref<Object> Clone() override;
  // Every element as a section: a structure as its structure text, any other object as its type section.
  bool SaveToFile(std::string_view fileName) override;
  bool CallValue(float n, float& out) override;
  bool GetObjectElement(IndexList indices, Object*& out) override;
  bool SetObjectElement(IndexList indices, Object* value) override;
  bool GetNumberProperty(std::string_view name, float& out) override;

 protected:
  void CopyElementsTo(ObjectArray& target) const;

 private:
  // One step of this array's own walk (without its nested walk): the element at the position, or null at
  // the end. Starts a nested walk on an Object List in descend mode unless that list is walking already.
  Ref<Object> StepOwnWalk();

  std::int32_t loopMode_ = 0;
  std::int32_t loopPosition_ = 0;
  String typeFilter_;
  std::vector<std::int32_t> dimensions_;
  std::vector<Ref<Object>> elements_;
  Ref<ObjectArray> nestedWalk_;  // held, so the body of a loop may drop the nested list
  // Set while the list is on the way of a walk or a search, which then does not enter it again.
  bool walking_ = false;
  mutable bool searching_ = false;
};

class ObjectList : public ObjectArray {
 public:
  ObjectList();

  Ref<Object> Clone() override;
  // Appends a structure for each "[Structure]" section of the file, after the elements already there; the
  // list takes the file's name. False when the file cannot be read.
  bool LoadFromFile(std::string_view fileName) override;
  // "max" is the number of elements (of an array, the number of dimensions).
  bool GetNumberProperty(std::string_view name, float& out) override;
};

class FloatList : public Object {
 public:
  FloatList();

  RealArray& Values() { return values_; }
  std::int32_t Count() const { return static_cast<std::int32_t>(values_.Count()); }
  // 0 <= position < count, else "List position less than zero: " or "... greater than list size: ".
  bool CheckPosition(std::int32_t position) const;

  Ref<Object> Clone() override;
  bool GetNumberElement(IndexList indices, float& out) override;
  bool SetNumberElement(IndexList indices, float value) override;
  bool GetNumberProperty(std::string_view name, float& out) override;

 private:
  bool CheckIndices(IndexList indices) const;
  RealArray values_;
};

}  // namespace vantora
