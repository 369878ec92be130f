/*
 * Drives a digital-video device by text commands and reads its text replies. Opening yields a
 * device number, and the other calls take that number; nothing about the video is remembered here,
 * so each query asks the device again. Mode replies are matched against a table of known names,
 * and the play, mode, frame and wait functions all build on that match. The one piece of shared
 * state is the host pointer, which the wait loop uses to keep the presentation running.
 */
#include "media/mci_video.h"

#include <charconv>
#include <chrono>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "core/file_access.h"
#include "core/status_log.h"
#include "dialogs/dialog_host.h"
#include "graphics/graphics_window.h"
#include "graphics/presentation_windows.h"
#include "media/avi_animation.h"
#include "media/sound.h"
#include "platform/clock.h"
#include "platform/mci.h"
#include "platform/window_system.h"

namespace vantora {

namespace {

VideoHost* videoHost = nullptr;

constexpr host::MciMode kModes[] = {host::MciMode::kNotReady,  host::MciMode::kStopped, host::MciMode::kPlaying,
                                    host::MciMode::kRecording, host::MciMode::kSeeking, host::MciMode::kPaused,
                                    host::MciMode::kOpen};

// Nothing means the command failed; a command that succeeds without text gives an empty string.
// Callers that drop the result send the command only for its effect.
std::optional<std::string> Ask(std::uint16_t device, std::string_view command) {
  std::string reply;
  if (host::SendMciToDevice(device, command, reply) != host::kMciOk) return std::nullopt;
  return reply;
}

// A reply that matches no name in kModes gives nothing, just as a failed command does.
std::optional<host::MciMode> ModeOf(std::uint16_t device) {
  const std::optional<std::string> reply = Ask(device, "status mode");
  if (!reply) return std::nullopt;
  for (const host::MciMode mode : kModes)
    if (host::MciModeName(mode) == *reply) return mode;
  return std::nullopt;
}

// The whole text must be a number: "12" gives 12, while "", "12 " and "12a" give nothing.
std::optional<std::int64_t> NumberOf(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (fault != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::uint16_t FailOpen(std::string_view file) {
  BeginError("Unable to open video: ");
  AppendAndShow(file);
  return 0;
}

}  // namespace

void SetVideoHost(VideoHost* host) { videoHost = host; }

std::uint16_t OpenMciVideo(std::string_view file, const host::Rect& rectangle, bool fitToRectangle,
                           bool backgroundPalette) {
  // The video's sound needs the sound device to itself.
  StopAllSounds();
  // Only a local file opens, and its name goes to the interpreter as one quoted word: a quote in it would end
  // the word early and add words of its own.
  const std::string resolved = ResolveProjectPath(file);
  if (resolved.find('"') != std::string::npos || !LocalVideoPath(file)) return FailOpen(file);
  std::string command = "open \"" + resolved + "\" style child";
  const host::WindowId parent = CurrentGraphicsWindowHandle();
  if (parent) command += " parent " + std::to_string(parent);
  std::string reply;
  if (host::SendMciString(command, reply) != host::kMciOk) return FailOpen(file);
  const std::optional<std::int64_t> id = NumberOf(reply);
  // The reply to "open" is the device number. 0 is kept for failure and the id has to fit 16 bits,
  // so 0 and 65536 are both refused and the cast below loses nothing.
  if (!id || *id <= 0 || *id > 0xFFFF) return FailOpen(file);
  const auto device = static_cast<std::uint16_t>(*id);

  // From here on failures are ignored: a device that refuses the palette, the placement or the
  // show command still counts as open, and its id is returned.
  if (backgroundPalette) Ask(device, "realize background wait");
  std::int32_t width = rectangle.Width(), height = rectangle.Height();
  if (!fitToRectangle) {
    // The source rectangle's right and bottom are the video's own size.
    std::istringstream source(Ask(device, "where source wait").value_or(""));
    // A reply of "0 0 320 240" gives a window of 320 by 240. An empty reply fails at the first
    // read and leaves width and height as the rectangle's own.
    std::int32_t left = 0, top = 0;
    if (source >> left >> top >> width >> height) {
      width += left;
      height += top;
    }
  }
  Ask(device, "put window at " + std::to_string(rectangle.left) + " " + std::to_string(rectangle.top) + " " +
                  std::to_string(width) + " " + std::to_string(height));
  Ask(device, "window state show");
  if (GraphicsWindow* graphics = GetCurrentGraphicsWindow()) graphics->RealizeWindowPalette(false);
  if (parent) {
    host::InvalidateWindow(parent);
    host::UpdateHostWindow(parent);
  }
  return device;
}

std::uint32_t PlayMciVideo(std::uint16_t device, bool fullScreen) {
  StopAllSounds();
  std::string reply;
  // The full-screen wish has no effect on a paused video, which is only resumed.
  if (ModeOf(device) == host::MciMode::kPaused) return host::SendMciToDevice(device, "resume", reply);
  return host::SendMciToDevice(device, fullScreen ? "play fullscreen" : "play", reply);
}

std::uint32_t PauseMciVideo(std::uint16_t device) {
  std::string reply;
  return host::SendMciToDevice(device, "pause", reply);
}

std::int32_t GetMciVideoMode(std::uint16_t device) {
  // A device that cannot answer (closed behind the element's back, say by a script's "close all") plays no more:
  // reading it as stopped lets the element's poll finish it instead of calling it playing for ever.
  const host::MciMode mode = ModeOf(device).value_or(host::MciMode::kStopped);
  return static_cast<std::int32_t>(mode);
}

std::int32_t GetMciVideoFrame(std::uint16_t device) {
  const std::optional<host::MciMode> mode = ModeOf(device);
  // A device that gives no mode matches neither value here and falls to the -1 below.
  if (mode == host::MciMode::kNotReady || mode == host::MciMode::kSeeking) return 0;
  if (mode != host::MciMode::kPlaying) return -1;
  // Positions are told in the device's current time format, so frames are selected before each
  // question.
  Ask(device, "set time format frames");
  const std::optional<std::int64_t> frame = NumberOf(Ask(device, "status position").value_or(""));
  return frame ? static_cast<std::int32_t>(*frame) : -1;
}

// Rests on the -1 of GetMciVideoFrame, so a paused, stopped or unanswering device ends the wait,
// while one that is seeking or not yet ready (0) keeps it going. The mode is asked again about
// every 10 ms.
void WaitMciVideo(std::uint16_t device) {
  while (GetMciVideoFrame(device) != -1) {
    const std::int64_t deadline = host::MonotonicNanoseconds() + 10'000'000;
    if (videoHost) {
      if (videoHost->PumpAndCheckBreak(deadline)) return;
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (ScriptsMustStop()) return;
    }
  }
}

void CloseMciVideo(std::uint16_t device) {
  std::string reply;
  // The window must be gone before the repaint below, which redraws the area the video covered;
  // "wait" holds the command until the device has closed.
  host::SendMciToDevice(device, "close wait", reply);
  if (const host::WindowId parent = CurrentGraphicsWindowHandle()) {
    host::InvalidateWindow(parent);
    host::UpdateHostWindow(parent);
  }
  // Pending messages are dispatched, as after a box that closed.
  GetDialogHost().PumpMessages();
}

}  // namespace vantora
