// Any text compiled against the whole vocabulary and run, with every statement that reaches outside the
// script disarmed: it must end in a result or in the language's own messages, never a crash, a hang of the
// matcher or an overflow of the stack. Scripts that loop for ever are stopped after a fixed number of steps.
// The first byte chooses whether errors are ignored.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/vocabulary.h"
#include "core/memory.h"
#include "core/status_log.h"
#include "quiet_host.h"
#include "script/runtime/script.h"

namespace {

using namespace vantora;

// A project may run or ignore errors.
class QuietHost : public fuzzing::QuietHost {
 public:
  bool ProjectIgnoresErrors() const override { return ignore; }
  bool ignore = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto language = BuildVocabulary({.disarmed = true});
  static QuietHost host;
  if (size == 0) return 0;
  SetPlayerMode(true);
  host.ignore = (data[0] & 1) != 0;
  GetStatusLog().SetHost(&host);
  GetStatusLog().Reset();
  SetStepLimit(20000);
  {
    Ref<Script> script(new Script(language));
    const std::string_view source(reinterpret_cast<const char*>(data + 1), size - 1);
    if (script->CompileText("fuzz.sxt", source)) script->Run();
  }
  SetStepLimit(0);
  GetStatusLog().Reset();
  return 0;
}
