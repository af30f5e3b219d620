// What the client remembers of each site's last fetch between runs, in a file of its own in the
// data folder (format: docs/fetch-state-format.md): the validators of the last whole document whose
// records reception took in, so that an unchanged document costs a 304, and the time before which
// a site that asked to be left alone (429 or 503 with Retry-After) gets no automatic poll. Keyed by
// the site's address. Only an optimisation: a missing or damaged file means nothing is remembered
// and every site is fetched whole. User-interface thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace tdw {

inline constexpr const char* kFetchStateFileName = "TDWFETCH.TXT";

struct FetchMemory {
  std::string etag;            // the ETag header's value as it came; "" when none
  std::string lastModified;    // the Last-Modified header's value as it came; "" when none
  int64_t retryNotBefore = 0;  // seconds since 1970 (UTC); 0 when the site asked for no pause

  bool operator==(const FetchMemory&) const = default;
};

using FetchMemories = std::map<std::string, FetchMemory>;  // by site address

// The remembered fetches; whatever cannot be read is left out.
FetchMemories ReadFetchState();
// Replaces the file as a whole (a new file renamed over the old, so a crash leaves one or the
// other). A failure leaves the old file and is not reported: the next run then fetches in full.
void WriteFetchState(const FetchMemories& memories);

}  // namespace tdw
