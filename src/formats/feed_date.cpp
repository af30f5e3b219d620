#include "formats/feed_date.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <ctime>
#include <vector>

#include "core/text.h"

namespace tdw {

namespace {

// A date as the feed writes it; no offset means "local time as written".
struct DateFields {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  std::optional<int> offset;  // seconds east of UTC
};

struct NamedZone {
  std::string_view name;
  int hours;
};

// RFC 822's zones and the abbreviations feeds commonly write in their place.
constexpr std::array<NamedZone, 30> kZones = {{
    {"z", 0},    {"ut", 0},    {"utc", 0},   {"gmt", 0},   {"wet", 0},  {"est", -5},
    {"edt", -4}, {"cst", -6},  {"cdt", -5},  {"mst", -7},  {"mdt", -6}, {"pst", -8},
    {"pdt", -7}, {"akst", -9}, {"akdt", -8}, {"hst", -10}, {"west", 1}, {"bst", 1},
    {"cet", 1},  {"cest", 2},  {"met", 1},   {"mest", 2},  {"eet", 2},  {"eest", 3},
    {"msk", 3},  {"hkt", 8},   {"sgt", 8},   {"jst", 9},   {"kst", 9},  {"aest", 10},
}};

constexpr std::array<std::string_view, 12> kMonths = {
    "january", "february", "march",     "april",   "may",      "june",
    "july",    "august",   "september", "october", "november", "december"};

constexpr std::array<std::string_view, 7> kDays = {"monday", "tuesday",  "wednesday", "thursday",
                                                   "friday", "saturday", "sunday"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "jun", "june" and "sept" name a month or a day; a word of fewer than three letters names none.
template <size_t N>
int IndexOfName(const std::array<std::string_view, N>& names, const std::string& word) {
  if (word.size() < 3) return -1;
  for (size_t i = 0; i < N; ++i) {
    if (names[i].starts_with(word)) return static_cast<int>(i);
  }
  return -1;
}

std::optional<int> NamedOffset(const std::string& word) {
  for (const NamedZone& zone : kZones) {
    if (zone.name == word) return zone.hours * 3600;
  }
  return std::nullopt;
}

// Reads a date text from the front.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  bool AtEnd() const { return pos_ >= text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
  bool Take(char c) {
    if (Peek() != c) return false;
    ++pos_;
    return true;
  }
  void SkipSpaces() {
    while (Peek() == ' ' || Peek() == '\t') ++pos_;
  }
  // A number of `min` to `max` digits.
  std::optional<int> Number(size_t min, size_t max) {
    const size_t start = pos_;
    int value = 0;
    while (IsDigit(Peek()) && pos_ - start < max) value = value * 10 + (text_[pos_++] - '0');
    if (pos_ - start < min || IsDigit(Peek())) return std::nullopt;
    return value;
  }
  // Exactly `n` digits, which the caller knows are there (DigitsAhead), whatever follows them.
  int Digits(size_t n) {
    int value = 0;
    for (size_t i = 0; i < n; ++i) value = value * 10 + (text_[pos_++] - '0');
    return value;
  }
  size_t DigitsAhead() const {
    size_t n = 0;
    while (pos_ + n < text_.size() && IsDigit(text_[pos_ + n])) ++n;
    return n;
  }
  std::string Word() {
    const size_t start = pos_;
    while (IsLetter(Peek())) ++pos_;
    return AsciiLower(text_.substr(start, pos_ - start));
  }
  void Skip() { ++pos_; }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// "hh:mm" or "hh:mm:ss", with a fraction of a second dropped.
bool ReadTime(Cursor& in, DateFields& date) {
  const std::optional<int> hour = in.Number(1, 2);
  if (!hour || !in.Take(':')) return false;
  const std::optional<int> minute = in.Number(2, 2);
  if (!minute) return false;
  date.hour = *hour;
  date.minute = *minute;
  if (in.Take(':')) {
    const std::optional<int> second = in.Number(2, 2);
    if (!second) return false;
    date.second = *second;
    if (in.Take('.') || in.Take(',')) {
      while (IsDigit(in.Peek())) in.Skip();
    }
  }
  return true;
}

// "+hhmm", "+hh:mm" or "+hh"; the sign has been read.
std::optional<int> ReadOffset(Cursor& in, int sign) {
  int hours = 0;
  int minutes = 0;
  if (in.DigitsAhead() == 4) {
    const int hhmm = *in.Number(4, 4);
    hours = hhmm / 100;
    minutes = hhmm % 100;
  } else {
    const std::optional<int> h = in.Number(1, 2);
    if (!h) return std::nullopt;
    hours = *h;
    if (in.Take(':')) {
      const std::optional<int> m = in.Number(2, 2);
      if (!m) return std::nullopt;
      minutes = *m;
    }
  }
  if (hours > 23 || minutes > 59) return std::nullopt;
  return sign * (hours * 3600 + minutes * 60);
}

// An offset or the name of a zone, else nothing read.
std::optional<int> ReadZone(Cursor& in) {
  if (in.Take('+')) return ReadOffset(in, 1);
  if (in.Take('-')) return ReadOffset(in, -1);
  return NamedOffset(in.Word());
}

// "hhmm" or "hhmmss", as ISO 8601's basic format writes a time.
bool ReadCompactTime(Cursor& in, DateFields& date) {
  const size_t digits = in.DigitsAhead();
  if (digits != 4 && digits != 6) return false;
  date.hour = in.Digits(2);
  date.minute = in.Digits(2);
  if (digits == 6) date.second = in.Digits(2);
  if (in.Take('.') || in.Take(',')) {
    while (IsDigit(in.Peek())) in.Skip();
  }
  return true;
}

// RFC 3339 and its kin: "2024-01-02T03:04:05.678+09:00", "2024-01-02 03:04Z", "2024/01/02";
// W3C's shorter forms "2024-01" and "2024"; ISO 8601's basic form "20240102T030405Z".
std::optional<DateFields> ParseNumericDate(std::string_view text) {
  Cursor in(text);
  DateFields date;
  date.month = 1;
  date.day = 1;
  const bool basic = in.DigitsAhead() == 8;
  if (basic) {
    date.year = in.Digits(4);
    date.month = in.Digits(2);
    date.day = in.Digits(2);
  } else {
    const std::optional<int> year = in.Number(4, 4);
    if (!year) return std::nullopt;
    date.year = *year;
    if (in.AtEnd()) return date;
    const char separator = in.Peek();
    if (separator != '-' && separator != '/') return std::nullopt;
    in.Skip();
    const std::optional<int> month = in.Number(1, 2);
    if (!month) return std::nullopt;
    date.month = *month;
    if (in.AtEnd()) return date;
    if (!in.Take(separator)) return std::nullopt;
    const std::optional<int> day = in.Number(1, 2);
    if (!day) return std::nullopt;
    date.day = *day;
  }
  if (!in.Take('T') && !in.Take('t')) in.SkipSpaces();
  if (IsDigit(in.Peek())) {
    if (!(basic ? ReadCompactTime(in, date) : ReadTime(in, date))) return std::nullopt;
  }
  in.SkipSpaces();
  if (!in.AtEnd()) {
    date.offset = ReadZone(in);
    if (!date.offset) return std::nullopt;
  }
  in.SkipSpaces();
  if (!in.AtEnd()) return std::nullopt;
  return date;
}

// RFC 822 and its kin: "Tue, 29 Jun 1999 12:34:56 GMT", "29 June 99 12:34 +0900",
// "Jun 29 1999 12:34:56 PM EST". Words may come in any order; the first number of one or two
// digits is the day, a number of three or four digits (or a second small one) the year.
std::optional<DateFields> ParseWordDate(std::string_view text) {
  Cursor in(text);
  DateFields date;
  std::vector<std::pair<int, size_t>> numbers;  // value, digits
  bool haveTime = false;
  bool pm = false;
  bool am = false;
  bool universal = false;  // the zone so far is a name of UT, which "GMT+09:00" goes on to shift
  while (!in.AtEnd()) {
    const char c = in.Peek();
    if (IsDigit(c)) {
      const size_t digits = in.DigitsAhead();
      if (digits <= 2 && !haveTime) {
        Cursor probe = in;
        probe.Number(1, 2);
        if (probe.Peek() == ':') {
          if (!ReadTime(in, date)) return std::nullopt;
          haveTime = true;
          continue;
        }
      }
      if (digits > 4) return std::nullopt;
      numbers.emplace_back(*in.Number(1, 4), digits);
    } else if (IsLetter(c)) {
      const std::string word = in.Word();
      if (const int month = IndexOfName(kMonths, word); month >= 0) {
        date.month = month + 1;
      } else if (word == "am" || word == "pm") {
        (word == "pm" ? pm : am) = true;
      } else if (haveTime && !date.offset) {
        // A name it does not know is UT, as RFC 2822 asks.
        date.offset = NamedOffset(word).value_or(0);
        universal = *date.offset == 0;
      } else if (IndexOfName(kDays, word) < 0 && word != "st" && word != "nd" && word != "rd" &&
                 word != "th") {
        return std::nullopt;
      }
    } else if ((c == '+' || c == '-') && haveTime && (!date.offset || universal)) {
      in.Skip();
      date.offset = ReadOffset(in, c == '+' ? 1 : -1);
      if (!date.offset) return std::nullopt;
      universal = false;
    } else if (c == '(') {
      while (!in.AtEnd() && !in.Take(')')) in.Skip();  // a comment such as "(JST)"
    } else {
      in.Skip();
    }
  }
  if (date.month == 0 || numbers.size() != 2) return std::nullopt;
  const bool yearFirst = numbers[0].second > 2;
  const auto [day, dayDigits] = numbers[yearFirst ? 1 : 0];
  const auto [year, yearDigits] = numbers[yearFirst ? 0 : 1];
  if (dayDigits > 2) return std::nullopt;
  date.day = day;
  date.year = yearDigits > 2 ? year : year + (year < 50 ? 2000 : 1900);
  if (yearDigits == 3) date.year = year + 1900;
  if ((am || pm) && (date.hour < 1 || date.hour > 12)) return std::nullopt;
  if (pm && date.hour < 12) date.hour += 12;
  if (am && date.hour == 12) date.hour = 0;
  return date;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  constexpr std::array<int, 12> kDaysIn = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDaysIn[static_cast<size_t>(month - 1)];
}

bool IsValid(const DateFields& d) {
  return d.year >= 1000 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
         d.day <= DaysInMonth(d.year, d.month) && d.hour <= 23 && d.minute <= 59 && d.second <= 60;
}

std::tm ToTm(const DateFields& d) {
  std::tm tm{};
  tm.tm_year = d.year - 1900;
  tm.tm_mon = d.month - 1;
  tm.tm_mday = d.day;
  tm.tm_hour = d.hour;
  tm.tm_min = d.minute;
  tm.tm_sec = std::min(d.second, 59);  // a leap second stands at the end of its minute
  tm.tm_isdst = -1;
  return tm;
}

std::optional<FeedDate> ToLocal(const DateFields& date) {
  if (!IsValid(date)) return std::nullopt;
  std::tm tm = ToTm(date);
  std::time_t seconds = 0;
  if (date.offset) {
    seconds = timegm(&tm) - *date.offset;
    if (localtime_r(&seconds, &tm) == nullptr) return std::nullopt;
  } else {
    std::tm asWritten = tm;
    seconds = std::mktime(&asWritten);
  }
  if (tm.tm_year + 1900 < 1000 || tm.tm_year + 1900 > 9999) return std::nullopt;
  char text[32];
  std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &tm);
  return FeedDate{text, static_cast<int64_t>(seconds)};
}

}  // namespace

std::optional<FeedDate> ParseFeedDate(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
    text.remove_prefix(1);
  }
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
    text.remove_suffix(1);
  }
  // A date is short; a long text is no date and is not worth reading through.
  if (text.empty() || text.size() > 64) return std::nullopt;
  std::optional<DateFields> date = ParseNumericDate(text);
  if (!date) date = ParseWordDate(text);
  if (!date) return std::nullopt;
  return ToLocal(*date);
}

}  // namespace tdw
