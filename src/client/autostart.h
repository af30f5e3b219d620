// Start at login: an XDG autostart entry, $XDG_CONFIG_HOME/autostart/tidewell.desktop, that the
// desktop reads when the user logs in and that starts the running executable. The entry itself is
// the setting (the option store keeps no copy), so a desktop's own session settings that hide it
// count as switching it off.
#pragma once

#include <string>

namespace tdw {

// The entry's file; "" when the user has no config home.
std::string AutostartEntryPath();

// True when the entry exists and the desktop is not told to skip it (Hidden=true, or
// X-GNOME-Autostart-enabled=false).
bool IsAutostartOn();

// On: writes the entry for `executable` (a full path), making the autostart folder when needed.
// Off: removes the entry. A failure names the file's path.
void SetAutostart(bool on, const std::string& executable);

// The entry that starts `executable`.
std::string AutostartEntryText(const std::string& executable);

}  // namespace tdw
