// What the client remembers of each site's last fetch between runs, in a file of its own in the
// data folder (format: docs/fetch-state-format.md): the validators of the last whole document whose
// records reception took in, so that an unchanged document costs a 304, and the time before which
// a site that asked to be left alone (429 or 503 with Retry-After) gets no automatic poll. Keyed by
// the site's address. Only an optimisation: a missing or damaged file means nothing is remembered
// and every site is fetched whole. User-interface thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace tdw {

inline constexpr const char* kFetchStateFileName = "TDWFETCH.TXT";

// A site that asks for a longer pause still gets polled again after a day; a remembered pause
// that ends later than a day from now (a clock that ran ahead, a damaged file) ends a day from now.
inline constexpr int64_t kLongestRetryPause = int64_t{24} * 60 * 60;
// The longest line the file holds, its LF left out: a site whose address and validators take more
// is not remembered, and a longer line read means nothing remembered for its site.
inline constexpr size_t kLongestFetchStateLine = 4096;

struct FetchMemory {
  std::string etag;            // the ETag header's value as it came; "" when none
  std::string lastModified;    // the Last-Modified header's value as it came; "" when none
  int64_t retryNotBefore = 0;  // seconds since 1970 (UTC); 0 when the site asked for no pause

  bool operator==(const FetchMemory&) const = default;
};

using FetchMemories = std::map<std::string, FetchMemory>;  // by site address

// The remembered fetches of the sites SiteTable holds. A line that is damaged (not four fields, a
// control character in a field, a time that is no number) or longer than kLongestFetchStateLine
// means nothing remembered for its site, and so does a line of a site no longer subscribed; a
// pause is cut to end kLongestRetryPause from PollClockNow() at the latest. A file that held any
// of these, or a first line of another kind, is written again whole (WriteFetchState) with what
// was taken, so that its cost is paid once and the cut pauses end where they were cut.
FetchMemories ReadFetchState();
// Replaces the file as a whole (a new file renamed over the old, so a crash leaves one or the
// other), leaving out any site whose line ReadFetchState would not take. A failure leaves the old
// file and is not reported: the next run then fetches in full.
void WriteFetchState(const FetchMemories& memories);

}  // namespace tdw
