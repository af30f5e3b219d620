// A posting that a run stored, as the unread state keeps it (client/arrivals.h): what the arrivals
// window lists and the unread counts count. Plain data, shared by the layers.
#pragma once

#include <cstdint>
#include <vector>

namespace tdw {

struct Arrival {
  int64_t time = 0;     // when the run stored it: milliseconds since 1970 (UTC)
  uint64_t digest = 0;  // of the record as its history holds it (PostingDigest)
  bool read = false;

  bool operator==(const Arrival&) const = default;
};

// One site's arrivals, the oldest first, and the number of lines its file holds (more than the
// arrivals once some were read or dropped: the file is rewritten when they outgrow them).
struct SiteArrivals {
  std::vector<Arrival> arrivals;
  int32_t fileLines = 0;
};

}  // namespace tdw
