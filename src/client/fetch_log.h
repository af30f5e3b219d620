// A small log of what the program did with each site's fetches, for the curious user ("why did
// this not pop up?"): one line per site a run asked, with when, what came back and what became of
// its postings. It lives in the user's state folder ($XDG_STATE_HOME/tidewell/, docs/folders.md),
// one file per data folder, and keeps its last lines only: past kFetchLogMostLines it is cut to
// the newer part. Losing it loses nothing else. User-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tdw {

inline constexpr size_t kFetchLogMostLines = 1000;

// One site's fetch in a run.
struct FetchLogEntry {
  std::string address;
  std::string what;  // what came back and what became of it, in the user's words
};

// The log's path for DataDir: the state folder + "tidewell/fetch-" + a digest of DataDir + ".log";
// "" when no home is known.
std::string FetchLogPath();

// Appends one line per entry, stamped with the local time `when` (client/poll_clock.h). Failures
// are dropped.
void AppendFetchLog(const std::vector<FetchLogEntry>& entries, int64_t when);

// The log's lines about the site with this address, oldest first, as "YYYY/MM/DD hh:mm:ss  what".
std::vector<std::string> FetchLogOf(const std::string& address);

}  // namespace tdw
