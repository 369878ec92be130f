#include "app/startup.h"

#include <cstdio>
#include <string>

namespace vantora {

int RunProgram(int argc, char** argv) {
  const std::string project = argc > 1 ? argv[1] : "examples/tour/tour.vtx";
  std::fprintf(stderr, "Error: Cannot play %s: this build plays no projects yet\n", project.c_str());
  return 1;
}

}  // namespace vantora
