#include "formats/markup_scan.h"

namespace tdw {

namespace {

bool IsQuote(char c) { return c == '"' || c == '\''; }

// XML's attribute loop: name, "=", a quoted value that a "<" ends as well as its quote. The scan
// goes on from where the tag ends, which is never beyond the next "<".
size_t XmlAttributes(std::string_view text, size_t& i) {
  size_t count = 0;
  while (true) {
    i += BlanksAt(text, i);
    const size_t name = TagNameLength(text, i);
    if (name == 0) return count;
    i += name;
    i += BlanksAt(text, i);
    if (i >= text.size() || text[i] != '=') return count;
    ++i;
    i += BlanksAt(text, i);
    if (i >= text.size() || !IsQuote(text[i])) return count;
    const char quote[] = {text[i], '<', '\0'};
    ++count;
    i = text.find_first_of(quote, i + 1);
    if (i == std::string_view::npos || text[i] == '<') return count;
    ++i;
  }
}

bool EndsHtmlTag(std::string_view text, size_t i) {
  return i >= text.size() || text[i] == '>' || text.substr(i).starts_with("/>");
}

// HTML's attribute loop: every word up to the tag's end is an attribute, a name alone, a name and
// a value, or a bogus word skipped; a quoted value runs to its quote, over "<" and ">".
size_t HtmlAttributes(std::string_view text, size_t& i) {
  size_t count = 0;
  while (true) {
    i += BlanksAt(text, i);
    if (EndsHtmlTag(text, i)) return count;
    ++count;
    while (!EndsHtmlTag(text, i) && !IsMarkupBlank(text[i]) && text[i] != '=') ++i;
    const size_t afterName = i + BlanksAt(text, i);
    if (afterName >= text.size() || text[afterName] != '=') continue;
    i = afterName + 1;
    i += BlanksAt(text, i);
    if (i < text.size() && IsQuote(text[i])) {
      i = text.find(text[i], i + 1);
      if (i == std::string_view::npos) return count;
      ++i;
    } else {
      while (i < text.size() && !IsMarkupBlank(text[i]) && text[i] != '>') ++i;
    }
  }
}

}  // namespace

bool IsNameStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':';
}

bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

bool IsMarkupBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

size_t BlanksAt(std::string_view text, size_t pos) {
  size_t n = 0;
  while (pos + n < text.size() && IsMarkupBlank(text[pos + n])) ++n;
  return n;
}

size_t TagNameLength(std::string_view text, size_t pos) {
  const auto isBeyondAscii = [&](size_t at) {
    return static_cast<unsigned char>(text[at]) >= 0x80;
  };
  if (pos >= text.size() || !(IsNameStart(text[pos]) || isBeyondAscii(pos))) return 0;
  size_t n = 1;
  while (pos + n < text.size() && (IsNameChar(text[pos + n]) || isBeyondAscii(pos + n))) ++n;
  return n;
}

size_t CrowdedStartTag(std::string_view text, MarkupSyntax syntax) {
  for (size_t tag = text.find('<'); tag != std::string_view::npos; tag = text.find('<', tag)) {
    size_t i = tag + 1;
    const size_t name = TagNameLength(text, i);
    if (name == 0) {
      tag = i;
      continue;
    }
    i += name;
    const size_t count =
        syntax == MarkupSyntax::kXml ? XmlAttributes(text, i) : HtmlAttributes(text, i);
    if (count > kMaxAttributesPerElement) return tag;
    tag = i;
  }
  return std::string_view::npos;
}

}  // namespace tdw
