// The question put before a project from the web changes anything on the user's machine: writes or deletes
// files, uploads, posts, changes settings or runs a program. It is asked while the project directory is an
// "http:" address and, once a project or script was loaded from one, for the rest of the run. Only "Yes" and
// "Yes to all" let the action go ahead; "Yes to all" stops the asking for the rest of the run.
#pragma once

#include <string_view>

namespace vantora {

class WebActionQuestion {
 public:
  // action: the words after "wants to", such as "delete" or "execute"; target: the file, URL or command line.
  // askAlways: ask even for a local project (pages from the web ask so).
  bool Confirm(std::string_view action, std::string_view target, bool askAlways = false);
  bool YesToAll() const { return yesToAll_; }
  // While the question is open, timers still run scripts; what they send as keys must not answer it.
  bool Asking() const { return asking_ > 0; }

 private:
  bool yesToAll_ = false;
  int asking_ = 0;
};

// The program's one question.
WebActionQuestion& GetWebActionQuestion();

inline bool ConfirmWebAction(std::string_view action, std::string_view target, bool askAlways = false) {
  return GetWebActionQuestion().Confirm(action, target, askAlways);
}

}  // namespace vantora
