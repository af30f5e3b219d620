// The poll timer ticks once every reload-time seconds; 60 ticks make one poll period.
#pragma once

#include <cstdint>
#include <string>

namespace tdw {

// The reload time (minutes, a text of digits) as the tick interval in milliseconds; 0, which
// stops the timer, for an empty or unreadable text.
int32_t ReloadIntervalMilliseconds(const std::string& reloadTime);

// The tick the benchmarks and the desktop tests set, never a user's setting: the environment
// variable TDW_POLL_TICK_MS, a whole number of milliseconds above 0, takes the place of every
// interval the poll timer runs with, so that the first timer poll comes 60 of them after start-up
// rather than three minutes. 0 when it is unset or no such number.
int32_t PollTickFromEnvironment();

}  // namespace tdw
