#include <iostream>

#include "tools/check_command.h"
#include "tools/tool_command.h"

namespace tdw::tool {

namespace {

template <typename Json>
void PrintLine(const Json& object) {
  // Invalid UTF-8 cannot reach here (texts come from the code page 932 decoder), but a damaged
  // file must never abort the dump: replace rather than throw.
  std::cout << object.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
}

}  // namespace

void PrintJsonLine(const nlohmann::json& object) { PrintLine(object); }
void PrintOrderedJsonLine(const nlohmann::ordered_json& object) { PrintLine(object); }

const std::vector<ToolCommand>& ToolCommands() {
  static const std::vector<ToolCommand> commands = {
      CheckCommand(),
  };
  return commands;
}

}  // namespace tdw::tool
