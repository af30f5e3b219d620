/*
 * Turns arrivals into text lines and back, and folds repeated lines for one digest into a single
 * entry on reading. Both writers format through LinesOf and LineOf, and the reader parses through
 * ArrivalOf, so a change to the line form must be made in LineOf and ArrivalOf together.
 */
#include "storage/unread_state_file.h"

#include <charconv>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "core/digest.h"
#include "core/globals.h"
#include "storage/line_file.h"
#include "storage/message_store.h"

namespace tdw {

namespace {

constexpr char kUnread = 'U';
constexpr char kRead = 'R';

std::string PathFor(const std::string& siteName) {
  return DataDir + SiteFileName(kUnreadStateTemplate, siteName);
}

std::string LineOf(const Arrival& arrival) {
  return std::string(1, arrival.read ? kRead : kUnread) + ' ' + std::to_string(arrival.time) + ' ' +
         DigestText(arrival.digest);
}

// "U" or "R", a blank, the time in decimal digits, a blank, the digest.
std::optional<Arrival> ArrivalOf(std::string_view line) {
  // The length test comes first, so that both index reads stay inside the line.
  if (line.size() < 4 || (line[0] != kUnread && line[0] != kRead) || line[1] != ' ') {
    return std::nullopt;
  }
  const size_t blank = line.find(' ', 2);
  if (blank == std::string_view::npos) return std::nullopt;
  const std::string_view time = line.substr(2, blank - 2);
  Arrival arrival;
  arrival.read = line[0] == kRead;
  // from_chars stops at the first non-digit without an error, so "12x" is refused only by the test
  // of end; it also accepts a minus sign, hence the test of the front.
  const auto [end, error] = std::from_chars(time.data(), time.data() + time.size(), arrival.time);
  if (error != std::errc() || end != time.data() + time.size() || time.empty() ||
      time.front() == '-') {
    return std::nullopt;
  }
  const std::optional<uint64_t> digest = ParseDigest(line.substr(blank + 1));
  if (!digest) return std::nullopt;
  arrival.digest = *digest;
  return arrival;
}

std::vector<std::string> LinesOf(const std::vector<Arrival>& arrivals) {
  std::vector<std::string> lines;
  lines.reserve(arrivals.size());
  for (const Arrival& arrival : arrivals) lines.push_back(LineOf(arrival));
  return lines;
}

}  // namespace

SiteArrivals ReadUnreadState(const std::string& siteName) {
  SiteArrivals state;
  std::unordered_map<uint64_t, size_t> places;  // digest -> index in state.arrivals
  const std::vector<std::string> lines =
      ReadLineFile(PathFor(siteName), kUnreadStateFormat).value_or(std::vector<std::string>{});
  for (const std::string& line : lines) {
    // Counted before parsing, so lines passed over and repeats count too.
    ++state.fileLines;
    const std::optional<Arrival> arrival = ArrivalOf(line);
    if (!arrival) continue;
    // A repeat overwrites the entry at its first place: U 5 A, U 6 B, R 5 A gives A read, then B,
    // with fileLines 3.
    const auto [place, added] = places.try_emplace(arrival->digest, state.arrivals.size());
    if (added) {
      state.arrivals.push_back(*arrival);
    } else {
      state.arrivals[place->second] = *arrival;
    }
  }
  return state;
}

void AppendUnreadState(const std::string& siteName, const std::vector<Arrival>& arrivals) {
  AppendLines(PathFor(siteName), kUnreadStateFormat, LinesOf(arrivals));
}

// An arrival left out of the list loses its lines.
void ReplaceUnreadState(const std::string& siteName, const std::vector<Arrival>& arrivals) {
  ReplaceLineFile(PathFor(siteName), kUnreadStateFormat, LinesOf(arrivals));
}

}  // namespace tdw
