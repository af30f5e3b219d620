/*
 * Turns the reload time and the environment variable into timer intervals, capped to fit 32 bits.
 */
#include "ui/poll_interval.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>

#include "core/text.h"

namespace tdw {

namespace {

// The whole number the text holds, blanks around it allowed; -1 for any other text.
int64_t WholeNumber(const std::string& text) {
  const std::string digits = Trim(text);
  int64_t number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc() || end != digits.data() + digits.size() || number < 0) return -1;
  return number;
}

constexpr int64_t kMaxMilliseconds = std::numeric_limits<int32_t>::max();

}  // namespace

int32_t ReloadIntervalMilliseconds(const std::string& reloadTime) {
  const int64_t minutes = WholeNumber(reloadTime);
  if (minutes < 0) return 0;
  // Minutes times 1000, because 60 ticks fill a period: 3 gives ticks of 3000 ms, together 180
  // seconds. Capping before the multiplication keeps the product in range.
  return static_cast<int32_t>(std::min(minutes, kMaxMilliseconds / 1000) * 1000);
}

int32_t PollTickFromEnvironment() {
  const char* tick = std::getenv("TDW_POLL_TICK_MS");
  if (tick == nullptr) return 0;
  // The clamp also turns the -1 of an unreadable text into 0.
  return static_cast<int32_t>(std::clamp<int64_t>(WholeNumber(tick), 0, kMaxMilliseconds));
}

}  // namespace tdw
