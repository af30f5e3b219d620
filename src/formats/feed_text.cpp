#include "formats/feed_text.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "core/utf8.h"

namespace tdw {

namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";  // U+2026

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

size_t CharacterCount(std::string_view text) {
  size_t count = 0;
  for (; !text.empty(); ++count) text.remove_prefix(Utf8CharLength(text));
  return count;
}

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

}  // namespace

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

std::string TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

std::string CleanText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const size_t n = Utf8CharLength(text);
    const char32_t cp = Utf8Decode(text);
    if (cp == '\r') {
      if (text.size() < 2 || text[1] != '\n') out += '\n';
    } else if (cp == '\n' || cp == '\t' || cp == 0x2028 || cp == 0x2029) {
      out += cp == '\t' ? '\t' : '\n';
    } else if (cp == 0xA0) {
      out += ' ';
    } else if (cp >= 0x20 && !(cp >= 0x7F && cp <= 0x9F) && cp != 0xFEFF) {
      out += text.substr(0, n);
    }
    text.remove_prefix(n);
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
  for (const char c : Cap(std::move(joined), kMaxBodyCharacters)) {
    if (c == '\n') body += '\r';
    body += c;
  }
  return body + "\r\n";
}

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
