// tdwtool sites [DIR]: every index entry of the site store in DIR, with the site of each live one.
#include <string>
#include <vector>

#include "storage/record_store.h"
#include "storage/site_store.h"
#include "tools/record_json.h"
#include "tools/tool_command.h"

namespace tdw::tool {

void RunSites(const std::vector<std::string>&) {
  const int32_t count = EntryCount(kSiteStoreHeader);
  for (int32_t n = 0; n < count; ++n) {
    SiteEntry entry;
    const int16_t result = ReadSite(entry, n);
    nlohmann::ordered_json line = {{"n", n}, {"result", result}};
    if (result == 0) line.update(SiteEntryJson(entry));
    PrintOrderedJsonLine(line);
  }
}

}  // namespace tdw::tool
