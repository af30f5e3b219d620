// RSS channels: RSS 2.0 (and the 0.9x versions it grew from) under an <rss> root, RSS 1.0 (and
// 0.90) under an <rdf:RDF> root. The mapping is in docs/feeds.md. Any thread.
#pragma once

#include <libxml/tree.h>

#include "formats/feed_channel.h"

namespace tdw {

FeedChannel ReadRssChannel(const xmlNode* rss);
FeedChannel ReadRdfChannel(const xmlNode* rdf);

}  // namespace tdw
