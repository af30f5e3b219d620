#include "client/announced_postings.h"

#include "storage/message_store.h"
#include "storage/record_store.h"

namespace tdw {

std::optional<std::string> AnnouncedPostings::KeyOf(const PopupInfo& stored) const {
  if (sameness_ == PostingSameness::kIdentity) {
    // A posting the site sent before it was a feed has no identity to share.
    if (stored.UpdateCount.empty()) return std::nullopt;
    return stored.UpdateCount;
  }
  // A stored text holds no NUL (the store ends each field with one), so NUL keeps the three apart.
  return stored.Subject + '\0' + stored.UpdateDateTime + '\0' + stored.Body;
}

bool AnnouncedPostings::Holds(const PopupInfo& stored) {
  const std::optional<std::string> key = KeyOf(stored);
  if (!key) return false;
  // A record stored after the count was taken is above it, and was added.
  if (!unread_) unread_ = EntryCount(MessageFilesOf(site_).header);
  while (keys_.count(*key) == 0 && *unread_ > 0) {
    PopupInfo record;
    if (ReadMessage(record, --*unread_, site_) != 0 || record.Kind == kKindNotice) continue;
    if (std::optional<std::string> read = KeyOf(record)) keys_.insert(std::move(*read));
  }
  return keys_.count(*key) > 0;
}

void AnnouncedPostings::Add(const PopupInfo& stored) {
  if (std::optional<std::string> key = KeyOf(stored)) keys_.insert(std::move(*key));
}

}  // namespace tdw
