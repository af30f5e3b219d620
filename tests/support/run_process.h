// Runs a program to its end and collects what it wrote: for tests of the real command-line tools.
#pragma once

#include <string>
#include <vector>

namespace tdw::test {

struct ProcessResult {
  int exitStatus = -1;  // -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Starts argv[0] (a path) with the arguments, no shell involved, and waits for it.
ProcessResult RunProcess(const std::vector<std::string>& argv);

}  // namespace tdw::test
