// What each format's reader takes out of a feed, in the format's own order, before the feed
// reader turns it into postings (docs/feeds.md). Texts are UTF-8 and already reduced to plain
// text; they may still hold stray blanks, line breaks and control characters.
#pragma once

#include <string>
#include <vector>

namespace tdw {

struct FeedEntry {
  std::string title;  // the item's title
  std::string link;   // the item's link, resolved to an absolute address where it could be
  std::string text;   // the item's text, line breaks kept
  std::string date;   // the item's date as the feed writes it
  std::string id;     // the feed's own identity of the item (guid, id, rdf:about)
  std::string
      author;  // where the feed names the item's author: a text that may hold a mail address
};

struct FeedChannel {
  std::string title;
  std::string link;
  std::string author;  // the feed's own author or editor, standing in for items that name none
  std::vector<FeedEntry> entries;
};

}  // namespace tdw
