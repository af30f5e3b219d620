/*
 * Converts the reload time to a tick interval: "5" gives 5000 ms, and 60 such ticks last five
 * minutes.
 */
#include "ui/poll_interval.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "core/text.h"

namespace tdw {

int32_t ReloadIntervalMilliseconds(const std::string& reloadTime) {
  const std::string digits = Trim(reloadTime);
  int64_t minutes = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), minutes);
  if (error != std::errc() || end != digits.data() + digits.size() || minutes < 0) return 0;
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  // Capping the minutes at 2147483 before multiplying keeps the product within int32_t.
  return static_cast<int32_t>(std::min(minutes, kMax / 1000) * 1000);
}

}  // namespace tdw
