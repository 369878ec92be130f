// Interim: preloading and the resource cache until they are built. Each reports that it is not available.
#include <string>

#include "core/status_log.h"
#include "presentation/preload.h"
#include "presentation/resource_cache.h"

namespace vantora {

namespace {
std::int32_t NotYet(const char* what) {
  ReportError(std::string("Not available in this version: ") + what);
  return 0;
}
}  // namespace

std::int32_t PreloadProjectFiles(Object&) { return NotYet("preloading"); }
void UnloadPreloadedFiles(Object&) {}
std::int32_t PreloadFile(std::string_view) { return NotYet("preloading"); }
std::int32_t UnloadPreloadedFile(std::string_view) { return NotYet("preloading"); }
void FreeAllPreloads() {}
std::int32_t SetCursorByName(std::string_view) { return 0; }
void ShowMouseCursor(bool) {}

}  // namespace vantora
