/*
 * Turns script text into a program of lines and runs it, one line at a time or through register
 * code where a line has a region. Compile fills the program and the symbol table; further users of
 * a file become instances that share the program but get a table of their own, found through a
 * cache keyed by file name. While running, RunLines, the line handlers and the block end handlers
 * steer each other through currentLine_, step_ and the block stack, and a negative currentLine_
 * ends the run. Arguments travel in a frame that is swapped between scripts for a call and set
 * aside when a call from outside interrupts a line. The services, the step budget and the global
 * script are state of the whole process, not of one script.
 */
#include "script/runtime/script.h"

#include <algorithm>

#include "core/memory.h"
#include "core/number.h"
#include "core/status_log.h"
#include "script/compiler/compiler.h"
#include "script/objects/arrays.h"
#include "script/runtime/script_files.h"
#include "script/statements/direct_code.h"

namespace vantora {

namespace {

WorldTransforms* world = nullptr;
ScriptPalettes* scriptPalettes = nullptr;
Script* globalScript = nullptr;
using detail::breakMode;
using detail::callDepth;
using detail::stepLimit;
// What remains of stepLimit; one budget that the lines of all scripts draw on, refilled only by
// SetStepLimit.
std::int64_t stepsLeft = 0;
MessagePump* messagePump = nullptr;
DisplayService* displayService = nullptr;
void (*startHook)() = nullptr;
bool startHookEnabled = false;
bool registerCodeEnabled = true;

void CallStartHook() {
  if (startHook) startHook();
}

// Gives equal texts one index: a text seen before returns its old place, a new one is appended.
// Adding "a", "b", "a" returns 0, 1, 0. Indices stay valid because entries are not removed here.
std::int32_t AddIndexed(std::vector<String>& list, std::unordered_map<std::string, std::int32_t>& index,
                        std::string_view text) {
  const auto it = index.find(std::string(text));
  if (it != index.end()) return it->second;
  list.emplace_back(text);
  const auto added = static_cast<std::int32_t>(list.size() - 1);
  index.emplace(std::string(text), added);
  return added;
}

}  // namespace

// The compiled files of one global script, by name (ASCII case ignored). Scripts compiled here hold the
// cache too; the global script empties it when it dies, which ends that cycle.
class ScriptCache {
 public:
  struct Entry {
    String name;
    // A bare pointer, valid as long as `held` is set or, for an entry added without holding, as
    // long as that script lives.
    Script* script;
    Ref<Script> held;  // none for the global script's own entry
  };
  Script* Find(std::string_view name) const {
    for (const Entry& entry : entries_)
      if (TextsEqualNoCase(entry.name, name) && entry.name.Length() == name.size()) return entry.script;
    return nullptr;
  }
  void Add(std::string_view name, Script* script, bool hold) {
    entries_.push_back({String(name), script, hold ? Ref<Script>(script) : Ref<Script>()});
  }
  void Clear() {
    // The entries are moved out first, so the cache already looks empty while its scripts die. A
    // dying script's destructor calls Find on this same cache, and must neither meet a
    // half-destroyed list nor start another Clear.
    std::vector<Entry> entries = std::move(entries_);
    entries_.clear();
  }
  // Names being compiled now: including one of them again would never end.
  std::vector<String> compiling;

 private:
  std::vector<Entry> entries_;
};

std::int32_t CompiledProgram::AddLiteral(std::string_view text) { return AddIndexed(literals, literalIndex_, text); }
std::int32_t CompiledProgram::AddPropertyWord(std::string_view word) {
  return AddIndexed(propertyWords, propertyWordIndex_, word);
}

void SetWorldTransforms(WorldTransforms* transforms) { world = transforms; }
void SetScriptPalettes(ScriptPalettes* palettes) { scriptPalettes = palettes; }
void AddWorldHolder() { ++detail::worldHolders; }
void RemoveWorldHolder() { --detail::worldHolders; }

void SetMessagePump(MessagePump* pump) { messagePump = pump; }
namespace {
// Folds two settings into one flag for the call path. Whatever changes breakMode or
// registerCodeEnabled has to call this afterwards, or calls go on by the old answer. Debug mode is
// not part of the flag; RegisterCodeMayRun asks for it separately.
void SettleHowCallsGo() { detail::callsTheUsualWay = breakMode != 0 || !registerCodeEnabled; }
}  // namespace

void SetBreakMode(std::int16_t mode) {
  // Player mode forces the break mode to 0, whatever the caller asks for.
  breakMode = IsPlayerMode() ? std::int16_t{0} : mode;
  SettleHowCallsGo();
}
std::int16_t GetBreakMode() { return breakMode; }

void PumpInBreakMode() {
  if (breakMode != 0 && messagePump) messagePump->PumpAndCheckKeys();
}

void SetDisplayService(DisplayService* service) { displayService = service; }

void ServeDisplay() {
  if (displayService) {
    displayService->ServeWhileRunning();
  } else {
    host::ServiceDisplay();
  }
}

void SetStartHook(void (*hook)()) { startHook = hook; }
void EnableStartHook(bool enabled) { startHookEnabled = enabled; }
bool IsStartHookEnabled() { return startHookEnabled; }

// Sets the limit and refills the budget, so a call in the middle of a run starts the count afresh.
// A limit of 0 means no counting.
void SetStepLimit(std::int64_t steps) {
  stepLimit = steps;
  stepsLeft = steps;
}

void EnableRegisterCode(bool enabled) {
  registerCodeEnabled = enabled;
  SettleHowCallsGo();
}
bool RegisterCodeMayRun() { return registerCodeEnabled && breakMode == 0 && !GetStatusLog().IsDebugMode(); }

bool CountStep() {
  // With a limit of 3 the budget goes 2, 1, 0: two calls return true, and the third requests the
  // abort and returns false. The zero test comes first, so without a limit the budget is not
  // touched.
  if (stepLimit == 0 || --stepsLeft > 0) return true;
  GetStatusLog().RequestAbort();
  return false;
}

Script::Script(std::shared_ptr<const LanguageTables> language)
    : language_(std::move(language)),
      log_(&GetStatusLog()),
      cache_(std::make_shared<ScriptCache>()),
      program_(std::make_shared<CompiledProgram>()),
      ownTable_(std::make_unique<SymbolTable>(this, nullptr)),
      table_(ownTable_.get()),
      frame_(std::make_shared<ArgumentFrame>()) {
  AddTypeName("Script");
  AttachPalette();
}

void Script::AttachPalette() {
  // Opens a client only if the script has none yet, so calling this again opens no second one.
  if (scriptPalettes && PaletteClient() == 0) SetPaletteClient(scriptPalettes->OpenClient());
}

Script::~Script() {
  if (scriptPalettes && PaletteClient() != 0) scriptPalettes->CloseClient(PaletteClient());
  // The local tables are destroyed just below, so table_ must not be left pointing at one of them.
  if (table_ != ownTable_.get()) table_ = ownTable_.get();
  // Tables of included scripts may die before this one, so a dying table follows no links.
  for (auto it = localTables_.rbegin(); it != localTables_.rend(); ++it) (*it)->ReleaseOwn();
  localTables_.clear();
  ownTable_->ReleaseOwn();
  while (!blocks_.empty()) PopBlock();
  included_.clear();
  // DestroyGlobalScript has already cleared the pointer; this covers a global script that dies by
  // another way.
  if (globalScript == this) globalScript = nullptr;
  // The cache holds the scripts compiled into it, and they hold the cache: whoever made it clears it.
  if (cache_ && (ownsCache_ || cache_->Find(GetName()) == this)) cache_->Clear();
}

void Script::ShareCacheOf(const Script& other) {
  cache_ = other.cache_;
  ownsCache_ = false;
}

Ref<Object> Script::Clone() {
  // A copy shares the language and the cache but has no program and no names.
  Ref<Script> copy(new Script(language_));
  copy->ShareCacheOf(*this);
  copy->SetName(GetName());
  return copy;
}

const String& Script::PropertyWord(std::int32_t index) const {
  return program_->propertyWords[static_cast<std::size_t>(index)];
}

// Compiling.

bool Script::LoadFromFile(std::string_view fileName) {
  const auto source = ReadScriptSource(fileName);
  if (!source) return false;  // the file layer has said why
  return CompileText(fileName, *source);
}

bool Script::CompileText(std::string_view fileName, std::string_view source) {
  SetName(fileName);
  // Added without holding: a script that its own cache held would keep itself alive. It is added
  // before compiling, so the entry is there even if the compile fails.
  if (!cache_->Find(fileName)) cache_->Add(fileName, this, false);
  return Compile(fileName, source);
}

// Works in a fixed order: split and match the lines, settle indentation and blocks, run the
// compile steps, link the included tables, and only then build register code. A failure in an
// early stage skips the later ones but still reaches the clean-up at the end, which takes the name
// off the compiling list.
bool Script::Compile(std::string_view fileName, std::string_view source) {
  const std::string name(fileName);
  StatusScriptScope scope(name);
  compiling_ = true;
  cache_->compiling.emplace_back(fileName);
  table_->AddPredefinedSymbols();
  CompileContext context{*language_, *program_, *table_, *this};
  bool ok = SplitSourceLines(source, context) && MatchAllLines(context);
  if (ok) {
    // Blocks: blank lines take the indentation of the next line that has one, a line heads the run of
    // following lines indented deeper than itself.
    auto& lines = program_->lines;
    const auto count = static_cast<std::int32_t>(lines.size());
    std::int32_t next = 0;
    for (std::int32_t i = count; i-- > 0;) {
      if (lines[static_cast<std::size_t>(i)].indentation < 0) lines[static_cast<std::size_t>(i)].indentation = next;
      next = lines[static_cast<std::size_t>(i)].indentation;
    }
    std::vector<std::int32_t> stack;  // lines after i, each indented less than every line between
    for (std::int32_t i = count; i-- > 0;) {
      CompiledLine& line = lines[static_cast<std::size_t>(i)];
      line.blockEnd = i + 1 < count && lines[static_cast<std::size_t>(i) + 1].indentation < line.indentation;
      while (!stack.empty() && lines[static_cast<std::size_t>(stack.back())].indentation > line.indentation)
        stack.pop_back();
      line.blockEndLine = stack.empty() ? count - 1 : stack.back() - 1;
      stack.push_back(i);
    }
    for (std::int32_t i = 0; i < count && !ScriptsMustStop(); ++i) {
      const Command& command = language_->CommandAt(lines[static_cast<std::size_t>(i)].command);
      if (!command.compileStep) continue;
      // A compile step finds its line through currentLine_, as a handler does in a run, so it is
      // set before the call and put back to -1 after the loop.
      currentLine_ = i;
      GetStatusLog().SetLine(i);
      command.compileStep(*this);
    }
    GetStatusLog().SetLine(-1);
    currentLine_ = -1;
    // The loop walks a copy, so a change to the table's own list during linking cannot upset it.
    for (SymbolTable* included : std::vector<SymbolTable*>(table_->IncludedTables()))
      table_->LinkIncludedTable(*included);
    ok = !ScriptsMustStop();
    if (ok) CompileRegisterCode(*language_, *program_);
  }
  cache_->compiling.pop_back();
  compiling_ = false;
  return ok;
}

// Keeps the note of the attempt that got furthest into the line. A negative position starts a new
// search; after failures at 3, 7 and 5 the note from 7 remains, and of two at the same position
// the later one wins.
void Script::NoteSyntaxFailure(std::string_view text, std::int32_t position) {
  if (position < 0) {
    noteText_.Clear();
    notePosition_ = 0;
  } else if (position >= notePosition_) {
    noteText_ = text;
    notePosition_ = position;
  }
}

void Script::ReportSyntaxError(std::string_view reservedWords) {
  // A note at position 0 says nothing beyond the line not being recognized, so the general message
  // is used instead.
  const String note = notePosition_ > 0 && !noteText_.Empty() ? noteText_ : String("Cannot recognize instruction");
  BeginError("Syntax error: ");
  AppendAndShow(note);
  if (!reservedWords.empty()) {
    AppendToMessage("Reserved words: ");
    AppendAndShow(reservedWords);
  }
}

// Returns a new instance on each call, while the file itself is read and compiled only the first
// time. The result is empty if the file includes itself, directly or through others, cannot be
// read or does not compile.
Ref<Script> Script::LoadSubScript(std::string_view fileName) {
  // The list holds the whole chain being compiled. If a includes b and b includes a, it holds a
  // and b when b asks for a, and the request is refused.
  for (const String& name : cache_->compiling) {
    if (TextsEqualNoCase(name, fileName) && name.Length() == fileName.size()) {
      ReportError("Object cannot inherit itself");
      return {};
    }
  }
  Script* compiled = cache_->Find(fileName);
  if (!compiled) {
    Ref<Script> fresh(new Script(language_));
    // The cache has to be shared before compiling, so that files included from this one see the
    // same compiling list and the same compiled scripts.
    fresh->ShareCacheOf(*this);
    fresh->SetName(fileName);
    const auto source = ReadScriptSource(fileName);
    if (!source) return {};
    if (!fresh->Compile(fileName, *source)) return {};
    // Held by the cache, since `fresh` lets go at the end of this block and `compiled` is a bare
    // pointer used below. A file that failed to compile is not added, so the next request tries it
    // again.
    cache_->Add(fileName, fresh.Get(), true);
    compiled = fresh.Get();
  }
  Ref<Script> instance(new Script(language_));
  instance->ShareCacheOf(*this);
  instance->SetName(fileName);
  instance->MakeInstanceOf(*compiled);
  return instance;
}

// Shares the compiled program and copies only the table, so instances have separate variables but
// the same line numbers, slots and literals. An included file that cannot be loaded is left out
// and the others still go in.
void Script::MakeInstanceOf(Script& compiled) {
  program_ = compiled.program_;
  compiled.table_->CopyForInstance(*ownTable_, false);
  // Each instance has instances of its own of the files its file includes.
  for (const auto& [name, included] : compiled.included_) {
    Ref<Script> sub = LoadSubScript(name);
    if (!sub) continue;
    sub->including_ = this;
    table_->AddIncludedTable(sub->table_);
    included_.emplace_back(name, sub);
  }
  for (SymbolTable* included : std::vector<SymbolTable*>(table_->IncludedTables()))
    table_->LinkIncludedTable(*included);
}

// Only registers the included table; Compile links the names once all compile steps have run.
// included_ owns the instance, while including_ is a bare pointer back to this script.
bool Script::IncludeFile(std::string_view fileName) {
  Ref<Script> instance = LoadSubScript(fileName);
  if (!instance) return false;
  instance->including_ = this;
  table_->AddIncludedTable(instance->table_);
  included_.emplace_back(String(fileName), instance);
  return true;
}

Script* Script::RootScript() {
  Script* root = this;
  while (root->including_) root = root->including_;
  return root;
}

// Running.

void Script::AddLocalTable() {
  // Each table is allocated by itself, so growth of the vector does not move a table that table_
  // or an included list points at.
  localTables_.push_back(std::make_unique<SymbolTable>(this, table_->Names()));
  localTables_.back()->TrackDefinitions();
}

bool Script::Run() {
  // The script's own lines may drop the last outside reference to it; this one keeps it alive
  // until the run is over. The result is true however the run ended.
  Ref<Script> keep(this);
  const std::string name(GetName());
  StatusScriptScope scope(name);
  RunContext context;
  PushRunContext(context);
  currentLine_ = 0;
  RunLines();
  PopRunContext(context);
  return true;
}

bool Script::EvaluateArguments() { return BindLine(currentLine_); }

bool Script::BindLine(std::int32_t line) { return LineAt(line).plan.Bind(*this); }

// Runs from currentLine_ until it leaves the program, a line makes the scripts stop, or the budget
// is spent. `first` tells how the first line already went when register code ran it beforehand,
// and kDeclined means it is still to be run.
void Script::RunLines(RegisterExit first) {
  StatusLog& log = *log_;
  const auto count = static_cast<std::int32_t>(program_->lines.size());
  ++runDepth_;
  // Compared as unsigned, so a negative line fails the same test as one past the end: -1 becomes
  // 4294967295.
  while (static_cast<std::uint32_t>(currentLine_) < static_cast<std::uint32_t>(count)) {
    const CompiledLine& line = program_->lines[static_cast<std::size_t>(currentLine_)];
    RegisterExit exit = first;
    // A line that register code has already run was counted by whoever ran it, so setting the
    // line, serving the display and counting are skipped with it.
    if (exit == RegisterExit::kDeclined) {
      log.SetLine(currentLine_);
      step_ = 1;
      ServeDisplayWhenDue();
      if (breakMode != 0 || stepLimit != 0) [[unlikely]] {
        PumpInBreakMode();
        if (stepLimit != 0 && !CountStep()) break;
      }
      // Register code runs the loop or procedure body the line heads, as far as it models it.
      if (line.region) exit = RunRegisterCode(*this, *line.region);
    }
    // The caller's outcome holds for one pass only; from the second line on, each line runs in
    // full.
    first = RegisterExit::kDeclined;
    if (exit == RegisterExit::kStop) break;
    if (exit == RegisterExit::kAfterLine) {
      // The current line has run.
    } else if (line.direct) [[likely]] {
      const bool run = line.direct(*this, line);
      RestoreInterruptedFrames();
      if (log.ScriptsMustStop()) [[unlikely]]
        break;
      if (!run) currentLine_ = line.blockEndLine;
    } else if (!RunGeneralLine(line, log)) {
      break;
    }
    // A handler may have set the line to -1 to end the run. Without this test it would index
    // outside the program, or the step would turn -1 into 0 and start the script over.
    if (static_cast<std::uint32_t>(currentLine_) >= static_cast<std::uint32_t>(count)) break;
    if (program_->lines[static_cast<std::size_t>(currentLine_)].blockEnd) {
      EndBlock();
      if (currentLine_ < 0) break;
    }
    currentLine_ += step_;
  }
  --runDepth_;
  if (log.ErrorCount() != 0) [[unlikely]]
    DumpVariablesAfterErrors();
}

void Script::DumpVariablesAfterErrors() {
  if (IsPlayerMode() || variablesDumped_) return;
  // Set before dumping, so a script writes its variables once, even if later or nested runs also
  // end with errors counted.
  variablesDumped_ = true;
  std::string_view heading = GetName();
  if (const auto slash = heading.find_last_of("\\/"); slash != std::string_view::npos) heading.remove_prefix(slash + 1);
  table_->DumpVariables(heading);
}

// False ends the whole run; true lets it go on, also when the arguments failed and the block was
// skipped. Interrupted frames are put back after each step, so that the handler reads the frame
// its own argument step filled.
bool Script::RunGeneralLine(const CompiledLine& line, StatusLog& log) {
  const Command& command = *line.handlers;
  if (command.precondition && !command.precondition()) return false;
  if (command.argumentStep) {
    const bool run = command.argumentStep(*this);
    RestoreInterruptedFrames();
    if (log.ScriptsMustStop()) return false;
    if (!run) {
      // The arguments could not be had: the line and its block are skipped.
      currentLine_ = line.blockEndLine;
      return true;
    }
  }
  if (command.handler) {
    command.handler(*this);
    RestoreInterruptedFrames();
    if (log.ScriptsMustStop()) return false;
  }
  return true;
}

void Script::RunProcedure(std::int32_t startLine) {
  Ref<Script> keep(this);
  RunHeldProcedure(startLine);
}

// The caller must hold a reference to the script, which RunProcedure does for others. `debugOff`
// is the caller's word that debug mode is off, and saves asking the log. The context and callDepth
// are undone in reverse order at the end; the early return for too deep a call comes before either
// is touched.
void Script::RunHeldProcedure(std::int32_t startLine, bool debugOff) {
  if (callDepth >= kMaxCallDepth) {
    ReportError("Procedure calls nested too deeply");
    return;
  }
  ++callDepth;
  RunContext context;
  PushRunContext(context);
  currentLine_ = startLine;
  const CompiledLine& definition = LineAt(startLine);
  PushProcedureBlock(startLine, definition);
  RegisterExit first = RegisterExit::kDeclined;
  if (definition.region && breakMode == 0 && registerCodeEnabled && (debugOff || !log_->IsDebugMode())) {
    // A body of register code is entered straight away, as the first line of the run would enter it; the
    // lines run on only when the code hands the run back before its return.
    log_->SetLine(startLine);
    step_ = 1;
    // RunLines is not around the code here, so the depth is raised by hand. ClearArguments and the
    // push methods compare it to tell whether a line is under way and its frame must be set aside.
    ++runDepth_;
    first = stepLimit != 0 && !CountStep() ? RegisterExit::kStop : RunRegisterCode(*this, *definition.region, true);
    --runDepth_;
  }
  FinishProcedureRun(first);
  PopRunContext(context);
  --callDepth;
}

// The procedure may belong to another script, such as an included one. The frames are swapped so
// that the owner reads the arguments given to this script, and swapped back so that what the
// procedure left in the frame ends up here. False means no such procedure was found.
bool Script::CallProcedure(std::string_view name) {
  if (GetStatusLog().IsDebugMode()) ReportTrace("Calling procedure", name);
  StatusScriptScope scope(GetName().Std());
  Script* owner = nullptr;
  const std::int32_t line = table_->FindProcedure(name, owner);
  if (line < 0 || !owner) return false;
  Ref<Script> keep(owner);
  SwapArgumentFrames(*this, *owner);
  owner->RunProcedure(line);
  SwapArgumentFrames(*this, *owner);
  return true;
}

void SwapArgumentFrames(Script& a, Script& b) {
  if (&a == &b) return;
  // Called for their effect on frame_, before the pointers change hands: pending_ is not swapped,
  // so a binding still waiting there has to reach the frame first.
  a.Frame();
  b.Frame();
  std::swap(a.frame_, b.frame_);
}

// Puts an empty frame in place and returns the one that was current. Spared frames are reset when
// stored, so either source gives an empty frame.
std::shared_ptr<ArgumentFrame> Script::TakeFrame() {
  Frame();
  std::shared_ptr<ArgumentFrame> fresh;
  if (!sparedFrames_.empty()) {
    fresh = std::move(sparedFrames_.back());
    sparedFrames_.pop_back();
  } else {
    fresh = std::make_shared<ArgumentFrame>();
  }
  std::swap(fresh, frame_);
  return fresh;
}

void Script::SpareFrame(std::shared_ptr<ArgumentFrame> frame) {
  // A frame that someone else still holds must not be reset under them. The parameter counts as
  // one owner, so the caller has to move its pointer in; a copied one counts two and is not kept.
  if (!frame || frame.use_count() != 1) return;
  frame->Reset();
  if (sparedFrames_.size() < 64) sparedFrames_.push_back(std::move(frame));
}

void Script::ClearArguments() {
  Frame();
  // Only the first call at a given depth sets the frame aside. At depth 1 with nothing
  // interrupted, the line's frame is stored with depth 1 and an empty one put in; a second call at
  // depth 1 finds that entry and merely resets the new frame, leaving the stored one alone.
  if (runDepth_ > 0 && (interrupted_.empty() || interrupted_.back().depth != runDepth_)) {
    // A call from outside in the middle of a line: the line's frame is set aside until it goes on.
    interrupted_.push_back({TakeFrame(), runDepth_});
    anyInterrupted_ = true;
    return;
  }
  frame_->Reset();
}

// Puts back the frames set aside at this depth and recycles the ones used meanwhile. Entries of
// outer runs have a smaller depth and stay, which keeps anyInterrupted_ true until those runs
// return to their lines.
void Script::RestoreInterrupted() {
  while (!interrupted_.empty() && interrupted_.back().depth == runDepth_) {
    SpareFrame(std::exchange(frame_, std::move(interrupted_.back().frame)));
    interrupted_.pop_back();
  }
  anyInterrupted_ = !interrupted_.empty();
}

void Script::PushNumberArgument(float value) {
  Frame();
  // Arguments may be pushed without ClearArguments first. The first push then sets the line's
  // frame aside, and later ones find the entry for this depth and add to the same list.
  if (runDepth_ > 0 && (interrupted_.empty() || interrupted_.back().depth != runDepth_)) ClearArguments();
  frame_->PushNumberArgument(value);
}

void Script::PushStringArgument(std::string_view text) {
  Frame();
  if (runDepth_ > 0 && (interrupted_.empty() || interrupted_.back().depth != runDepth_)) ClearArguments();
  frame_->PushStringArgument(text);
}

// Exactly one number counts as a result; with none or several, a warning is shown and 1 returned.
std::int32_t Script::GetProcedureResult() {
  if (Frame().numbers.size() == 1) return TruncateToLow32(frame_->numbers[0]);
  ReportWarning("Procedure must return one parameter");
  return 1;
}

// Goes through AddSymbol, so an unknown name is no failure here, whereas SetNumberProperty returns
// false for it.
void Script::SetNumberVariable(std::string_view name, float value) {
  table_->AssignNumber(table_->AddSymbol(name), value);
}

void Script::SetStringVariable(std::string_view name, std::string_view text) {
  table_->AssignString(table_->AddSymbol(name), text);
}

// Blocks.

void Script::PushBlock(BlockType type, Handler endHandler, bool pushTransform) {
  const Mark mark = pushTransform ? PushTransform() : Mark::kNone;
  blocks_.push_back({.type = type,
                     .endLine = Current().blockEndLine,
                     .startLine = currentLine_,
                     .mark = mark,
                     .endHandler = endHandler,
                     .state = nullptr});
}

Script::BlockFrame& Script::PushLoopBlock(Handler endHandler) {
  // Loop states are reused, which keeps the capacity of their vectors. Each is allocated by
  // itself, so the pointer in a block stays good when the pool grows.
  if (loopStatesUsed_ == loopStates_.size()) loopStates_.push_back(std::make_unique<BlockFrame>());
  BlockFrame& state = *loopStates_[loopStatesUsed_];
  state.variables.clear();
  state.starts.clear();
  state.finishes.clear();
  state.steps.clear();
  state.passes = 0;
  state.single = false;
  blocks_.push_back({.type = BlockType::kLoop,
                     .endLine = Current().blockEndLine,
                     .startLine = currentLine_,
                     .mark = PushTransform(),
                     .endHandler = endHandler,
                     .state = &state});
  ++loopStatesUsed_;
  return state;
}

void Script::PopBlockWithState() {
  if (blocks_.empty()) return;
  const Block block = blocks_.back();
  blocks_.pop_back();
  if (block.state) {
    // States are used as a stack, so the popped block's state is the last one in use: a count of 3
    // becomes 2, and entry 2 is the one. Count and block are given up before the object is
    // released, so loops opened by its death start from a consistent stack.
    --loopStatesUsed_;
    // The walked list is released with its loop; its death may run code that opens loops of its own.
    Ref<Object> released = std::move(loopStates_[loopStatesUsed_]->object);
  }
  PopTransform(block.mark);
}

bool Script::HasOpenBlock() const { return blocks_.size() > blockBase_; }

// kPushed is given only if the world took the push; without a world, or when it refuses, the mark
// is kSkipped.
Script::Mark Script::PushWorldMark() { return world && world->Push() ? Mark::kPushed : Mark::kSkipped; }

void Script::PopWorldMark() {
  if (world) world->Pop();
}

void Script::RestartMark(Block& block) {
  PopTransform(block.mark);
  block.mark = PushTransform();
}

void Script::EndBlockSearching() {
  for (;;) {
    // Most lines that close an indentation close no block of this run context.
    const Block* const base = blocks_.data() + blockBase_;
    const Block* at = blocks_.data() + blocks_.size();
    while (at > base && at[-1].endLine != currentLine_) --at;
    if (at <= base) return;
    // Kept as a count, not a pointer, since popping and the handler change the vector; block k is
    // the one at index k - 1.
    const auto k = static_cast<std::size_t>(at - blocks_.data());
    const Handler handler = blocks_[k - 1].endHandler;
    // A block without an end handler ends the run: the line becomes -1, and the block itself is
    // popped along with those inside it.
    if (!handler) {
      currentLine_ = -1;
      while (blocks_.size() >= k) PopBlock();
      return;
    }
    // Blocks opened inside this one and ending later cannot exist, but a handler must see its own on top.
    while (blocks_.size() > k) PopBlock();
    const std::int32_t line = currentLine_;
    const std::size_t depth = blocks_.size();
    handler(*this);
    if (currentLine_ != line) return;
    if (blocks_.size() >= depth) return;  // a handler that neither moved nor closed: nothing more to do
  }
}

bool Script::IsDeepElsePending(std::int32_t indentation) const {
  // Only levels from 64 up are kept in this list, so indentation 70 is entry 6.
  if (indentation < 64) return false;
  const auto at = static_cast<std::size_t>(indentation - 64);
  return at < pendingElse_.size() && pendingElse_[at] != 0;
}

void Script::SetDeepElsePending(std::int32_t indentation, bool pending) {
  if (indentation < 64) return;
  const auto at = static_cast<std::size_t>(indentation - 64);
  if (at >= pendingElse_.size()) {
    // An absent entry already reads as not pending, so clearing one does not make the list grow.
    if (!pending) return;
    pendingElse_.resize(at + 1, 0);
  }
  pendingElse_[at] = pending ? 1 : 0;
}

// The object is moved out first, so pending_ is already empty if its release runs code that looks
// there.
void Script::DropPendingObject() { Ref<Object> dropped = std::move(pending_.object); }

void Script::MaterializeFrame() {
  // The plan replayed with what the line bound, up to where a deferred binding got; each step fills its
  // list as the binding would. The frame takes over the object argument.
  const BindPlan& plan = *pending_.plan;
  // Cleared before the frame is filled, so the binding no longer counts as pending and is not
  // replayed a second time.
  pending_.plan = nullptr;
  const Ref<Object> object = std::move(pending_.object);
  frame_->Reset();
  std::size_t index = 0;
  std::size_t next = 0;
  for (const BindPlan::Step& step : plan.steps) {
    switch (step.code) {
      case element::kVariable:
        frame_->variables.push_back(step.variable.slot);
        break;
      case element::kIndex:
        frame_->indices.push_back(pending_.indices[index++]);
        break;
      case element::kNumber:
        frame_->numbers.push_back(pending_.number);
        break;
      case element::kProperty:
        frame_->MarkRareLists();
        frame_->propertyWords.push_back(step.value);
        break;
      case element::kNested:
        frame_->nested.push_back({step.value, step.nested.get()});
        // The nested instruction's own arguments are bound later, by RunNestedInstruction, so the
        // replay ends here.
        return;
      case element::kGroupMark:
        frame_->groupVariables.push_back(static_cast<std::int32_t>(frame_->variables.size()));
        frame_->groupNumbers.push_back(static_cast<std::int32_t>(frame_->numbers.size()));
        break;
      case element::kArguments:
        for (std::size_t i = 0; i < step.arguments.size(); ++i) {
          // A deferred binding may have stopped partway: with valueCount 2 and three arguments,
          // two are pushed and the replay ends. The object takes up a place in the count too, so
          // with objectAt 1 and valueCount 3 the frame gets values[0], the object and values[2].
          if (next == pending_.valueCount) return;
          if (object && next == pending_.objectAt) {
            frame_->PushObjectArgument(object.Get());
            ++next;
            continue;
          }
          frame_->PushNumberArgument(pending_.values[next++]);
        }
        break;
      default:
        break;
    }
  }
}

// Runs an instruction behind "then" from its plan directly, where RunNestedInstruction takes it
// from the frame. If the binding fails, the handler is not called, but the run goes on.
void Script::RunNested(std::int32_t command, const BindPlan& plan) {
  const Command& nested = language_->CommandAt(command);
  if (nested.precondition && !nested.precondition()) {
    currentLine_ = -1;  // a refusal ends the run as for a line of its own
    return;
  }
  if (!plan.Bind(*this)) return;
  if (nested.handler) nested.handler(*this);
}

void Script::RunNestedInstruction() {
  ArgumentFrame& frame = Frame();
  if (frame.nested.empty()) return;
  // Copied out, because binding may refill the frame and with it the list this entry stands in.
  const ArgumentFrame::Nested nested = frame.nested.front();
  const Command& command = language_->CommandAt(nested.command);
  if (command.precondition && !command.precondition()) {
    currentLine_ = -1;  // a refusal ends the run as for a line of its own
    return;
  }
  if (!nested.plan->Bind(*this)) return;
  if (command.handler) command.handler(*this);
}

// Variables as properties.

bool Script::GetNumberProperty(std::string_view name, float& out) {
  const std::int32_t slot = table_->FindSymbol(name);
  return slot >= 0 && table_->GetNumber(slot, out);
}

// A variable that holds no object also gives false, with `out` set to null.
bool Script::GetObjectProperty(std::string_view name, Object*& out) {
  const std::int32_t slot = table_->FindSymbol(name);
  if (slot < 0) return false;
  out = table_->GetObject(slot);
  return out != nullptr;
}

bool Script::GetStringProperty(std::string_view name, String& out) {
  // "type" and "name" are answered before the table is searched, so variables of those names
  // cannot be read this way.
  if (name == "type") {
    out = TypeName();
    return true;
  }
  if (name == "name") {
    out = GetName();
    return true;
  }
  const std::int32_t slot = table_->FindSymbol(name);
  if (slot < 0) return false;
  // Read into a local first, so `out` keeps its old text when the variable has none to give.
  String text;
  if (!table_->GetStringText(slot, text)) return false;
  out = text;
  return true;
}

bool Script::SetNumberProperty(std::string_view name, float value) {
  const std::int32_t slot = table_->FindSymbol(name);
  return slot >= 0 && table_->AssignNumber(slot, value);
}

bool Script::SetObjectProperty(std::string_view name, Object* value) {
  const std::int32_t slot = table_->FindSymbol(name);
  return slot >= 0 && table_->AssignObject(slot, value);
}

bool Script::SetStringProperty(std::string_view name, std::string_view text) {
  if (name == "type") {
    ReportError("Cannot change object type");
    // True means the property was dealt with: the refusal has already been reported.
    return true;
  }
  if (name == "name") {
    SetName(text);
    return true;
  }
  const std::int32_t slot = table_->FindSymbol(name);
  return slot >= 0 && table_->AssignString(slot, text);
}

// The global script.

Script* GetCurrentScript() { return globalScript; }

// Replaces any global script. The new one is installed before its file is compiled, so
// GetCurrentScript already returns it then; if loading fails, it stays installed and the result is
// false.
bool CreateGlobalScript(std::shared_ptr<const LanguageTables> language, std::string_view fileName) {
  DestroyGlobalScript();
  globalScript = new Script(std::move(language));
  globalScript->MakePermanent();
  if (fileName.empty()) {
    globalScript->Table().AddPredefinedSymbols();
  } else if (!globalScript->LoadFromFile(fileName)) {
    return false;
  }
  if (startHookEnabled) CallStartHook();
  return true;
}

void DestroyGlobalScript() {
  Script* script = globalScript;
  if (!script) return;
  // Cleared before the delete, so code run by the dying script finds no global script. Without a
  // script the function returns earlier, and the hook is not called.
  globalScript = nullptr;
  delete script;
  CallStartHook();
}

}  // namespace vantora
