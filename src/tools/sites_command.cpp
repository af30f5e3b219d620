// tdwtool sites [DIR]: every index entry of the site store in DIR, with the site of each live one,
// its own settings, its fetch status and how many of its postings are unread.
#include <string>
#include <vector>

#include "client/arrivals.h"
#include "client/site_settings.h"
#include "client/site_status.h"
#include "core/quiet_platform.h"
#include "core/text.h"
#include "storage/record_store.h"
#include "storage/site_store.h"
#include "tools/record_json.h"
#include "tools/recording_platform.h"
#include "tools/tool_command.h"

namespace tdw::tool {

namespace {

nlohmann::ordered_json SettingsJson(const SiteSettings& settings) {
  return {{"interval", settings.intervalMinutes},
          {"sound", WordOf(settings.sound)},
          {"soundFile", settings.soundFile},
          {"announce", WordOf(settings.announce)},
          {"alert",
           {{"mode", WordOf(settings.alert.mode)},
            {"syntax", WordOf(settings.alert.syntax)},
            {"text", settings.alert.text},
            {"storeHeldBack", settings.alert.storeHeldBack}}},
          {"nameByUser", settings.nameByUser}};
}

// A time as the program shows it, or null for none.
nlohmann::ordered_json TimeJson(int64_t secondsSince1970) {
  if (secondsSince1970 == 0) return nullptr;
  return LocalTimeText(secondsSince1970);
}

nlohmann::ordered_json StatusJson(const SiteStatus& status) {
  nlohmann::ordered_json json = {{"lastAsked", TimeJson(status.lastAsked)},
                                 {"answer", WordOf(status.answer)},
                                 {"newPostings", status.newPostings},
                                 {"httpStatus", status.httpStatus},
                                 {"failure", WordOf(status.failure)},
                                 {"text", FailureText(status)},
                                 {"lastPosting", TimeJson(status.lastPosting)},
                                 {"failuresInARow", status.failuresInARow},
                                 {"backedOff", status.BackedOff()}};
  return json;
}

}  // namespace

void RunSites(const std::vector<std::string>&) {
  const SiteSettingsTable settings = ReadSiteSettings();
  const SiteStatusTable statuses = ReadSiteStatus();
  QuietPlatform platform;
  const InstalledPlatform installed(platform);
  LoadStoredSites();
  LoadArrivals(ArrivalFiles::kReadOnly);
  const int32_t count = EntryCount(kSiteStoreHeader);
  int32_t row = 0;  // the live site's row in SiteTable
  for (int32_t n = 0; n < count; ++n) {
    SiteEntry entry;
    const int16_t result = ReadSite(entry, n);
    nlohmann::ordered_json line = {{"n", n}, {"result", result}};
    if (result == 0) {
      line.update(SiteEntryJson(entry));
      line["settings"] = SettingsJson(SettingsIn(settings, entry.address));
      line["status"] = StatusJson(StatusIn(statuses, entry.address));
      line["unread"] = UnreadCount(row++);
    }
    PrintOrderedJsonLine(line);
  }
}

}  // namespace tdw::tool
