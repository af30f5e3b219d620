// Atom feeds: Atom 1.0 (and 0.3, whose elements mostly share its names) under a <feed> root.
// The mapping is in docs/feeds.md. Any thread.
//
// The entries are read while the document is parsed (ParseXml's ElementTaker), the feed's own
// elements once it has been parsed.
#pragma once

#include <libxml/tree.h>

#include "formats/feed_channel.h"

namespace tdw {

// True when `element`, just parsed whole, is an entry of the <feed> root; the entry is then read
// into `channel`.
bool TakeAtomEntry(const xmlNode* element, FeedChannel& channel);
// The title, link and authors of the feed.
void ReadAtomChannel(const xmlNode* feed, FeedChannel& channel);

}  // namespace tdw
