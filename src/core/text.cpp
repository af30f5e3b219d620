/*
 * Cleans, checks, splits and formats the program's texts without changing the caller's copy.
 * Letter case and digits are judged in ASCII alone, so the locale has no say and multi-byte UTF-8
 * characters pass through whole. HttpDateToText and LocalTimeText produce the same "YYYY/MM/DD
 * hh:mm:ss" layout, the first by cutting up a header text, the second from a clock value. The
 * splitters differ in how they treat the end of the text, so they are not interchangeable.
 */
#include "core/text.h"

#include <algorithm>
#include <array>
#include <ctime>

#include "core/cp932.h"
#include "core/utf8.h"

namespace tdw {

// Only spaces go; tabs and line ends stay, which is where TrimBlanks differs.
std::string Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  const size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::string TrimRight(std::string_view text) {
  const size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? "" : std::string(text.substr(0, last + 1));
}

std::string TrimBlanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(kBlanks) - first + 1));
}

namespace {

// All of these are ASCII, and no byte of a multi-byte UTF-8 character is, so testing byte by byte
// cannot hit the middle of a character.
constexpr std::string_view kInvalidFileChars = "\\/:,;*?\"<>|";

bool IsInvalidFileChar(char c) { return kInvalidFileChars.find(c) != std::string_view::npos; }

}  // namespace

// An empty text passes, as it holds no forbidden character.
bool IsValidFileName(std::string_view text) {
  for (char c : text) {
    if (IsInvalidFileChar(c)) return false;
  }
  return true;
}

std::string StripInvalidFileChars(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (!IsInvalidFileChar(c)) out += c;
  }
  return out;
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = AsciiLower(c);
  return lower;
}

bool AsciiEqualNoCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

// substr stops at the end of a shorter text, and the comparison then fails on the unequal lengths.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return AsciiEqualNoCase(text.substr(0, prefix.size()), prefix);
}

// Spaces around the digits are accepted but not between them: " 80 " passes, "8 0" does not. Text
// of spaces alone counts as empty.
bool IsDigits(std::string_view text, bool emptyAllowed) {
  const std::string t = Trim(text);
  if (t.empty()) return emptyAllowed;
  for (char c : t) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::string NormalizeSiteURL(std::string_view text) {
  std::string t = Trim(text);
  constexpr std::string_view kScheme = "http://";
  if (StartsWithNoCase(t, kScheme)) {
    t.erase(0, kScheme.size());
  }
  if (t.find('/') == std::string::npos) t += '/';
  return t;
}

namespace {

// The value of a run of decimal digits; -1 when it is empty or holds anything else.
int ReadNumber(std::string_view digits) {
  // There is no overflow check: the callers here pass at most four characters.
  int value = 0;
  if (digits.empty()) return -1;
  for (char c : digits) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

int MonthFromName(std::string_view name) {
  static constexpr std::array<std::string_view, 12> kMonths = {
      "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
  if (name.size() != 3) return -1;
  const std::string lower = AsciiLower(name);
  for (size_t i = 0; i < kMonths.size(); ++i) {
    if (kMonths[i] == lower) return static_cast<int>(i) + 1;
  }
  return -1;
}

// `month` must be 1 to 12, since it indexes the table. 2000 is a leap year by the 400 rule, 1900
// is not.
int DaysInMonth(int year, int month) {
  static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[static_cast<size_t>(month - 1)];
}

// The value zero-padded to `width` digits.
std::string Padded(int value, size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

}  // namespace

// "Sun, 06 Nov 1994 08:49:37 GMT" gives "1994/11/06 08:49:37". The weekday and the zone are not
// looked at, and the hour is not shifted to local time. Anything that does not fit gives "".
std::string HttpDateToText(std::string_view text) {
  if (text.empty() || text[0] == '\0') return "";
  // The RFC 1123 form puts every piece at a fixed character position.
  const int year = ReadNumber(Utf8Mid(text, 12, 4));
  const int month = MonthFromName(Utf8Mid(text, 8, 3));
  const int day = ReadNumber(Utf8Mid(text, 5, 2));
  const std::string_view time = Utf8Mid(text, 17, 8);
  // The month has to be known good before DaysInMonth uses it on the next line.
  if (year < 100 || month < 1 || day < 1 || Utf8Mid(text, 12, 4).size() != 4) return "";
  if (Utf8Mid(text, 5, 2).size() != 2 || day > DaysInMonth(year, month)) return "";
  // The size test comes first because it covers the indexing here and the substr calls below. It
  // counts bytes, so eight characters with a multi-byte one among them fail.
  if (time.size() != 8 || time[2] != ':' || time[5] != ':') return "";
  const int hour = ReadNumber(time.substr(0, 2));
  const int minute = ReadNumber(time.substr(3, 2));
  const int second = ReadNumber(time.substr(6, 2));
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return "";
  return Padded(year, 4) + "/" + Padded(month, 2) + "/" + Padded(day, 2) + " " + Padded(hour, 2) +
         ":" + Padded(minute, 2) + ":" + Padded(second, 2);
}

std::string NowText() { return LocalTimeText(std::time(nullptr)); }

std::string LocalTimeText(int64_t secondsSince1970) {
  const auto time = static_cast<std::time_t>(secondsSince1970);
  std::tm local{};
  localtime_r(&time, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y/%m/%d %H:%M:%S", &local);
  return buffer;
}

// "\r\n", "\r" and "\n" each end one line. Empty lines inside stay and those at the end go:
// "a\r\n\r\nb\n\n" gives "a", "" and "b". Empty text still gives one empty line.
std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
  return lines;
}

// Each field must be closed by its own NUL; whatever follows the last NUL is dropped, so text
// without one gives no fields.
std::vector<std::string> SplitFields(std::string_view text) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t nul = text.find('\0'); nul != std::string_view::npos; nul = text.find('\0', start)) {
    fields.emplace_back(text.substr(start, nul - start));
    start = nul + 1;
  }
  return fields;
}

// Tabs separate here rather than terminate: the result has one field more than there are tabs, and
// "a\t" gives "a" and "".
std::vector<std::string> SplitTabs(std::string_view line) {
  std::vector<std::string> fields(1);
  for (const char c : line) {
    if (c == '\t') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// Width is counted in CP932 bytes although the result stays UTF-8. "aあ" takes 1 + 2 bytes, so n =
// 4 adds one space, while n = 2 returns "a" alone, without padding. Zero or a negative n gives "".
std::string FitToBytes(std::string_view text, int16_t n) {
  const size_t limit = n > 0 ? static_cast<size_t>(n) : 0;
  std::string result;
  size_t bytes = 0;
  while (bytes < limit && !text.empty()) {
    const size_t charSize = Utf8CharLength(text);
    const std::string_view ch = text.substr(0, charSize);
    const size_t width = Cp932CharLength(ch);
    if (bytes + width > limit) return result;  // a double-byte character straddles the limit
    result += ch;
    bytes += width;
    text.remove_prefix(charSize);
  }
  result.append(limit - bytes, ' ');
  return result;
}

}  // namespace tdw
