#include "client/announced_postings.h"

#include "storage/message_store.h"
#include "storage/record_store.h"

namespace tdw {

namespace {

// A stored text holds no NUL (the store ends each field with one), so NUL keeps the three apart.
std::string KeyOf(const PopupInfo& stored) {
  return stored.Subject + '\0' + stored.UpdateDateTime + '\0' + stored.Body;
}

}  // namespace

bool AnnouncedPostings::Holds(const PopupInfo& stored) {
  const std::string key = KeyOf(stored);
  // A record stored after the count was taken is above it, and was added.
  if (!unread_) unread_ = EntryCount(MessageFilesOf(site_).header);
  while (keys_.count(key) == 0 && *unread_ > 0) {
    PopupInfo record;
    if (ReadMessage(record, --*unread_, site_) == 0 && record.Kind != kKindNotice) {
      keys_.insert(KeyOf(record));
    }
  }
  return keys_.count(key) > 0;
}

void AnnouncedPostings::Add(const PopupInfo& stored) { keys_.insert(KeyOf(stored)); }

}  // namespace tdw
