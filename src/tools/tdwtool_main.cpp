// tdwtool: command-line inspection of the program's store files and of popup information files.
#include <iostream>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/messages.h"
#include "tools/tool_command.h"

namespace {

void PrintHelp() {
  std::cout << "usage: tdwtool COMMAND ARGUMENTS\n\n";
  for (const auto& command : tdw::tool::ToolCommands()) {
    std::cout << "  " << command.name << " " << command.usage << "\n      " << command.help << "\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    PrintHelp();
    return args.empty() ? 1 : 0;
  }
  for (const auto& command : tdw::tool::ToolCommands()) {
    if (args[0] != command.name) continue;
    if (args.size() - 1 != command.argumentCount) {
      std::cerr << "usage: tdwtool " << command.name << " " << command.usage << "\n";
      return 1;
    }
    try {
      command.run({args.begin() + 1, args.end()});
      return 0;
    } catch (...) {
      std::cerr << tdw::ErrorMessageText() << "\n";
      return 1;
    }
  }
  std::cerr << "tdwtool: unknown command " << args[0] << " (see tdwtool --help)\n";
  return 1;
}
