// The program's entry: it hands the command line to the start-up sequence and returns its exit status.
#include "app/startup.h"

int main(int argc, char** argv) { return vantora::RunProgram(argc, argv); }
