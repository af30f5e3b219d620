// The file of the postings a site has announced, "MSG" + site name + ".IDS" beside its history
// (docs/history-side-files.md): the digest of each posting's sameness key
// (client/announced_postings.h), one a line in the order they were written, so that a posting the
// history no longer holds is still known. On the line file layer (storage/line_file.h).
// User-interface thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tdw {

inline constexpr const char* kSeenPostingsFormat = "Tidewell seen postings 1";

// The digests the file of the site named `siteName` holds, the oldest first; nullopt when it has no
// file (or one of another format). A line that is not a digest is passed over.
std::optional<std::vector<uint64_t>> ReadSeenPostings(const std::string& siteName);
// Adds digests at the end.
void AppendSeenPostings(const std::string& siteName, const std::vector<uint64_t>& digests);
// Replaces the file with these digests, the oldest first.
void ReplaceSeenPostings(const std::string& siteName, const std::vector<uint64_t>& digests);

}  // namespace tdw
