// Project: the definition of a presentation, read from a project file ("vtx"): its own properties, its screens
// in order and, for each screen, its element definitions. While it lives it is the current project; play reads
// and changes its navigation state (next screen, history, jumps) and its flags.
//
// A project file is a text of sections: "[Project]" with the project's properties, then "[Screen]" sections,
// each followed by the "[Element]" sections of its elements. A protected file starts with a "[Password]" record
// and the rest of its text is scrambled with that password. This is a file format, not protection: the
// password is stored with a fixed key, and the program reads such files without asking.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/string.h"
#include "presentation/project_flags.h"
#include "script/objects/file_object.h"
#include "script/objects/ref.h"

namespace vantora {

class Element;
class Screen;

// The font that new text elements take their size, weight and face from.
struct ProjectFont {
  std::int32_t height = -17;
  std::int32_t weight = 400;
  String face = "Arial";
};

class Project : public FileObject {
 public:
  static constexpr std::size_t kHistoryLimit = 100;

  // Becomes the current project, with the default properties; clears the error state.
  Project();
  // Undisplays every view, releases the screens and leaves no current project.
  ~Project() override;
  Project(const Project&) = delete;
  Project& operator=(const Project&) = delete;

  // Reads a project file; true when it had a "[Project]" section. The project directory becomes the file's.
  bool LoadFromFile(std::string_view fileName) override;
  // Appends the screens and elements of another project file; its "[Project]" section is ignored. A name
  // with a drive or "http:" makes its folder the project directory; another name is found in the project
  // directory, which stays. The project takes the merged file's name either way.
  void MergeFile(std::string_view fileName);

  // The screen of that name, ignoring case, or null after "Screen not found: " + name.
  Screen* FindScreen(std::string_view name) const;
  Screen* ScreenAt(std::int32_t index) const;
  std::int32_t ScreenCount() const { return GetChildCount(); }

  const ProjectFont& DefaultFont() const { return defaultFont_; }

  // Flags.
  FlagSet& Flags() { return flags_; }
  bool TestFlag(std::int64_t reference) const { return flags_.Test(reference); }
  std::int32_t SetFlags(std::string_view list) { return flags_.Apply(list); }
  String ListSetFlags(std::string_view list) const { return vantora::ListSetFlags(flags_, list); }

  // Navigation state of play.
  Element* CallingElement() const { return callingElement_.Get(); }
  void SetCallingElement(Element* element);
  Screen* NextScreen() const { return nextScreen_.Get(); }
  void SetNextScreen(Screen* screen);
  // The screens shown, oldest first; at most kHistoryLimit, the oldest dropped first.
  const std::vector<Ref<Screen>>& History() const { return history_; }
  void AppendHistory(Screen* screen);
  // The newest entry, taken out of the history; null when it is empty.
  Ref<Screen> TakeLastHistory();
  void ClearHistory();
  bool IsGoingBack() const { return goingBack_; }
  void SetGoingBack(bool goingBack) { goingBack_ = goingBack; }
  bool IsJump() const { return jump_; }
  void SetJump(bool jump) { jump_ = jump; }

  // Navigation, from the key policy, the action words and the screen commands. Going to a screen makes it
  // the next one and leaves the current one; displaying shows it at once when "play_mode" is set; overlaying
  // shows it at once inside whatever runs.
  void GotoScreenByName(std::string_view name);
  void GotoScreen(Screen* screen);
  void DisplayScreenByName(std::string_view name);
  void DisplayScreenObject(Screen* screen);
  void OverlayScreenByName(std::string_view name);
  void OverlayScreen(Screen* screen);
  // F1 to F12: the first screen whose "function_key" is "F" and n becomes the next; flag n is set either way.
  void HandleFunctionKey(std::int32_t n);
  void GoBack();
  void EndCurrentScreen();

 private:
  ProjectFont defaultFont_;
  FlagSet flags_;
  Ref<Element> callingElement_;
  Ref<Screen> nextScreen_;
  std::vector<Ref<Screen>> history_;
  bool goingBack_ = false;
  bool jump_ = false;
};

// The project being played or loaded; null when none.
Project* GetCurrentProject();

}  // namespace vantora
