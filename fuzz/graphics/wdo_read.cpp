// Reads any bytes as the header and records of a WDO file.
#include "run_coded_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return vantora::fuzzing::FuzzRunCoded(data, size, "Vantora", ".wdo", 0);
}
