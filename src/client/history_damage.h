// A site's history that can no longer be read, and what reception does about it: its files are
// set aside in a folder of their own below DataDir + "Damaged/", where nothing overwrites them,
// and the site starts a new, empty history under its name, so that it receives again from the next
// check on and no later check trips over the same damage. User-interface thread only.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace tdw {

inline constexpr const char* kDamagedFolder = "Damaged";

// True when site `site`'s history cannot be read whole because of what its files hold, or
// because one of them is missing; false when it reads whole, or when the system failed to read it
// (no permission, an I/O error, no memory), which a new history would not mend.
bool HistoryDamaged(int32_t site);

// Moves whichever of the site's two message files and their side files exist into a new folder
// DataDir + "Damaged/" + k + "/" (the smallest k not yet taken) and gives the site a new, empty
// history, with no arrivals and no record of what it announced. Returns the folder's path, or ""
// when neither file existed. A failure raises its error with its text, and leaves the files it has
// not moved where they were.
std::string SetHistoryAside(int32_t site);

// The message of `failure` on site `site`'s history: its own text (ErrorMessageText), and when the
// history is damaged, where it was set aside (SetHistoryAside) or why it could not be.
std::string HistoryFailureText(int32_t site, const std::exception& failure);

// What the user is told about a history set aside: the site's name and `folder` (as returned by
// SetHistoryAside).
std::string HistorySetAsideText(int32_t site, const std::string& folder);

}  // namespace tdw
