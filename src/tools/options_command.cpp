// tdwtool options [DIR]: the option record of the option store in DIR.
#include <string>
#include <vector>

#include "storage/option_store.h"
#include "tools/record_json.h"
#include "tools/tool_command.h"

namespace tdw::tool {

void RunOptions(const std::vector<std::string>&) {
  OptionSet options;
  const int16_t result = ReadOptions(options);
  nlohmann::ordered_json line = {{"result", result}};
  if (result == 0) line.update(OptionSetJson(options));
  PrintOrderedJsonLine(line);
}

}  // namespace tdw::tool
