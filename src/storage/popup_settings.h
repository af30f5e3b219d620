// The popup settings (core/records.h) kept in the data folder in a file of their own,
// "TDWPOPUP.TXT" (docs/folders.md): the option store keeps its specified layout.
#pragma once

#include <optional>
#include <string>

#include "core/records.h"

namespace tdw {

inline constexpr const char* kPopupSettingsFileName = "TDWPOPUP.TXT";

// The settings kept in DataDir. A missing or unreadable file gives the defaults, and so does each
// line that is missing or holds anything else.
PopupSettings ReadPopupSettings();

// Replaces the file whole (storage/side_file.h), so that it never holds half a change. A failure
// names the file.
void WritePopupSettings(const PopupSettings& settings);

// "07:00" for 420 minutes after midnight, and back; nullopt for anything but "H:MM" or "HH:MM"
// of a time of day.
std::string ClockText(int32_t minuteOfDay);
std::optional<int32_t> ParseClockText(const std::string& text);

}  // namespace tdw
