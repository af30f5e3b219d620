// The client's command line. The program is set up in its own windows, so it takes no arguments
// but --help and --version, each alone, or one feed link (feed://…, feed:https://…) that the
// desktop hands over to subscribe to; anything else is refused.
#pragma once

#include <optional>
#include <string>

namespace tdw {

struct CommandLine {
  // Set when the program ends at once: 0 after --help or --version (printed on stdout), 2 after a
  // message on stderr for anything else.
  std::optional<int> exitStatus;
  // The address of the feed link given, "" when none: the site dialog opens to add it.
  std::string feedAddress;
};

CommandLine RunCommandLine(int argc, char** argv);

}  // namespace tdw
