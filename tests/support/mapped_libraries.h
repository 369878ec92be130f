// Which libraries the test process has loaded, for the tests of what the program loads only on first use.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace vantora::testing {

// Whether a library whose file name holds this text is mapped into the process.
inline bool LibraryMapped(std::string_view name) {
  std::ifstream maps("/proc/self/maps");
  const std::string all((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
  return all.find(name) != std::string::npos;
}

}  // namespace vantora::testing
