// RSS channels: RSS 2.0 (and the 0.9x versions it grew from) under an <rss> root, RSS 1.0 (and
// 0.90) under an <rdf:RDF> root. The mapping is in docs/feeds.md. Any thread.
//
// The items are read while the document is parsed (ParseXml's ElementTaker), the channel's own
// elements once it has been parsed.
#pragma once

#include <libxml/tree.h>

#include "formats/feed_channel.h"

namespace tdw {

// True when `element`, just parsed whole in an <rss> document, is an item of its channel; the
// item is then read into `channel`.
bool TakeRssItem(const xmlNode* element, FeedChannel& channel);
// The title, link and editors of the <rss> document's channel.
void ReadRssChannel(const xmlNode* rss, FeedChannel& channel);

// The same for an <rdf:RDF> document, whose items stand beside its channel.
bool TakeRdfItem(const xmlNode* element, FeedChannel& channel);
void ReadRdfChannel(const xmlNode* rdf, FeedChannel& channel);

}  // namespace tdw
