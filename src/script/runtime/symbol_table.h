// SymbolTable: the variables and procedures of a script. The compiler turns every identifier into a slot
// number once; at run time a slot is looked up in whatever table the script has installed (its own, a local
// procedure's, an instance's), so compiled lines hold no addresses. A slot may be a link to a slot of
// another table (an included script's variables are the includer's), followed on every access.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/string.h"
#include "script/objects/object.h"
#include "script/objects/ref.h"

namespace vantora {

class Script;

// Symbol kinds, as scripts and the variable dump see them.
enum class SymbolKind : std::int32_t { kUndefined = 0, kObject = 101, kProcedure = 120, kNumber = 201 };

// The names of a compiled script, shared by its instances and local tables; a name's slot is its position.
class NameList {
 public:
  std::int32_t Add(std::string_view name);
  std::int32_t Find(std::string_view name) const;
  const String& At(std::int32_t slot) const { return names_[static_cast<std::size_t>(slot)]; }
  std::int32_t Size() const { return static_cast<std::int32_t>(names_.size()); }

 private:
  std::vector<String> names_;
  std::unordered_map<std::string, std::int32_t> index_;
};

inline constexpr std::int32_t kNullSlot = 0;  // "NULL", never defined: the empty argument
inline constexpr std::int32_t kSlotX = 1, kSlotY = 2, kSlotZ = 3;

class SymbolTable {
 public:
  // 64 bytes, so that finding a slot and testing it against the count of entries are shifts.
  struct alignas(64) Entry {
    SymbolKind kind = SymbolKind::kUndefined;
    float number = 0.0f;
    Ref<Object> object;
    std::int32_t procedureLine = 0;
    SymbolTable* link = nullptr;  // this slot is another name for link's slot linkSlot
    std::int32_t linkSlot = 0;
    SymbolTable* base = nullptr;  // an included script's own version of a procedure defined here too
    std::int32_t baseSlot = 0;
  };

  SymbolTable(Script* owner, std::shared_ptr<NameList> names);
  SymbolTable(const SymbolTable&) = delete;
  SymbolTable& operator=(const SymbolTable&) = delete;

  Script* Owner() const { return owner_; }
  const std::shared_ptr<NameList>& Names() const { return names_; }
  const String& GetName(std::int32_t slot) const { return names_->At(slot); }

  // Makes "NULL", "x", "y" and "z" (slots 0 to 3), the last three numbers of value 0.
  void AddPredefinedSymbols();
  // The slot of the name, adding it (to the shared names and to this table) when new.
  std::int32_t AddSymbol(std::string_view name);
  // The slot, or -1 after "Symbol not found: ".
  std::int32_t FindSymbol(std::string_view name) const;

  // The entry that really holds the slot's value, after links; null when this table has no entry for it
  // (a name that another table sharing the names added), which is an undefined symbol here.
  Entry* Resolve(std::int32_t slot) {
    if (Entry* entry = Own(slot)) [[likely]]
      return entry;
    return ResolveLinked(slot);
  }
  SymbolKind ResolveKind(std::int32_t slot);

  // Reads. The inline paths serve the common case; the rest report as the language does.
  bool GetNumber(std::int32_t slot, float& out) {
    if (const Entry* entry = Own(slot); entry && entry->kind == SymbolKind::kNumber) {
      out = entry->number;
      return true;
    }
    return GetNumberSlow(slot, out);
  }
  // The value of an own, unlinked number variable, without a message otherwise.
  bool PeekNumber(std::int32_t slot, float& out) const {
    const Entry* entry = Own(slot);
    if (!entry || entry->kind != SymbolKind::kNumber) [[unlikely]]
      return false;
    out = entry->number;
    return true;
  }
  float GetNumberOrZero(std::int32_t slot) {
    float value = 0.0f;
    GetNumber(slot, value);
    return value;
  }
  // Adds delta to a number variable (the "++" and "--" of expressions) and gives the new value.
  bool AddToNumber(std::int32_t slot, float delta, float& out) {
    if (Entry* entry = Own(slot); entry && entry->kind == SymbolKind::kNumber) {
      entry->number = entry->number + delta;
      out = entry->number;
      return true;
    }
    return AddToNumberSlow(slot, delta, out);
  }
  // The object; null after "Symbol not an object: " / "Symbol not defined: " or, with a type name that the
  // object lacks, "Object type ... was given where ... was expected".
  Object* GetObject(std::int32_t slot, std::string_view requiredType = {}) {
    // Most lookups want any object of an own variable.
    if (const Entry* entry = Own(slot);
        requiredType.empty() && entry && entry->kind == SymbolKind::kObject && entry->object) [[likely]]
      return entry->object.Get();
    return GetObjectSlow(slot, requiredType);
  }
  // The same, also requiring the object to be of class T; a type name given by a "type" line alone does
  // not make an object of that class.
  template <class T>
  T* GetObjectOf(std::int32_t slot, std::string_view requiredType) {
    Object* object = GetObject(slot, requiredType);
    if (!object) return nullptr;
    if (auto* typed = dynamic_cast<T*>(object)) return typed;
    object->ReportWrongType(requiredType);
    return nullptr;
  }
  // The text of a string variable (a Byte Array); null after reporting.
  const String* GetStringText(std::int32_t slot, String& scratch);

  // Writes, refused with the language's messages when the kind does not fit.
  bool AssignNumber(std::int32_t slot, float value) {
    if (Entry* entry = Own(slot);
        entry && (entry->kind == SymbolKind::kNumber || entry->kind == SymbolKind::kUndefined)) {
      // A fresh variable of a procedure's local table is the other common case.
      if (entry->kind == SymbolKind::kUndefined) {
        if (tracking_) defined_.Push(slot);
        entry->kind = SymbolKind::kNumber;
      }
      entry->number = value;
      return true;
    }
    return AssignNumberSlow(slot, value);
  }
  // Assigns each number to its slot in turn, as AssignNumber would one after another. The numbers may be
  // where code that a report runs can overwrite them: they are copied before anything can report.
  void AssignNumbers(const std::int32_t* slots, const float* values, std::size_t count) {
    const std::size_t done = AssignPlainNumbers(slots, values, count);
    if (done != count) [[unlikely]]
      AssignNumbersSlowly(slots + done, values + done, count - done);
  }
  bool AssignObject(std::int32_t slot, Object* object);
  bool AssignString(std::int32_t slot, std::string_view text);
  bool AssignVariable(std::int32_t target, std::int32_t source);

  // Procedures.
  void DefineProcedure(std::int32_t slot, std::int32_t line);
  // The start line and owning script, or -1 after "Symbol not a procedure name: " or "Procedure not defined: ".
  std::int32_t ResolveProcedure(std::int32_t slot, Script*& owner) {
    if (const Entry* entry = Own(slot); entry && entry->kind == SymbolKind::kProcedure) {
      owner = owner_;
      return entry->procedureLine;
    }
    return ResolveProcedureSlow(slot, owner);
  }
  // The start line of the table's own procedure in the slot, or -1 without a message for anything else.
  std::int32_t PeekProcedure(std::int32_t slot) const {
    const Entry* entry = Own(slot);
    return entry && entry->kind == SymbolKind::kProcedure ? entry->procedureLine : -1;
  }
  std::int32_t FindProcedure(std::string_view name, Script*& owner);
  std::int32_t ResolveBaseProcedure(std::int32_t slot, Script*& owner);

  // Includes.
  void AddIncludedTable(SymbolTable* table) { included_.push_back(table); }
  const std::vector<SymbolTable*>& IncludedTables() const { return included_; }
  void LinkIncludedTable(SymbolTable& included);
  // Prepares the table of a local procedure run (keepLinks) or of a new instance: the same names, the
  // procedures (a local table keeps their links and bases; an instance links its own includes afresh),
  // every variable fresh and x, y and z 0.
  void CopyForInstance(SymbolTable& target, bool keepLinks) const;
  // The same for a local table, with the short way for one that was made from this table before and
  // emptied since with x, y and z left at 0: there is nothing to do.
  void PrepareLocalTable(SymbolTable& target) const {
    if (target.coordinatesReady_ && target.preparedOwnVersion_ == target.version_ &&
        target.entryCount_ == entryCount_ && target.preparedFrom_ == ProceduresFrom()) {
      target.coordinatesReady_ = false;
      return;
    }
    CopyForInstance(target, true);
  }

  void ClearSymbol(std::int32_t slot);
  // "free all": every variable is released and undefined; procedures, own or linked, stay.
  void ReleaseAll();
  // The same at the end of a local procedure run, for a table that is kept for the next one: x, y and z
  // may stay numbers, as the next run's preparation would make them.
  void EmptyForReuse() {
    if (!EmptyPlainForReuse()) EmptyForReuseSlow();
  }
  // Releases only the values this table holds itself, following no link: for a table that is being
  // destroyed, whose linked tables may already be gone.
  void ReleaseOwn();
  // The variable dump: a heading and one message per variable.
  void DumpVariables(std::string_view heading);

  std::int32_t Size() const { return static_cast<std::int32_t>(entries_.size()); }
  void TrackDefinitions() { tracking_ = true; }
  Entry& EntryAt(std::int32_t slot) { return entries_[static_cast<std::size_t>(slot)]; }

 private:
  bool GetNumberSlow(std::int32_t slot, float& out);
  Object* GetObjectSlow(std::int32_t slot, std::string_view requiredType);
  std::int32_t ResolveProcedureSlow(std::int32_t slot, Script*& owner);
  // The common end of a local run: since the table was prepared it was given numbers only, and nothing
  // freed, linked or defined a procedure, so the listed slots are plain numbers and x, y and z are numbers
  // still; emptying them runs nothing. False when the rest needs the general way.
  bool EmptyPlainForReuse() {
    if (!tracking_ || heldMore_ || version_ != preparedOwnVersion_ || entryCount_ <= static_cast<std::size_t>(kSlotZ))
      return false;
    Entry* const entries = entries_.data();
    for (const std::int32_t slot : defined_) {
      Entry& entry = entries[static_cast<std::size_t>(slot)];
      entry.kind = SymbolKind::kUndefined;
      entry.number = 0.0f;
    }
    defined_.Clear();
    // x, y and z stay numbers of value 0, as the next preparation would make them.
    for (std::size_t i = 0; i < 3; ++i) entries[kSlotX + i].number = 0.0f;
    coordinatesReady_ = true;
    return true;
  }
  void EmptyForReuseSlow();
  // Lists a slot given a value; one reached through a link (a procedure name that its own script freed) is
  // not a plain slot of this table, so its end of a run takes the general way.
  void ListDefined(std::int32_t slot, const Entry* entry) {
    defined_.Push(slot);
    if (static_cast<std::size_t>(slot) >= entryCount_ || entry != &entries_[static_cast<std::size_t>(slot)])
      heldMore_ = true;
  }
  // The first of those numbers that go to own numbers, or to own undefined entries while the list of
  // defined slots has room, assigned; their count. Nothing in it calls out, so that it keeps its values in
  // registers.
  std::size_t AssignPlainNumbers(const std::int32_t* slots, const float* values, std::size_t count) {
    Entry* const entries = entries_.data();
    const std::size_t unlinked = unlinkedCount_;
    for (std::size_t i = 0; i < count; ++i) {
      const auto slot = static_cast<std::size_t>(slots[i]);
      if (slot >= unlinked) return i;
      Entry& entry = entries[slot];
      if (entry.kind != SymbolKind::kNumber) {
        if (entry.kind != SymbolKind::kUndefined || (tracking_ && !defined_.TryPush(slots[i]))) return i;
        entry.kind = SymbolKind::kNumber;
      }
      entry.number = values[i];
    }
    return count;
  }
  void AssignNumbersSlowly(const std::int32_t* slots, const float* values, std::size_t count);
  bool AddToNumberSlow(std::int32_t slot, float delta, float& out);
  Entry* ResolveLinked(std::int32_t slot);
  void Release(bool keepCoordinates);
  bool AssignNumberSlow(std::int32_t slot, float value);
  void EnsureEntries();
  void ReportNamed(std::string_view text, std::int32_t slot) const;

  Script* owner_;
  // A local table lists the slots it gives a value, so that emptying it at the end of its run does not
  // walk every name of the script.
  bool tracking_ = false;
  // The slots in the order they were given a value: a list of its own, so that adding one stays inline.
  class SlotList {
   public:
    SlotList() = default;
    SlotList(const SlotList&) = delete;
    SlotList& operator=(const SlotList&) = delete;
    void Push(std::int32_t slot) {
      if (end_ == limit_) [[unlikely]]
        Grow();
      *end_++ = slot;
    }
    // The same while there is room; false, with nothing done, when there is none.
    bool TryPush(std::int32_t slot) {
      if (end_ == limit_) [[unlikely]]
        return false;
      *end_++ = slot;
      return true;
    }
    bool Empty() const { return end_ == slots_.data(); }
    std::int32_t Back() const { return end_[-1]; }
    void PopBack() { --end_; }
    void Clear() { end_ = slots_.data(); }
    const std::int32_t* begin() const { return slots_.data(); }
    const std::int32_t* end() const { return end_; }

   private:
    void Grow() {
      const std::size_t count = static_cast<std::size_t>(end_ - slots_.data());
      slots_.resize(slots_.size() * 2 + 8);
      end_ = slots_.data() + count;
      limit_ = slots_.data() + slots_.size();
    }
    std::vector<std::int32_t> slots_;
    // The next free place and the end of slots_: a push compares two pointers.
    std::int32_t* end_ = nullptr;
    std::int32_t* limit_ = nullptr;
  };
  SlotList defined_;
  // Since its preparation the table was given more than plain numbers of its own (an object, a value through a
  // link) or a variable was freed: its end of a run takes the general way.
  bool heldMore_ = false;
  // Counts changes of procedures and of the number of entries, so that a local table made from this one
  // before, and emptied since, can be used again without copying.
  std::uint32_t version_ = 0;
  // Which procedures a table holds, as the table they were first copied from (by serial number, never by
  // address, since tables come and go) and its version then. A local table made from a local table that
  // is unchanged since it was made holds the same procedures as its source's source, so a recursive local
  // procedure can reuse the table its last run emptied.
  struct ProcedureSource {
    std::uint64_t table = 0;
    std::uint32_t version = 0;
    bool operator==(const ProcedureSource&) const = default;
  };
  ProcedureSource ProceduresFrom() const {
    if (preparedFrom_.table != 0 && preparedOwnVersion_ == version_) return preparedFrom_;
    return {serial_, version_};
  }
  std::uint64_t serial_;
  ProcedureSource preparedFrom_;  // table 0: not prepared as a local table
  // Emptied for reuse with x, y and z left as numbers of value 0, as the next preparation makes them.
  bool coordinatesReady_ = false;
  std::uint32_t preparedOwnVersion_ = 0;
  std::shared_ptr<NameList> names_;
  std::vector<Entry> entries_;
  // entries_.size(), kept apart so that testing a slot against it is one compare; entries_ changes its size
  // only through ResizeEntries.
  std::size_t entryCount_ = 0;
  void ResizeEntries(std::size_t count) {
    entries_.resize(count);
    entryCount_ = count;
    unlinkedCount_ = linked_ ? 0 : count;
  }
  // Whether any entry is a link, and the number of slots below which none is: entryCount_ or 0. Links are only
  // ever added, until a preparation copies the table afresh.
  bool linked_ = false;
  std::size_t unlinkedCount_ = 0;
  void NoteLinked() {
    linked_ = true;
    unlinkedCount_ = 0;
  }
  // The entry of an own slot that is no link, or null. A table without links tells that with one compare.
  const Entry* Own(std::int32_t slot) const {
    const auto at = static_cast<std::size_t>(slot);
    if (at < unlinkedCount_) [[likely]]
      return &entries_[at];
    if (at < entryCount_ && !entries_[at].link) return &entries_[at];
    return nullptr;
  }
  Entry* Own(std::int32_t slot) { return const_cast<Entry*>(std::as_const(*this).Own(slot)); }
  std::vector<SymbolTable*> included_;
};

}  // namespace vantora
