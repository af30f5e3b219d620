// The file of a site's arrivals and whether the user has seen them, "MSG" + site name + ".UNR"
// beside its history (docs/history-side-files.md): a line for each arrival as it comes, and a later
// line for the same posting when the user has seen it; the last line of a posting tells its state.
// On the line file layer (storage/line_file.h). User-interface thread only.
#pragma once

#include <string>
#include <vector>

#include "core/arrival.h"

namespace tdw {

inline constexpr const char* kUnreadStateFormat = "Tidewell unread state 1";

// The arrivals the file of the site named `siteName` holds, in the order they came, each in the
// state its last line gives, and the number of its lines; nothing when it has no file. A line of
// another form is passed over.
SiteArrivals ReadUnreadState(const std::string& siteName);
// Adds a line for each arrival, in its state now.
void AppendUnreadState(const std::string& siteName, const std::vector<Arrival>& arrivals);
// Replaces the file with a line for each arrival, in the order given.
void ReplaceUnreadState(const std::string& siteName, const std::vector<Arrival>& arrivals);

}  // namespace tdw
