// tdwtool arrivals [DIR]: the unread postings of the data folder DIR (client/arrivals.h), the
// newest arrival first, each with its site's name and address, when it arrived and its record
// number in the site's history. Reads only: the client may be running.
#include <string>
#include <vector>

#include "client/arrivals.h"
#include "core/globals.h"
#include "core/quiet_platform.h"
#include "core/text.h"
#include "tools/recording_platform.h"
#include "tools/tool_command.h"

namespace tdw::tool {

void RunArrivals(const std::vector<std::string>&) {
  RequireSiteStore();
  QuietPlatform platform;
  const InstalledPlatform installed(platform);
  LoadStoredSites();
  LoadArrivals(ArrivalFiles::kReadOnly);
  constexpr int64_t kMillisecondsPerSecond = 1000;
  for (const ArrivalPosting& posting : ReadAllArrivalPostings()) {
    if (posting.arrival.read) continue;
    nlohmann::ordered_json line = {
        {"site", posting.siteName},
        {"address", SiteTable.at(static_cast<size_t>(posting.site)).address},
        {"arrived", LocalTimeText(posting.arrival.time / kMillisecondsPerSecond)},
        {"n", posting.number}};
    line.update(PopupInfoJson(posting.record));
    PrintOrderedJsonLine(line);
  }
}

}  // namespace tdw::tool
