// The rule that a posting is announced once: a posting identical in subject, date and body to one
// already in its site's history is never stored or announced again, whatever its place in the
// document or its date. Postings are compared as the history holds them (StoredMessage). The
// history is read at most once in the life of an object, and only when first asked about, so a
// site whose postings the newness rule already turns away costs no more reading. One object serves
// one site's records of one reception run, during which only reception changes the history;
// user-interface thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>

#include "core/records.h"

namespace tdw {

class AnnouncedPostings {
 public:
  explicit AnnouncedPostings(int32_t site) : site_(site) {}

  // True when the site's history holds a posting like `stored`, a record as StoredMessage gives
  // it. The history's notices are no postings and are passed over.
  bool Holds(const PopupInfo& stored);

  // Notes a posting just stored for the site.
  void Add(const PopupInfo& stored);

 private:
  int32_t site_;
  std::optional<std::unordered_set<std::string>> keys_;  // once the history has been read
};

}  // namespace tdw
