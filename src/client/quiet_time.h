// Quiet times: the hours of the day the user chose to have without popups or sound, and the time
// the desktop's active window fills the screen. A timer's run in a quiet time stores its postings
// as always and holds their announcement (Held, core/globals.h); once the quiet time is over, one
// summary tells how many arrived. What the user asks for (a poll from the menus, a site's reload)
// is announced at once: the user is there and waiting for it. User-interface thread only.
#pragma once

#include <cstdint>

#include "core/records.h"

namespace tdw {

// Whether the minute of the day (0 to 1439) falls in the hours: `from` is in them, `to` is not.
bool InQuietHours(const QuietHours& hours, int32_t minuteOfDay);

// The minute of the day of the local time now.
int32_t MinuteOfDayNow();

// The popup settings' quiet hours hold the minute of the day, or a full-screen window is active and
// the settings hold popups then.
bool IsQuietTime(int32_t minuteOfDay);

// When announcements are held and the quiet time is over at `minuteOfDay`: the arrival sound and
// the summary of what was held, once; nothing otherwise. The user interface calls it every few
// seconds.
void AnnounceHeldOnceQuietEnds(int32_t minuteOfDay);

}  // namespace tdw
