// Start-up and exit of the program: reads the command line, plays what it names and answers the exit status.
#pragma once

namespace vantora {

// Answers 0, or 1 after a counted error or a project that could not be loaded.
int RunProgram(int argc, char** argv);

}  // namespace vantora
