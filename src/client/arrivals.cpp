#include "client/arrivals.h"

#include <algorithm>
#include <chrono>
#include <unordered_map>
#include <unordered_set>

#include "client/site_rename.h"
#include "core/app_error.h"
#include "core/globals.h"
#include "core/platform.h"
#include "storage/message_store.h"
#include "storage/store_file.h"
#include "storage/store_session.h"
#include "storage/unread_state_file.h"

namespace tdw {

namespace {

// Lines a file may hold beyond twice its arrivals (read marks, arrivals dropped) before it is
// written anew.
constexpr int32_t kSpareLines = 64;

const std::string& NameOf(int32_t site) { return SiteTable.at(static_cast<size_t>(site)).name; }

// Milliseconds since 1970, later than any time this process gave before, so that the arrivals of
// one run keep the order they were stored in.
int64_t NextArrivalTime() {
  static int64_t last = 0;
  const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  last = std::max(now, last + 1);
  return last;
}

// The site's state, read from its file when this run has not read it yet.
SiteArrivals& StateOf(const std::string& siteName) {
  auto found = Arrivals.find(siteName);
  if (found == Arrivals.end()) found = Arrivals.emplace(siteName, ReadUnreadState(siteName)).first;
  return found->second;
}

// Drops the read arrivals beyond the newest kReadArrivalsKept; true when some went.
bool DropOldReadArrivals(SiteArrivals& state) {
  size_t read = 0;
  const size_t before = state.arrivals.size();
  std::vector<Arrival> kept;
  kept.reserve(before);
  for (auto it = state.arrivals.rbegin(); it != state.arrivals.rend(); ++it) {
    if (it->read && ++read > kReadArrivalsKept) continue;
    kept.push_back(*it);
  }
  std::reverse(kept.begin(), kept.end());
  state.arrivals = std::move(kept);
  return state.arrivals.size() != before;
}

// Writes the state anew: one line an arrival, or no file when none is left.
void Rewrite(const std::string& siteName, SiteArrivals& state) {
  DropOldReadArrivals(state);
  if (state.arrivals.empty()) {
    const std::string path = DataDir + SiteFileName(kUnreadStateTemplate, siteName);
    if (StoreFileExists(path)) DeleteStoreFile(path);
  } else {
    ReplaceUnreadState(siteName, state.arrivals);
  }
  state.fileLines = static_cast<int32_t>(state.arrivals.size());
}

void RewriteWhenOutgrown(const std::string& siteName, SiteArrivals& state) {
  // A file written anew under one of the names a run's rename gave it would leave the others.
  if (RenamePending(siteName)) return;
  if (state.fileLines > 2 * static_cast<int32_t>(state.arrivals.size()) + kSpareLines) {
    Rewrite(siteName, state);
  }
}

void Append(const std::string& siteName, SiteArrivals& state, const std::vector<Arrival>& lines) {
  AppendUnreadState(siteName, lines);
  state.fileLines += static_cast<int32_t>(lines.size());
}

void Changed(int32_t site) { CurrentPlatform().ArrivalsChanged(site); }

void ChangedSiteNamed(const std::string& siteName) {
  Changed(SiteWithName(siteName).value_or(kEverySite));
}

// Drops the arrivals the predicate picks; true when some went.
template <typename Pick>
bool DropWhere(SiteArrivals& state, Pick pick) {
  return std::erase_if(state.arrivals, pick) > 0;
}

}  // namespace

uint64_t ArrivalDigestOf(const PopupInfo& record) { return PostingDigest(StoredMessage(record)); }

void LoadArrivals(ArrivalFiles files) {
  const StoreSession session;
  Arrivals.clear();
  for (size_t site = 0; site < SiteTable.size(); ++site) {
    const std::string& name = SiteTable[site].name;
    try {
      SiteArrivals& state = Arrivals[name] = ReadUnreadState(name);
      if (state.arrivals.empty() && state.fileLines == 0) continue;
      ReadArrivalPostings(static_cast<int32_t>(site));
      DropOldReadArrivals(state);
      if (files == ArrivalFiles::kTidy &&
          state.fileLines != static_cast<int32_t>(state.arrivals.size())) {
        Rewrite(name, state);
      }
    } catch (const AppError&) {
      // What could be read stays; the next start tries again.
    }
  }
  Changed(kEverySite);
}

void NoteArrival(int32_t site, const PopupInfo& stored) {
  const std::string& name = NameOf(site);
  SiteArrivals& state = StateOf(name);
  const Arrival arrival{NextArrivalTime(), PostingDigest(stored), false};
  Append(name, state, {arrival});
  DropWhere(state, [&](const Arrival& a) { return a.digest == arrival.digest; });
  state.arrivals.push_back(arrival);
  RewriteWhenOutgrown(name, state);
  Changed(site);
}

void ForgetArrival(int32_t site, uint64_t digest) {
  const auto found = Arrivals.find(NameOf(site));
  if (found == Arrivals.end()) return;
  if (DropWhere(found->second, [&](const Arrival& a) { return a.digest == digest; })) {
    Changed(site);
  }
}

void MarkArrivalsRead(const std::string& siteName, const std::vector<uint64_t>& digests) {
  const auto found = Arrivals.find(siteName);
  if (found == Arrivals.end()) return;
  SiteArrivals& state = found->second;
  const std::unordered_set<uint64_t> seen(digests.begin(), digests.end());
  std::vector<Arrival> lines;
  for (const Arrival& arrival : state.arrivals) {
    if (!arrival.read && seen.count(arrival.digest) != 0) {
      lines.push_back(arrival);
      lines.back().read = true;
    }
  }
  if (lines.empty()) return;
  Append(siteName, state, lines);
  for (Arrival& arrival : state.arrivals) {
    if (seen.count(arrival.digest) != 0) arrival.read = true;
  }
  RewriteWhenOutgrown(siteName, state);
  ChangedSiteNamed(siteName);
}

void DropArrivals(int32_t site, const std::vector<uint64_t>& digests) {
  const auto found = Arrivals.find(NameOf(site));
  if (found == Arrivals.end()) return;
  const std::unordered_set<uint64_t> gone(digests.begin(), digests.end());
  // The file keeps their lines until it is next written: a start finds the postings gone.
  if (DropWhere(found->second, [&](const Arrival& a) { return gone.count(a.digest) != 0; })) {
    RewriteWhenOutgrown(found->first, found->second);
    Changed(site);
  }
}

void ForgetSiteArrivals(const std::string& siteName) {
  if (Arrivals.erase(siteName) > 0) Changed(kEverySite);
}

void RenameArrivals(const std::string& from, const std::string& to) {
  auto node = Arrivals.extract(from);
  if (node.empty()) return;
  node.key() = to;
  Arrivals.insert_or_assign(to, std::move(node.mapped()));
  Changed(kEverySite);
}

int32_t UnreadCount(int32_t site) {
  if (site < 0 || static_cast<size_t>(site) >= SiteTable.size()) return 0;
  const auto found = Arrivals.find(NameOf(site));
  if (found == Arrivals.end()) return 0;
  const std::vector<Arrival>& arrivals = found->second.arrivals;
  return static_cast<int32_t>(
      std::count_if(arrivals.begin(), arrivals.end(), [](const Arrival& a) { return !a.read; }));
}

int32_t UnreadTotal() {
  int32_t total = 0;
  for (const auto& [name, state] : Arrivals) {
    total += static_cast<int32_t>(std::count_if(state.arrivals.begin(), state.arrivals.end(),
                                                [](const Arrival& a) { return !a.read; }));
  }
  return total;
}

std::vector<ArrivalPosting> ReadArrivalPostings(int32_t site) {
  const std::string name = NameOf(site);
  SiteArrivals& state = StateOf(name);
  if (state.arrivals.empty()) return {};
  std::unordered_map<uint64_t, const Arrival*> wanted;
  for (const Arrival& arrival : state.arrivals) wanted.emplace(arrival.digest, &arrival);
  std::vector<ArrivalPosting> postings;
  // Arrivals are the newest postings, as a rule: the history is read from its end, and only as
  // far as the oldest of them.
  for (std::optional<NumberedMessage> m = NewestMessage(site, MessageKinds::kPostingsOnly);
       m && !wanted.empty(); m = NewestMessageBelow(site, m->number, MessageKinds::kPostingsOnly)) {
    const auto found = wanted.find(PostingDigest(m->record));
    if (found == wanted.end()) continue;
    postings.push_back({name, site, m->number, *found->second, std::move(m->record)});
    wanted.erase(found);
  }
  if (DropWhere(state, [&](const Arrival& a) { return wanted.count(a.digest) != 0; })) {
    Changed(site);
  }
  std::stable_sort(postings.begin(), postings.end(),
                   [](const ArrivalPosting& a, const ArrivalPosting& b) {
                     return a.arrival.time > b.arrival.time;
                   });
  return postings;
}

std::vector<ArrivalPosting> ReadAllArrivalPostings() {
  std::vector<ArrivalPosting> postings;
  for (size_t site = 0; site < SiteTable.size(); ++site) {
    const auto found = Arrivals.find(SiteTable[site].name);
    if (found == Arrivals.end() || found->second.arrivals.empty()) continue;
    try {
      std::vector<ArrivalPosting> own = ReadArrivalPostings(static_cast<int32_t>(site));
      postings.insert(postings.end(), std::make_move_iterator(own.begin()),
                      std::make_move_iterator(own.end()));
    } catch (const AppError&) {
      // A history that cannot be read shows nothing; its arrivals wait for it to be readable.
    }
  }
  std::stable_sort(postings.begin(), postings.end(),
                   [](const ArrivalPosting& a, const ArrivalPosting& b) {
                     return a.arrival.time > b.arrival.time;
                   });
  return postings;
}

}  // namespace tdw
