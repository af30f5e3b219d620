// The site list as a subscription list (OPML, formats/opml.h), and the feeds of a subscription
// list added as sites the way the site dialog adds them. On the thread that owns SiteTable, which
// holds the sites of the site store.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/opml.h"

namespace tdw {

// Every site in site order but plugin sites, whose documents only their plugin can read, the
// built-in site while it is excluded, and sites never named whose history holds no posting: its
// name, its address with its scheme (http:// for an address stored without one), the home page
// its newest posting names when its history holds one, whether it is excluded, and its own
// interval and announcing.
std::vector<OpmlFeed> SitesAsFeeds();

enum class OpmlOutcome {
  kAdded,         // a new site
  kSubscribed,    // a site has that address already (or an earlier outline of the list had)
  kNoWebAddress,  // the xmlUrl is no http or https address
  kUnusable,      // an address the site check could never fetch: a user part, no host, a bad port
};

struct OpmlAddition {
  OpmlFeed feed;
  OpmlOutcome outcome = OpmlOutcome::kAdded;
  int32_t site = -1;    // kAdded: the new site's number; kSubscribed: the site that has it
  std::string name;     // kAdded, kSubscribed: that site's name
  std::string address;  // the address as the site store keeps it
};

// Adds every feed whose address (compared normalised) no site has yet, at the end of SiteTable
// and of the site store: named after the outline's title (NameForNewSite), which counts as a name
// the user gave, excluded when the list marks it so, with the interval and the announcing the
// list gives it, following announced addresses as a site the dialog adds, its message files made. A
// store failure is raised; the sites added before it stay added.
std::vector<OpmlAddition> AddFeedSites(const std::vector<OpmlFeed>& feeds);

}  // namespace tdw
