// Sprite commands in scripts off-screen: the collision loop walks its own collisions even with a loop inside its
// body, survives its subject being freed and the sprites being updated in the body, and wrong objects are told.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "app/vocabulary.h"
#include "core/memory.h"
#include "core/status_log.h"
#include "graphics/bitmap.h"
#include "graphics/presentation_windows.h"
#include "graphics/sprite.h"
#include "platform/window_system.h"
#include "script/runtime/script.h"
#include "support/status_capture.h"
#include "support/temp_dir.h"

namespace vantora {
namespace {

class SpriteCommands : public ::testing::Test {
 protected:
  SpriteCommands() : platform_("QT_QPA_PLATFORM", "offscreen") { SetPlayerMode(true); }
  ~SpriteCommands() override {
    script_.Reset();
    ClosePresentationWindow();
    GetStatusLog().Reset();
    host::ShutdownWindowSystem();
    SetPlayerMode(false);
  }
  // Compiles the script, gives it the bitmap "b" (8 x 8, RGB), runs it and answers its "out" text.
  std::string Run(std::string_view source) {
    static const std::shared_ptr<const LanguageTables> tables = BuildVocabulary();
    script_.Reset();
    ClosePresentationWindow();
    script_ = Ref<Script>(new Script(tables));
    // The lines after the end only make "b" an object variable and "out" a text.
    if (!script_->CompileText("test.sxt", std::string(source) + "return\nb = new list\n$out = \"\"\n"))
      return "(not compiled)";
    Ref<Bitmap> bitmap(new Bitmap);
    bitmap->SetGeometry(8, 8, PixelFormat::kBgr24);
    bitmap->AllocPixels();
    script_->SetObjectProperty("b", bitmap.Get());
    script_->Run();
    error_ = status_.TakeLast();
    String out;
    script_->GetStringProperty("out", out);
    return std::string(out);
  }

  vantora::testing::ScopedEnv platform_;
  testing::StatusCapture status_;
  Ref<Script> script_;
  std::string error_;  // the last message of the last run
};

constexpr std::string_view kThreeAroundOne =
    "$out = \"\"\n"
    "open window \"S\" size 64,48 mode 3\n"
    "s = new sprite\n"
    "sprite s bitmap b at 10,10\n"
    "a1 = new sprite\n"
    "sprite a1 bitmap b at 14,14 depth 1\n"
    "a2 = new sprite\n"
    "sprite a2 bitmap b at 40,40\n"
    "a3 = new sprite\n"
    "sprite a3 bitmap b at 6,6 depth 3\n";

TEST_F(SpriteCommands, TheCollisionLoopVisitsTheLaterListedFirst) {
  EXPECT_EQ(Run(std::string(kThreeAroundOne) + "o = sprite s collision SPRITE_EXTERNAL loop n\n"
                                               "  $out = $out, o.depth, \":\", n, \" \"\n"
                                               "o = sprite s collision SPRITE_INTERNAL loop n\n"
                                               "  $out = $out, \"nested\"\n"
                                               "$out = $out, \"end\"\n"),
            "3:0 1:1 end");
  EXPECT_EQ(error_, "");
}

TEST_F(SpriteCommands, AnInnerLoopDoesNotEndTheOuterOne) {
  EXPECT_EQ(Run(std::string(kThreeAroundOne) + "o = sprite s collision SPRITE_EXTERNAL loop n\n"
                                               "  i = sprite o collision SPRITE_EXTERNAL loop m\n"
                                               "    $out = $out, i.depth\n"
                                               "  $out = $out, \"|\"\n"),
            "0|0|");
}

TEST_F(SpriteCommands, FreeingTheSubjectAndUpdatingInTheBodyIsSafe) {
  EXPECT_EQ(Run(std::string(kThreeAroundOne) + "update sprites\n"
                                               "o = sprite s collision SPRITE_EXTERNAL loop n\n"
                                               "  free s\n"
                                               "  free o\n"
                                               "  update sprites\n"
                                               "  $out = $out, n\n"),
            "01");
  EXPECT_EQ(error_, "");
  // The subject, freed in the body, is let go with the loop and erased by the next update.
  Run(std::string(kThreeAroundOne) +
      "o = sprite s collision SPRITE_EXTERNAL loop n\n"
      "  free s\n"
      "update sprites\n");
  EXPECT_EQ(error_, "");
  EXPECT_EQ(CurrentSpriteManager()->Count(), 3u);
}

// One run per fixture: each case starts as a fresh program does.
struct WrongObjectCase {
  const char* source;
  const char* message;
};
class SpriteCommandErrors : public SpriteCommands, public ::testing::WithParamInterface<WrongObjectCase> {};

TEST_P(SpriteCommandErrors, AreTold) {
  Run(GetParam().source);
  EXPECT_THAT(error_, ::testing::HasSubstr(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(
    WrongObjects, SpriteCommandErrors,
    ::testing::Values(
        WrongObjectCase{"open window \"S\" size 64,48 mode 3\no = sprite b collision 4 loop n\n  x = 1\n",
                        "Object type Bitmap was given where Sprite was expected"},
        WrongObjectCase{"open window \"S\" size 64,48 mode 3\nl = new list\ns = new sprite\nsprite s bitmap l at 0,0\n",
                        "Object type Object List was given where Bitmap was expected"},
        WrongObjectCase{"s = new sprite\n", "Graphics window required"}));

}  // namespace
}  // namespace vantora
