// tdwtool opml export [DIR]: the site list of the data folder DIR as an OPML 2.0 subscription list.
// tdwtool opml import [DIR] FILE: the feeds of an OPML file added as sites of DIR, one JSON line
// for each feed of the file, while the tool holds the folder's lock (so never while the client runs
// on it). The client reads the sites added at its next start.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "client/opml_sites.h"
#include "client/start_up_loading.h"
#include "core/app_error.h"
#include "core/globals.h"
#include "core/ui_text.h"
#include "formats/opml.h"
#include "storage/record_store.h"
#include "storage/site_store.h"
#include "tools/recording_platform.h"
#include "tools/tool_command.h"

namespace tdw::tool {

namespace {

// SiteTable as the site store holds it, read without changing any file. A folder without a site
// store is no data folder the client has used.
void ReadSiteTable() {
  RequireSiteStore();
  SiteTable.clear();
  const int32_t count = EntryCount(kSiteStoreHeader);
  for (int32_t n = 0; n < count; ++n) {
    SiteEntry entry;
    if (ReadSite(entry, n) == 0) SiteTable.push_back(entry);
  }
}

const char* OutcomeText(OpmlOutcome outcome) {
  switch (outcome) {
    case OpmlOutcome::kAdded: return "added";
    case OpmlOutcome::kSubscribed: return "subscribed";
    case OpmlOutcome::kNoWebAddress: return "not a web address";
    case OpmlOutcome::kUnusable: return "unusable";
  }
  return "";
}

void PrintAddition(const OpmlAddition& addition) {
  nlohmann::ordered_json line = {{"outcome", OutcomeText(addition.outcome)},
                                 {"title", addition.feed.title},
                                 {"xmlUrl", addition.feed.xmlUrl}};
  if (addition.site >= 0) {
    line.update({{"site", addition.site}, {"name", addition.name}, {"address", addition.address}});
  }
  PrintOrderedJsonLine(line);
}

}  // namespace

void RunOpmlExport(const std::vector<std::string>&) {
  ReadSiteTable();
  std::cout << WriteOpml(kProductName, SitesAsFeeds());
}

void RunOpmlImport(const std::vector<std::string>& args) {
  const OpmlList list = ReadOpml(ReadFileBytes(args[0]));
  if (list.status == OpmlStatus::kNoOpml) {
    Fail(Tr(TDW_TEXT("tdwtool", "%1 は OPML の文書ではありません。"), {args[0]}));
  }
  if (list.status == OpmlStatus::kUnreadable) {
    Fail(Tr(TDW_TEXT("tdwtool", "%1 を最後まで読めないため、何も追加しませんでした。%2"),
            {args[0], list.problem}));
  }
  RecordingPlatform platform;
  const InstalledPlatform installed(platform);
  // The sites as the client would find them at its start, the site store made as it makes it.
  if (!StoreExists(kSiteStoreHeader, kSiteStoreArchive)) CreateSiteStore();
  LoadSites();
  for (const OpmlAddition& addition : AddFeedSites(list.feeds)) PrintAddition(addition);
}

}  // namespace tdw::tool
