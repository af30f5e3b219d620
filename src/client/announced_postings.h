// The rule that a posting is announced once: a posting like one its site already announced is
// never stored or announced again, whatever its place in the document or its date, and whether or
// not the history still holds it. Alike means alike in subject, date and body, or, for a feed's
// items, of the same identity (the item's id, kept in UpdateCount: client/feed_postings.h),
// however the feed edited it. Postings are compared as the history holds them (StoredMessage).
//
// Two memories answer: the site's history, and the site's record of the postings it announced
// (storage/seen_postings_file.h), written as each posting is stored, so that a posting the user
// deleted from the history, or that another program removed, stays announced. A site without a
// record yet (one kept before records were) starts it with every posting its history holds. The
// history is read from its newest record back, only as far as a question needs, and no record
// twice: a document that lists again what the site posted last is found in the last few records;
// only a posting that the history does not hold reads the rest, once, and then the record. A site
// whose postings the newness rule already turns away costs no reading at all. One object serves one
// site's records of one reception run, during which only reception changes the history;
// user-interface thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/records.h"

namespace tdw {

// The postings a site's record keeps beyond those its latest document lists: the record is written
// anew without the older ones once it holds twice as many (Bound).
inline constexpr size_t kAnnouncedPostingsKept = 2000;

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
  // it, or its record says it was announced. The history's notices are no postings and are passed
  // over.
  bool Holds(const PopupInfo& stored);
  // The same asked of the record alone, for a posting the history cannot hold.
  bool WasAnnounced(const PopupInfo& stored);

  // Notes a posting just stored for the site, in its record too.
  void Add(const PopupInfo& stored);

  // Before postings leave site `site`'s history: a site without a record yet starts one with every
  // posting its history holds, known both ways a posting can be alike, since the history does not
  // say which its next document will be, so that what the user deletes stays announced.
  static void StartRecordOf(int32_t site);

  // Once the row's records are received: a record grown past its bound is written anew with the
  // postings of `listed` (the row's records as StoredMessage gives them) and the newest
  // kAnnouncedPostingsKept others.
  void Bound(const std::vector<PopupInfo>& listed);

 private:
  // The text that stands for the posting; none for one that is like no other.
  std::optional<std::string> KeyOf(const PopupInfo& stored) const;
  // The keys that find the posting, and those it is known by once stored.
  std::vector<std::string> KeysFinding(const PopupInfo& stored) const;
  std::vector<std::string> KeysKnowing(const PopupInfo& stored) const;
  // Reads the history's next record back, noting its keys; false when none is left.
  bool ReadBack();
  const std::unordered_set<uint64_t>& Record();

  int32_t site_;
  PostingSameness sameness_;
  std::optional<int32_t> unread_;         // the records below this number are not read yet
  std::unordered_set<std::string> keys_;  // the postings read or added
  std::vector<uint64_t> readKeys_;        // the digests of the keys read, the newest first
  std::optional<std::unordered_set<uint64_t>> record_;  // the record's digests, once read
  size_t recordLines_ = 0;                              // the digests the record's file holds
};

}  // namespace tdw
