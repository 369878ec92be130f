// Script: a compiled program of the script language with its variables, argument frame and execution
// state. The global script owns the language tables and the cache of compiled files; instances of a file
// ("new script") share its compiled lines and have variables and run state of their own; included files
// are instances held by the including script, their names linked into its table.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/status_log.h"
#include "core/string.h"
#include "platform/window_system.h"
#include "script/compiler/token.h"
#include "script/objects/object.h"
#include "script/objects/ref.h"
#include "script/runtime/argument_frame.h"
#include "script/runtime/expressions.h"
#include "script/runtime/language.h"
#include "script/runtime/register_code.h"
#include "script/runtime/symbol_table.h"

namespace vantora {

// One compiled line: its tokens (with the defaults of its template inserted), the matched template and
// elements, the block it heads and the compiled binding of its arguments.
struct CompiledLine {
  TokenList tokens;
  TokenList elements;
  std::int32_t command = 0;
  std::int32_t indentation = 0;
  bool blockEnd = false;          // the next line is indented less
  std::int32_t blockEndLine = 0;  // the last line of the block this line heads, else the line itself
  BindPlan plan;
  const Command* handlers = nullptr;  // the matched command's callbacks
  // Direct code for the commonest statements: binds, runs and leaves the frame as the handler would;
  // false when an argument could not be had (the handler was not run).
  bool (*direct)(Script&, const CompiledLine&) = nullptr;
  // The register code of the loop or procedure body this line heads, when it has some.
  const RegisterCode* region = nullptr;
};

// What a compiled file holds that its instances share.
struct CompiledProgram {
  std::vector<CompiledLine> lines;
  std::vector<String> literals;
  std::vector<String> propertyWords;
  std::vector<std::int32_t> caseLines;
  std::vector<std::int32_t> defaultLines;
  std::vector<std::unique_ptr<RegisterCode>> regions;
  std::int32_t AddLiteral(std::string_view text);
  std::int32_t AddPropertyWord(std::string_view word);

 private:
  std::unordered_map<std::string, std::int32_t> literalIndex_, propertyWordIndex_;
};

// The 3D world's transform marks, pushed around every call and loop pass. The renderer installs itself, and
// whatever could hold a world (a top-level graphics window) is counted as a holder while it lives: without
// one a mark is one test. Each mark remembers whether it was pushed, and only a pushed one is popped, so a
// world that appears inside a scope never loses a mark of another scope.
class WorldTransforms {
 public:
  virtual ~WorldTransforms() = default;
  // Marks the current world; false when there is none.
  virtual bool Push() = 0;
  virtual void Pop() = 0;
};
void SetWorldTransforms(WorldTransforms* world);
void AddWorldHolder();
void RemoveWorldHolder();
namespace detail {
inline std::int32_t worldHolders = 0;
// Asked by the executor at every call and line: kept where its tests are one load.
inline std::int16_t breakMode = 0;
inline std::int64_t stepLimit = 0;
// Break mode or register code switched off: either makes a call from register code go the usual way, which one
// test tells.
inline bool callsTheUsualWay = false;
inline std::int32_t callDepth = 0;
}  // namespace detail

// Nested procedure runs, program-wide, are limited so that scripts cannot overflow the stack.
inline constexpr std::int32_t kMaxCallDepth = 2000;

// The shared palette slots of the current graphics window as scripts use them: a script made while a window is
// open, or attached to one later, counts the colours it composes under a palette client of its own and gives it
// back when it goes. The graphics layer installs itself; without it no script has a client.
class ScriptPalettes {
 public:
  virtual ~ScriptPalettes() = default;
  // A new client of the current graphics window; 0 when none is open or its picture has no shared palette.
  virtual std::uint16_t OpenClient() = 0;
  virtual void CloseClient(std::uint16_t client) = 0;
};
void SetScriptPalettes(ScriptPalettes* palettes);

// The break mode ("break mode #mode"). While it is on, the executor pumps the pending messages before every
// line, and before every pass of a for loop without a body, so that the user can interrupt a long run; the
// interrupt acts through the status log's abort request. In player mode it stays 0. The presentation
// installs the pump; without one nothing is pumped.
class MessagePump {
 public:
  virtual ~MessagePump() = default;
  virtual void PumpAndCheckKeys() = 0;
};
void SetMessagePump(MessagePump* pump);
void SetBreakMode(std::int16_t mode);
std::int16_t GetBreakMode();
// Pumps when the break mode is on.
void PumpInBreakMode();

// A script that runs on without waiting leaves nobody to look after the display. About once a tick, when the
// platform says a presentation is due, the executor calls the display service before its next line (register
// code at the end of its loop's pass): it shows what was drawn and takes in what the toolkit recorded,
// dispatching nothing, and asks the scripts to stop when the program is being closed. The program installs it;
// without one the executor only presents.
class DisplayService {
 public:
  virtual ~DisplayService() = default;
  virtual void ServeWhileRunning() = 0;
};
void SetDisplayService(DisplayService* service);
[[gnu::cold]] void ServeDisplay();
// The executor's test, one load and a branch: it stands on the hot path.
[[gnu::always_inline]] inline void ServeDisplayWhenDue() {
  if (host::PresentDue()) [[unlikely]]
    ServeDisplay();
}

// The start hook: called when the global script is destroyed, and when it is created if the start-hook
// flag is set. No part of the program sets the flag or installs a hook.
void SetStartHook(void (*hook)());
void EnableStartHook(bool enabled);
bool IsStartHookEnabled();

class ScriptCache;
class StatusLog;

class Script : public Object {
 public:
  enum class BlockType : std::int32_t { kLoop = 1, kCase = 2, kProcedure = 3 };
  // Per-block state of loops: the for loop's variables and ranges; a list loop's variables, its count of
  // passes and the list it walks, held while the loop runs. The states live beside the block stack and are
  // reused, so that opening a loop allocates nothing once its lists have grown.
  struct BlockFrame {
    std::vector<std::int32_t> variables;
    std::vector<float> starts, finishes, steps;
    Ref<Object> object;
    std::int32_t passes = 0;
    // A for loop of one variable keeps its range here too, so that its step reads no list.
    bool single = false;
    std::int32_t variable = 0;
    float start = 0.0f, finish = 0.0f, step = 0.0f;
  };

  // A script with the given tables and no program yet.
  explicit Script(std::shared_ptr<const LanguageTables> language);
  ~Script() override;

  // Compiling. LoadFromFile compiles a file into this script (the name becomes the file's); CompileText
  // compiles a text as if read from a file of that name. Both report their errors and answer false.
  bool LoadFromFile(std::string_view fileName) override;
  bool CompileText(std::string_view fileName, std::string_view source);
  // An instance of a script file, compiled once per cache; null after reporting.
  Ref<Script> LoadSubScript(std::string_view fileName);
  Ref<Object> Clone() override;

  // Gives a script that has no palette client one of the current graphics window (play does so once the
  // project's window is open).
  void AttachPalette();

  // Running.
  bool Run();
  // Runs the named procedure; false when it was not found.
  bool CallProcedure(std::string_view name);
  void RunProcedure(std::int32_t startLine);
  // The same for a script that something else holds alive meanwhile (its own running line). A caller that
  // has just asked whether debug mode is on passes what it found, so that the body need not ask again.
  void RunHeldProcedure(std::int32_t startLine, bool debugOff = false);

  // A block's transform mark: none (procedures, case bodies), or one that was pushed or found no world.
  enum class Mark : std::uint8_t { kNone, kSkipped, kPushed };
  // What a run saves of the run it interrupts; it lives in the frame of the function that runs it. Pending
  // else levels past 63, rarely any, are set aside on a stack of their own.
  struct RunContext {
    std::int32_t line;
    std::int32_t step;
    std::size_t blockBase;
    SymbolTable* savedTable;
    std::uint64_t pendingElseLow;
    bool localTable;
    bool deepElse;
    Mark mark;
  };

  // A call of numbers from register code, when the slot names this script's own procedure, whose body is
  // register code with its parameters written in its definition line, and the call gives as many numbers as
  // the line names: the procedure's run opens with its parameters assigned straight from them, as its entry
  // would assign them from the call's frame, and the entry's frame is left. An object argument at `objectAt`
  // is taken from its holder once the call enters. The procedure's code is given back: the caller runs it
  // from its body's first instruction unless `exit` says how the run ended already (kDeclined: it did not),
  // and then closes the run with LeaveRegisterProcedure. Null, with nothing done, when the call must go the
  // usual way (which also reports what is wrong).
  const RegisterCode* EnterRegisterProcedure(std::int32_t procedure, const float* numbers, std::size_t count,
                                             RunContext& context, RegisterExit& exit, Ref<Object>* object = nullptr,
                                             std::size_t objectAt = 0);
  void LeaveRegisterProcedure(RunContext& context, RegisterExit exit);

  // The call interface of the presentation (element and action procedures). A call from outside a running
  // line gets a frame of its own, so the line it interrupts keeps its arguments.
  void ClearArguments();
  void PushNumberArgument(float value);
  void PushStringArgument(std::string_view text);
  std::int32_t GetProcedureResult();
  void SetNumberVariable(std::string_view name, float value);
  void SetStringVariable(std::string_view name, std::string_view text);

  // What handlers use.
  ArgumentFrame& Frame() {
    if (pending_.plan) MaterializeFrame();
    return *frame_;
  }
  // The frame about to be filled by a binding: what a direct line left is dropped.
  ArgumentFrame& FreshFrame() {
    pending_.plan = nullptr;
    if (pending_.object) [[unlikely]]
      DropPendingObject();
    return *frame_;
  }
  // Direct code leaves the frame its line would have bound without building it: the line's plan and the
  // one number it bound, made real only when someone reads the frame, by replaying the plan.
  void LeaveFrame(const BindPlan& plan, float number) {
    // What the frame held dies now, as a binding would release it; that may run code of its own.
    frame_->ReleaseRareLists();
    pending_.plan = &plan;
    pending_.number = number;
    if (pending_.object) [[unlikely]]
      DropPendingObject();
  }
  // The same for a line that binds no number (an else line, "break", "continue", the empty instruction behind
  // "then").
  void LeaveFrame(const BindPlan& plan) { LeaveFrame(plan, 0.0f); }
  // The same for an element assignment: its few indices (all kPendingIndices of them are copied, the used
  // ones first) and the number.
  static constexpr std::size_t kPendingIndices = 4;
  void LeaveElementFrame(const BindPlan& plan, const std::int32_t* indices, float number) {
    LeaveFrame(plan, number);
    std::memcpy(pending_.indices.data(), indices, sizeof pending_.indices);
  }
  // The same for a line whose plan binds only plain variables written in it (a procedure's definition line, a
  // copy of one variable to another).
  void LeaveVariables(const BindPlan& plan) { LeaveFrame(plan); }
  // The same for a deferred binding (BindPlan::deferred): the plan and its arguments, as far as the binding
  // got; the numbers by their place among the arguments, and the one object argument a call may have, held as
  // the frame would hold it, at `objectAt`.
  void LeaveNumbers(const BindPlan& plan, const float* values, std::size_t count, Object* object = nullptr,
                    std::size_t objectAt = 0) {
    LeaveFrame(plan);
    pending_.valueCount = static_cast<std::uint8_t>(count);
    // The numbers were just stored one by one, and are copied so: a wider read of them would have to wait
    // until those stores are done. Most bindings have one or two.
    CopyNumbers(pending_.values.data(), values, count);
    if (object) [[unlikely]] {
      pending_.object = Ref<Object>(object);
      pending_.objectAt = static_cast<std::uint8_t>(objectAt);
    }
  }
  // The plan of the deferred binding the frame stands for, or null: a call or a return reads its variables
  // from the plan and its number arguments with CopyDeferredNumbers.
  const BindPlan* DeferredPlan() const { return pending_.plan && pending_.plan->deferred ? pending_.plan : nullptr; }
  // The bound numbers of the deferred binding, copied for a reader whose assignments may run code that binds
  // lines (one by one, as they were stored).
  void CopyDeferredNumbers(float* out) const { CopyNumbers(out, pending_.values.data(), pending_.valueCount); }
  std::size_t DeferredCount() const { return pending_.valueCount; }
  // The same in place, for a reader that runs nothing before it has them all.
  const float* DeferredNumbers() const { return pending_.values.data(); }
  // How many arguments the frame holds, built only when that cannot be told from what a line left.
  std::size_t FrameArgumentCount() {
    if (!pending_.plan) return frame_->argumentKinds.size();
    if (pending_.plan->deferred) return pending_.valueCount;
    return pending_.plan->arguments ? Frame().argumentKinds.size() : 0;
  }
  // What a line left stands for a frame without arguments, without building it.
  bool FrameBindsNoArguments() const { return pending_.plan && !pending_.plan->deferred && !pending_.plan->arguments; }
  // The object argument of the deferred binding, or null when it binds numbers only.
  Object* DeferredObject() const { return pending_.object.Get(); }
  std::size_t DeferredObjectAt() const { return pending_.objectAt; }
  // Runs a nested instruction ("then ^") with its precondition, binding and handler.
  void RunNested(std::int32_t command, const BindPlan& plan);
  SymbolTable& Table() { return *table_; }
  // The status log, kept so that the executor's checks of it cost no call.
  StatusLog& Log() const { return *log_; }
  const LanguageTables& Language() const { return *language_; }
  const std::shared_ptr<const LanguageTables>& SharedLanguage() const { return language_; }
  CompiledProgram& Program() { return *program_; }
  const String& PropertyWord(std::int32_t index) const;
  const CompiledLine& LineAt(std::int32_t line) const { return program_->lines[static_cast<std::size_t>(line)]; }
  std::int32_t LineCount() const { return static_cast<std::int32_t>(program_->lines.size()); }
  std::int32_t CurrentLine() const { return currentLine_; }
  void SetCurrentLine(std::int32_t line) { currentLine_ = line; }
  void SetStep(std::int32_t step) { step_ = step; }
  std::int32_t Step() const { return step_; }
  const CompiledLine& Current() const { return LineAt(currentLine_); }

  // Blocks: loops, case bodies and procedures opened by the current line. A loop that keeps state opens
  // with PushLoopBlock, which gives its state emptied.
  void PushBlock(BlockType type, Handler endHandler, bool pushTransform = false);
  BlockFrame& PushLoopBlock(Handler endHandler);
  // The block a while line opens, as PushBlock opens it, for a caller that knows the line and its block end.
  void PushWhileBlock(std::int32_t line, std::int32_t endLine, Handler endHandler) {
    blocks_.push_back({.type = BlockType::kLoop,
                       .endLine = endLine,
                       .startLine = line,
                       .mark = PushTransform(),
                       .endHandler = endHandler,
                       .state = nullptr});
  }
  void PopBlock() {
    // Most blocks (a while loop's pass, a procedure's) have neither loop state nor a pushed mark to let go of.
    if (!blocks_.empty() && !blocks_.back().state && blocks_.back().mark != Mark::kPushed) {
      blocks_.pop_back();
      return;
    }
    PopBlockWithState();
  }
  void EndBlock() {
    // Often the innermost block ends, and it has no end handler (a procedure's block).
    if (blocks_.size() > blockBase_ && blocks_.back().endLine == currentLine_ && !blocks_.back().endHandler) {
      currentLine_ = -1;
      PopBlock();
      return;
    }
    EndBlockSearching();
  }
  void LoopToBlockStart() { currentLine_ = blocks_.back().startLine; }
  bool HasOpenBlock() const;
  std::size_t BlockDepth() const { return blocks_.size(); }
  // The innermost block of this run context is the procedure defined on that line.
  bool InnermostBlockIsProcedureAt(std::int32_t line) const {
    return blocks_.size() > blockBase_ && blocks_.back().type == BlockType::kProcedure &&
           blocks_.back().startLine == line;
  }
  std::int32_t InnermostBlockEnd() const { return blocks_.back().endLine; }
  std::int32_t InnermostBlockStart() const { return blocks_.back().startLine; }
  void SetInnermostBlockStart(std::int32_t line) { blocks_.back().startLine = line; }
  void SetInnermostBlockEnd(std::int32_t line) { blocks_.back().endLine = line; }
  BlockFrame& InnermostBlockFrame() { return *blocks_.back().state; }
  BlockType InnermostBlockType() const { return blocks_.back().type; }
  // A loop pass restores the transform marked when its block opened (and marks a world that appeared).
  void RestartBlockTransform() {
    if (blocks_.empty()) return;
    // A pushed mark, or a skipped one now that a world could exist; without a window that is one test.
    Block& top = blocks_.back();
    if (detail::worldHolders != 0 || top.mark == Mark::kPushed) [[unlikely]]
      if (top.mark != Mark::kNone) RestartMark(top);
  }
  // A loop that walks a list, a directory, a selection or a search, once it found its next item: the next
  // pass starts at the block's start, and its number (0 first) is answered.
  std::int32_t NextLoopPass(BlockFrame& loop) {
    const std::int32_t pass = loop.passes++;
    RestartBlockTransform();
    LoopToBlockStart();
    return pass;
  }
  // The same loop when nothing is left to walk: the loop ends and the run goes on behind its block.
  void EndLoopWalk() {
    PopBlock();
    EndBlock();
  }

  // The pending else levels of the current run context.
  bool IsElsePending(std::int32_t indentation) const {
    if (static_cast<std::uint32_t>(indentation) < 64) return (pendingElseLow_ >> indentation) & 1;
    return IsDeepElsePending(indentation);
  }
  void SetElsePending(std::int32_t indentation, bool pending) {
    if (static_cast<std::uint32_t>(indentation) < 64) {
      const std::uint64_t bit = std::uint64_t{1} << indentation;
      pendingElseLow_ = pending ? pendingElseLow_ | bit : pendingElseLow_ & ~bit;
      return;
    }
    SetDeepElsePending(indentation, pending);
  }

  // Binds the current line's arguments; false when an evaluation failed.
  bool EvaluateArguments();
  bool BindLine(std::int32_t line);
  // Installs an empty frame and gives back the one that was installed (a procedure entry's call frame).
  std::shared_ptr<ArgumentFrame> TakeFrame();
  // Keeps a frame that is done with for reuse.
  void SpareFrame(std::shared_ptr<ArgumentFrame> frame);
  // Restores frames that calls from outside set aside, once the line they interrupted goes on.
  void RestoreInterruptedFrames() {
    if (anyInterrupted_) [[unlikely]]
      RestoreInterrupted();
  }
  // Runs the nested instruction ("then ^") bound for the current line.
  void RunNestedInstruction();

  // Local procedures run on a table of their own for the rest of the run context.
  void InstallLocalTable() {
    if (localTableActive_) return;
    if (localTablesUsed_ == localTables_.size()) AddLocalTable();
    SymbolTable& local = *localTables_[localTablesUsed_];
    table_->PrepareLocalTable(local);
    table_ = &local;
    ++localTablesUsed_;
    localTableActive_ = true;
  }

  // Includes.
  Script* IncludingScript() const { return including_; }
  Script* RootScript();
  // Includes an instance of the file: its names are linked into this script's table after compilation.
  bool IncludeFile(std::string_view fileName);

  // The syntax-failure note of the compiler; a negative position clears it.
  void NoteSyntaxFailure(std::string_view text, std::int32_t position);
  // "Syntax error: " with the note, then "Reserved words: " with the line's words when there are some.
  void ReportSyntaxError(std::string_view reservedWords);
  bool IsCompiling() const { return compiling_; }

  // Script variables as properties of the script object.
  bool GetNumberProperty(std::string_view name, float& out) override;
  bool GetObjectProperty(std::string_view name, Object*& out) override;
  bool GetStringProperty(std::string_view name, String& out) override;
  bool SetNumberProperty(std::string_view name, float value) override;
  bool SetObjectProperty(std::string_view name, Object* value) override;
  bool SetStringProperty(std::string_view name, std::string_view text) override;

 private:
  // 32 bytes, so that the depth of the stack is a shift.
  struct Block {
    BlockType type;
    std::int32_t endLine;
    std::int32_t startLine;
    Mark mark;
    Handler endHandler;
    BlockFrame* state;  // the top one of loopStates_ when the block has one
  };
  static_assert(sizeof(Block) == 32);
  // Marks the world when something could hold one.
  static Mark PushTransform() { return detail::worldHolders != 0 ? PushWorldMark() : Mark::kSkipped; }
  static Mark PushWorldMark();
  // Only a mark that was pushed is popped: the pop of a scope that began before the world must not take the
  // mark of a scope inside it.
  static void PopTransform(Mark mark) {
    if (mark == Mark::kPushed) [[unlikely]]
      PopWorldMark();
  }
  static void PopWorldMark();
  static void RestartMark(Block& block);

  bool Compile(std::string_view fileName, std::string_view source);
  // Indentations past 63, and negative ones (never pending).
  bool IsDeepElsePending(std::int32_t indentation) const;
  void SetDeepElsePending(std::int32_t indentation, bool pending);
  void MaterializeFrame();
  void RestoreInterrupted();
  void PopBlockWithState();
  // EndBlock for any block of the run context that ends on the current line.
  void EndBlockSearching();
  // Runs lines from the current one. After register code that handed the run back (kAfterLine), the
  // current line has run already: its blocks end and the run goes on by the step.
  void RunLines(RegisterExit first = RegisterExit::kDeclined);
  // The variables, once per script, after a run that counted errors (outside player mode).
  void DumpVariablesAfterErrors();
  // A line without direct code: precondition, binding and handler; false when the run must end.
  bool RunGeneralLine(const CompiledLine& line, StatusLog& log);
  void PushRunContext(RunContext& context);
  void PopRunContext(RunContext& context);
  // The procedure's own block, as PushBlock would open it on its definition line.
  void PushProcedureBlock(std::int32_t startLine, const CompiledLine& definition) {
    blocks_.push_back({.type = BlockType::kProcedure,
                       .endLine = definition.blockEndLine,
                       .startLine = startLine,
                       .mark = Mark::kNone,
                       .endHandler = nullptr,
                       .state = nullptr});
  }
  // The end of a procedure run whose register code ended as it says.
  void FinishProcedureRun(RegisterExit exit) {
    if (exit != RegisterExit::kStop) {
      RunLines(exit);
    } else if (log_->ErrorCount() != 0) [[unlikely]] {
      DumpVariablesAfterErrors();
    }
  }
  void AddLocalTable();
  void EndLocalTable(SymbolTable* saved);
  void MakeInstanceOf(Script& compiled);

  std::shared_ptr<const LanguageTables> language_;
  StatusLog* log_;
  std::shared_ptr<ScriptCache> cache_;
  bool ownsCache_ = true;  // the cache was made for this script, not shared from another
  std::shared_ptr<CompiledProgram> program_;
  std::unique_ptr<SymbolTable> ownTable_;
  SymbolTable* table_;
  // The tables of local procedure runs, innermost last; those past the used ones are kept for the next
  // runs, up to a few.
  std::vector<std::unique_ptr<SymbolTable>> localTables_;
  std::size_t localTablesUsed_ = 0;
  static constexpr std::size_t kKeptLocalTables = 64;
  std::shared_ptr<ArgumentFrame> frame_;
  std::vector<std::shared_ptr<ArgumentFrame>> sparedFrames_;
  struct Interrupted {
    std::shared_ptr<ArgumentFrame> frame;
    std::int32_t depth;
  };
  std::vector<Interrupted> interrupted_;
  bool anyInterrupted_ = false;  // !interrupted_.empty(), one load for the checks after every line

  // Copies up to kDeferredNumbers numbers one at a time. The first place is copied whatever the count (both
  // have room for all, and its bytes are copied as they are), which spares most copies a loop.
  static void CopyNumbers(float* to, const float* from, std::size_t count) {
    std::memcpy(to, from, sizeof(float));
    for (std::size_t i = 1; i < count; ++i) to[i] = from[i];
  }
  // The frame a direct line left unbuilt: the plan it stands for, null once the frame is real, and what the
  // plan's replay reads: the number of a "#", the indices of "[]" and the numbers of a deferred binding.
  struct PendingFrame {
    const BindPlan* plan = nullptr;
    float number = 0.0f;
    std::array<std::int32_t, kPendingIndices> indices{};
    std::array<float, BindPlan::kDeferredNumbers> values{};
    std::uint8_t valueCount = 0;
    std::uint8_t objectAt = 0;
    Ref<Object> object;  // a deferred call's object argument
  } pending_;
  // Lets the object argument of the last deferred binding go, after the frame stands for the new line, since
  // its death may run code that reads the frame.
  void DropPendingObject();
  std::int32_t currentLine_ = -1;
  std::int32_t step_ = 1;
  std::size_t blockBase_ = 0;
  bool localTableActive_ = false;
  std::uint64_t pendingElseLow_ = 0;                      // indentations 0 to 63; deeper ones in pendingElse_
  std::vector<std::uint8_t> pendingElse_;                 // bytes, not bits: the run context tests it on every call
  std::vector<std::vector<std::uint8_t>> savedDeepElse_;  // of the interrupted run contexts that had deeper levels
  std::vector<Block> blocks_;
  std::vector<std::unique_ptr<BlockFrame>> loopStates_;  // addresses stay while the stack grows
  std::size_t loopStatesUsed_ = 0;
  std::int32_t runDepth_ = 0;
  bool variablesDumped_ = false;

  std::vector<std::pair<String, Ref<Script>>> included_;
  Script* including_ = nullptr;
  bool compiling_ = false;
  String noteText_;
  std::int32_t notePosition_ = 0;

  // Compiles and runs with the other script's cache of compiled files.
  void ShareCacheOf(const Script& other);
  friend class ScriptCache;
  friend void SwapArgumentFrames(Script& a, Script& b);
};

// Exchanges the frames installed in two scripts: a call runs in its owner on the caller's frame.
void SwapArgumentFrames(Script& a, Script& b);

// The global script: made when a project or a script file plays.
Script* GetCurrentScript();
// With a file name, compiles it into the new global script (false when that fails; the script stays the
// global script until DestroyGlobalScript); without, an empty program.
bool CreateGlobalScript(std::shared_ptr<const LanguageTables> language, std::string_view fileName);
void DestroyGlobalScript();

// A limit of executed lines, program-wide, after which every run is aborted; 0, the default, is none. The
// fuzz targets use it to end scripts that loop for ever.
void SetStepLimit(std::int64_t steps);
// Counts one step; false (after the abort) when the limit is reached.
bool CountStep();

inline bool IsStepLimitSet() { return detail::stepLimit != 0; }
// Register code starts unless every line must pass the executor's own checks: in break mode or in debug mode.
// Once it runs, only a change to break mode (which pumps before every line) hands the run back.
bool RegisterCodeMayRun();
inline bool IsBreakModeOn() { return detail::breakMode != 0; }
// Lets tests run the same lines both ways.
void EnableRegisterCode(bool enabled);

[[gnu::always_inline]] inline void Script::PushRunContext(RunContext& context) {
  context.line = currentLine_;
  context.step = step_;
  context.blockBase = blockBase_;
  context.savedTable = table_;
  context.pendingElseLow = pendingElseLow_;
  context.localTable = localTableActive_;
  context.deepElse = !pendingElse_.empty();
  if (context.deepElse) [[unlikely]]
    savedDeepElse_.push_back(std::exchange(pendingElse_, {}));  // past 63
  blockBase_ = blocks_.size();
  localTableActive_ = false;
  pendingElseLow_ = 0;
  context.mark = PushTransform();
}

[[gnu::always_inline]] inline void Script::EndLocalTable(SymbolTable* saved) {
  // The table stays in use while it is emptied, since the deaths may run procedures of their own.
  table_ = saved;
  localTables_[localTablesUsed_ - 1]->EmptyForReuse();
  --localTablesUsed_;
  if (localTablesUsed_ >= kKeptLocalTables) [[unlikely]]
    localTables_.resize(localTablesUsed_);
}

[[gnu::always_inline]] inline void Script::PopRunContext(RunContext& context) {
  PopTransform(context.mark);
  // Most runs end with one plain block left, a procedure's.
  if (blocks_.size() == blockBase_ + 1 && !blocks_.back().state && blocks_.back().mark != Mark::kPushed) [[likely]] {
    blocks_.pop_back();
  } else {
    while (blocks_.size() > blockBase_) PopBlock();
  }
  // A local table ends with the run that installed it, however that run was reached.
  if (localTableActive_) EndLocalTable(context.savedTable);
  currentLine_ = context.line;
  step_ = context.step;
  blockBase_ = context.blockBase;
  localTableActive_ = context.localTable;
  pendingElseLow_ = context.pendingElseLow;
  if (context.deepElse) [[unlikely]] {
    pendingElse_ = std::move(savedDeepElse_.back());
    savedDeepElse_.pop_back();
  } else if (!pendingElse_.empty()) [[unlikely]] {
    pendingElse_.clear();
  }
}

[[gnu::always_inline]] inline const RegisterCode* Script::EnterRegisterProcedure(
    std::int32_t procedure, const float* numbers, std::size_t count, RunContext& context, RegisterExit& exit,
    Ref<Object>* object, std::size_t objectAt) {
  const std::int32_t startLine = table_->PeekProcedure(procedure);
  if (startLine < 0 || table_->Owner() != this) return nullptr;
  const CompiledLine& definition = LineAt(startLine);
  const RegisterCode* const code = definition.region;
  if (!code || code->parameters != static_cast<std::int32_t>(count) || detail::callsTheUsualWay ||
      detail::callDepth >= kMaxCallDepth || log_->IsDebugMode())
    return nullptr;
  // What RunHeldProcedure does, with the definition line's entry done here.
  ++detail::callDepth;
  PushRunContext(context);
  currentLine_ = startLine;
  PushProcedureBlock(startLine, definition);
  log_->SetLine(startLine);
  step_ = 1;
  ++runDepth_;
  // The definition line is a step of its own.
  if (detail::stepLimit != 0 && !CountStep()) [[unlikely]] {
    if (object) object->Reset();
    RestoreInterruptedFrames();
    exit = RegisterExit::kStop;
    return code;
  }
  if (code->local) InstallLocalTable();
  const BindPlan::Step* const parameters = definition.plan.steps.data() + 1;
  if (object) [[unlikely]] {
    // The call's hold on its object argument ends with the entry, once the frame stands for the definition
    // line, as its frame's would.
    const Ref<Object> held = std::move(*object);
    for (std::size_t i = 0; i < count; ++i) {
      if (i == objectAt) {
        table_->AssignObject(parameters[i].variable.slot, held.Get());
      } else {
        table_->AssignNumber(parameters[i].variable.slot, numbers[i]);
      }
    }
    LeaveVariables(definition.plan);
  } else {
    table_->AssignNumbers(code->parameterSlots.data(), numbers, count);
    LeaveVariables(definition.plan);
  }
  RestoreInterruptedFrames();
  // The body runs from its first line unless the entry made the scripts stop or break mode start.
  exit = log_->ScriptsMustStop()  ? RegisterExit::kStop
         : detail::breakMode != 0 ? RegisterExit::kAfterLine
                                  : RegisterExit::kDeclined;
  return code;
}

[[gnu::always_inline]] inline void Script::LeaveRegisterProcedure(RunContext& context, RegisterExit exit) {
  --runDepth_;
  FinishProcedureRun(exit);
  PopRunContext(context);
  --detail::callDepth;
}

}  // namespace vantora
