#include "client/announced_postings.h"

#include <algorithm>

#include "client/site_rename.h"
#include "core/digest.h"
#include "core/globals.h"
#include "storage/message_store.h"
#include "storage/record_store.h"
#include "storage/seen_postings_file.h"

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

const std::string& SiteName(int32_t site) { return SiteTable.at(static_cast<size_t>(site)).name; }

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

std::vector<std::string> AnnouncedPostings::KeysFinding(const PopupInfo& stored) const {
  std::optional<std::string> key = KeyOf(stored);
  if (!key) return {};
  std::vector<std::string> keys = {std::move(*key)};
  if (sameness_ == PostingSameness::kIdentity) {
    if (std::optional<std::string> earlier = EarlierKeyOf(stored)) keys.push_back(*earlier);
  }
  return keys;
}

std::vector<std::string> AnnouncedPostings::KeysKnowing(const PopupInfo& stored) const {
  std::optional<std::string> key = KeyOf(stored);
  if (!key) return {};
  std::vector<std::string> keys;
  // Identities without a line feed (ids, links) are also known with their subject, for the
  // items that were stored under their link alone (EarlierKeyOf).
  if (sameness_ == PostingSameness::kIdentity && key->find('\n') == std::string::npos) {
    keys.push_back(*key + '\0' + stored.Subject);
  }
  keys.push_back(std::move(*key));
  return keys;
}

bool AnnouncedPostings::ReadBack() {
  // A record stored after the count was taken is above it, and was added.
  if (!unread_) unread_ = EntryCount(MessageFilesOf(site_).header);
  if (*unread_ == 0) return false;
  const std::optional<NumberedMessage> newest =
      NewestMessageBelow(site_, *unread_, MessageKinds::kPostingsOnly);
  unread_ = newest ? newest->number : 0;
  if (!newest) return false;
  std::vector<std::string> keys = KeysKnowing(newest->record);
  // Kept in the order a record lists them, the older first, when the list is turned round.
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) readKeys_.push_back(TextDigest(*it));
  for (std::string& key : keys) keys_.insert(std::move(key));
  return true;
}

const std::unordered_set<uint64_t>& AnnouncedPostings::Record() {
  if (record_) return *record_;
  const std::string& name = SiteName(site_);
  std::optional<std::vector<uint64_t>> digests = ReadSeenPostings(name);
  if (!digests) {
    while (ReadBack()) {
    }
    digests.emplace(readKeys_.rbegin(), readKeys_.rend());
    if (!digests->empty()) ReplaceSeenPostings(name, *digests);
  }
  recordLines_ = digests->size();
  record_.emplace(digests->begin(), digests->end());
  return *record_;
}

void AnnouncedPostings::StartRecordOf(int32_t site) {
  const std::string& name = SiteName(site);
  if (ReadSeenPostings(name)) return;
  AnnouncedPostings content(site, PostingSameness::kContent);
  while (content.ReadBack()) {
  }
  AnnouncedPostings identity(site, PostingSameness::kIdentity);
  while (identity.ReadBack()) {
  }
  // The oldest first, as the record is written.
  std::vector<uint64_t> digests(content.readKeys_.rbegin(), content.readKeys_.rend());
  digests.insert(digests.end(), identity.readKeys_.rbegin(), identity.readKeys_.rend());
  if (!digests.empty()) ReplaceSeenPostings(name, digests);
}

bool AnnouncedPostings::Holds(const PopupInfo& stored) {
  const std::vector<std::string> keys = KeysFinding(stored);
  if (keys.empty()) return false;
  const auto found = [&] {
    return std::any_of(keys.begin(), keys.end(),
                       [&](const std::string& key) { return keys_.count(key) > 0; });
  };
  while (!found() && ReadBack()) {
  }
  return found() || WasAnnounced(stored);
}

bool AnnouncedPostings::WasAnnounced(const PopupInfo& stored) {
  const std::vector<std::string> keys = KeysFinding(stored);
  if (keys.empty()) return false;
  const std::unordered_set<uint64_t>& record = Record();
  return std::any_of(keys.begin(), keys.end(),
                     [&](const std::string& key) { return record.count(TextDigest(key)) > 0; });
}

void AnnouncedPostings::Add(const PopupInfo& stored) {
  const std::vector<std::string> keys = KeysKnowing(stored);
  if (keys.empty()) return;
  std::vector<uint64_t> digests(keys.size());
  std::transform(keys.begin(), keys.end(), digests.begin(), TextDigest);
  // Read first, so that what this run appends is counted once.
  Record();
  AppendSeenPostings(SiteName(site_), digests);
  recordLines_ += digests.size();
  record_->insert(digests.begin(), digests.end());
  for (const std::string& key : keys) keys_.insert(key);
}

void AnnouncedPostings::Bound(const std::vector<PopupInfo>& listed) {
  if (!record_ || recordLines_ <= 2 * kAnnouncedPostingsKept + 2 * listed.size()) return;
  // A file written anew under one of the names a run's rename gave it would leave the others.
  if (RenamePending(SiteName(site_))) return;
  std::unordered_set<uint64_t> wanted;
  for (const PopupInfo& stored : listed) {
    for (const std::string& key : KeysKnowing(stored)) wanted.insert(TextDigest(key));
  }
  const std::vector<uint64_t> digests =
      ReadSeenPostings(SiteName(site_)).value_or(std::vector<uint64_t>{});
  // The newest first, each once: those the document lists, and the newest of the others.
  std::vector<uint64_t> kept;
  std::unordered_set<uint64_t> taken;
  size_t others = 0;
  for (auto it = digests.rbegin(); it != digests.rend(); ++it) {
    if (!taken.insert(*it).second) continue;
    if (wanted.count(*it) == 0 && ++others > kAnnouncedPostingsKept) continue;
    kept.push_back(*it);
  }
  std::reverse(kept.begin(), kept.end());
  ReplaceSeenPostings(SiteName(site_), kept);
  recordLines_ = kept.size();
  record_.emplace(kept.begin(), kept.end());
}

}  // namespace tdw
