/*
 * Tests a minute of the day against the quiet hours and the full-screen hold, and releases held
 * announcements once neither applies.
 */
#include "client/quiet_time.h"

#include <ctime>

#include "core/globals.h"
#include "core/messages.h"
#include "core/platform.h"

namespace tdw {

bool InQuietHours(const QuietHours& hours, int32_t minuteOfDay) {
  if (!hours.on) return false;
  if (hours.from < hours.to) return minuteOfDay >= hours.from && minuteOfDay < hours.to;
  // Hours past midnight: from 1320 to 360, minutes 1380 and 100 are inside, 720 is not. Equal ends
  // cover the whole day.
  return minuteOfDay >= hours.from || minuteOfDay < hours.to;
}

int32_t MinuteOfDayNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_hour * 60 + local.tm_min;
}

bool IsQuietTime(int32_t minuteOfDay) {
  if (InQuietHours(PopupOptions.quietHours, minuteOfDay)) return true;
  return PopupOptions.holdWhileFullScreen && CurrentPlatform().FullScreenActive();
}

void AnnounceHeldOnceQuietEnds(int32_t minuteOfDay) {
  if (Held == HeldAnnouncements{} || IsQuietTime(minuteOfDay)) return;
  const HeldAnnouncements held = Held;
  // Cleared before the calls below, so a call nested in them finds nothing to announce twice.
  Held = HeldAnnouncements{};
  PlayArrivalSound();
  CurrentPlatform().ShowHeldSummary(held);
}

}  // namespace tdw
