// The rule that a posting is announced once: a posting identical to one already in its site's
// history is never stored or announced again, whatever its place in the document or its date.
// Identical means alike in subject, date and body, or, for a feed's items, of the same identity
// (the item's id, kept in UpdateCount: client/feed_postings.h), however the feed edited it.
// Postings are compared as the history holds them (StoredMessage). The history is read from its
// newest record back, only as far as a question needs, and no record twice: a document that lists
// again what the site posted last is found in the last few records; only a posting that is truly
// new reads the rest, once. A site whose postings the newness rule already turns away costs no
// reading at all. One object serves one site's records of one reception run, during which only
// reception changes the history; user-interface thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>

#include "core/records.h"

namespace tdw {

// What makes two postings the same.
enum class PostingSameness {
  kContent,   // subject, date and body: popup information and plugin postings
  kIdentity,  // the identity a feed gives its item; a posting stored without one is like none
};

class AnnouncedPostings {
 public:
  explicit AnnouncedPostings(int32_t site, PostingSameness sameness = PostingSameness::kContent)
      : site_(site), sameness_(sameness) {}

  // True when the site's history holds a posting like `stored`, a record as StoredMessage gives
  // it. The history's notices are no postings and are passed over.
  bool Holds(const PopupInfo& stored);

  // Notes a posting just stored for the site.
  void Add(const PopupInfo& stored);

 private:
  // The text that stands for the posting; none for one that is like no other.
  std::optional<std::string> KeyOf(const PopupInfo& stored) const;

  int32_t site_;
  PostingSameness sameness_;
  std::optional<int32_t> unread_;         // the records below this number are not read yet
  std::unordered_set<std::string> keys_;  // the postings read or added
};

}  // namespace tdw
