// The handlers of the general statements: assignment, arrays and properties, control flow, procedures,
// scripts and include, messages, and the few file statements a script needs to show its results. Each
// takes the running script, reads its argument frame by position and writes through its symbol table;
// the vocabulary (app/) binds them to their templates.
#pragma once

#include "script/runtime/language.h"

namespace vantora {

class Script;

// The standard argument step: binds the current line's elements into the frame.
bool EvaluateArgumentsStep(Script& script);

// Assignment, arrays and properties.
void CmdAssignVariable(Script& script);
void CmdAssignNumbers(Script& script);
void CmdAssignObject(Script& script);
void CmdAssignString(Script& script);
void CmdAssignGlobal(Script& script);
void CmdNewStructure(Script& script);
void CmdNewByteArray(Script& script);
void CmdNewWordArray(Script& script);
void CmdNewFloatArray(Script& script);
void CmdAssignArrayNumbers(Script& script);
void CmdAssignArrayStrings(Script& script);
void CmdSetPropertyNumber(Script& script);
void CmdSetPropertyObject(Script& script);
void CmdSetPropertyString(Script& script);
void CmdSetSoftPropertyNumber(Script& script);
void CmdSetSoftPropertyString(Script& script);
void CmdCopyObject(Script& script);
void CmdFree(Script& script);
void CmdFreeAll(Script& script);

// Object arrays, object lists and float lists.
void CmdNewList(Script& script);
void CmdNewFloatList(Script& script);
void CmdNewObjectArray(Script& script);
void CmdLoadObjectList(Script& script);
void CmdAssignArrayObject(Script& script);
void CmdListPushNumber(Script& script);
void CmdListPushObject(Script& script);
void CmdListPop(Script& script);
void CmdListGet(Script& script);
void CmdListInsertNumber(Script& script);
void CmdListInsertObject(Script& script);
void CmdListAssignNumber(Script& script);
void CmdListAssignObject(Script& script);
void CmdListRemovePosition(Script& script);
void CmdListRemoveObject(Script& script);
void CmdListRemoveAll(Script& script);
// Also finds a number in a Float List, when the argument was written as one number expression.
void CmdListFindName(Script& script);
void CmdListFindObject(Script& script);
void CmdListFindNumber(Script& script);
void CmdListLoop(Script& script);

// Control flow.
void CmdIf(Script& script);
void CmdElseIf(Script& script);
void CmdElse(Script& script);
void CmdWhile(Script& script);
void WhileLoopEnd(Script& script);  // the end handler of a while block
void CmdFor(Script& script);
void CmdContinue(Script& script);
void CmdBreak(Script& script);
void CmdSwitchNumber(Script& script);
void CmdSwitchString(Script& script);
void CmdCase(Script& script);     // compile-time step
void CmdDefault(Script& script);  // compile-time step

// Procedures, scripts and include.
void CmdProcedure(Script& script);  // compile-time step
void CmdProcedureEntry(Script& script);
void CmdLocalProcedure(Script& script);  // compile-time step
void CmdLocalProcedureEntry(Script& script);
void CmdCall(Script& script);
void CmdCallInclude(Script& script);
void CmdScriptCall(Script& script);
void CmdReturn(Script& script);
void CmdExit(Script& script);
void CmdNewScript(Script& script);
void CmdGetScript(Script& script);
void CmdProjectScript(Script& script);
void CmdInclude(Script& script);  // compile-time step

// Messages and the break mode.
void CmdMessage(Script& script);
void CmdDebug(Script& script);
void CmdError(Script& script);
void CmdBreakMode(Script& script);
void CmdRandomize(Script& script);

// System values of the status log.
double ValueWarning();
void ValueWarningString(String& out);

// Files, as far as a script needs them to show results.
void CmdLoadStructure(Script& script);
void CmdLoadByteArray(Script& script);

// Text in byte arrays: search, parse, insert and remove, search and replace, tables.
void CmdSearch(Script& script);
void CmdParseFor(Script& script);
void CmdParseTo(Script& script);
void CmdInsertRemove(Script& script);
void CmdSearchReplace(Script& script);
void CmdParseDatabase(Script& script);

}  // namespace vantora
