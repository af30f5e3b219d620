/*
 * Keeps the popup settings as a small text of "key=value" lines and turns clock times into minutes
 * after midnight and back. Reading starts from the default settings and lets each line it
 * understands overwrite one of them, so a bad line costs only its own setting. Writing puts out
 * all three lines at once, in the words and clock form that the reader accepts.
 */
#include "storage/popup_settings.h"

#include <charconv>
#include <sstream>

#include "core/globals.h"
#include "core/text.h"
#include "storage/side_file.h"

namespace tdw {

namespace {

// One "key=value" line each, in this order.
constexpr const char* kModeKey = "popups";
constexpr const char* kQuietHoursKey = "quiet-hours";
constexpr const char* kFullScreenKey = "full-screen";

struct ModeWord {
  PopupMode mode;
  const char* word;
};
// The one table for both directions, so a new mode needs an entry here to be written and read
// back. The first entry is also what WordOf falls back on.
constexpr ModeWord kModeWords[] = {{PopupMode::kFollowDesktop, "follow-desktop"},
                                   {PopupMode::kOwnWindows, "own-windows"},
                                   {PopupMode::kDesktopNotifications, "desktop-notifications"}};

const char* WordOf(PopupMode mode) {
  for (const ModeWord& entry : kModeWords) {
    if (entry.mode == mode) return entry.word;
  }
  return kModeWords[0].word;
}

// "on 23:00-07:00" or "off 23:00-07:00": the hours are kept while they are off.
std::optional<QuietHours> ParseQuietHours(const std::string& value) {
  std::istringstream words(value);
  std::string state;
  std::string range;
  // Extraction stops at blanks: "on 23:00 - 07:00" gives the range "23:00", which has no dash and
  // is refused below.
  if (!(words >> state >> range) || (state != "on" && state != "off")) return std::nullopt;
  const size_t dash = range.find('-');
  if (dash == std::string::npos) return std::nullopt;
  const std::optional<int32_t> from = ParseClockText(range.substr(0, dash));
  const std::optional<int32_t> to = ParseClockText(range.substr(dash + 1));
  // Equal times are refused, but a start later than the end is accepted: 23:00-07:00 gives 1380
  // and 420, a span over midnight.
  if (!from || !to || *from == *to) return std::nullopt;
  return QuietHours{state == "on", *from, *to};
}

// An unknown key or value changes nothing, and when a key comes twice the last valid line wins.
void ApplyLine(const std::string& key, const std::string& value, PopupSettings& settings) {
  if (key == kModeKey) {
    for (const ModeWord& entry : kModeWords) {
      if (value == entry.word) settings.mode = entry.mode;
    }
  } else if (key == kQuietHoursKey) {
    if (const std::optional<QuietHours> hours = ParseQuietHours(value)) {
      settings.quietHours = *hours;
    }
  } else if (key == kFullScreenKey) {
    if (value == "hold" || value == "show") settings.holdWhileFullScreen = value == "hold";
  }
}

}  // namespace

// Pads both parts to two digits: 425 gives 7 and 5, so "07:05".
std::string ClockText(int32_t minuteOfDay) {
  const int32_t hours = minuteOfDay / 60;
  const int32_t minutes = minuteOfDay % 60;
  return (hours < 10 ? "0" : "") + std::to_string(hours) + (minutes < 10 ? ":0" : ":") +
         std::to_string(minutes);
}

std::optional<int32_t> ParseClockText(const std::string& text) {
  const std::string clock = Trim(text);
  const size_t colon = clock.find(':');
  // One or two characters before the colon and exactly two after it: "7:00" has its colon at 1 and
  // size 4, while "7:0" is refused.
  if (colon == std::string::npos || colon == 0 || colon > 2 || clock.size() != colon + 3) {
    return std::nullopt;
  }
  const auto number = [&](size_t at, size_t length) -> std::optional<int32_t> {
    int32_t value = 0;
    const char* first = clock.data() + at;
    const auto [end, error] = std::from_chars(first, first + length, value);
    // from_chars stops without an error at the first character it can't use, so the end is
    // compared as well; otherwise "1x" would pass as 1.
    if (error != std::errc() || end != first + length) return std::nullopt;
    return value;
  };
  const std::optional<int32_t> hours = number(0, colon);
  const std::optional<int32_t> minutes = number(colon + 1, 2);
  if (!hours || !minutes || *hours > 23 || *minutes > 59) return std::nullopt;
  return *hours * 60 + *minutes;
}

PopupSettings ReadPopupSettings() {
  PopupSettings settings;
  // A missing file becomes an empty text, so the loop finds no line and the defaults stand.
  std::istringstream in(ReadSideFile(DataDir + kPopupSettingsFileName).value_or(""));
  for (std::string line; std::getline(in, line);) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    ApplyLine(line.substr(0, equals), line.substr(equals + 1), settings);
  }
  return settings;
}

void WritePopupSettings(const PopupSettings& settings) {
  const QuietHours& quiet = settings.quietHours;
  // Both times are written even while the quiet hours are off, so switching them on again finds
  // them.
  const std::string text =
      std::string(kModeKey) + "=" + WordOf(settings.mode) + "\n" + kQuietHoursKey + "=" +
      (quiet.on ? "on " : "off ") + ClockText(quiet.from) + "-" + ClockText(quiet.to) + "\n" +
      kFullScreenKey + "=" + (settings.holdWhileFullScreen ? "hold" : "show") + "\n";
  ReplaceSideFile(DataDir + kPopupSettingsFileName, text);
}

}  // namespace tdw
