#include <iostream>

#include "tools/tool_command.h"

namespace tdw::tool {

void PrintJsonLine(const nlohmann::json& object) {
  // Invalid UTF-8 cannot reach here (texts come from the code page 932 decoder), but a damaged
  // file must never abort the dump: replace rather than throw.
  std::cout << object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
}

void RunParse(const std::vector<std::string>& args);  // parse_command.cpp

const std::vector<ToolCommand>& ToolCommands() {
  static const std::vector<ToolCommand> commands = {
      {"parse", "FILE",
       "the postings of a popup information file (code page 932), as subscribers read them", 1,
       RunParse},
  };
  return commands;
}

}  // namespace tdw::tool
