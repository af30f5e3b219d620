// The time the poll scheduler and the fetch status go by, in seconds since 1970 (UTC): the
// system's clock, or a test's, so that a simulated day of polls takes no real time.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <functional>

namespace tdw {

int64_t PollClockNow();

// For tests: the clock to read from now on; an empty function gives the system's clock back.
void SetPollClock(std::function<int64_t()> clock);

}  // namespace tdw
