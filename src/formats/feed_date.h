// The dates of feed items, in the forms real feeds write them (docs/feeds.md, "Dates"), as the
// program's local time stamps. Depends on the local time zone; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tdw {

struct FeedDate {
  std::string local;  // "YYYY/MM/DD hh:mm:ss" in local time
  int64_t seconds;    // since the epoch, for ordering
};

// RFC 822 and RFC 3339 dates and their sloppy kin; nothing for a text that is no date.
std::optional<FeedDate> ParseFeedDate(std::string_view text);

}  // namespace tdw
