// The vocabulary of the script language: every statement template, constant, function, system value and
// operator line, in the order the language registers them, bound to their handlers and preconditions. The
// order is part of the language: a line runs the first template that matches it, and the keyword numbers
// follow from it. In a disarmed vocabulary a statement that reaches outside reports that it is not
// available, naming itself; it never does nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "script/runtime/language.h"

namespace vantora {

struct VocabularyEntry {
  enum class Kind : std::uint8_t {
    kSection,  // text: the title of a section of the reference listing
    kGroup,    // an empty line between groups of the listing
    kCommand,
    kConstant,
    kFunction,     // functions and system values
    kListingLine,  // text: a line of the listing only (the operators)
  };
  // Constants whose value is asked of the machine when the tables are built.
  enum class Device : std::uint8_t { kNone, kMidiOutputs, kWaveOutputs };

  Kind kind = Kind::kCommand;
  const char* text = "";  // template, name, listing text or title
  Handler handler = nullptr;
  Precondition precondition = nullptr;
  Handler compileStep = nullptr;
  ArgumentStep argumentStep = nullptr;
  bool outside = false;  // reads or writes files or settings, starts programs or reaches the network
  float value = 0.0f;
  Device device = Device::kNone;
  std::int32_t type = 0;
  FunctionHandlers functions{};
  const char* word = nullptr;  // the argument word of a function's listing line
  // Commands: the earlier template that takes every line written for this one, or only the lines written
  // without its groups.
  const char* shadowedBy = nullptr;
  const char* bareShadowedBy = nullptr;

  constexpr VocabularyEntry ShadowedBy(const char* earlier) const {
    VocabularyEntry entry = *this;
    entry.shadowedBy = earlier;
    return entry;
  }
  constexpr VocabularyEntry BareShadowedBy(const char* earlier) const {
    VocabularyEntry entry = *this;
    entry.bareShadowedBy = earlier;
    return entry;
  }
  constexpr VocabularyEntry Outside() const {
    VocabularyEntry entry = *this;
    entry.outside = true;
    return entry;
  }
};

// The whole table, sections and group marks included.
std::span<const VocabularyEntry> Vocabulary();

struct VocabularySettings {
  // The values of "MIDI_DEVICE" and "SOUND_DEVICE", asked of the machine by whoever builds the tables.
  std::int32_t midiOutputs = 0;
  std::int32_t waveOutputs = 0;
  // Every statement that reaches outside the script reports that it is not available instead, and
  // "include" reads no file: for running texts from anywhere, as the fuzz target does.
  bool disarmed = false;
};

// The language tables, registered from the table in its order.
std::shared_ptr<const LanguageTables> BuildVocabulary(const VocabularySettings& settings = {});

// The reference listing that the registration writes when one is asked for: section headings, one line
// per registration and the empty lines between groups. Nothing in the program asks for it.
std::vector<std::string> WriteReferenceListing();
// The listing line of one command template.
std::string TemplateListingText(std::string_view templateText);
// The words that name a statement in messages: the template's words outside its groups, or the template
// itself when it has none.
std::string StatementName(std::string_view templateText);

}  // namespace vantora
