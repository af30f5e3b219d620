/*
 * Steps through UTF-8 by letting Utf8CharLength judge each character from its lead byte and the
 * continuation bytes present. Decoding and cutting both rely on its answer, so they agree on where
 * characters begin. It never returns 0, so the loops always advance.
 */
#include "core/utf8.h"

namespace tdw {

size_t Utf8CharLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  size_t n = 1;
  if (lead >= 0xF0 && lead < 0xF8) {
    n = 4;
  } else if (lead >= 0xE0) {
    // Leads from 0xF8 up land here and count as one byte, as do stray continuation bytes and 0xC0
    // and 0xC1, which match no branch.
    n = lead < 0xF0 ? 3 : 1;
  } else if (lead >= 0xC2) {
    n = 2;
  }
  if (n > text.size()) return 1;
  for (size_t i = 1; i < n; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 1;
  }
  return n;
}

char32_t Utf8Decode(std::string_view text) {
  const size_t n = Utf8CharLength(text);
  const auto lead = static_cast<unsigned char>(text[0]);
  if (n == 1) return lead < 0x80 ? lead : 0xFFFD;
  // The mask keeps the lead's payload bits: for E3 81 82, 0x7F >> 3 is 0x0F, and 3, 1 and 2
  // combine to U+3042.
  char32_t cp = lead & (0x7F >> n);
  for (size_t i = 1; i < n; ++i) cp = (cp << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
  return cp;
}

std::string_view Utf8Mid(std::string_view text, size_t start, size_t count) {
  std::string_view rest = text;
  for (size_t i = 0; i < start && !rest.empty(); ++i) rest.remove_prefix(Utf8CharLength(rest));
  size_t bytes = 0;
  for (size_t i = 0; i < count && bytes < rest.size(); ++i) {
    bytes += Utf8CharLength(rest.substr(bytes));
  }
  return rest.substr(0, bytes);
}

std::string_view Utf8Left(std::string_view text, size_t count) { return Utf8Mid(text, 0, count); }

std::string_view Utf8LeftBytes(std::string_view text, size_t maxBytes) {
  size_t end = 0;
  while (end < text.size()) {
    const size_t next = end + Utf8CharLength(text.substr(end));
    // A character that would cross the limit is left out whole: two three-byte characters with
    // maxBytes 5 give 3 bytes.
    if (next > maxBytes) break;
    end = next;
  }
  return text.substr(0, end);
}

void AppendUtf8(std::string& text, char32_t c) {
  if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (c >> 18));
    text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace tdw
