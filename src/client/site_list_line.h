// The text of one site's line in the site list, shared by reception, start-up and the windows.
// Laid out for a fixed-pitch font: name (20 bytes), address (16), date (10), polled mark, each
// field measured in code page 932 bytes and separated by one blank.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "client/site_status.h"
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

// Gives line `site` of the site list the mark and the tool tip of the site's fetch status, polled
// every `intervalSeconds`.
void RefreshSiteStatus(int32_t site, const SiteStatus& status, int64_t intervalSeconds);

// Replaces line `site` of the site list with the line of SiteTable row `site`.
void RefreshSiteLine(int32_t site, std::string_view updateDateTime);

}  // namespace tdw
