// tdwtool history [DIR] SITENAME: every index entry of the message store of the named site in DIR.
#include <string>
#include <vector>

#include "core/globals.h"
#include "storage/message_store.h"
#include "storage/record_store.h"
#include "tools/record_json.h"
#include "tools/tool_command.h"

namespace tdw::tool {

void RunHistory(const std::vector<std::string>& args) {
  SiteEntry site;
  site.name = args[0];
  SiteTable = {site};
  const int32_t count = EntryCount(MessageFilesOf(0).header);
  for (int32_t n = 0; n < count; ++n) {
    PopupInfo record;
    const int16_t result = ReadMessage(record, n, 0);
    nlohmann::ordered_json line = {{"n", n}, {"result", result}};
    if (result == 0) line.update(PopupInfoJson(record));
    PrintOrderedJsonLine(line);
  }
}

}  // namespace tdw::tool
