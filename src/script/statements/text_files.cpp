// The file statements a script needs to show its results: appending a text to a file and deleting one.
// They belong with the file and system commands and move there when those arrive.
#include "core/status_log.h"
#include "script/runtime/script.h"
#include "script/runtime/script_files.h"
#include "script/statements/statements.h"

namespace vantora {

void CmdSaveString(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  if (!AppendFileText(frame.strings[0], frame.strings[1])) {
    BeginError("Cannot write file ");
    AppendAndShow(frame.strings[0]);
  }
}

void CmdSaveObject(Script& script) {
  const ArgumentFrame& frame = script.Frame();
  // The file layer reports a file that cannot be written.
  if (Object* object = frame.CheckObjectType(0)) object->SaveToFile(frame.strings[0]);
}

void CmdDeleteFile(Script& script) { DeleteNamedFile(script.Frame().strings[0]); }

}  // namespace vantora
