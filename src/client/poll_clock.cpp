/*
 * Reads the time from a replaceable function, or from std::time while none is set.
 */
#include "client/poll_clock.h"

#include <ctime>
#include <utility>

namespace tdw {

namespace {

std::function<int64_t()>& Clock() {
  // Made on first use, empty.
  static std::function<int64_t()> clock;
  return clock;
}

}  // namespace

int64_t PollClockNow() { return Clock() ? Clock()() : static_cast<int64_t>(std::time(nullptr)); }

void SetPollClock(std::function<int64_t()> clock) { Clock() = std::move(clock); }

}  // namespace tdw
