#include <iostream>

#include "tools/tool_command.h"

namespace tdw::tool {

void PrintJsonLine(const nlohmann::json& object) {
  // Invalid UTF-8 cannot reach here (texts come from the code page 932 decoder), but a damaged
  // file must never abort the dump: replace rather than throw.
  std::cout << object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
}

void RunParse(const std::vector<std::string>& args);    // parse_command.cpp
void RunRecords(const std::vector<std::string>& args);  // records_command.cpp
void RunSites(const std::vector<std::string>& args);    // sites_command.cpp
void RunOptions(const std::vector<std::string>& args);  // options_command.cpp
void RunHistory(const std::vector<std::string>& args);  // history_command.cpp

const std::vector<ToolCommand>& ToolCommands() {
  static const std::vector<ToolCommand> commands = {
      {"parse", "FILE",
       "the postings of a popup information file (code page 932), as subscribers read them", 1,
       RunParse},
      {"records", "DIR NAME",
       "every index entry of the record store DIR/NAME.HED + DIR/NAME.ARC, with its text", 2,
       RunRecords},
      {"sites", "DIR", "every entry of the site store in DIR (a dat folder), with its site", 1,
       RunSites},
      {"options", "DIR", "the option record of the option store in DIR", 1, RunOptions},
      {"history", "DIR SITENAME",
       "every entry of the message history of the site of that name in DIR, with its posting", 2,
       RunHistory},
  };
  return commands;
}

}  // namespace tdw::tool
