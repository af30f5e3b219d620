// The unread state: every posting a run stores arrives unread, and stays so until the user has
// seen it. What counts as seen (docs/history-side-files.md, "What counts as read"): its popup
// window closed by the user, its opening from the arrivals window or its line clicked in a history
// window, or the user marking it read; a posting deleted from its history leaves the state
// altogether. Kept in memory in Arrivals (core/globals.h) and in each site's file beside its
// history (storage/unread_state_file.h), written as each change is made; bounded by the
// histories, as an arrival whose posting its history no longer holds drops out, and by
// kReadArrivalsKept. Every change tells the platform (Platform::ArrivalsChanged). Notices are no
// postings and never arrive. User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/arrival.h"
#include "core/records.h"

namespace tdw {

// The read arrivals a site keeps, the newest: what the arrivals window still lists once seen.
inline constexpr size_t kReadArrivalsKept = 50;

// Whether LoadArrivals may write the files back.
enum class ArrivalFiles {
  kTidy,     // the program holding the data folder: what dropped out leaves the files too
  kReadOnly  // a reader beside it (tdwtool)
};

// Reads every site's unread state, dropping the arrivals whose postings its history no longer
// holds and the read ones beyond kReadArrivalsKept. A site whose state or history cannot be read
// keeps what its file holds.
void LoadArrivals(ArrivalFiles files);

// The digest that names a posting in the unread state: that of the record as its history holds it
// (StoredMessage), for a record as fetched or as read from the history alike.
uint64_t ArrivalDigestOf(const PopupInfo& record);

// Reception, just before it stores `stored` (a record as StoredMessage gives it) for site `site`:
// the posting arrives unread. Written before the posting, so that a crash between the two leaves
// an arrival without a posting, which drops out, never a posting that never arrived.
void NoteArrival(int32_t site, const PopupInfo& stored);
// Takes NoteArrival back when the posting could not be stored.
void ForgetArrival(int32_t site, uint64_t digest);

// The user has seen these postings of the site named `siteName`; digests it has no arrival of are
// passed over.
void MarkArrivalsRead(const std::string& siteName, const std::vector<uint64_t>& digests);

// The postings left site `site`'s history (the history window deleted them).
void DropArrivals(int32_t site, const std::vector<uint64_t>& digests);
// The site's history and side files are gone (removed, set aside).
void ForgetSiteArrivals(const std::string& siteName);
// The site and its side files took another name (client/site_rename.h).
void RenameArrivals(const std::string& from, const std::string& to);

int32_t UnreadCount(int32_t site);
int32_t UnreadTotal();

// An arrival with the posting it stands for.
struct ArrivalPosting {
  std::string siteName;
  int32_t site = 0;    // the site's number when it was read
  int32_t number = 0;  // the posting's record number in the history when it was read
  Arrival arrival;
  PopupInfo record;
};

// Site `site`'s arrivals that its history holds, each with its posting, the newest first. The
// arrivals whose postings it no longer holds drop out. A history that cannot be read fails.
std::vector<ArrivalPosting> ReadArrivalPostings(int32_t site);
// Every site's, the newest first; a site whose history cannot be read is passed over.
std::vector<ArrivalPosting> ReadAllArrivalPostings();

}  // namespace tdw
