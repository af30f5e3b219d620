#include "client/opml_sites.h"

#include <algorithm>
#include <optional>

#include "client/built_in_site.h"
#include "client/requestable_address.h"
#include "client/site_files.h"
#include "client/site_rename.h"
#include "client/site_settings.h"
#include "core/app_error.h"
#include "core/error_step.h"
#include "core/globals.h"
#include "core/paths.h"
#include "core/text.h"
#include "formats/feed_link.h"
#include "net/web_address.h"
#include "storage/message_store.h"
#include "storage/site_store.h"

namespace tdw {

namespace {

// The home page is a nicety of the list: a history that cannot be read leaves it out.
std::string HomePageOf(int32_t site) {
  if (!FileExists(DataDir + MessageFilesOf(site).header)) return {};
  try {
    const std::optional<NumberedMessage> newest = NewestMessage(site, MessageKinds::kPostingsOnly);
    return newest ? newest->record.URL : "";
  } catch (const AppError&) {
    return {};
  }
}

// Unlike SiteWithAddress (core/globals.h), which names a site by its stored address exactly, a
// list's address is compared as the site dialog compares a typed one.
std::optional<int32_t> SiteWithSameAddress(const std::string& address) {
  for (size_t i = 0; i < SiteTable.size(); ++i) {
    if (SameWebAddress(SiteTable[i].address, address)) return static_cast<int32_t>(i);
  }
  return std::nullopt;
}

// What the list says of a site beyond its feed: its interval and its announcing; a title is the
// name the user gave it in the reader the list comes from.
SiteSettings SettingsOf(const OpmlFeed& feed) {
  SiteSettings settings;
  settings.intervalMinutes = std::min(feed.intervalMinutes, kLongestSiteIntervalMinutes);
  if (feed.announce == "history") settings.announce = SiteAnnounce::kHistoryOnly;
  if (feed.announce == "muted") settings.announce = SiteAnnounce::kMuted;
  settings.nameByUser = !feed.title.empty();
  return settings;
}

int32_t AddSite(const OpmlFeed& feed, const std::string& address) {
  SiteEntry entry;
  entry.name = NameForNewSite(feed.title);
  entry.address = address;
  entry.urlFollow = true;  // as the site dialog's add mode offers it
  entry.excluded = feed.excluded;
  const auto site = static_cast<int32_t>(SiteTable.size());
  SiteTable.push_back(entry);
  OnFailure([&] { WriteNewSite(entry, site); }, [] { SiteTable.pop_back(); });
  KeepSiteSettings(address, SettingsOf(feed));
  return site;
}

// A site that was never named and has no posting is no subscription the user has: one added
// whose address never answered, say.
bool NeverNamedNorFetched(int32_t site) {
  const SiteEntry& entry = SiteTable.at(static_cast<size_t>(site));
  if (!IsTemporarySiteName(entry.name)) return false;
  if (!FileExists(DataDir + MessageFilesOf(site).header)) return true;
  try {
    return !NewestMessage(site, MessageKinds::kPostingsOnly).has_value();
  } catch (const AppError&) {
    return false;
  }
}

OpmlAddition AddFeedSite(const OpmlFeed& feed) {
  OpmlAddition addition;
  addition.feed = feed;
  // A list names its feeds by their absolute addresses, or by feed links that stand for them; the
  // fragment of one is no part of it.
  const std::string listed = FeedLinkAddress(feed.xmlUrl).value_or(Trim(feed.xmlUrl));
  if (!IsWebAddress(listed)) {
    addition.outcome = OpmlOutcome::kNoWebAddress;
    return addition;
  }
  addition.address = StorableAddress(NormalizeSiteURL(listed.substr(0, listed.find('#'))));
  if (!IsRequestableAddress(addition.address)) {
    addition.outcome = OpmlOutcome::kUnusable;
    return addition;
  }
  const std::optional<int32_t> subscribed = SiteWithSameAddress(addition.address);
  addition.outcome = subscribed ? OpmlOutcome::kSubscribed : OpmlOutcome::kAdded;
  addition.site = subscribed ? *subscribed : AddSite(feed, addition.address);
  addition.name = SiteTable[static_cast<size_t>(addition.site)].name;
  return addition;
}

}  // namespace

std::vector<OpmlFeed> SitesAsFeeds() {
  const SiteSettingsTable settings = ReadSiteSettings();
  std::vector<OpmlFeed> feeds;
  for (size_t i = 0; i < SiteTable.size(); ++i) {
    const SiteEntry& entry = SiteTable[i];
    const auto site = static_cast<int32_t>(i);
    if (!entry.pluginName.empty() || entry.address.empty()) continue;
    // The maker's site, left out of the polls, is none of the user's subscriptions.
    if (site == kBuiltInSite && entry.excluded) continue;
    if (NeverNamedNorFetched(site)) continue;
    OpmlFeed feed;
    feed.title = entry.name;
    feed.xmlUrl = AddressWithScheme(entry.address);
    feed.htmlUrl = HomePageOf(site);
    const SiteSettings own = SettingsIn(settings, entry.address);
    feed.excluded = entry.excluded;
    feed.intervalMinutes = own.intervalMinutes;
    if (own.announce == SiteAnnounce::kHistoryOnly) feed.announce = "history";
    if (own.announce == SiteAnnounce::kMuted) feed.announce = "muted";
    feeds.push_back(std::move(feed));
  }
  return feeds;
}

std::vector<OpmlAddition> AddFeedSites(const std::vector<OpmlFeed>& feeds) {
  std::vector<OpmlAddition> additions;
  additions.reserve(feeds.size());
  OnFailure(
      [&] {
        for (const OpmlFeed& feed : feeds) additions.push_back(AddFeedSite(feed));
      },
      [] { SettleWhatFailuresLeft(); });
  SettleWhatFailuresLeft();
  return additions;
}

}  // namespace tdw
