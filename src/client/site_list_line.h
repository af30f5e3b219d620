// The text of one site's line in the site list, shared by reception, start-up and the windows.
// Laid out for a fixed-pitch font: name (20 bytes), address (16), date (10), polled mark, each
// field measured in code page 932 bytes and separated by one blank.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/site_status.h"
#include "core/platform.h"
#include "core/records.h"

namespace tdw {

// `date` is shown unchanged; an empty date shows as 10 blanks. The mark is "○" for a polled site,
// "×" for an excluded one.
std::string SiteListLine(const std::string& name, const std::string& address,
                         const std::string& date, bool excluded);

// The line of a site whose newest posting bears `updateDateTime` ("YYYY/MM/DD hh:mm:ss"): its
// first ten characters are the date; "" shows none.
std::string SiteListLine(const SiteEntry& site, std::string_view updateDateTime);

// The date a site's line shows (最終更新日): the UpdateDateTime of the newest posting its history
// holds, never a notice's (an error is no news); for a posting that bears no date (many feed
// items) the time the site's last posting arrived (client/site_status.h); "" when there is none.
std::string LastPostingDate(int32_t site);
std::string LastPostingDate(int32_t site, const SiteStatusTable& statuses);
// The same for a newest posting that bears `updateDateTime` and a last posting that arrived at
// `lastPosting` (client/poll_clock.h; 0: never).
std::string LastPostingDate(const std::string& updateDateTime, int64_t lastPosting);

// Gives line `site` of the site list the mark and the tool tip of the site's fetch status, polled
// every `intervalSeconds`.
void RefreshSiteStatus(int32_t site, const SiteStatus& status, int64_t intervalSeconds);

// Replaces line `site` of the site list with the line of SiteTable row `site`.
void RefreshSiteLine(int32_t site, std::string_view updateDateTime);

// Lines refreshed together. Add makes site `site`'s line from its SiteTable row as the row is
// then; Flush hands every line added since the last Flush to the platform in one call. What was
// added must be flushed before anything can renumber the sites (an event turn).
class SiteLineBatch {
 public:
  void Add(int32_t site, std::string_view updateDateTime);
  void Flush();

 private:
  std::vector<SiteLine> lines_;
};

}  // namespace tdw
