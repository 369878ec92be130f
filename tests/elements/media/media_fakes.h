// Stand-ins for the sound layer, the video player and the media control interpreter in the media view tests:
// sounds whose position the test moves, a player that answers modes the test sets, and an interpreter that
// notes every command and answers "status" queries from a table.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/system_utils.h"
#include "elements/media/sound_service.h"
#include "elements/media/video_service.h"

namespace vantora::testing {

// Has no clock of its own: time moves only when the test sets playedSeconds100, or by step at each
// look at the position.
class FakeSound : public ElementSound {
 public:
  bool IsPlaying() override { return playing; }
  // Multiplies before dividing, so parts of a second count: 30 hundredths at 10 frames a second
  // are 300 / 100 = 3 frames, less the offset.
  std::int32_t GetFramePosition(std::int32_t rate) override {
    // -1 tells an ended sound from one that still stands at frame 0.
    if (!playing) return -1;
    // A sound that moves on as it is asked, and ends at its length.
    if (step != 0 && (playedSeconds100 += step) >= length) playing = false;
    // The look that reaches the length still gets a position. With step 10 and length 50 at rate
    // 10 the answers are 1, 2, 3, 4, 5 and then -1.
    const std::int32_t frames = playedSeconds100 * rate / 100 - offset;
    // An offset beyond the part played gives 0, never a negative number that would read as the
    // end.
    return frames < 0 ? 0 : frames;
  }
  std::int32_t FrameOffset() const override { return offset; }
  void SetFrameOffset(std::int32_t value) override { offset = value; }
  void SetLoopCount(std::int32_t count) override { loopCount = count; }
  void SetVolume(std::int32_t percent) override { volume = percent; }
  void WaitUntil(std::int32_t seconds) override {
    // Noted before the hook runs, so the wait in which a test ends the sound is in the list too.
    waits.push_back(seconds);
    if (onWait) onWait(seconds);
  }

  bool playing = false;
  std::int32_t playedSeconds100 = 0;  // hundredths of a second played
  std::int32_t step = 0;              // hundredths played by each look at the position
  // Looked at only when step is not 0.
  std::int32_t length = 0;
  std::int32_t offset = 0;
  // -1, here and in the volumes, marks a value that no view has set.
  std::int32_t loopCount = -1;
  std::int32_t volume = -1;
  std::vector<std::int32_t> waits;
  std::function<void(std::int32_t)> onWait;
};

class FakeSoundService : public SoundService {
 public:
  bool HasWaveOutput() override { return wave; }
  bool HasMidiOutput() override { return midi; }
  std::shared_ptr<ElementSound> LoadSound(std::string_view name) override {
    // The first request for a name creates its sound and later ones return the same object, so a
    // test can prepare a sound before the view loads it.
    auto& sound = sounds[std::string(name)];
    if (!sound) sound = std::make_shared<FakeSound>();
    return sound;
  }
  void StartSound(const std::shared_ptr<ElementSound>& sound) override {
    // One sound at a time: all are stopped, the given one included, before it is marked as
    // playing. The time played is left as it was.
    for (auto& [name, other] : sounds) other->playing = false;
    // The cast holds only for sounds that came from LoadSound of this class.
    static_cast<FakeSound&>(*sound).playing = true;
  }
  void StartSoundIfIdle(const std::shared_ptr<ElementSound>& sound) override {
    // Any playing sound blocks the start, the given one as well.
    for (auto& [name, other] : sounds)
      if (other->playing) return;
    static_cast<FakeSound&>(*sound).playing = true;
  }
  void StopSound(const std::shared_ptr<ElementSound>& sound) override {
    static_cast<FakeSound&>(*sound).playing = false;
  }
  void SetMidiVolume(std::int32_t percent) override { midiVolume = percent; }
  void SetAuxVolume(std::int32_t percent) override { auxVolume = percent; }

  FakeSound& Sound(const std::string& name) {
    // Makes sure of the entry, so that the pointer read next is never null.
    LoadSound(name);
    return *sounds[name];
  }

  bool wave = true;
  bool midi = true;
  std::int32_t midiVolume = -1;
  std::int32_t auxVolume = -1;
  std::map<std::string, std::shared_ptr<FakeSound>> sounds;
};

class FakeVideoService : public VideoService {
 public:
  std::uint16_t Open(std::string_view file, const host::Rect& rect, bool stretch, bool) override {
    calls.push_back("open " + std::string(file) + (stretch ? " stretch" : ""));
    opened = rect;
    // 0 is the answer for a video that did not open; 7 is the one handle given out, and the other
    // methods ignore which handle they get.
    return fail ? 0 : 7;
  }
  void Play(std::uint16_t, bool fullScreen) override { calls.push_back(fullScreen ? "play full" : "play"); }
  void Pause(std::uint16_t) override { calls.push_back("pause"); }
  void Close(std::uint16_t) override { calls.push_back("close"); }
  // The test moves this by hand: neither Play, Pause nor Wait changes it.
  host::MciMode Mode(std::uint16_t) override { return mode; }
  std::int32_t Frame(std::uint16_t) override { return 12; }
  void Wait(std::uint16_t) override { calls.push_back("wait"); }

  bool fail = false;
  host::MciMode mode = host::MciMode::kPlaying;
  host::Rect opened{};
  std::vector<std::string> calls;
};

class FakeMci : public MciHost {
 public:
  std::uint32_t SendString(std::string_view command, std::string& reply) override {
    // Noted before the failure is looked up, so refused commands appear in the list as well.
    commands.emplace_back(command);
    const auto failing = fails.find(std::string(command));
    // It is the presence of the key that makes a command fail, not the value stored with it. The
    // reply is left untouched.
    if (failing != fails.end()) return 3;
    const auto answer = replies.find(std::string(command));
    // A command without an entry succeeds with an empty reply.
    reply = answer != replies.end() ? answer->second : "";
    return 0;
  }
  std::string ErrorText(std::uint32_t) override { return "The device is not there."; }

  // Empties the list as it returns it, so the next check sees only the commands sent since.
  std::vector<std::string> TakeCommands() { return std::exchange(commands, {}); }

  std::vector<std::string> commands;
  std::map<std::string, std::string> replies;
  std::map<std::string, bool> fails;
};

}  // namespace vantora::testing
