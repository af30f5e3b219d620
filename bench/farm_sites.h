// What the benchmarks that poll the site farm (site_farm.h) subscribe to: each site's popup
// information file, and data folders whose site stores list the farm's sites, either under the
// names their files announce or unnamed, as the site dialog leaves a new site, so that the first
// poll renames every one.
#pragma once

#include <string>
#include <vector>

namespace tdw::bench {

// Postings a document holds.
inline constexpr int kPostings = 20;

// The document of site k: kPostings postings, the newest first, announcing the name
// AnnouncedName(k).
std::string FarmDocument(int site);
std::string AnnouncedName(int site);

enum class SiteNames {
  kUnnamed,    // "(サイト名未取得[k])": the first poll renames the site
  kAnnounced,  // the name the document announces: no rename
};

// Makes `folder` a data folder the client starts in without a question: a site store with one
// site per address (URL-follow set), each with an empty history, and the options of a user who
// wants popups and no sound. Leaves the globals on that folder: DataDir, SiteTable and Options as
// the client would load them.
void MakeFarmDataFolder(const std::string& folder, const std::vector<std::string>& addresses,
                        SiteNames names);

}  // namespace tdw::bench
