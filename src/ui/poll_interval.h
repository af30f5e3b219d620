// The poll timer ticks once every reload-time seconds; 60 ticks make one poll period.
#pragma once

#include <cstdint>
#include <string>

namespace tdw {

// The reload time (minutes, a text of digits) as the tick interval in milliseconds; 0, which
// stops the timer, for an empty or unreadable text.
int32_t ReloadIntervalMilliseconds(const std::string& reloadTime);

}  // namespace tdw
