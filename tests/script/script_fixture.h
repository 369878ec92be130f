// A script compiled from a text against the program's statements, for tests of the compiler and executor.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/status_log.h"
#include "script/runtime/language.h"
#include "script/runtime/script.h"

namespace vantora::testing {

// The general statements in their order, as the vocabulary registers them.
std::shared_ptr<const LanguageTables> GeneralStatements();

// Records what the status log would show.
class RecordingHost : public StatusHost {
 public:
  void ShowStatusBox(std::string_view text) override { shown += std::string(text) + "|"; }
  void Beep() override {}
  std::string shown;
};

class ScriptTest {
 public:
  ScriptTest();
  ~ScriptTest();
  // Compiles the text as a script named "test.sxt"; false after a compile error.
  bool Compile(std::string_view source);
  // Compiles and runs; false after any error.
  bool Run(std::string_view source);
  float Number(std::string_view name);
  std::string Text(std::string_view name);
  const std::string& Shown() const { return host_.shown; }
  RecordingHost& Host() { return host_; }
  Script& Get() { return *script_; }

 private:
  RecordingHost host_;
  Ref<Script> script_;
};

}  // namespace vantora::testing
