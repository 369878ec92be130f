// Reads any bytes as the header and records of a VDO file, with a palette put in.
#include "run_coded_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return vantora::fuzzing::FuzzRunCoded(data, size, "Kestrel", ".vdo", 768);
}
