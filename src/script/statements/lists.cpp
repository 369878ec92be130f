// The statements of object arrays, object lists and float lists: making them, their elements, the list
// operations and the list loop. Object argument 0 is the container; a statement that acts on both kinds of
// list tells them apart by type name and class, and names "List" when it gets neither.
#include <cstddef>

#include "core/number.h"
#include "core/status_log.h"
#include "script/objects/object_lists.h"
#include "script/runtime/script.h"
#include "script/statements/statements.h"

namespace vantora {

namespace {

template <class T>
T* ArgumentIf(const ArgumentFrame& frame, std::size_t n, std::string_view typeName) {
  return dynamic_cast<T*>(frame.GetObjectIfType(n, typeName));
}

// The list of object argument 0, float or object; both null after reporting.
struct EitherList {
  FloatList* numbers = nullptr;
  ObjectList* objects = nullptr;
  explicit operator bool() const { return numbers || objects; }
};

EitherList ListArgument(const ArgumentFrame& frame) {
  EitherList list{ArgumentIf<FloatList>(frame, 0, "Float List"), ArgumentIf<ObjectList>(frame, 0, "Object List")};
  if (!list) {
    if (Object* object = frame.CheckObjectType(0, "List")) object->ReportWrongType("List");
  }
  return list;
}

std::int32_t Position(float value) { return TruncateToLow32(value); }

// The next object of the loop's walk that passes the walk's filter.
Ref<Object> NextLoopObject(ObjectArray& array) {
  for (;;) {
    Ref<Object> object = array.NextInLoop();
    if (!object || array.TypeFilter().Empty() || ObjectHasType(*object, array.TypeFilter())) return object;
  }
}

void AssignLoopPass(Script& script, std::int32_t result, std::int32_t counter, std::int32_t pass,
                    const Ref<Object>& object) {
  script.Table().AssignObject(result, object.Get());
  script.Table().AssignNumber(counter, static_cast<float>(pass));
}

// One further pass of the innermost list loop; false when the walk is over and the loop has ended.
bool ListLoopStep(Script& script) {
  Script::BlockFrame& loop = script.InnermostBlockFrame();
  const Ref<Object> array = loop.object;
  Ref<Object> next = NextLoopObject(static_cast<ObjectArray&>(*array));
  if (!next) {
    script.EndLoopWalk();
    return false;
  }
  const std::int32_t result = loop.variables[0];
  const std::int32_t counter = loop.variables[1];
  const std::int32_t pass = script.NextLoopPass(loop);
  AssignLoopPass(script, result, counter, pass, next);
  return true;
}

void ListLoopEnd(Script& script) { ListLoopStep(script); }

}  // namespace

void CmdNewList(Script& script) {
  Ref<ObjectList> list(new ObjectList);
  script.Table().AssignObject(script.Frame().variables[0], list.Get());
}

void CmdNewFloatList(Script& script) {
  Ref<FloatList> list(new FloatList);
  script.Table().AssignObject(script.Frame().variables[0], list.Get());
}

void CmdNewObjectArray(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  Ref<ObjectArray> array(new ObjectArray);
  if (array->BuildNested(frame.indices, 0)) script.Table().AssignObject(frame.variables[0], array.Get());
}

void CmdLoadObjectList(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  Ref<ObjectList> list(new ObjectList);
  if (list->LoadFromFile(frame.strings[0])) script.Table().AssignObject(frame.variables[0], list.Get());
}

void CmdAssignArrayObject(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  Ref<Object> target = script.Table().GetObject(frame.variables[0]);
  if (target) target->SetObjectElement(frame.indices, frame.objects[0].Get());
}

void CmdListPushNumber(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  if (auto* list = ObjectArgument<FloatList>(frame, 0, "Float List")) list->Values().Append(frame.numbers[0]);
}

void CmdListPushObject(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  if (auto* list = ObjectArgument<ObjectList>(frame, 0, "Object List")) list->Append(frame.objects[1].Get());
}

void CmdListPop(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  const EitherList list = ListArgument(frame);
  if (list.numbers) {
    float value = 0.0f;
    if (list.numbers->Count() == 0) {
      ReportError("Cannot pop - float list is empty");
    } else {
      value = list.numbers->Values().Pop();
    }
    script.Table().AssignNumber(frame.variables[0], value);
  } else if (list.objects) {
    if (list.objects->Count() == 0) {
      ReportError("Cannot pop - object list is empty");
      return;
    }
    const Ref<Object> last = list.objects->RemoveAt(list.objects->Count() - 1);
    script.Table().AssignObject(frame.variables[0], last.Get());
  }
}

void CmdListGet(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  const EitherList list = ListArgument(frame);
  const std::int32_t position = Position(frame.numbers[0]);
  if (list.numbers) {
    const bool valid = list.numbers->CheckPosition(position);
    const float value = valid ? list.numbers->Values()[static_cast<std::size_t>(position)] : 0.0f;
    script.Table().AssignNumber(frame.variables[0], value);
  } else if (list.objects && list.objects->CheckPosition(position)) {
    const Ref<Object> element = list.objects->At(position);
    script.Table().AssignObject(frame.variables[0], element.Get());
  }
}

void CmdListInsertNumber(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  auto* list = ObjectArgument<FloatList>(frame, 0, "Float List");
  const std::int32_t position = Position(frame.numbers[1]);
  if (list && list->CheckPosition(position))
    list->Values().Insert(static_cast<std::size_t>(position), frame.numbers[0]);
}

void CmdListInsertObject(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  auto* list = ObjectArgument<ObjectList>(frame, 0, "Object List");
  const std::int32_t position = Position(frame.numbers[0]);
  if (list && list->CheckPosition(position)) list->InsertAt(position, frame.objects[1].Get());
}

void CmdListAssignNumber(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  auto* list = ObjectArgument<FloatList>(frame, 0, "Float List");
  const std::int32_t position = Position(frame.numbers[1]);
  if (list && list->CheckPosition(position)) list->Values().Set(static_cast<std::size_t>(position), frame.numbers[0]);
}

void CmdListAssignObject(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  auto* list = ObjectArgument<ObjectList>(frame, 0, "Object List");
  const std::int32_t position = Position(frame.numbers[0]);
  if (list && list->CheckPosition(position)) list->ReplaceAt(position, frame.objects[1].Get());
}

void CmdListRemovePosition(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  const EitherList list = ListArgument(frame);
  const std::int32_t position = Position(frame.numbers[0]);
  if (list.numbers && list.numbers->CheckPosition(position)) {
    list.numbers->Values().RemoveAt(static_cast<std::size_t>(position));
  } else if (list.objects && list.objects->CheckPosition(position)) {
    list.objects->RemoveAt(position);
  }
}

void CmdListRemoveObject(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  auto* list = ObjectArgument<ObjectList>(frame, 0, "Object List");
  if (!list) return;
  Object* object = frame.objects[1].Get();
  const std::int32_t index = list->IndexOf(object);
  if (index < 0) {
    BeginError("Object: ");
    AppendToMessage(object->GetName());
    AppendAndShow(" not found on list");
    return;
  }
  list->RemoveAt(index);
}

void CmdListRemoveAll(Script& script) {
  const EitherList list = ListArgument(script.Frame());
  if (list.numbers) list.numbers->Values().Clear();
  if (list.objects) list.objects->RemoveAll();
}

void CmdListFindName(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  // "find #" on a float list is written the same way; a number expression there is the number sought.
  if (ArgumentIf<FloatList>(frame, 0, "Float List") && frame.NumberOfText(0)) {
    CmdListFindNumber(script);
    return;
  }
  auto* array = ObjectArgument<ObjectArray>(frame, 0, "Object Array");
  if (!array) return;
  const Ref<Object> found = array->FindByName(frame.strings[0]);
  if (!found) {
    BeginError("Cannot find ");
    AppendToMessage(frame.strings[0]);
    AppendAndShow(" on object array");
    return;
  }
  script.Table().AssignObject(frame.variables[0], found.Get());
}

void CmdListFindObject(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  if (auto* array = ObjectArgument<ObjectArray>(frame, 0, "Object Array"))
    script.Table().AssignNumber(frame.variables[0], static_cast<float>(array->IndexOf(frame.objects[1].Get())));
}

void CmdListFindNumber(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  auto* list = ObjectArgument<FloatList>(frame, 0, "Float List");
  if (!list) return;
  const float* number = frame.numbers.empty() ? frame.NumberOfText(0) : &frame.numbers[0];
  if (!number) return;
  script.Table().AssignNumber(frame.variables[0], static_cast<float>(list->Values().Find(*number)));
}

void CmdListLoop(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  auto* array = ObjectArgument<ObjectArray>(frame, 0, "Object Array");
  if (!array) return;
  Ref<Object> keep(array);
  const std::int32_t result = frame.variables[0];
  const std::int32_t counter = frame.variables[1];
  array->StartLoop(frame.numbers.empty() ? 0 : TruncateToLow32(frame.numbers[0]),
                   frame.strings.empty() ? std::string_view() : std::string_view(frame.strings[0]));
  const Ref<Object> first = NextLoopObject(*array);
  const std::int32_t line = script.CurrentLine();
  const std::int32_t end = script.Current().blockEndLine;
  if (!first) {
    script.SetCurrentLine(end);  // nothing to walk: the body is skipped and no transform mark is made
    return;
  }
  Script::BlockFrame& loop = script.PushLoopBlock(ListLoopEnd);
  loop.variables = {result, counter};
  loop.object = keep;
  loop.passes = 1;
  AssignLoopPass(script, result, counter, 0, first);
  if (end == line) {
    // A loop without a body still runs its passes.
    while (!ScriptsMustStop() && ListLoopStep(script) && CountStep()) {
    }
  }
}

}  // namespace vantora
