/*
 * Checks when a project must ask before an action such as deleting a file, and what each answer
 * yields. The fixture's answer callback copies the two text items of each dialog into a list, then
 * presses whichever key the test chose beforehand. The project directory decides whether a
 * question appears: a local path goes ahead silently, an http one asks. That directory and the
 * dialog host are global state, so each test sets the directory first and it is put back
 * afterwards.
 */
#include "dialogs/web_action_question.h"

#include <gtest/gtest.h>

#include "core/file_access.h"
#include "dialog_fixture.h"
#include "dialogs/dialog_host.h"
#include "dialogs/prompts.h"

namespace vantora {
namespace {

class WebActionQuestionTest : public OffScreenDialogs {
 protected:
  struct Project : DialogHost {
    std::string ProjectFileName() override { return "http://example.org/show/tour.vtx"; }
  } project_;

  WebActionQuestionTest() {
    SetDialogHost(&project_);
    answer_ = [this](host::WindowId d) {
      // Both texts go into one entry, joined by "|", so one comparison checks the whole dialog and
      // the list's size counts the questions.
      asked_.push_back(host::DialogItemText(d, 1121).value_or("") + "|" + host::DialogItemText(d, 1122).value_or(""));
      host::SendDialogKey(d, key_);
    };
  }
  ~WebActionQuestionTest() override {
    // The host is a member of this fixture, so the global pointer must be cleared before it is
    // destroyed.
    SetDialogHost(nullptr);
    GetFileDirectories().SetProjectDirectory("C:\\");
  }

  // Read when a dialog opens, so set it before any Confirm that may ask.
  host::DialogKey key_;
  std::vector<std::string> asked_;
};

TEST_F(WebActionQuestionTest, ALocalProjectGoesAheadWithoutAsking) {
  GetFileDirectories().SetProjectDirectory("C:\\SHOW");
  WebActionQuestion question;
  EXPECT_TRUE(question.Confirm("delete", "C:\\NOTES.TXT"));
  EXPECT_TRUE(asked_.empty());
  // A caller may demand the question all the same.
  key_ = Letter('n');
  EXPECT_FALSE(question.Confirm("execute", "notepad", true));
  EXPECT_EQ(asked_.size(), 1u);
}

TEST_F(WebActionQuestionTest, AWebProjectGoesAheadOnlyOnYesOrYesToAll) {
  GetFileDirectories().SetProjectDirectory("http://example.org/show/");
  struct Case {
    const char* how;
    host::DialogKey key;
    bool allowed;
  };
  const Case cases[] = {
      {"Yes", Letter('y'), true},
      {"No", Letter('n'), false},
      {"Escape", Key(host::kVkEscape), false},
  };
  for (const Case& c : cases) {
    // A fresh object for each case, so no answer carries over to the next.
    WebActionQuestion question;
    key_ = c.key;
    EXPECT_EQ(question.Confirm("delete", "C:\\NOTES.TXT"), c.allowed) << c.how;
    EXPECT_FALSE(question.YesToAll());
  }
  ASSERT_FALSE(asked_.empty());
  EXPECT_EQ(asked_[0], "'tour.vtx' wants to delete 'C:\\NOTES.TXT'|Do you wish to continue?");

  WebActionQuestion question;
  key_ = Letter('a', true);
  EXPECT_TRUE(question.Confirm("upload to ", "ftp://example.org/x"));
  // The message adds its own space after the verb, so "upload to " with its trailing space gives
  // two.
  EXPECT_EQ(asked_.back(), "'tour.vtx' wants to upload to  'ftp://example.org/x'|Do you wish to continue?");
  const std::size_t count = asked_.size();
  key_ = Letter('n');
  // With 'n' waiting as the key, a dialog here would refuse; true shows that the earlier answer
  // decided.
  EXPECT_TRUE(question.Confirm("execute", "setup.exe"));
  EXPECT_EQ(asked_.size(), count);  // not asked again for the rest of the run
}

// Runs without the fixture, so no answer callback or dialog host is installed here and the
// directory is reset by hand.
TEST(WebActionQuestionNoDisplay, NobodyToAnswerIsARefusal) {
  testing::ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
  GetFileDirectories().SetProjectDirectory("http://example.org/show/");
  WebActionQuestion question;
  EXPECT_FALSE(question.Confirm("change", "C:\\WINDOWS\\WIN.INI"));
  GetFileDirectories().SetProjectDirectory("C:\\");
  host::ShutdownWindowSystem();
}

}  // namespace
}  // namespace vantora
