// The client's command line. The program is set up in its own windows, so it takes no arguments
// but --help and --version, each alone; anything else is refused.
#pragma once

#include <optional>

namespace tdw {

// The exit status when the command line asks for something other than starting the program:
// 0 after --help or --version (printed on stdout), 2 after a message on stderr for anything else.
// None when there are no arguments.
std::optional<int> RunCommandLine(int argc, char** argv);

}  // namespace tdw
