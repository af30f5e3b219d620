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
  if (!keys_) {
    keys_.emplace();
    const int32_t count = EntryCount(MessageFilesOf(site_).header);
    for (int32_t n = 0; n < count; ++n) {
      PopupInfo record;
      if (ReadMessage(record, n, site_) == 0 && record.Kind != kKindNotice) {
        keys_->insert(KeyOf(record));
      }
    }
  }
  return keys_->count(KeyOf(stored)) > 0;
}

void AnnouncedPostings::Add(const PopupInfo& stored) {
  // A history not read yet will be read with this posting in it.
  if (keys_) keys_->insert(KeyOf(stored));
}

}  // namespace tdw
