// Scripts compiled and run through the whole vocabulary, in player mode as every run from the command line is,
// with the texts the status reporter shows collected: the base of the fixtures of the commands' tests. A fixture
// ends the script, its windows and its sounds itself; the log and the mode are put back after that.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "app/vocabulary.h"
#include "core/memory.h"
#include "core/status_log.h"
#include "script/runtime/script.h"

namespace vantora {

class ShownStatus : public StatusHost {
 public:
  void ShowStatusBox(std::string_view text) override { shown += std::string(text) + "|"; }
  void Beep() override {}
  std::string shown;  // every text shown, each followed by "|"
};

class ScriptRun : public ::testing::Test {
 protected:
  explicit ScriptRun(VocabularySettings settings = {}) : tables_(Tables(settings)) {
    SetPlayerMode(true);
    GetStatusLog().Reset();
    GetStatusLog().SetHost(&host_);
  }
  ~ScriptRun() override {
    script_.Reset();
    GetStatusLog().SetHost(nullptr);
    GetStatusLog().Reset();
    SetPlayerMode(false);
  }
  ScriptRun(const ScriptRun&) = delete;
  ScriptRun& operator=(const ScriptRun&) = delete;

  bool Compile(std::string_view source) {
    GetStatusLog().Reset();
    host_.shown.clear();
    script_ = Ref<Script>(new Script(tables_));
    return script_->CompileText("test.sxt", source);
  }
  // Whether the script ran without a counted error.
  bool Run(std::string_view source) {
    if (!Compile(source)) return false;
    script_->Run();
    return GetStatusLog().ErrorCount() == 0;
  }

  // Built once for each kind of run, as the program builds them once.
  static std::shared_ptr<const LanguageTables> Tables(const VocabularySettings& settings = {}) {
    static std::map<std::tuple<std::int32_t, std::int32_t, bool>, std::shared_ptr<const LanguageTables>> built;
    auto& tables = built[{settings.midiOutputs, settings.waveOutputs, settings.disarmed}];
    if (!tables) tables = BuildVocabulary(settings);
    return tables;
  }

  ShownStatus host_;
  Ref<Script> script_;

 private:
  std::shared_ptr<const LanguageTables> tables_;
};

}  // namespace vantora
