/*
 * Drives one video through the video service by its device id, where 0 means none is open. Display
 * opens it and, unless "first_frame" is set, goes on to Play; the other methods pass the id to the
 * service and skip that call when there is no device or no service. The base class's playing flag
 * is kept apart from the player's own mode, and a poll notices the end when the flag is set but
 * the mode is stopped.
 */
#include "elements/media/video_view.h"

#include <utility>

#include "core/file_access.h"
#include "core/status_log.h"
#include "elements/element_reads.h"
#include "elements/media/video_service.h"
#include "elements/timed/view_calls.h"
#include "presentation/element.h"
#include "presentation/play_state.h"

namespace vantora {

VideoView::~VideoView() {
  // The undisplay before deletion closed it already; this covers a view deleted without one.
  if (device_ != 0)
    if (VideoService* videos = GetVideoService()) videos->Close(std::exchange(device_, 0));
}

std::int32_t VideoView::Display() {
  if (!IsRunning()) return 1;
  Element& element = GetElement();
  const std::string file = ResolveProjectPath(element.GetFileName().View());
  const std::int32_t fullScreen = ReadInteger(element, "full_screen");
  if (VideoService* videos = GetVideoService()) {
    device_ = videos->Open(file, GetRect(), fullScreen == 0, ReadFlag(element, "remap_palette"));
  } else {
    BeginError("Unable to open video: ");
    AppendAndShow(file);
  }
  if (device_ != 0 && !ReadFlag(element, "first_frame") && IsRunning()) return Play();
  return 1;
}

std::int32_t VideoView::Play() {
  VideoService* videos = GetVideoService();
  if (device_ == 0 || !videos) return 1;
  const auto keep = KeepAlive();
  Element& element = GetElement();
  // With "full_screen" 0 the video was opened stretched and plays in its window; 1 plays full
  // screen; another value, such as 2, plays in the window at the video's own size.
  videos->Play(device_, ReadInteger(element, "full_screen") == 1);
  if (ReadFlag(element, "wait") && device_ != 0) videos->Wait(device_);
  // Set after the wait, so on a first play a poll made during the wait answers false and cannot
  // run "finish_action" early.
  SetPlaying(true);
  return 1;
}

bool VideoView::IsPlaying() {
  VideoService* videos = GetVideoService();
  if (!ElementView::IsPlaying() || finishing_ || device_ == 0 || !videos) return false;
  if (videos->Mode(device_) != host::MciMode::kStopped) return true;
  const auto keep = KeepAlive();
  finishing_ = true;
  RunViewAction(*this, "finish_action");
  finishing_ = false;
  SetPlaying(false);
  return false;
}

std::int32_t VideoView::GetFrame() {
  VideoService* videos = GetVideoService();
  return device_ != 0 && videos ? videos->Frame(device_) : -1;
}

void VideoView::Stop() {
  if (device_ != 0)
    if (VideoService* videos = GetVideoService()) videos->Pause(device_);
  // With the flag cleared, later polls answer false before asking the mode, so stopping by hand
  // does not run "finish_action".
  SetPlaying(false);
}

void VideoView::Undisplay(bool /*erase*/) {
  if (device_ != 0)
    if (VideoService* videos = GetVideoService()) videos->Close(device_);
  ElementView::Undisplay(true);
  device_ = 0;
}

}  // namespace vantora
