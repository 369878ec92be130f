/*
 * Keeps the variables and procedures of scripts in numbered slots: a name list turns a name into a
 * slot, and a table holds an entry for it that is undefined, a number, an object or a procedure.
 * Tables joined by includes share entries through links, which are followed to the entry that
 * holds the value. CopyForInstance prepares a table for a run from another table's procedures, and
 * EmptyForReuseSlow empties it afterwards; the versions and flags kept in between let the next
 * preparation be cut short. Dropping an object may run code that changes the table, so entries are
 * settled first.
 */
#include "script/runtime/symbol_table.h"

#include <algorithm>
#include <array>
#include <typeinfo>
#include <utility>

#include "core/status_log.h"
#include "script/objects/arrays.h"
#include "script/runtime/conversions.h"

namespace vantora {

namespace {

// Links form chains through includes of includes; a longer chain can only be a cycle.
constexpr int kMaxLinkDepth = 64;

// Gives each table a serial of its own, beginning at 1, so that two tables can be told apart even
// when one is made at the address of a dead one.
std::uint64_t tablesMade = 0;

}  // namespace

// A name already listed keeps its slot, so adding it again changes nothing and slot numbers stay
// valid for the tables that share the list.
std::int32_t NameList::Add(std::string_view name) {
  const std::int32_t found = Find(name);
  if (found >= 0) return found;
  names_.emplace_back(name);
  index_.emplace(std::string(name), Size() - 1);
  return Size() - 1;
}

std::int32_t NameList::Find(std::string_view name) const {
  const auto it = index_.find(std::string(name));
  return it == index_.end() ? -1 : it->second;
}

// A list passed in is shared: a name added through one table is known to the others before they
// have an entry for it. Without one, the table starts its own list.
SymbolTable::SymbolTable(Script* owner, std::shared_ptr<NameList> names)
    : owner_(owner), serial_(++tablesMade), names_(names ? std::move(names) : std::make_shared<NameList>()) {}

void SymbolTable::EnsureEntries() {
  // Growing may move the entries, so an Entry pointer or reference taken before this call must be
  // fetched again after it.
  if (entries_.size() < static_cast<std::size_t>(names_->Size()))
    ResizeEntries(static_cast<std::size_t>(names_->Size()));
}

void SymbolTable::AddPredefinedSymbols() {
  // The coordinates are reached by fixed slot numbers from here on, so these names must enter the
  // list before others. On an empty list they take slots 0 to 3.
  for (const char* name : {"NULL", "x", "y", "z"}) AddSymbol(name);
  for (std::int32_t slot : {kSlotX, kSlotY, kSlotZ}) AssignNumber(slot, 0.0f);
}

std::int32_t SymbolTable::AddSymbol(std::string_view name) {
  const std::int32_t slot = names_->Add(name);
  EnsureEntries();
  return slot;
}

// A lookup never adds the name: a missing one is reported and gives -1.
std::int32_t SymbolTable::FindSymbol(std::string_view name) const {
  const std::int32_t slot = names_->Find(name);
  if (slot < 0) {
    BeginError("Symbol not found: ");
    AppendAndShow(name);
  }
  return slot;
}

// Walks from link to link until it meets an entry without one, which holds the value. A slot
// outside a table on the way gives null, and so does a cycle, once 64 tables have been looked at;
// a chain of 63 links still resolves.
SymbolTable::Entry* SymbolTable::ResolveLinked(std::int32_t slot) {
  SymbolTable* table = this;
  for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= table->entries_.size()) return nullptr;
    Entry& entry = table->entries_[static_cast<std::size_t>(slot)];
    if (!entry.link) return &entry;
    slot = entry.linkSlot;
    table = entry.link;
  }
  return nullptr;
}

SymbolKind SymbolTable::ResolveKind(std::int32_t slot) {
  const Entry* entry = Resolve(slot);
  return entry ? entry->kind : SymbolKind::kUndefined;
}

// A slot outside the name list is reported with an empty name instead of being used as an index.
void SymbolTable::ReportNamed(std::string_view text, std::int32_t slot) const {
  BeginError(text);
  AppendAndShow(slot >= 0 && slot < names_->Size() ? std::string_view(GetName(slot)) : std::string_view());
}

// A failed read still sets out, to 0, so callers that ignore the result get a defined number.
bool SymbolTable::GetNumberSlow(std::int32_t slot, float& out) {
  const Entry* entry = Resolve(slot);
  if (entry && entry->kind == SymbolKind::kNumber) {
    out = entry->number;
    return true;
  }
  out = 0.0f;
  ReportNamed(entry && entry->kind != SymbolKind::kUndefined ? "Symbol not a value: " : "Symbol not defined: ", slot);
  return false;
}

bool SymbolTable::AddToNumberSlow(std::int32_t slot, float delta, float& out) {
  Entry* entry = Resolve(slot);
  if (entry && entry->kind == SymbolKind::kNumber) {
    entry->number = entry->number + delta;
    out = entry->number;
    return true;
  }
  // The failing read is repeated here for its message and for setting out to 0.
  return GetNumberSlow(slot, out);
}

// An empty requiredType accepts any object. The pointer is borrowed: the entry keeps the
// reference, so the object may die once the symbol is cleared or assigned anew.
Object* SymbolTable::GetObjectSlow(std::int32_t slot, std::string_view requiredType) {
  const Entry* entry = Resolve(slot);
  if (!entry || entry->kind != SymbolKind::kObject || !entry->object) {
    ReportNamed(entry && entry->kind != SymbolKind::kUndefined ? "Symbol not an object: " : "Symbol not defined: ",
                slot);
    return nullptr;
  }
  Object* object = entry->object.Get();
  if (!requiredType.empty() && !object->IsType(requiredType)) {
    object->ReportWrongType(requiredType);
    return nullptr;
  }
  return object;
}

// The result points at scratch itself, so it is good only as long as the caller's scratch lives
// and is not filled again.
const String* SymbolTable::GetStringText(std::int32_t slot, String& scratch) {
  auto* array = GetObjectOf<ByteArray>(slot, "Byte Array");
  if (!array) return nullptr;
  scratch = array->Text();
  return &scratch;
}

// A symbol keeps its kind until it is cleared: a number may fill an undefined entry or replace a
// number, but is refused where an object or a procedure stands.
bool SymbolTable::AssignNumberSlow(std::int32_t slot, float value) {
  Entry* entry = Resolve(slot);
  if (!entry && slot >= 0 && slot < names_->Size()) {
    // A name added by another table that shares the names: this table grows to hold it.
    EnsureEntries();
    entry = Resolve(slot);
  }
  if (entry && (entry->kind == SymbolKind::kNumber || entry->kind == SymbolKind::kUndefined)) {
    // The slot is listed at the moment it stops being undefined, so later assignments do not list
    // it again and emptying can visit just the slots in use.
    if (entry->kind == SymbolKind::kUndefined && tracking_) ListDefined(slot, entry);
    entry->kind = SymbolKind::kNumber;
    entry->number = value;
    return true;
  }
  BeginError(slot >= 0 && slot < names_->Size() ? std::string_view(GetName(slot)) : std::string_view());
  if (entry && entry->kind == SymbolKind::kObject) {
    AppendToMessage(" cannot be assigned a number");
    AppendAndShow(" because it has already been assigned an object");
  } else {
    AppendAndShow(" cannot be assigned a number");
  }
  return false;
}

// All values are read before the first slot is written, so a source that overlaps the storage
// being assigned still delivers its old numbers.
void SymbolTable::AssignNumbersSlowly(const std::int32_t* slots, const float* values, std::size_t count) {
  // A few need no allocation.
  std::array<float, 8> few;
  std::vector<float> many;
  float* numbers = few.data();
  if (count > few.size()) {
    many.assign(values, values + count);
    numbers = many.data();
  } else {
    std::copy_n(values, count, numbers);
  }
  for (std::size_t i = 0; i < count; ++i) AssignNumber(slots[i], numbers[i]);
}

bool SymbolTable::AssignObject(std::int32_t slot, Object* object) {
  Entry* entry = Resolve(slot);
  if (!entry && slot >= 0 && slot < names_->Size()) {
    EnsureEntries();
    entry = Resolve(slot);
  }
  if (entry && (entry->kind == SymbolKind::kObject || entry->kind == SymbolKind::kUndefined)) {
    if (entry->kind == SymbolKind::kUndefined && tracking_) ListDefined(slot, entry);
    entry->kind = SymbolKind::kObject;
    entry->object = object;  // takes the new reference before it drops the old one
    // Set on this table even when the entry was found through a link. It returns to false when a
    // preparation or an emptying leaves nothing but procedures, links and zeroed coordinates.
    heldMore_ = true;
    return true;
  }
  BeginError(slot >= 0 && slot < names_->Size() ? std::string_view(GetName(slot)) : std::string_view());
  if (entry && entry->kind == SymbolKind::kNumber) {
    AppendToMessage(" cannot be assigned an object");
    AppendAndShow(" because it has already been assigned an number");
  } else {
    AppendAndShow(" cannot be assigned an object");
  }
  return false;
}

bool SymbolTable::AssignString(std::int32_t slot, std::string_view text) {
  // The array already held is refilled when possible, which saves making a new one. The typeid
  // test demands exactly a ByteArray; a derived type goes the long way below.
  if (Entry* entry = Resolve(slot); entry && entry->kind == SymbolKind::kObject && entry->object) {
    if (Object* held = entry->object.Get();
        typeid(*held) == typeid(ByteArray) && static_cast<ByteArray*>(held)->ReplaceTextInPlace(text))
      return true;
  }
  // This reference keeps the new array alive until the entry has taken its own. If the assignment
  // is refused, the array dies on return.
  Ref<ByteArray> array = MakeString(text);
  return AssignObject(slot, array.Get());
}

// A number is copied, whereas an object is shared: afterwards both symbols refer to the same one.
// A procedure as source counts as not defined.
bool SymbolTable::AssignVariable(std::int32_t target, std::int32_t source) {
  const Entry* entry = Resolve(source);
  if (entry && entry->kind == SymbolKind::kNumber) return AssignNumber(target, entry->number);
  if (entry && entry->kind == SymbolKind::kObject) {
    Ref<Object> object = entry->object;  // the source may be the target
    return AssignObject(target, object.Get());
  }
  ReportNamed("Symbol not defined: ", source);
  return false;
}

// Works on the table's own entry and follows no link, so the procedure belongs to this table and
// its owner.
void SymbolTable::DefineProcedure(std::int32_t slot, std::int32_t line) {
  EnsureEntries();
  if (slot < 0 || static_cast<std::size_t>(slot) >= entries_.size()) return;
  Entry& entry = entries_[static_cast<std::size_t>(slot)];
  if (entry.kind == SymbolKind::kProcedure) {
    ReportNamed("Duplicate procedure name: ", slot);
    return;
  }
  entry.kind = SymbolKind::kProcedure;
  entry.procedureLine = line;
  // A changed version makes CopyForInstance rebuild this table in full when it is next the target.
  ++version_;
}

// Follows the links itself because it needs the table where the chain ends as well as the entry:
// the line returned counts in the script that owns that table. On failure it returns -1 and leaves
// owner untouched.
std::int32_t SymbolTable::ResolveProcedureSlow(std::int32_t slot, Script*& owner) {
  SymbolTable* table = this;
  std::int32_t at = slot;
  for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
    if (at < 0 || static_cast<std::size_t>(at) >= table->entries_.size()) break;
    const Entry& entry = table->entries_[static_cast<std::size_t>(at)];
    if (entry.link) {
      table = entry.link;
      at = entry.linkSlot;
      continue;
    }
    if (entry.kind == SymbolKind::kProcedure) {
      owner = table->owner_;
      return entry.procedureLine;
    }
    ReportNamed(entry.kind == SymbolKind::kUndefined ? "Procedure not defined: " : "Symbol not a procedure name: ",
                slot);
    return -1;
  }
  // Reached when a slot lies outside its table or the links run in a cycle.
  ReportNamed("Procedure not defined: ", slot);
  return -1;
}

std::int32_t SymbolTable::FindProcedure(std::string_view name, Script*& owner) {
  const std::int32_t slot = FindSymbol(name);
  return slot < 0 ? -1 : ResolveProcedure(slot, owner);
}

// Looks only at this table's own entry and the base LinkIncludedTable noted there. That is how an
// overriding procedure reaches the one it replaced, since the plain lookup would lead back to the
// override.
std::int32_t SymbolTable::ResolveBaseProcedure(std::int32_t slot, Script*& owner) {
  // A negative slot becomes a huge unsigned number and fails the bounds check too.
  const Entry* entry =
      static_cast<std::size_t>(slot) < entries_.size() ? &entries_[static_cast<std::size_t>(slot)] : nullptr;
  if (entry && entry->base && static_cast<std::size_t>(entry->baseSlot) < entry->base->entries_.size()) {
    const Entry& base = entry->base->entries_[static_cast<std::size_t>(entry->baseSlot)];
    if (base.kind == SymbolKind::kProcedure) {
      owner = entry->base->owner_;
      return base.procedureLine;
    }
  }
  ReportError("No base class procedure");
  return -1;
}

// Joins two tables name by name. A procedure missing here becomes a link from this table into the
// included one. Otherwise the included entry is linked to this one, so both scripts use one
// variable, and a procedure defined here also replaces the included one for the included script's
// own calls.
void SymbolTable::LinkIncludedTable(SymbolTable& included) {
  if (&included == this) return;
  ++version_;
  // Nested tables go first, so their procedures are linked from here directly. Their entries that
  // already link to the included table are skipped and reach this one through it.
  for (SymbolTable* nested : included.included_) LinkIncludedTable(*nested);
  included.EnsureEntries();
  for (std::int32_t j = 0; j < included.names_->Size(); ++j) {
    // Adding the name may move entries_, so the references below are taken only afterwards.
    const std::int32_t b = AddSymbol(included.GetName(j));
    Entry& mine = entries_[static_cast<std::size_t>(b)];
    Entry& theirs = included.entries_[static_cast<std::size_t>(j)];
    if (theirs.link) continue;  // already shared with an includer
    // Say "run" has slot 7 in the included table and slot 12 here. If only the included script
    // defines it, entry 12 links to slot 7 there. If both do, their entry 7 links to our 12, and
    // our 12 notes slot 7 as its base.
    if (theirs.kind == SymbolKind::kProcedure && mine.kind == SymbolKind::kUndefined && !mine.link) {
      mine.kind = SymbolKind::kProcedure;
      mine.link = &included;
      mine.linkSlot = j;
      // When mine already links to the included entry, as after linking the same table twice,
      // nothing more is done: a link back would close a cycle.
      NoteLinked();
    } else if (mine.link != &included) {
      theirs.link = this;
      theirs.linkSlot = b;
      included.NoteLinked();
      mine.base = &included;
      mine.baseSlot = j;
    }
  }
}

// Gives the target this table's names and procedures, but none of its values. With keepLinks,
// procedures from included tables come along with their links and bases; without it, only those
// defined in this table are copied.
void SymbolTable::CopyForInstance(SymbolTable& target, bool keepLinks) const {
  const ProcedureSource source = ProceduresFrom();
  // The short way needs three things: the last preparation came from the same source, the target's
  // own version has not moved since, and the number of entries still agrees.
  if (keepLinks && target.preparedFrom_ == source && target.preparedOwnVersion_ == target.version_ &&
      target.entries_.size() == entries_.size()) {
    // The target was made from this table before and emptied since: only x, y and z need their 0.
    if (std::exchange(target.coordinatesReady_, false)) return;
    for (std::int32_t slot : {kSlotX, kSlotY, kSlotZ}) {
      if (static_cast<std::size_t>(slot) >= target.entries_.size()) continue;
      Entry& entry = target.entries_[static_cast<std::size_t>(slot)];
      // Emptying has already set the number to 0, so changing the kind is enough. A procedure or a
      // link under such a name is left alone.
      if (!entry.link && entry.kind == SymbolKind::kUndefined) entry.kind = SymbolKind::kNumber;
    }
    return;
  }
  // A copy without links records no source, so a later call with links builds the table in full.
  target.preparedFrom_ = keepLinks ? source : ProcedureSource{};
  target.coordinatesReady_ = false;
  target.defined_.Clear();
  if (target.names_ != names_) target.names_ = names_;
  target.linked_ = false;  // every link of the target is made afresh below
  target.ResizeEntries(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& entry = entries_[i];
    Entry& copy = target.entries_[i];
    if (copy.object) copy.object.Reset();
    copy.number = 0.0f;
    copy.link = nullptr;
    copy.base = nullptr;
    if (entry.kind != SymbolKind::kProcedure || (entry.link && !keepLinks)) {
      copy.kind = SymbolKind::kUndefined;
      continue;
    }
    copy.kind = SymbolKind::kProcedure;
    copy.procedureLine = entry.procedureLine;
    if (keepLinks) {
      copy.link = entry.link;
      if (copy.link) target.NoteLinked();
      copy.linkSlot = entry.linkSlot;
      copy.base = entry.base;
      copy.baseSlot = entry.baseSlot;
    }
  }
  for (std::int32_t slot : {kSlotX, kSlotY, kSlotZ}) {
    if (static_cast<std::size_t>(slot) < target.entries_.size()) {
      Entry& entry = target.entries_[static_cast<std::size_t>(slot)];
      if (!entry.link && entry.kind == SymbolKind::kUndefined) entry.kind = SymbolKind::kNumber;
    }
  }
  // Stored at the end, so that the next comparison is made with the version of the finished table.
  target.preparedOwnVersion_ = target.version_;
  target.heldMore_ = false;
}

void SymbolTable::ClearSymbol(std::int32_t slot) {
  if (Entry* entry = Resolve(slot)) {
    heldMore_ = true;
    if (entry->kind == SymbolKind::kProcedure) ++version_;
    // Moved out first, the object dies at the end of the block, when the entry is already
    // undefined and no longer touched.
    Ref<Object> released = std::move(entry->object);
    entry->kind = SymbolKind::kUndefined;
    entry->number = 0.0f;
  }
}

// Unlike emptying for reuse, this also makes x, y and z undefined; procedures stay.
void SymbolTable::ReleaseAll() {
  heldMore_ = true;
  Release(false);
}

void SymbolTable::EmptyForReuseSlow() {
  // Without a list of defined slots, or without entries for the coordinates, the general release
  // does the work and the next preparation has to see to x, y and z.
  if (!tracking_ || entries_.size() <= static_cast<std::size_t>(kSlotZ)) {
    Release(true);
    coordinatesReady_ = false;
    return;
  }
  // Only the listed slots, and x, y and z, can hold values here. Each entry is emptied before its object
  // dies: the death may run code that defines more (so the list is taken as it is each time) or adds
  // names (which moves the entries).
  while (!defined_.Empty()) {
    const auto slot = static_cast<std::size_t>(defined_.Back());
    defined_.PopBack();
    if (slot >= entries_.size()) continue;
    Entry& entry = entries_[slot];
    // The value behind a link belongs to another table, and procedures must survive for the next
    // run.
    if (entry.link || entry.kind == SymbolKind::kProcedure) continue;
    entry.kind = SymbolKind::kUndefined;
    entry.number = 0.0f;
    if (entry.object) Ref<Object> released = std::move(entry.object);
  }
  // x, y and z stay numbers of value 0, as the next preparation would make them. Their objects, if any,
  // die once the three are settled, since a death may move the entries.
  bool ready = true;
  std::array<Ref<Object>, 3> released;
  // The loop steps from kSlotX to its neighbours, so the three slots must stay adjacent; the size
  // check on kSlotZ above covers them all.
  Entry* coordinates = entries_.data() + kSlotX;
  for (std::size_t i = 0; i < 3; ++i) {
    Entry& entry = coordinates[i];
    if (!entry.link && entry.kind == SymbolKind::kNumber) {
      entry.number = 0.0f;
      continue;
    }
    // One coordinate that was not a plain number is enough to make the next CopyForInstance go
    // over all three.
    ready = false;
    if (entry.link || entry.kind == SymbolKind::kProcedure) continue;
    entry.kind = SymbolKind::kUndefined;
    entry.number = 0.0f;
    released[i] = std::move(entry.object);
  }
  // Both flags are written before released goes out of scope, so a mark set by code that a dying
  // object runs is not overwritten.
  coordinatesReady_ = ready;
  heldMore_ = !ready;
}

// Empties values and keeps procedures. A tracking table visits its listed slots and skips linked
// ones; otherwise the entries are walked from last to first and links are followed, so values in
// linked tables go too. keepCoordinates has an effect only when tracking.
void SymbolTable::Release(bool keepCoordinates) {
  if (tracking_) {
    // Only the listed slots, and x, y and z, can hold values here.
    auto clear = [&](std::int32_t slot) {
      if (static_cast<std::size_t>(slot) >= entries_.size()) return;
      Entry& entry = entries_[static_cast<std::size_t>(slot)];
      if (entry.link || entry.kind == SymbolKind::kProcedure) return;
      // The entry is emptied before its object dies: the death may run code that adds names, which moves
      // the entries.
      entry.kind = SymbolKind::kUndefined;
      entry.number = 0.0f;
      if (entry.object) Ref<Object> released = std::move(entry.object);
    };
    // A release may run code that defines more: take the list as it is each time.
    while (!defined_.Empty()) {
      const std::int32_t slot = defined_.Back();
      defined_.PopBack();
      clear(slot);
    }
    for (std::int32_t slot : {kSlotZ, kSlotY, kSlotX}) {
      if (keepCoordinates && static_cast<std::size_t>(slot) < entries_.size()) {
        // The next run would make x, y and z numbers of value 0 again.
        Entry& entry = entries_[static_cast<std::size_t>(slot)];
        if (!entry.link && entry.kind == SymbolKind::kNumber) {
          entry.number = 0.0f;
          continue;
        }
      }
      clear(slot);
    }
    return;
  }
  // The test comes before the decrement, so three entries are visited as 2, 1, 0 and an empty
  // table not at all, without the unsigned index running below zero.
  for (std::size_t i = entries_.size(); i-- > 0;) {
    Entry* entry = &entries_[i];
    if (entry->kind == SymbolKind::kUndefined && !entry->link) continue;
    if (entry->link) entry = Resolve(static_cast<std::int32_t>(i));
    if (!entry || entry->kind == SymbolKind::kProcedure) continue;
    entry->kind = SymbolKind::kUndefined;
    entry->number = 0.0f;
    // This is the last use of the pointer in the round, because the object's death may move the
    // entries.
    if (entry->object) Ref<Object> released = std::move(entry->object);
  }
}

// Drops only what this table holds itself; unlike the untracked release it never follows a link,
// so values in other tables stay.
void SymbolTable::ReleaseOwn() {
  for (Entry& entry : entries_) {
    if (entry.link || entry.kind == SymbolKind::kProcedure) continue;
    if (entry.object) {
      Ref<Object> released = std::move(entry.object);
    }
    entry.kind = SymbolKind::kUndefined;
    entry.number = 0.0f;
  }
  defined_.Clear();
}

void SymbolTable::DumpVariables(std::string_view heading) {
  if (entries_.empty()) return;
  AppendToMessage(heading);
  AppendAndShow(" variables:");
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    // Links are followed, so a shared variable is shown with its current value under the name it
    // has here.
    const Entry* entry = Resolve(static_cast<std::int32_t>(i));
    if (!entry) continue;
    const String& name = GetName(static_cast<std::int32_t>(i));
    String line("\t");
    if (entry->kind == SymbolKind::kNumber) {
      line += name;
      line += " = ";
      line += std::string_view(NumberToText(entry->number));
    } else if (entry->kind == SymbolKind::kObject && entry->object) {
      const auto* array = dynamic_cast<const ByteArray*>(entry->object.Get());
      // A byte array of one dimension is shown as a string, with "$" before its name and at most
      // 60 characters of text; other objects appear by type and, if they have one, by name.
      if (array && array->Dimensions().size() == 1) {
        const std::string_view text = array->Text();
        line += "$";
        line += name;
        line += " = \"";
        line += text.substr(0, 60);
        if (text.size() >= 60) line += "...";
        line += "\"";
      } else {
        line += name;
        line += " = ";
        line += entry->object->TypeName();
        if (!entry->object->GetName().Empty()) {
          line += " \"";
          line += entry->object->GetName();
          line += "\"";
        }
      }
    } else {
      // Undefined symbols, procedures and object entries that hold nothing get no line.
      continue;
    }
    AppendToMessage(line);
    AppendAndShow("");
  }
}

}  // namespace vantora
