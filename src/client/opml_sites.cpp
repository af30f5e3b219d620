#include "client/opml_sites.h"

#include <optional>

#include "client/requestable_address.h"
#include "client/site_files.h"
#include "client/site_rename.h"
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

int32_t AddSite(const OpmlFeed& feed, const std::string& address) {
  SiteEntry entry;
  entry.name = NameForNewSite(feed.title);
  entry.address = address;
  entry.urlFollow = true;  // as the site dialog's add mode offers it
  const auto site = static_cast<int32_t>(SiteTable.size());
  SiteTable.push_back(entry);
  OnFailure([&] { WriteSite(entry, site); }, [] { SiteTable.pop_back(); });
  EnsureMessageFiles(site);
  return site;
}

OpmlAddition AddFeedSite(const OpmlFeed& feed) {
  OpmlAddition addition;
  addition.feed = feed;
  // A list names its feeds by their absolute addresses; the fragment of one is no part of it.
  if (!IsWebAddress(Trim(feed.xmlUrl))) {
    addition.outcome = OpmlOutcome::kNoWebAddress;
    return addition;
  }
  addition.address = NormalizeSiteURL(feed.xmlUrl.substr(0, feed.xmlUrl.find('#')));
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
  std::vector<OpmlFeed> feeds;
  for (size_t i = 0; i < SiteTable.size(); ++i) {
    const SiteEntry& entry = SiteTable[i];
    if (!entry.pluginName.empty() || entry.address.empty()) continue;
    feeds.push_back(
        {entry.name, AddressWithScheme(entry.address), HomePageOf(static_cast<int32_t>(i))});
  }
  return feeds;
}

std::vector<OpmlAddition> AddFeedSites(const std::vector<OpmlFeed>& feeds) {
  std::vector<OpmlAddition> additions;
  additions.reserve(feeds.size());
  for (const OpmlFeed& feed : feeds) additions.push_back(AddFeedSite(feed));
  return additions;
}

}  // namespace tdw
