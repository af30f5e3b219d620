// The text of one site's line in the site list, shared by reception, start-up and the windows.
// Laid out for a fixed-pitch font: name (20 bytes), address (16), date (10), polled mark, each
// field measured in code page 932 bytes and separated by one blank.
#pragma once

#include <cstdint>
#include <string>

namespace tdw {

// `date` is shown unchanged (callers pass "YYYY/MM/DD"); an empty date shows as 10 blanks. The
// mark is "○" for excluded 0, "×" for 1 and nothing for any other value.
std::string SiteListLine(const std::string& name, const std::string& address,
                         const std::string& date, int16_t excluded);

}  // namespace tdw
