// Reads a fetched document that is a feed (RSS 2.0, Atom 1.0, RSS 1.0, JSON Feed) into the
// program's postings, as docs/feeds.md describes. Pure function of its input and the local time
// zone; any thread.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/build_settings.h"
#include "core/records.h"

namespace tdw {

// Feeds are far larger than popup information files; a longer document is refused as a whole.
// Its items are read one at a time while it is parsed, so what reading one holds beside the
// document is one item and the postings.
inline constexpr size_t kMaxFeedBytes = TDW_MAX_FEED_BYTES;

// One item of a feed: the posting, and the text that tells this item from every other item of
// the same feed however it is reordered or edited.
struct FeedItem {
  PopupInfo record;
  std::string identity;

  bool operator==(const FeedItem&) const = default;
};

struct Feed {
  std::string title;            // the channel's title: every record's SiteName
  std::string link;             // the channel's home page: every record's URL
  std::vector<FeedItem> items;  // newest first, as popup information files list postings

  bool operator==(const Feed&) const = default;
};

enum class FeedStatus {
  kNotAFeed,  // no feed: the caller reads the document as popup information
  kFeed,      // a feed, read into `feed`
  kBroken,    // a feed that cannot be read (cut off, malformed, too large): see `problem`
  kWebPage,   // an HTML page: neither a feed nor popup information
};

struct FeedReading {
  FeedStatus status = FeedStatus::kNotAFeed;
  Feed feed;
  std::string problem;  // for kBroken, the user's text naming what is wrong
};

// What the caller knows of the document besides its bytes.
struct FeedSource {
  std::string_view contentType;  // the response's Content-Type header, "" when it had none
  std::string_view address;      // the feed's own address, against which relative links resolve;
                                 // one without a scheme is an http address, "" when unknown
  // The response's Content-Location header, "" when it had none: where the document itself is,
  // which relative links then resolve against (resolved against `address` when relative).
  std::string_view contentLocation;
};

// Reads the raw bytes of a fetched document. A feed is recognised by its content alone.
FeedReading ReadFeed(std::string_view document, const FeedSource& source = {});

}  // namespace tdw
