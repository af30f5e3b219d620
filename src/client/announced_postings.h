// The rule that a posting is announced once: a posting identical in subject, date and body to one
// already in its site's history is never stored or announced again, whatever its place in the
// document or its date. Postings are compared as the history holds them (StoredMessage). Each
// site's history is read at most once in the life of an object, and only when first asked about,
// so a run whose postings the newness rule already turns away reads nothing more. One object
// serves one reception run, during which only reception changes the histories; user-interface
// thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>

#include "core/records.h"

namespace tdw {

class AnnouncedPostings {
 public:
  // True when site number `site`'s history holds a posting like `stored`, a record as
  // StoredMessage gives it. Notices are no postings: the history's are passed over.
  bool Holds(int32_t site, const PopupInfo& stored);

  // Notes a posting just stored for the site.
  void Add(int32_t site, const PopupInfo& stored);

  // Forgets what was read of the site's history, which changed otherwise than through Add.
  void Forget(int32_t site);

 private:
  using Keys = std::unordered_set<std::string>;
  std::map<int32_t, Keys> read_;
};

}  // namespace tdw
