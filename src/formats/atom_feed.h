// Atom feeds: Atom 1.0 (and 0.3, whose elements mostly share its names) under a <feed> root.
// The mapping is in docs/feeds.md. Any thread.
#pragma once

#include <libxml/tree.h>

#include "formats/feed_channel.h"

namespace tdw {

FeedChannel ReadAtomChannel(const xmlNode* feed);

}  // namespace tdw
