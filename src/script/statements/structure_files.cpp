// Loading a structure or a byte array from its file; saving goes through the object's own save
// ("save ... object", "save ... byte").
#include "script/objects/arrays.h"
#include "script/objects/structure.h"
#include "script/runtime/script.h"
#include "script/statements/statements.h"

namespace vantora {

void CmdLoadStructure(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  Ref<Structure> structure(new Structure);
  // A file that cannot be read leaves the variable as it was.
  if (!structure->LoadFromFile(frame.strings[0])) return;
  script.Table().AssignObject(frame.variables[0], structure.Get());
}

void CmdLoadByteArray(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  Ref<ByteArray> array(new ByteArray);
  if (!array->LoadFromFile(frame.strings[0])) return;
  script.Table().AssignObject(frame.variables[0], array.Get());
}

}  // namespace vantora
