// The feeds a web page names as its alternates, for finding a site's feed from the address of its
// home page (docs/feeds.md, "Finding the feed"). Pure function of its input; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/feed_reader.h"

namespace tdw {

// Nothing when the document is no page: it does not begin with "<" (after a byte-order mark and
// blanks), as popup information never does. Else the web addresses of the feeds its <link
// rel="alternate"> elements name with a feed type (RSS, Atom, JSON Feed), in document order,
// resolved against the page's <base href>, else the page's own address (`source.address`); none
// when it links no feed. The caller has found the document to be no feed itself (ReadFeed).
std::optional<std::vector<std::string>> FeedLinksOfPage(std::string_view document,
                                                        const FeedSource& source);

}  // namespace tdw
