// The sound, video and music elements against stand-ins for the sound layer, the video player and the media
// control interpreter: when sounds start, stop and run their "finish_action", the cues of a waiting sound, an
// animation kept in step with its sound, polls whose finishing action asks again, and the command strings of
// the MIDI and CD Audio elements.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "elements/media/animation_sound_view.h"
#include "elements/media/media_fakes.h"
#include "elements/media/music_views.h"
#include "elements/timed/timed_fixture.h"

namespace vantora {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Puts the three fakes in place of the real services, so a test steers the views by changing a
// fake and reads from it what they asked for.
class MediaViewTest : public testing::TimedTest {
 protected:
  MediaViewTest() {
    // The services are handed over as plain pointers to members of this fixture, so they have to
    // be withdrawn before those members go.
    SetSoundService(&sounds_);
    SetVideoService(&videos_);
    SetMciHost(&mci_);
    RegisterRouter();
  }
  ~MediaViewTest() override {
    // Closing comes first: it deletes the views, which still stop their sounds and close their
    // devices through the fakes. With the pointers already cleared they would have nothing to
    // call.
    ClosePresentationWindow();
    SetSoundService(nullptr);
    SetVideoService(nullptr);
    SetMciHost(nullptr);
  }
  // A journal element that the screen does not show by itself.
  void AddQuietLog(const char* name) { Add(kJournalType, name, {{"condition_mode", "2"}}); }

  testing::FakeSoundService sounds_;
  testing::FakeVideoService videos_;
  testing::FakeMci mci_;
};

// ---- Sound -----------------------------------------------------------------------------------------------------

TEST_F(MediaViewTest, ABackgroundSoundFinishesOnceWhenItsEndIsNoticedAndAnotherSoundStopsIt) {
  DisplayState& display = OpenDisplay();
  AddLogs({"end-a", "end-b"});
  Element& a = Add("Sound", "a",
                   {{"filename", "a.wav"},
                    {"loop_count", "3"},
                    {"set_volume", "1"},
                    {"volume", "40"},
                    {"finish_action", "display end-a"}});
  Element& b = Add("Sound", "b", {{"filename", "b.wav"}, {"finish_action", "display end-b"}});
  ASSERT_EQ(display.DisplayElement(a, nullptr), 1);
  testing::FakeSound& first = sounds_.Sound("a.wav");
  EXPECT_TRUE(first.playing);
  EXPECT_EQ(first.loopCount, 3);
  EXPECT_EQ(first.volume, 40);
  EXPECT_TRUE(a.View()->IsPlaying());
  // The fake stops every other sound when one starts, but nobody tells the view of "a"; it can
  // only find out when it is polled.
  ASSERT_EQ(display.DisplayElement(b, nullptr), 1);
  EXPECT_FALSE(first.playing);
  // The first poll notices the end and runs the finish action. The second must find nothing left
  // to finish, so the journal holds one "end-a".
  EXPECT_FALSE(a.View()->IsPlaying());
  EXPECT_FALSE(a.View()->IsPlaying());
  EXPECT_THAT(TakeJournal(), ElementsAre("end-a"));
  // Once stopped the view holds no sound, and a play does nothing.
  EXPECT_EQ(a.View()->Play(), 0);
  // Removing a playing sound deletes its view, which stops it and runs its action.
  display.UndisplayElement(b, true);
  EXPECT_FALSE(sounds_.Sound("b.wav").playing);
  EXPECT_THAT(TakeJournal(), ElementsAre("end-b"));
}

TEST_F(MediaViewTest, AWaitingSoundDisplaysTheNextElementsAtItsCuesAndWaitsOnlyWhileItHoldsTheSound) {
  struct Case {
    std::int32_t endsAt;  // the wait during which the sound ends
    // The 0 at the end is the wait for the end of the sound, made after the cues have run out.
    std::vector<std::int32_t> waits;
    std::vector<std::string> journal;
  };
  // 3 comes after 5 and ends the cues; a sound found ended by the poll is not waited for.
  for (const Case& c :
       {Case{0, {2, 5, 0}, {"log-a", "log-b", "log-c"}}, Case{5, {2, 5}, {"log-a", "log-b", "fin", "log-c"}}}) {
    SCOPED_TRACE(c.endsAt);
    // A fresh screen for each round, so that the elements of the round before are not displayed
    // again.
    screen_ = new Screen;
    DisplayState& display = OpenDisplay();
    Add("Sound", "voice",
        {{"filename", "voice.wav"}, {"mode", "1"}, {"stop_times", "2,5,3"}, {"finish_action", "display fin"}});
    AddLogs({"log-a", "log-b", "log-c"});
    // Kept off the screen's own sequence, so "fin" in the journal can only come from the finish
    // action.
    AddQuietLog("fin");
    screen_->WriteNumberProperty("activate", 0.0f);
    screen_->WriteNumberProperty("undisplay", 0.0f);
    testing::FakeSound& sound = sounds_.Sound("voice.wav");
    // The fakes outlive the round, and "voice.wav" brings back the same sound with the waits of
    // the case before.
    sound.waits.clear();
    // Ends the sound in the chosen wait. With 5, "log-b" is still shown for that cue, then the
    // poll finds the end and runs "fin" before "log-c", and no wait of 0 follows. With 0, the
    // sound ends in the last wait and no "fin" is in the journal yet.
    sound.onWait = [&, endsAt = c.endsAt](std::int32_t seconds) {
      if (seconds == endsAt) sound.playing = false;
    };
    EXPECT_EQ(display.DisplayScreen(*screen_), 1);
    EXPECT_EQ(sound.waits, c.waits);
    EXPECT_EQ(TakeJournal(), c.journal);
    // The view of a sound that ended unnoticed runs its action when it is deleted with the window.
    ClosePresentationWindow();
    // Throws away what the closing wrote, so the next round starts with an empty journal.
    TakeJournal();
  }
}

TEST_F(MediaViewTest, LeavingTheScreenAtASoundsCueSkipsTheRestWithoutFailingTheScreen) {
  DisplayState& display = OpenDisplay();
  Add("Sound", "voice", {{"filename", "voice.wav"}, {"mode", "1"}, {"stop_times", "1,2,3"}});
  Add(kLeaverType, "leaver", {});
  screen_->WriteNumberProperty("activate", 0.0f);
  screen_->WriteNumberProperty("undisplay", 0.0f);
  EXPECT_EQ(display.DisplayScreen(*screen_), 1);
  // The cue at 3 and the closing wait of 0 are both missing: leaving ends the cues as well as the
  // wait for the sound. The screen still reports 1.
  EXPECT_EQ(sounds_.Sound("voice.wav").waits, (std::vector<std::int32_t>{1, 2}));
  EXPECT_THAT(TakeJournal(), ElementsAre("leave"));
}

TEST_F(MediaViewTest, WithoutWaveOutputASoundIsSilentAndAnAnimationWithSoundShowsItsFirstFrame) {
  // Has to be switched off before the elements are displayed, since it is the showing that must
  // cope without the output.
  sounds_.wave = false;
  DisplayState& display = OpenDisplay();
  Element& voice = Add("Sound", "voice", {{"filename", "voice.wav"}, {"mode", "1"}});
  Element& movie = Add("Animation+Sound", "movie", {{"filename", WriteFlc("m.flc", 4)}, {"sound_file", "s.wav"}});
  ASSERT_EQ(display.DisplayElement(voice, nullptr), 1);
  EXPECT_FALSE(voice.View()->IsPlaying());
  ASSERT_EQ(display.DisplayElement(movie, nullptr), 1);
  // WriteFlc makes frames that can be told apart at the probe point, so FrameAt gives the number
  // of the frame on the screen.
  EXPECT_EQ(FrameAt(kProbeX, kProbeY), 0);
  // Asking for the sound creates it if no view has, so this holds whether or not the view loaded
  // it.
  EXPECT_FALSE(sounds_.Sound("s.wav").playing);
}

// ---- Animation+Sound -------------------------------------------------------------------------------------------

TEST_F(MediaViewTest, ABackgroundAnimationWithSoundFollowsTheSoundAndFinishesOnceAtItsEnd) {
  struct Case {
    const char* skip;
    std::vector<std::int32_t> frames;  // shown after each tick while the sound stands 3 frames in
  };
  // Without skipping, each tick moves one frame on until it has caught up. With skipping, the
  // first tick still shows frame 0 and the next goes straight to 2.
  for (const Case& c : {Case{"0", {0, 1, 2, 2}}, Case{"1", {0, 2, 2}}}) {
    SCOPED_TRACE(c.skip);
    screen_ = new Screen;
    DisplayState& display = OpenDisplay();
    AddQuietLog("fin");
    Element& movie = Add("Animation+Sound", "movie",
                         {{"filename", WriteFlc("m.flc", 8)},
                          {"sound_file", "s.wav"},
                          {"mode", "1"},
                          {"frame_rate", "10"},
                          {"skip_frames", c.skip},
                          {"finish_action", "display fin"}});
    // Fetched before the element is displayed, so leftovers can be planted in the object that the
    // view will then load.
    testing::FakeSound& sound = sounds_.Sound("s.wav");
    // A preloaded sound comes back with the offset of its last showing.
    sound.offset = 7;
    // The second round gets the same sound back, which still stands at 30.
    sound.playedSeconds100 = 0;
    ASSERT_EQ(display.DisplayElement(movie, nullptr), 1);
    EXPECT_TRUE(sound.playing);
    // Had the 7 stayed, 3 frames played less 7 would give position 0, and the picture would stand
    // still.
    EXPECT_EQ(sound.offset, 0);
    ElementView& view = *movie.View();
    // 30 hundredths at a frame_rate of 10 put the sound 3 frames in; step is 0, so it stays there
    // through all the ticks.
    sound.playedSeconds100 = 30;
    std::vector<std::int32_t> frames;
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
      view.Tick();
      frames.push_back(FrameAt(kProbeX, kProbeY));
    }
    EXPECT_EQ(frames, c.frames);
    // The position is 3 while the picture on the screen is frame 2.
    EXPECT_EQ(view.GetFrame(), 3);
    // The first tick after the end runs the finish action; the second is there to show that it
    // does not run again.
    sound.playing = false;
    view.Tick();
    view.Tick();
    EXPECT_THAT(TakeJournal(), ElementsAre("fin"));
    EXPECT_FALSE(view.IsPlaying());
    // The ended play let its sound go: a play shows the first frame and does not claim to play.
    EXPECT_EQ(view.Play(), 1);
    EXPECT_FALSE(view.IsPlaying());
    ClosePresentationWindow();
  }
}

TEST_F(MediaViewTest, ASynchronousAnimationWithSoundEndsWithItsSoundAndALeaveAtACueEndsItQuietly) {
  DisplayState& display = OpenDisplay();
  AddQuietLog("fin");
  // No mode is given, unlike the background test above, so DisplayElement returns only after the
  // play is over.
  Element& movie = Add("Animation+Sound", "movie",
                       {{"filename", WriteFlc("m.flc", 8)},
                        {"sound_file", "s.wav"},
                        {"frame_rate", "10"},
                        {"skip_frames", "0"},
                        {"finish_action", "display fin"}});
  testing::FakeSound& sound = sounds_.Sound("s.wav");
  // Half a second of sound, a frame's worth (a tenth) more at every look.
  sound.step = 10;
  // At 10 frames a second the sound covers 5 of the 8 frames, so it ends before the animation
  // does.
  sound.length = 50;
  ASSERT_EQ(display.DisplayElement(movie, nullptr), 1);
  EXPECT_FALSE(sound.playing);
  EXPECT_FALSE(movie.View()->IsPlaying());
  // Never ahead of the sound, and the remaining frames are not shown.
  EXPECT_LE(FrameAt(kProbeX, kProbeY), 4);
  // Some frames must have been shown along the way, not just the first.
  EXPECT_GE(FrameAt(kProbeX, kProbeY), 2);
  // The finish action is not run for a showing that was waited for.
  EXPECT_THAT(TakeJournal(), IsEmpty());

  screen_ = new Screen;
  ClosePresentationWindow();
  DisplayState& next = OpenDisplay();
  Add("Animation+Sound", "cued",
      {{"filename", WriteFlc("c.flc", 8)}, {"sound_file", "t.wav"}, {"frame_rate", "10"}, {"stop_frames", "0,0"}});
  Add(kLeaverType, "leaver", {});
  // The time has to move by itself here, as the test gets no turn while the screen is being
  // displayed.
  sounds_.Sound("t.wav").step = 10;
  // Ten seconds, far more than the 8 frames need, so the sound cannot have ended by itself: its
  // silence at the end of the test comes from the leave.
  sounds_.Sound("t.wav").length = 1000;
  screen_->WriteNumberProperty("activate", 0.0f);
  screen_->WriteNumberProperty("undisplay", 0.0f);
  EXPECT_EQ(next.DisplayScreen(*screen_), 1);
  EXPECT_THAT(TakeJournal(), ElementsAre("leave"));
  EXPECT_FALSE(sounds_.Sound("t.wav").playing);
}

// ---- Video -----------------------------------------------------------------------------------------------------

TEST_F(MediaViewTest, AVideoFinishesOnceAtThePollAfterItsWaitEvenWhenItsActionPollsAgain) {
  DisplayState& display = OpenDisplay();
  // The finish action displays this element. Polls made while that action runs must not find the
  // video unfinished and run the action again.
  Add("2D Game Input", "router", {{"condition_mode", "2"}});
  Element& video = Add("Video", "video",
                       {{"filename", "C:\\clip.avi"},
                        {"xpos", "4"},
                        {"ypos", "6"},
                        {"xlen", "20"},
                        {"ylen", "10"},
                        {"finish_action", "display router"}});
  ASSERT_EQ(display.DisplayElement(video, nullptr), 1);
  // The wait of the fake returns at once and the mode is still "playing", so the video is not
  // finished by the display itself.
  EXPECT_THAT(videos_.calls, ElementsAre("open C:\\clip.avi stretch", "play", "wait"));
  // The rectangle holds edges, not lengths: 4 + 20 = 24 and 6 + 10 = 16.
  EXPECT_EQ(videos_.opened, (host::Rect{4, 6, 24, 16}));
  // Only now does the player report the end, and the next poll has to notice it.
  videos_.mode = host::MciMode::kStopped;
  EXPECT_FALSE(video.View()->IsPlaying());
  EXPECT_THAT(TakeJournal(), ElementsAre("router"));
  EXPECT_FALSE(video.View()->IsPlaying());
  EXPECT_THAT(TakeJournal(), IsEmpty());
  EXPECT_EQ(video.View()->GetFrame(), 12);
  videos_.calls.clear();
  video.View()->Stop();
  video.View()->Play();
  display.UndisplayElement(video, false);
  // Playing again after a stop uses the video already open, since there is no second "open", and
  // waits once more. Removing the element closes it.
  EXPECT_THAT(videos_.calls, ElementsAre("pause", "play", "wait", "close"));
}

TEST_F(MediaViewTest, AVideoOfItsOwnSizeThatDoesNotOpenLeavesTheViewEmpty) {
  DisplayState& display = OpenDisplay();
  videos_.fail = true;
  // A full_screen of 2 opens the video without stretching it to the element's rectangle.
  Element& video = Add("Video", "video", {{"filename", "C:\\clip.avi"}, {"full_screen", "2"}, {"wait", "0"}});
  // A video that does not open is no failure of the display: the result is 1 and the view exists,
  // but no "play" follows.
  ASSERT_EQ(display.DisplayElement(video, nullptr), 1);
  ASSERT_NE(video.View(), nullptr);
  EXPECT_THAT(videos_.calls, ElementsAre("open C:\\clip.avi"));
  EXPECT_FALSE(video.View()->IsPlaying());
  // The fake would answer 12, so -1 shows that the view does not ask the player without an open
  // video.
  EXPECT_EQ(video.View()->GetFrame(), -1);
}

// ---- MIDI ------------------------------------------------------------------------------------------------------

TEST_F(MediaViewTest, MidiOpensItsFileAsOneQuotedWordAndRefusesANameHoldingAQuote) {
  DisplayState& display = OpenDisplay();
  Element& song = Add("MIDI", "song", {{"filename", "C:\\My Music\\song.mid"}, {"set_volume", "1"}, {"volume", "60"}});
  ASSERT_EQ(display.DisplayElement(song, nullptr), 1);
  // The alias is the same for every song, so it is closed before it is opened again. The quotes
  // keep the path with its space together as one word.
  EXPECT_THAT(mci_.TakeCommands(),
              ElementsAre("close midi", "open \"C:\\My Music\\song.mid\" alias midi", "play midi"));
  // The volume goes through the sound service and not as a command string.
  EXPECT_EQ(sounds_.midiVolume, 60);
  // The quote inside the name would end the quoted word early, and " type waveaudio.mid" would be
  // read as further words of the command.
  Element& crafted = Add("MIDI", "crafted", {{"filename", "C:\\a\" type waveaudio.mid"}});
  EXPECT_EQ(display.DisplayElement(crafted, nullptr), 0);
  EXPECT_THAT(status_.TakeLast(), HasSubstr("MCI: "));
  // The refusal comes before anything is opened: no "open" is sent.
  EXPECT_THAT(mci_.TakeCommands(), ElementsAre("close midi"));
}

TEST_F(MediaViewTest, MidiWaitsUntilStoppedOrUntilTheStatusQueryFails) {
  DisplayState& display = OpenDisplay();
  // A query that fails has to end the wait, or the display would never return.
  mci_.fails["status midi mode"] = true;
  Element& song = Add("MIDI", "song", {{"filename", "C:\\song.mid"}, {"wait", "1"}});
  ASSERT_EQ(display.DisplayElement(song, nullptr), 1);
  EXPECT_EQ(mci_.TakeCommands().back(), "status midi mode");
  mci_.fails.clear();
  // The other way out of the wait: the query succeeds and reports the end.
  mci_.replies["status midi mode"] = "stopped";
  ASSERT_EQ(display.DisplayElement(song, nullptr), 1);
  // The qualified name calls the base version instead of the MIDI poll, so looking does not itself
  // notice the end. The wait alone leaves the view counted as playing.
  EXPECT_TRUE(song.View()->ElementView::IsPlaying());
}

TEST_F(MediaViewTest, AMidiPollThatFindsTheEndRepeatsOrFinishesOnceEvenWhenItsActionPollsAgain) {
  DisplayState& display = OpenDisplay();
  Add("2D Game Input", "router", {{"condition_mode", "2"}});
  Element& song = Add("MIDI", "song", {{"filename", "C:\\song.mid"}, {"finish_action", "display router"}});
  ASSERT_EQ(display.DisplayElement(song, nullptr), 1);
  mci_.replies["status midi mode"] = "playing";
  EXPECT_TRUE(song.View()->IsPlaying());
  mci_.replies["status midi mode"] = "stopped";
  // The action displays the router while this poll is still running, so the view must count as
  // finished before the action starts. Otherwise a poll from inside would run it again.
  EXPECT_FALSE(song.View()->IsPlaying());
  EXPECT_THAT(TakeJournal(), ElementsAre("router"));
  EXPECT_FALSE(song.View()->IsPlaying());
  EXPECT_THAT(TakeJournal(), IsEmpty());
  // With repeat the end opens and plays the file again.
  song.WriteNumberProperty("repeat", 1.0f);
  song.View()->Play();
  // Drops the commands of the Play above, so the list below holds those of the poll alone.
  mci_.TakeCommands();
  // The poll that finds the end answers false even though it has just started the song again.
  EXPECT_FALSE(song.View()->IsPlaying());
  EXPECT_THAT(mci_.TakeCommands(),
              ElementsAre("status midi mode", "close midi", "open \"C:\\song.mid\" alias midi", "play midi"));
  // A repeat takes the place of the finish action.
  EXPECT_THAT(TakeJournal(), IsEmpty());
}

// ---- CD Audio and MOD ------------------------------------------------------------------------------------------

TEST_F(MediaViewTest, CdAudioPlaysItsTrackRangeAndAtItsEndRepeatsOrFinishes) {
  DisplayState& display = OpenDisplay();
  AddQuietLog("fin");
  // Both ends are track 3. The "to" of the play command names the place to stop at, so playing
  // track 3 whole needs "from 3 to 4".
  Element& disc = Add("CD Audio", "disc",
                      {{"enable_from", "1"},
                       {"track_from", "3"},
                       {"enable_to", "1"},
                       {"track_to", "3"},
                       {"repeat", "1"},
                       {"finish_action", "display fin"}});
  ASSERT_EQ(display.DisplayElement(disc, nullptr), 1);
  // The alias counts up over the program's life and differs with the tests run before, so it is
  // read from the view.
  const std::string device = static_cast<CdAudioView&>(*disc.View()).Device();
  EXPECT_THAT(mci_.TakeCommands(), ElementsAre("open cdaudio alias " + device, "set " + device + " time format tmsf",
                                               "play " + device + " from 3 to 4"));
  mci_.replies["status " + device + " mode"] = "stopped";
  // The repeat only sends the play again; the device stays open, unlike the MIDI file, which is
  // opened anew.
  EXPECT_FALSE(disc.View()->IsPlaying());
  EXPECT_THAT(mci_.TakeCommands(), ElementsAre("status " + device + " mode", "play " + device + " from 3 to 4"));
  // The property is read at the poll, so the change takes effect without displaying the element
  // again.
  disc.WriteNumberProperty("repeat", 0.0f);
  EXPECT_FALSE(disc.View()->IsPlaying());
  EXPECT_FALSE(disc.View()->IsPlaying());
  EXPECT_THAT(TakeJournal(), ElementsAre("fin"));
  display.UndisplayElement(disc, true);
  // The close has to name the same alias, or the device would stay open.
  EXPECT_EQ(mci_.TakeCommands().back(), "close " + device);
}

TEST_F(MediaViewTest, CdAudioWithoutADiscWarnsAndStaysSilentAndAModNeverStays) {
  DisplayState& display = OpenDisplay();
  Element& disc = Add("CD Audio", "disc", {});
  // The alias counts up over the program's life: every open fails.
  struct FailingOpen : testing::FakeMci {
    std::uint32_t SendString(std::string_view command, std::string& reply) override {
      // Matches the beginning only, since the alias that follows is not known. The table of
      // failures in the fake needs whole commands.
      if (command.starts_with("open cdaudio")) return 3;
      return testing::FakeMci::SendString(command, reply);
    }
  } failing;
  SetMciHost(&failing);
  // The missing disc gives a warning, not a failure: the result is 1 and the view stays, with an
  // empty device name that marks it as silent.
  ASSERT_EQ(display.DisplayElement(disc, nullptr), 1);
  EXPECT_THAT(GetStatusLog().LastMessage(), HasSubstr("The device is not there."));
  EXPECT_TRUE(static_cast<CdAudioView&>(*disc.View()).Device().empty());
  EXPECT_FALSE(disc.View()->IsPlaying());
  Element& mod = Add("MOD", "mod", {{"filename", "C:\\tune.mod"}});
  // A MOD is refused outright, with result 0 and no view left on the element.
  EXPECT_EQ(display.DisplayElement(mod, nullptr), 0);
  EXPECT_THAT(GetStatusLog().LastMessage(), HasSubstr("MOD not supported with 16 bit version"));
  EXPECT_EQ(mod.View(), nullptr);
  // The local host ends with this test, but the fixture still closes its window afterwards, and
  // the views may send commands then.
  SetMciHost(&mci_);
}

}  // namespace
}  // namespace vantora
