// What each format's reader takes out of a feed, in the format's own order, before the feed
// reader turns it into postings (docs/feeds.md). Texts are UTF-8 and already reduced to plain
// text; they may still hold stray blanks, line breaks and control characters.
#pragma once

#include <string>
#include <vector>

namespace tdw {

// A file the item brings along: a podcast's episode, a picture.
struct FeedEnclosure {
  std::string address;  // resolved; "" when the item has none
  std::string type;     // its media type as the feed gives it
  std::string length;   // its size in bytes as the feed writes it
};

struct FeedEntry {
  std::string title;  // the item's title
  std::string link;   // the item's link, resolved to an absolute address where it could be
  std::string text;   // the item's text, line breaks kept
  // The item's dates as the feed writes them, the first choice first: the first that reads as a
  // date is the item's date, the first of all stands for it in its identity.
  std::vector<std::string> dates;
  std::string id;  // the feed's own identity of the item (guid, id, rdf:about)
  // Where the feed names the item's author, the first choice first: texts that may hold a mail
  // address.
  std::vector<std::string> authors;
  FeedEnclosure enclosure;  // the first the item lists
};

struct FeedChannel {
  std::string title;
  std::string link;
  std::vector<std::string> authors;  // the feed's own authors or editors, for items that name none
  std::vector<FeedEntry> entries;
};

}  // namespace tdw
