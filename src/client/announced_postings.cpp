#include "client/announced_postings.h"

#include "storage/message_store.h"
#include "storage/record_store.h"

namespace tdw {

namespace {

// The identity of a feed item whose link other items share is its title, date and link on three
// lines (docs/feeds.md); the item may have been stored while the link was its own, under the link
// alone. Such an item is the stored one with that link and the same subject.
std::optional<std::string> EarlierKeyOf(const PopupInfo& stored) {
  const std::string& identity = stored.UpdateCount;
  const size_t lastLineFeed = identity.rfind('\n');
  if (lastLineFeed == std::string::npos || identity.find('\n') == lastLineFeed) return std::nullopt;
  return identity.substr(lastLineFeed + 1) + '\0' + stored.Subject;
}

}  // namespace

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
  const std::optional<std::string> earlier =
      sameness_ == PostingSameness::kIdentity ? EarlierKeyOf(stored) : std::nullopt;
  const auto found = [&] {
    return keys_.count(*key) > 0 || (earlier && keys_.count(*earlier) > 0);
  };
  // A record stored after the count was taken is above it, and was added.
  if (!unread_) unread_ = EntryCount(MessageFilesOf(site_).header);
  while (!found() && *unread_ > 0) {
    const std::optional<NumberedMessage> newest =
        NewestMessageBelow(site_, *unread_, MessageKinds::kPostingsOnly);
    unread_ = newest ? newest->number : 0;
    if (newest) Add(newest->record);
  }
  return found();
}

void AnnouncedPostings::Add(const PopupInfo& stored) {
  std::optional<std::string> key = KeyOf(stored);
  if (!key) return;
  // Identities without a line feed (ids, links) are also known with their subject, for the
  // items that were stored under their link alone (EarlierKeyOf).
  if (sameness_ == PostingSameness::kIdentity && key->find('\n') == std::string::npos) {
    keys_.insert(*key + '\0' + stored.Subject);
  }
  keys_.insert(std::move(*key));
}

}  // namespace tdw
