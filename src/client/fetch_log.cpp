/*
 * Appends a run's fetches to a text log and finds one site's lines in it again. A line is three
 * fields parted by TABs: time, address and outcome. AppendFetchLog blanks TABs and line breaks
 * inside the address and outcome, which is what lets FetchLogOf split at the first two TABs. After
 * each append the file is read back and shortened if it has grown too long.
 */
#include "client/fetch_log.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string_view>

#include "core/app_error.h"
#include "core/globals.h"
#include "core/paths.h"
#include "core/program_folders.h"
#include "core/text.h"
#include "storage/side_file.h"
#include "storage/store_file.h"

namespace tdw {

namespace {

// FNV-1a: the same data folder gives the same name in every build.
std::string Digest(std::string_view text) {
  uint64_t hash = 14695981039346656037ULL;
  for (const char c : text) {
    // Without the cast, a byte from 0x80 up would be sign-extended where char is signed, and the
    // same folder would get another name there.
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ULL;
  }
  std::ostringstream hex;
  // Padded to 16 digits, so a hash with leading zeros still gives a name of the same length.
  hex << std::hex << std::setw(16) << std::setfill('0') << hash;
  return hex.str();
}

// One line never holds a TAB or a line break of its own.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    if (end == std::string_view::npos) break;  // cut off
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Past its most lines, the log keeps its newer four fifths.
void CutWhenTooLong(const std::string& path) {
  const std::optional<std::string> bytes = ReadSideFile(path);
  if (!bytes) return;
  const std::vector<std::string> lines = Lines(*bytes);
  if (lines.size() <= kFetchLogMostLines) return;
  std::string kept;
  // With the limit at 1000, a log of 1001 lines starts at index 201 and keeps 800. Cutting below
  // the limit leaves room for 200 more lines before the next rewrite. The size check above also
  // keeps this unsigned subtraction from wrapping.
  for (size_t i = lines.size() - kFetchLogMostLines * 4 / 5; i < lines.size(); ++i) {
    kept += lines[i] + "\n";
  }
  ReplaceSideFile(path, kept);
}

}  // namespace

std::string FetchLogPath() {
  const std::string home = UserStateHome();
  if (home.empty()) return "";
  return JoinPath({home, "tidewell"}) + "fetch-" + Digest(DataDir) + ".log";
}

void AppendFetchLog(const std::vector<FetchLogEntry>& entries, int64_t when) {
  const std::string path = FetchLogPath();
  if (path.empty() || entries.empty()) return;
  try {
    MakeFolder(FolderOf(path));
    const std::string stamp = LocalTimeText(when);
    std::string text;
    for (const FetchLogEntry& entry : entries) {
      text += stamp + "\t" + OneLine(entry.address) + "\t" + OneLine(entry.what) + "\n";
    }
    {
      // The block closes the stream before the length check; otherwise lines still in its buffer
      // would be missing from what CutWhenTooLong reads. A file that cannot be opened throws
      // nothing here, and the text is simply lost.
      std::ofstream out(path, std::ios::binary | std::ios::app);
      out << text;
    }
    CutWhenTooLong(path);
  } catch (const std::exception&) {
    // The log is for the curious; the program goes on without it.
  }
}

std::vector<std::string> FetchLogOf(const std::string& address) {
  std::vector<std::string> found;
  const std::string path = FetchLogPath();
  if (path.empty()) return found;
  const std::optional<std::string> bytes = ReadSideFile(path);
  if (!bytes) return found;
  for (const std::string& line : Lines(*bytes)) {
    const size_t first = line.find('\t');
    if (first == std::string::npos) continue;
    const size_t second = line.find('\t', first + 1);
    if (second == std::string::npos) continue;
    // The whole field has to match, so an address that is merely the beginning of another does not
    // pick up the other's lines.
    if (std::string_view(line).substr(first + 1, second - first - 1) != address) continue;
    found.push_back(line.substr(0, first) + "  " + line.substr(second + 1));
  }
  return found;
}

}  // namespace tdw
