// Reading project files: the sections of the text, the password record of protected files, and the two ways
// in: loading a project and merging the screens of another file into it.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "core/file_access.h"
#include "core/file_name.h"
#include "core/memory.h"
#include "core/scrambler.h"
#include "core/status_log.h"
#include "core/zip_member.h"
#include "dialogs/prompts.h"
#include "presentation/element.h"
#include "presentation/play_state.h"
#include "presentation/project.h"
#include "presentation/screen.h"
#include "script/objects/object_sections.h"

#ifndef VANTORA_PROJECT_PASSWORD_KEY
#error "The project password key is a build setting (src/core/CMakeLists.txt)"
#endif

namespace vantora {

namespace {

constexpr std::string_view kPasswordKey = VANTORA_PROJECT_PASSWORD_KEY;
constexpr std::int64_t kPasswordLengthOffset = VANTORA_PROJECT_PASSWORD_OFFSET;
constexpr std::size_t kPasswordHeaderSize = 10;  // "[Password]"
constexpr std::size_t kPasswordTextStart = 14;   // after the header and the stored length
constexpr std::int64_t kMaxPasswordLength = 255;

static_assert(kPasswordKey.size() == 7, "the password key is 7 lower-case letters");

enum class ReadMode { kLoad, kMerge };

// Unscrambles a protected text in place: the password stored with the fixed key, then everything after it
// with the password. The position moves past the record. False for a record that does not fit the text, and
// for an answer that is not the stored password.
bool UnscramblePassword(std::string& text, const char*& cursor, const std::optional<std::string>& answer) {
  if (text.size() < kPasswordTextStart) return false;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const std::uint32_t stored = static_cast<std::uint32_t>(bytes[10]) | static_cast<std::uint32_t>(bytes[11]) << 8 |
                               static_cast<std::uint32_t>(bytes[12]) << 16 |
                               static_cast<std::uint32_t>(bytes[13]) << 24;
  const std::int64_t length = static_cast<std::int64_t>(stored) - kPasswordLengthOffset;
  if (length < 0 || length > kMaxPasswordLength || kPasswordTextStart + static_cast<std::size_t>(length) > text.size())
    return false;
  const auto passwordLength = static_cast<std::size_t>(length);
  auto* data = reinterpret_cast<std::uint8_t*>(text.data());

  Scrambler scrambler;
  scrambler.SetKey(kPasswordKey);
  scrambler.Scramble({data + kPasswordTextStart, passwordLength});
  // The password ends at its first NUL, as the key it always was.
  const std::string password(text.c_str() + kPasswordTextStart,
                             strnlen(text.c_str() + kPasswordTextStart, passwordLength));
  if (answer && *answer != password) {
    ShowWarning("Sorry", "Your password was incorrect");
    return false;
  }
  const std::size_t rest = kPasswordTextStart + passwordLength;
  // An empty password scrambled nothing.
  if (!password.empty()) {
    scrambler.SetKey(password);
    scrambler.Scramble({data + rest, text.size() - rest});
  }
  cursor = text.c_str() + rest;
  return true;
}

// Reads the sections of a project text into the project. True when a "[Project]" section was read.
bool ReadProjectText(Project& project, std::string text, ReadMode mode) {
  const bool load = mode == ReadMode::kLoad;
  const char* const start = text.c_str();
  const char* cursor = start;
  bool projectRead = false;
  Screen* screen = nullptr;
  String title;
  while (ReadSectionHeader(cursor, title)) {
    if (load) ReportProgress(cursor - start, static_cast<std::int64_t>(text.size()));
    if (title == "Password") {
      // Only the very first bytes of a file are a password record; elsewhere the name is just unknown.
      if (cursor != start + kPasswordHeaderSize) continue;
      // The player opens protected projects as they are; anyone else must know the password.
      std::optional<std::string> answer;
      if (!IsPlayerMode()) {
        String typed;
        if (!PromptForText("What's the password?", typed)) break;
        answer = typed.Std();
      }
      if (!UnscramblePassword(text, cursor, answer)) break;
    } else if (title == "Project") {
      if (!load) continue;
      project.ReadDefinition(cursor);
      projectRead = true;
    } else if (title == "Screen") {
      Ref<Screen> next(new Screen);
      next->ReadDefinition(cursor);
      project.AddChild(next.Get());
      screen = next.Get();
    } else if (title == "Element") {
      // Elements before the first screen belong nowhere.
      if (!screen) continue;
      Ref<Element> element(new Element);
      element->ReadDefinition(cursor);
      screen->AddChild(element.Get());
      // A "Sprite" is played by the 2D sprite element.
      if (load && element->IsType("Sprite")) element->AddTypeName("2D Sprite");
    }
  }
  return projectRead;
}

}  // namespace

bool Project::LoadFromFile(std::string_view fileName) {
  SetProjectDirectoryFromFile(fileName);
  const std::optional<WholeFile> file = ReadWholeFile(fileName);
  if (!file) return false;
  // The text is a copy: the bytes read may be shared with the preload cache, which must not see them
  // unscrambled.
  std::optional<std::string> text = file->Text();
  // A packed project is one ZIP record of the project text.
  if (TextsEqualNoCase(GetPathExtension(fileName), "vtc")) text = ExtractZipMember(file->Bytes());
  if (!text) return false;
  ShowBusyStatus("Loading project...");
  const bool projectRead = ReadProjectText(*this, std::move(*text), ReadMode::kLoad);
  EndBusyStatus();
  SetName(fileName);
  SetScrambleKey({});
  return projectRead;
}

void Project::MergeFile(std::string_view fileName) {
  if (HasDriveOrScheme(fileName)) SetProjectDirectoryFromFile(fileName);
  const std::optional<WholeFile> file = ReadWholeFile(fileName);
  if (!file) return;
  ReadProjectText(*this, file->Text(), ReadMode::kMerge);
  SetName(fileName);
  SetScrambleKey({});
}

}  // namespace vantora
