// A feed's items as the postings of a check run. Each posting carries its item's identity in
// UpdateCount, a field feeds never otherwise fill and nothing in the program reads for popup
// information, so the identity is stored with the posting in the site's history, follows the
// history through renames and goes with a deleted posting (docs/feeds.md, "Identity").
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "formats/feed_reader.h"

namespace tdw {

// The identity as a posting carries it: lossless in code page 932, the stores' encoding. A
// character that code page 932 cannot hold, and "%" itself, is written as the "%XX" of its UTF-8
// bytes, so that two identities the store would otherwise keep alike stay apart.
std::string IdentityField(std::string_view identity);

// Appends the feed's items, newest first, each with its identity in UpdateCount.
void AppendFeedPostings(const Feed& feed, std::vector<PopupInfo>& results);

}  // namespace tdw
