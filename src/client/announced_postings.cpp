#include "client/announced_postings.h"

#include "storage/message_store.h"
#include "storage/record_store.h"

namespace tdw {

namespace {

// A stored text holds no NUL (the store ends each field with one), so NUL keeps the three apart.
std::string KeyOf(const PopupInfo& stored) {
  return stored.Subject + '\0' + stored.UpdateDateTime + '\0' + stored.Body;
}

std::unordered_set<std::string> ReadKeys(int32_t site) {
  std::unordered_set<std::string> keys;
  const int32_t count = EntryCount(MessageFilesOf(site).header);
  for (int32_t n = 0; n < count; ++n) {
    PopupInfo record;
    if (ReadMessage(record, n, site) == 0 && record.Kind != kKindNotice) keys.insert(KeyOf(record));
  }
  return keys;
}

}  // namespace

bool AnnouncedPostings::Holds(int32_t site, const PopupInfo& stored) {
  auto found = read_.find(site);
  if (found == read_.end()) found = read_.emplace(site, ReadKeys(site)).first;
  return found->second.count(KeyOf(stored)) > 0;
}

void AnnouncedPostings::Add(int32_t site, const PopupInfo& stored) {
  // A history not read yet will be read with this posting in it.
  const auto found = read_.find(site);
  if (found != read_.end()) found->second.insert(KeyOf(stored));
}

void AnnouncedPostings::Forget(int32_t site) { read_.erase(site); }

}  // namespace tdw
