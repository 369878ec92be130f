// VideoView: the "Video", a video file played by the video player in a window of its own over the element's
// rectangle. The view only holds the player's device and maps the element's properties onto its calls; nothing
// opens outside a running presentation, and a video that cannot be opened leaves the view there, empty.
#pragma once

#include <cstdint>

#include "presentation/element_view.h"

namespace vantora {

class VideoView : public ElementView {
 public:
  explicit VideoView(Element& element) : ElementView(element) {}
  ~VideoView() override;

  std::int32_t Display() override;
  std::int32_t Play() override;
  // Notices the end of the video and runs "finish_action"; while that runs the view answers 0 and does
  // nothing, since an action that asks again or routes events would otherwise run it without end.
  bool IsPlaying() override;
  std::int32_t GetFrame() override;
  void Stop() override;
  // Always erases: the video's window covered the area.
  void Undisplay(bool erase) override;

  std::uint16_t Device() const { return device_; }

 private:
  std::uint16_t device_ = 0;
  bool finishing_ = false;
};

}  // namespace vantora
