// The form of the side files of our own that a run adds to as it goes (docs/history-side-files.md):
// a first line that names the format, then one entry a line, each ended by a line feed. Lines are
// appended as they come, and the file is replaced whole when it is tidied; everything goes through
// the file layer (store_file.h), so that faults and crashes can be made at every call.
//
// Invariants, each kept by the function named:
// (1) A file that exists holds its first line whole, or it reads as missing: a new file is
//     written under a temporary name, synced and only then renamed to its own (ReplaceLineFile, on
//     storage/side_file.h); within a store session, a missing file is made in place, its first
//     line and lines in one write, and synced with the session's appends (AppendLines), so that a
//     crash leaves no file, an empty one, a first line cut short (all read as missing) or whole
//     lines and at most one cut off at the end (see 3).
// (2) An append writes its lines in one call, after the last line feed of the file: a crash
//     leaves the lines before it whole, and at most a cut-off line at the end (AppendLines).
// (3) A cut-off line at the end is never read as an entry (ReadLineFile) and is cut away before
//     anything is appended after it (AppendLines), so it cannot run into the next line.
// (4) An append outside a store session is synced before it returns; within one it, and a file
//     it made with its folder, are synced at the session's end, with the stores' own appends
//     (store_session.h): a power cut takes back at most what the session appended.
// User-interface thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tdw {

// The entries of the file at `path` (a full path), without their line feeds; nullopt when the file
// is missing or its first line is not `format`. A failure names the file.
std::optional<std::vector<std::string>> ReadLineFile(const std::string& path,
                                                     std::string_view format);

// Adds the lines, none of which may hold a line feed, at the end of the file. A missing file, or
// one whose first line is not `format`, is made anew with them (a missing one in place within a
// store session, see (1)). A failure names the file and
// leaves its entries as they were, with or without the new lines.
void AppendLines(const std::string& path, std::string_view format,
                 const std::vector<std::string>& lines);

// Replaces the file whole with `format` and the lines: a crash leaves the old file or the new
// one. A failure names the file and leaves the old one.
void ReplaceLineFile(const std::string& path, std::string_view format,
                     const std::vector<std::string>& lines);

}  // namespace tdw
