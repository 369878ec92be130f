// DirectorView: the "Director", a timeline without a picture. Entry i runs action text i of "actions" once
// "times" item i (in seconds) has passed since the element was displayed, one entry per routed event. The
// timeline runs while "playing_flag" is 1, which scripts and actions may clear and set again; with
// "wait_media" the time spent inside an action does not count toward the entries after it.
#pragma once

#include <cstdint>
#include <vector>

#include "core/string.h"
#include "presentation/element_view.h"

namespace vantora {

class DirectorView : public ElementView {
 public:
  explicit DirectorView(Element& element) : ElementView(element) {}

  std::int32_t Display() override;
  void Tick() override;
  bool IsPlaying() override;
  void Stop() override;
  void Undisplay(bool /*erase*/) override { Stop(); }

 private:
  // Read once at display; "count" may change later, the entries do not.
  std::vector<std::int32_t> times_;
  std::vector<String> actions_;
  std::size_t next_ = 0;
  std::uint32_t start_ = 0;
  // An entry's action is running: it may route events, and so reach Tick again.
  bool running_ = false;
};

}  // namespace vantora
