// tdwtool check: one user's poll of a data folder, with what the program would show printed as
// JSON lines instead of shown.
#pragma once

#include <string>
#include <vector>

#include "tools/tool_command.h"

namespace tdw::tool {

ToolCommand CheckCommand();

}  // namespace tdw::tool
