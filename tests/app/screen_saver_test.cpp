// The screen saver: which input ends it, its password kept as a hash, its settings dialog, and the program run as
// a "scr" copy on a project.
#include "system/screen_saver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "core/status_log.h"
#include "platform/dialog_window.h"
#include "platform/host_files.h"
#include "platform/password_hash.h"
#include "platform/window_messages.h"
#include "platform/window_system.h"
#include "presentation/screen_saver_filter.h"
#include "support/temp_dir.h"

namespace vantora {
namespace {

class ScreenSaverTest : public ::testing::Test {
 protected:
  ScreenSaverTest()
      : platform_("QT_QPA_PLATFORM", "offscreen"), data_("XDG_DATA_HOME", (folder_.Path() / "data").string()) {
    std::filesystem::create_directories(Ini().parent_path());
    GetStatusLog().Reset();
    host::SetDialogDriver([this](host::WindowId dialog) {
      const bool settings = host::DialogItemText(dialog, 1100).has_value();
      ++opened_[settings ? 0 : 1];
      if (answer_) answer_(dialog, settings);
    });
  }
  ~ScreenSaverTest() override {
    host::SetDialogDriver(nullptr);
    host::ShutdownWindowSystem();
    GetStatusLog().Reset();
  }
  std::filesystem::path Ini() const { return folder_.Path() / "data/vantora/drives/c/WINDOWS/control.ini"; }
  void WriteIni(const std::string& text) const { std::ofstream(Ini(), std::ios::binary) << text; }
  std::string ReadIni() const {
    std::ifstream in(Ini(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // The password question answers the text typed, with OK.
  void TypePassword(const std::string& text) {
    answer_ = [text](host::WindowId dialog, bool settings) {
      if (settings) return;
      host::SetDialogItemText(dialog, 1001, text);
      host::ClickDialogItem(dialog, host::kIdOk);
    };
  }

  testing::TempDir folder_;
  testing::ScopedEnv platform_;
  testing::ScopedEnv data_;
  std::function<void(host::WindowId, bool settings)> answer_;
  int opened_[2] = {0, 0};  // settings dialogs, password questions
};

TEST_F(ScreenSaverTest, ActivityAfterTheFirstThreeMovesEndsTheSaverWhenItIsToEndIt) {
  struct Case {
    std::int32_t interrupt;
    std::int32_t enablePassword;
    bool endsOnFourthMove;
  };
  // With a password asked for but none stored, activity ends it without a question.
  const Case cases[] = {{1, 0, true}, {0, 0, false}, {0, 1, false}, {1, 1, true}};
  for (const Case& c : cases) {
    ScreenSaver saver({.interrupt = c.interrupt, .enablePassword = c.enablePassword});
    for (int move = 1; move <= 3; ++move) EXPECT_FALSE(saver.Interrupts(host::kWmMouseMove)) << move;
    EXPECT_FALSE(saver.Interrupts(host::kWmKeyDown));  // only characters and moves count
    EXPECT_EQ(saver.Interrupts(host::kWmMouseMove), c.endsOnFourthMove) << c.interrupt << c.enablePassword;
    EXPECT_EQ(saver.Interrupts(host::kWmChar), c.endsOnFourthMove);
    EXPECT_TRUE(saver.MayEnd(true));
  }
  EXPECT_EQ(opened_[1], 0);
}

TEST_F(ScreenSaverTest, EachMessageIsJudgedOnceWhetherTheWindowOrThePumpSeesIt) {
  ScreenSaver saver({.interrupt = 1});
  SetSaverJudge(&saver);
  EXPECT_TRUE(ScreenSaverModeOn());
  // Three moves that the window procedure judges while the pump dispatches them: the pump judges them no more.
  for (int move = 1; move <= 3; ++move) {
    SaverDispatch dispatch;
    EXPECT_FALSE(JudgeSaverInput(host::kWmMouseMove));
    EXPECT_FALSE(dispatch.Interrupts(host::kWmMouseMove));
  }
  {
    SaverDispatch dispatch;  // a move for a window that does not judge: the pump does, and it is the fourth
    EXPECT_TRUE(dispatch.Interrupts(host::kWmMouseMove));
  }
  SetSaverJudge(nullptr);
  EXPECT_FALSE(ScreenSaverModeOn());
  EXPECT_FALSE(JudgeSaverInput(host::kWmChar));
  EXPECT_TRUE(SaverMayEnd(false));
}

TEST_F(ScreenSaverTest, AProtectedSaverEndsOnlyForItsPasswordAndAsksNothingWhileAsking) {
  const std::string hashed = host::HashPassword("Secret").value();
  for (const std::string& stored : {hashed, std::string("Secret")}) {  // hashed, and plain from earlier days
    ScreenSaver saver({.interrupt = 1, .enablePassword = 1, .password = stored});
    for (int move = 1; move <= 3; ++move) saver.Interrupts(host::kWmMouseMove);
    bool inner = true;
    answer_ = [&](host::WindowId dialog, bool) {
      inner = saver.Interrupts(host::kWmChar);  // input while the question is open ends nothing
      host::SetDialogItemText(dialog, 1001, "secret");
      host::ClickDialogItem(dialog, host::kIdOk);
    };
    EXPECT_FALSE(saver.Interrupts(host::kWmChar));  // case matters
    EXPECT_FALSE(inner);
    EXPECT_FALSE(saver.MayEnd(true));  // closing asks too
    TypePassword("Secret");
    EXPECT_FALSE(saver.MayEnd(false));  // Escape leaves the asking to the character it types
    EXPECT_TRUE(saver.Interrupts(host::kWmChar));
    EXPECT_TRUE(saver.MayEnd(true));
    answer_ = [](host::WindowId dialog, bool) { host::ClickDialogItem(dialog, host::kIdCancel); };
    EXPECT_FALSE(saver.MayEnd(true));
  }
  EXPECT_EQ(opened_[1], 10);
}

TEST_F(ScreenSaverTest, TheSettingsDialogWritesOnOkOnlyAndNeverThePassword) {
  const std::string before = "; mine\r\n[Screen Saver.Vantora Graphics]\r\nPassword=Secret\r\nEnablePassword=1\r\n";
  WriteIni(before);
  answer_ = [](host::WindowId dialog, bool) {
    host::SetDialogItemText(dialog, 1001, "C:\\SHOW.VTX");
    host::ClickDialogItem(dialog, host::kIdCancel);
  };
  EXPECT_EQ(ConfigureScreenSaver(), 1);
  EXPECT_EQ(ReadIni(), before);

  // OK with no new password: the plain stored one is replaced by its hash.
  answer_ = [](host::WindowId dialog, bool) {
    EXPECT_TRUE(host::DialogItemChecked(dialog, 1051));
    EXPECT_TRUE(host::DialogItemChecked(dialog, 1071));  // "Interrupt" defaults to 1
    host::SetDialogItemText(dialog, 1001, "C:\\SHOW.VTX");
    host::ClickDialogItem(dialog, 1070);
    host::ClickDialogItem(dialog, host::kIdOk);
  };
  EXPECT_EQ(ConfigureScreenSaver(), 1);
  std::string after = ReadIni();
  EXPECT_EQ(after.find("Secret"), std::string::npos) << after;
  const std::size_t project = after.find("Project=C:\\SHOW.VTX"), password = after.find("Password=$y$"),
                    enable = after.find("EnablePassword=1"), interrupt = after.find("Interrupt=0");
  ASSERT_NE(project, std::string::npos) << after;
  ASSERT_NE(password, std::string::npos) << after;
  ASSERT_NE(enable, std::string::npos) << after;
  ASSERT_NE(interrupt, std::string::npos) << after;
  EXPECT_EQ(after.find("; mine"), 0u);
  SaverSettings settings = ReadSaverSettings();
  EXPECT_TRUE(host::PasswordMatchesHash("Secret", settings.password));
  EXPECT_EQ(settings.interrupt, 0);

  // A new password, confirmed: "Confirm" sets the check box once the same text is typed again. A typed password
  // is hashed even when it looks like a hash.
  for (const std::string typed : {"open sesame", "$y$not.a.hash"}) {
    SCOPED_TRACE(typed);
    WriteIni("");
    host::WindowId settingsDialog = 0;
    answer_ = [&settingsDialog, &typed](host::WindowId dialog, bool isSettings) {
      if (isSettings) {
        settingsDialog = dialog;
        EXPECT_FALSE(host::DialogItemChecked(dialog, 1051));
        host::SetDialogItemText(dialog, 1002, typed);
        host::ClickDialogItem(dialog, 1368);
        return;
      }
      host::SetDialogItemText(dialog, 1001, typed);
      host::ClickDialogItem(dialog, host::kIdOk);
      host::ClickDialogItem(settingsDialog, host::kIdOk);  // taken once the question is done
    };
    EXPECT_EQ(ConfigureScreenSaver(), 1);
    settings = ReadSaverSettings();
    EXPECT_EQ(settings.enablePassword, 1);
    EXPECT_TRUE(host::PasswordMatchesHash(typed, settings.password));
    EXPECT_EQ(ReadIni().find(typed), std::string::npos);
  }
}

TEST_F(ScreenSaverTest, AMissingProjectIsNotPlayed) {
  WriteIni("[Screen Saver.Vantora Graphics]\r\nProject=C:\\NONE.VTX\r\n");
  EXPECT_EQ(RunScreenSaver(), 0);
  EXPECT_FALSE(ScreenSaverModeOn());
}

// The program itself, as a copy named "....scr".
class ScreenSaverProgram : public ::testing::Test {
 protected:
  int Run(const std::string& arguments) {
    const std::filesystem::path saver = folder_.Path() / "Show.scr";
    std::filesystem::create_symlink(VANTORA_PROGRAM, saver);
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen XDG_DATA_HOME='" +
                                (folder_.Path() / "data").string() + "' '" + saver.string() + "' " + arguments + " >'" +
                                (folder_.Path() / "out.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    std::filesystem::remove(saver);
    return WEXITSTATUS(status);
  }
  std::string Read(const std::string& name) {
    std::ifstream in(folder_.Path() / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  testing::TempDir folder_;
};

TEST_F(ScreenSaverProgram, RunsTheConfiguredProjectWithSlashS) {
  const std::filesystem::path windows = folder_.Path() / "data/vantora/drives/c/WINDOWS";
  std::filesystem::create_directories(windows);
  folder_.Write("show/show.vtx", "[Project]\r\ntitle = T\r\nscript = show.sxt\r\nplay_mode = 1\r\n");
  folder_.Write("show/show.sxt", "save \"played.txt\" string \"played\"\n");
  const std::string project = host::ToDosPath((folder_.Path() / "show/show.vtx").string());
  std::ofstream(windows / "control.ini", std::ios::binary)
      << "[Screen Saver.Vantora Graphics]\r\nProject=" << project << "\r\nInterrupt=0\r\n";
  EXPECT_EQ(Run("/S"), 0);
  EXPECT_EQ(Read("show/played.txt"), "played");
  std::filesystem::remove(folder_.Path() / "show/played.txt");
  EXPECT_EQ(Run("/p 1234"), 0);  // the desktop's preview: nothing is played
  EXPECT_FALSE(std::filesystem::exists(folder_.Path() / "show/played.txt"));
  std::ofstream(windows / "control.ini", std::ios::binary)
      << "[Screen Saver.Vantora Graphics]\r\nProject=C:\\NO.VTX\r\n";
  EXPECT_EQ(Run("-s"), 0);
  EXPECT_NE(Read("out.txt").find("Failure: Cannot find C:\\NO.VTX"), std::string::npos) << Read("out.txt");
}

}  // namespace
}  // namespace vantora
