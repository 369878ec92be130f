// Scripts run through the whole vocabulary in a folder of their own, which is the project directory, with what
// the status reporter shows collected; windows open off-screen.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "app/vocabulary.h"
#include "core/file_access.h"
#include "core/memory.h"
#include "core/status_log.h"
#include "graphics/presentation_windows.h"
#include "platform/host_files.h"
#include "platform/window_system.h"
#include "script/runtime/script.h"
#include "support/temp_dir.h"

namespace vantora {

class RecordingStatusHost : public StatusHost {
 public:
  void ShowStatusBox(std::string_view text) override { shown += std::string(text) + "|"; }
  void Beep() override {}
  std::string shown;
};

class SystemFixture : public ::testing::Test {
 protected:
  SystemFixture()
      : platform_("QT_QPA_PLATFORM", "offscreen"),
        home_("XDG_DATA_HOME", (folder_.Path() / "data").string()),
        startFolder_(host::WorkingDirectory()) {
    SetPlayerMode(true);
    GetStatusLog().Reset();
    GetStatusLog().SetHost(&host_);
    SetProjectDirectoryFromFile(Dos("test.sxt"));
    ChangeDirectory(Dos(""));
  }
  ~SystemFixture() override {
    script_.Reset();
    ClosePresentationWindow();
    host::ShutdownWindowSystem();
    GetStatusLog().SetHost(nullptr);
    GetStatusLog().Reset();
    SetPlayerMode(false);
    // The folder goes with the test: the working directory returns to where it was, for the programs that later
    // tests start.
    ChangeDirectory(startFolder_);
  }
  // The DOS name of a file in the folder.
  std::string Dos(const std::string& relative) const { return host::ToDosPath((folder_.Path() / relative).string()); }
  // The DOS name as a script writes it inside a string literal, where a backslash escapes.
  std::string Literal(const std::string& relative) const {
    std::string out;
    for (const char c : Dos(relative)) {
      if (c == '\\') out += '\\';
      out += c;
    }
    return out;
  }
  bool Compile(std::string_view source) {
    static const std::shared_ptr<const LanguageTables> tables = BuildVocabulary();
    GetStatusLog().Reset();
    host_.shown.clear();
    script_ = Ref<Script>(new Script(tables));
    return script_->CompileText("test.sxt", source);
  }
  // Whether the script ran without a counted error.
  bool Run(std::string_view source) {
    if (!Compile(source)) return false;
    script_->Run();
    return GetStatusLog().ErrorCount() == 0;
  }
  std::string Text(std::string_view name) {
    String scratch;
    const String* value = script_->Table().GetStringText(script_->Table().FindSymbol(name), scratch);
    return value ? value->Std() : std::string();
  }
  float Number(std::string_view name) { return script_->Table().GetNumberOrZero(script_->Table().FindSymbol(name)); }

  testing::TempDir folder_;
  testing::ScopedEnv platform_;
  testing::ScopedEnv home_;
  std::string startFolder_;
  RecordingStatusHost host_;
  Ref<Script> script_;
};

}  // namespace vantora
