// Project files of any bytes, protected or not: loaded and merged without reading outside the text, and with
// the file's own bytes left as they were.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "core/file_access.h"
#include "core/file_source.h"
#include "core/scrambler.h"
#include "core/status_log.h"
#include "presentation/project.h"
#include "presentation/screen.h"

namespace {

class FuzzFile : public vantora::PreloadSource {
 public:
  explicit FuzzFile(std::string bytes) : file(std::move(bytes)) {}
  std::optional<vantora::WholeFile> FindPreloadedFile(std::string_view bareName) override {
    return bareName == "fuzz.vtx" ? std::optional(file) : std::nullopt;
  }
  bool IsPreloadedData(const void*) const override { return false; }
  vantora::WholeFile file;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantora;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  FuzzFile source(bytes);
  InstallPreloadSource(&source);
  {
    Project project;
    project.LoadFromFile("Z:\\fuzz\\fuzz.vtx");
    project.MergeFile("fuzz.vtx");
    for (std::int32_t i = 0; i < project.ScreenCount(); ++i) project.ScreenAt(i)->GetChildCount();
  }
  InstallPreloadSource(nullptr);
  if (source.file.View() != bytes || IsScrambleKeySet()) __builtin_trap();
  GetStatusLog().Reset();
  return 0;
}
