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

// The number of words of the command's name ("opml export") that open the arguments; 0 when they
// do not name it.
size_t NameWords(const tdw::tool::ToolCommand& command, const std::vector<std::string>& args) {
  std::string words;
  for (size_t n = 0; n < args.size(); ++n) {
    words += (n == 0 ? "" : " ") + args[n];
    if (words == command.name) return n + 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    PrintHelp();
    return args.empty() ? 1 : 0;
  }
  for (const auto& command : tdw::tool::ToolCommands()) {
    const size_t words = NameWords(command, args);
    if (words == 0) continue;
    if (args.size() - words != command.argumentCount) {
      std::cerr << "usage: tdwtool " << command.name << " " << command.usage << "\n";
      return 1;
    }
    try {
      command.run({args.begin() + static_cast<std::ptrdiff_t>(words), args.end()});
      return 0;
    } catch (...) {
      std::cerr << tdw::ErrorMessageText() << "\n";
      return 1;
    }
  }
  std::cerr << "tdwtool: unknown command " << args[0] << " (see tdwtool --help)\n";
  return 1;
}
