#include "formats/feed_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "core/text.h"
#include "core/utf8.h"

namespace tdw {

namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // U+2026

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The characters of windows-1252's bytes 0x80 to 0x9F, 0 where it has none. No feed means the C1
// control characters of those code points: they are such bytes read as Latin-1, or references
// such as "&#146;", which browsers read as windows-1252 too.
constexpr std::array<char16_t, 32> kWindows1252C1 = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Of a well-formed UTF-8 text: every byte but the continuation bytes starts a character.
size_t CharacterCount(std::string_view text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// The limit must be at least 1, as the subtraction would wrap at 0. One character is kept for the
// ellipsis: with a limit of 50, a text of 51 is cut to 49 before the mark is added.
std::string Cap(std::string text, size_t maxCharacters) {
  if (CharacterCount(text) <= maxCharacters) return text;
  std::string cut(Utf8Left(text, maxCharacters - 1));
  while (!cut.empty() && IsBlank(cut.back())) cut.pop_back();
  return cut + std::string(kEllipsis);
}

bool IsMailLocalChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) ||
         std::string_view(".!#$%&'*+/=?^_`{|}~-").find(c) != std::string_view::npos;
}

bool IsMailDomainChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-';
}

// The length of the invisible character at the front of `text`, 0 when none stands there: the
// soft hyphen, the zero-width characters and joiners, the marks and embeddings of writing
// direction, the variation selectors (the emoji form of ❤️) and stray byte-order marks. They
// shape how a text is shown and show nothing themselves; code page 932 has none of them, and each
// would be stored as "?" or, the soft hyphen, as "-".
size_t InvisibleLength(std::string_view text) {
  const auto byte = [&](size_t i) {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
  };
  const auto within = [](unsigned char b, unsigned char low, unsigned char high) {
    return b >= low && b <= high;
  };
  if (byte(0) == 0xC2) return byte(1) == 0xAD ? 2 : 0;  // U+00AD
  const unsigned char second = byte(1);
  const unsigned char third = byte(2);
  const bool invisible =
      (byte(0) == 0xE2 && second == 0x80 &&
       (within(third, 0x8B, 0x8F) ||    // U+200B-U+200F
        within(third, 0xAA, 0xAE))) ||  // U+202A-U+202E
      (byte(0) == 0xE2 && second == 0x81 &&
       (within(third, 0xA0, 0xA4) ||                                       // U+2060-U+2064
        within(third, 0xA6, 0xA9))) ||                                     // U+2066-U+2069
      (byte(0) == 0xEF && second == 0xB8 && within(third, 0x80, 0x8F)) ||  // U+FE00-U+FE0F
      (byte(0) == 0xEF && second == 0xBB && third == 0xBF);                // U+FEFF
  return invisible ? 3 : 0;
}

}  // namespace

// Byte by byte: the texts come from the parsers as well-formed UTF-8, and every character this
// changes is one of a few known sequences.
std::string CleanText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto byte = [&](size_t i) {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = byte(i);
    if (c == '\r') {
      if (byte(i + 1) != '\n') out += '\n';
    } else if (c < 0x20 || c == 0x7F) {
      if (c == '\n' || c == '\t') out += static_cast<char>(c);
    } else if (const size_t invisible = c >= 0xC2 ? InvisibleLength(text.substr(i)) : 0;
               invisible > 0) {
      i += invisible - 1;
    } else if (c == 0xC2 && byte(i + 1) >= 0x80 && byte(i + 1) <= 0xA0) {
      if (byte(i + 1) == 0xA0) {
        out += ' ';  // a no-break space
      } else if (const char16_t mapped = kWindows1252C1[byte(i + 1) - 0x80]; mapped != 0) {
        AppendUtf8(out, mapped);
      }
      ++i;
    } else if (c == 0xE2 && byte(i + 1) == 0x80 && (byte(i + 2) == 0xA8 || byte(i + 2) == 0xA9)) {
      out += '\n';  // the line and paragraph separators
      i += 2;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string SingleLine(std::string_view text, size_t maxCharacters) {
  const std::string clean = CleanText(text);
  std::string line;
  line.reserve(clean.size());
  bool space = false;
  for (const char c : clean) {
    if (IsBlank(c)) {
      // A blank is only noted here and written before the next visible character, so runs shrink
      // to one space and trailing blanks vanish.
      space = !line.empty();
    } else {
      if (space) line += ' ';
      space = false;
      line += c;
    }
  }
  return Cap(std::move(line), maxCharacters);
}

std::string BodyText(std::string_view text) {
  const std::string clean = CleanText(text);
  std::string joined;
  bool gap = false;
  // With "<=" an empty text still gets one pass; after the last line, start is size + 1 and the
  // loop ends.
  for (size_t start = 0; start <= clean.size();) {
    size_t end = clean.find('\n', start);
    if (end == std::string::npos) end = clean.size();
    const std::string line = TrimBlanks(std::string_view(clean).substr(start, end - start));
    start = end + 1;
    if (line.empty()) {
      gap = !joined.empty();
      continue;
    }
    if (!joined.empty()) joined += gap ? "\n\n" : "\n";
    gap = false;
    joined += line;
  }
  if (joined.empty()) return {};
  std::string body;
  // The limit applies while each line break is a single LF; the CRs added here and the closing CR
  // LF come on top of it.
  for (const char c : Cap(std::move(joined), kMaxBodyCharacters)) {
    if (c == '\n') body += '\r';
    body += c;
  }
  return body + "\r\n";
}

std::string FirstText(std::initializer_list<std::function<std::string()>> texts) {
  for (const auto& read : texts) {
    std::string text = read();
    if (!TrimBlanks(text).empty()) return text;
  }
  return {};
}

// Widens from each "@" in both directions, then drops dots and hyphens at the end, such as a
// sentence's full stop. An "@" with nothing usable before it, or whose domain has no dot or begins
// with one, is passed over for the next.
std::string MailAddressIn(std::string_view text) {
  for (size_t at = text.find('@'); at != std::string_view::npos; at = text.find('@', at + 1)) {
    size_t begin = at;
    while (begin > 0 && IsMailLocalChar(text[begin - 1])) --begin;
    size_t end = at + 1;
    while (end < text.size() && IsMailDomainChar(text[end])) ++end;
    while (end > at + 1 && (text[end - 1] == '.' || text[end - 1] == '-')) --end;
    const std::string_view domain = text.substr(at + 1, end - at - 1);
    const size_t dot = domain.find('.');
    if (begin < at && dot != std::string_view::npos && dot > 0) {
      return std::string(text.substr(begin, end - begin));
    }
  }
  return {};
}

}  // namespace tdw
