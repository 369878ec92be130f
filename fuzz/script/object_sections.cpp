// Object text sections of any bytes: headers and entries are read to the end of the text and written back
// without reading outside it.
#include "script/objects/object_sections.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/status_log.h"
#include "script/objects/object.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantora;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const char* cursor = text.c_str();
  String title;
  while (ReadSectionHeader(cursor, title)) {
    Ref<Object> object(new Object);
    object->ReadDefinition(cursor);
    const String written = object->SectionText(title);
    const char* again = written.c_str();
    String same;
    if (ReadSectionHeader(again, same)) object->ReadDefinition(again);
  }
  GetStatusLog().Reset();
  return 0;
}
