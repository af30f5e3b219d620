#include <iostream>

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

nlohmann::ordered_json PopupInfoJson(const PopupInfo& r) {
  return {{"Version", r.Version},
          {"SiteName", r.SiteName},
          {"AdminEMail", r.AdminEMail},
          {"Subject", r.Subject},
          {"UpdateDateTime", r.UpdateDateTime},
          {"UpdateCount", r.UpdateCount},
          {"URL", r.URL},
          {"UpdateURL", r.UpdateURL},
          {"SendURL", r.SendURL},
          {"SendFile", r.SendFile},
          {"Body", r.Body},
          {"Kind", r.Kind}};
}

void RunParse(const std::vector<std::string>& args);  // parse_command.cpp
void RunCheck(const std::vector<std::string>& args);  // check_command.cpp

const std::vector<ToolCommand>& ToolCommands() {
  static const std::vector<ToolCommand> commands = {
      {"parse", "FILE",
       "the postings of a popup information file (code page 932), as subscribers read them", 1,
       RunParse},
      {"check", "DIR",
       "one user's poll of the sites in the data folder DIR, storing what is new as the program "
       "does; prints the popups, messages, sounds and list lines it would show",
       1, RunCheck},
  };
  return commands;
}

}  // namespace tdw::tool
