#include "client/fetch_state.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include "client/poll_clock.h"
#include "core/globals.h"
#include "core/text.h"

namespace tdw {
namespace {

constexpr std::string_view kFirstLine = "Tidewell fetch state 1";
constexpr size_t kLongestTime = 18;  // digits of a not-before time: no overflow of int64_t

// A field that can be read back as written and sent as a header's value: no control character
// (a TAB or a line break would also split the line).
bool Writable(std::string_view field) {
  return std::none_of(field.begin(), field.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

std::string LineOf(const std::string& address, const FetchMemory& memory) {
  return address + '\t' + memory.etag + '\t' + memory.lastModified + '\t' +
         std::to_string(memory.retryNotBefore);
}

bool Rememberable(const std::string& address, const FetchMemory& memory) {
  return !address.empty() && Writable(address) && Writable(memory.etag) &&
         Writable(memory.lastModified) && memory.retryNotBefore >= 0 &&
         LineOf(address, memory).size() <= kLongestFetchStateLine;
}

enum class LineRead { kLine, kTooLong, kEnd };

// The next line of `in` without its LF. A line longer than kLongestFetchStateLine is passed over
// to its end without being held.
LineRead NextLine(std::istream& in, std::string& line) {
  if (!in.good()) return LineRead::kEnd;  // a file that is not there, or the end passed
  line.assign(kLongestFetchStateLine + 2, '\0');
  in.getline(line.data(), static_cast<std::streamsize>(line.size()));
  const auto count = static_cast<size_t>(in.gcount());
  if (in.bad() || (count == 0 && in.eof())) return LineRead::kEnd;
  if (in.fail()) {
    // The buffer filled before an LF came.
    in.clear();
    in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    return LineRead::kTooLong;
  }
  // gcount counts the LF that getline took; a last line without one has none.
  line.resize(in.eof() ? count : count - 1);
  return LineRead::kLine;
}

// The memory a line holds, when it is whole and within the limits.
std::optional<std::pair<std::string, FetchMemory>> MemoryOf(const std::string& line) {
  std::vector<std::string> fields = SplitTabs(line);
  if (fields.size() != 4 || !IsDigits(fields[3], false) || fields[3].size() > kLongestTime) {
    return std::nullopt;
  }
  FetchMemory memory{std::move(fields[1]), std::move(fields[2]), std::stoll(fields[3])};
  if (!Rememberable(fields[0], memory)) return std::nullopt;
  return std::pair{std::move(fields[0]), std::move(memory)};
}

// The site lines after the first line into `memories`; true when each was taken as it stood.
bool ReadMemories(std::istream& in, FetchMemories& memories) {
  std::set<std::string_view> subscribed;
  for (const SiteEntry& site : SiteTable) subscribed.insert(site.address);
  const int64_t latest = PollClockNow() + kLongestRetryPause;
  bool asItStood = true;
  std::string line;
  for (LineRead read; (read = NextLine(in, line)) != LineRead::kEnd;) {
    std::optional<std::pair<std::string, FetchMemory>> memory;
    if (read == LineRead::kLine) memory = MemoryOf(line);
    if (!memory || subscribed.count(memory->first) == 0) {
      asItStood = false;
      continue;
    }
    if (memory->second.retryNotBefore > latest) {
      memory->second.retryNotBefore = latest;
      asItStood = false;
    }
    // A second line of a site: the later one holds.
    if (!memories.insert_or_assign(memory->first, std::move(memory->second)).second) {
      asItStood = false;
    }
  }
  return asItStood;
}

}  // namespace

FetchMemories ReadFetchState() {
  FetchMemories memories;
  std::ifstream in(DataDir + kFetchStateFileName, std::ios::binary);
  std::string line;
  const LineRead first = NextLine(in, line);
  if (first == LineRead::kEnd) return memories;
  // A file of another kind, or of a later layout, holds nothing this program can take.
  const bool rewrite =
      first != LineRead::kLine || line != kFirstLine || !ReadMemories(in, memories);
  in.close();
  if (rewrite) WriteFetchState(memories);
  return memories;
}

void WriteFetchState(const FetchMemories& memories) {
  std::ostringstream text;
  text << kFirstLine << '\n';
  for (const auto& [address, memory] : memories) {
    if (Rememberable(address, memory)) text << LineOf(address, memory) << '\n';
  }
  const std::string path = DataDir + kFetchStateFileName;
  const std::string fresh = path + ".new";
  {
    std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
    out << text.str();
    out.flush();
    if (!out) {
      out.close();
      std::remove(fresh.c_str());
      return;
    }
  }
  if (std::rename(fresh.c_str(), path.c_str()) != 0) std::remove(fresh.c_str());
}

}  // namespace tdw
