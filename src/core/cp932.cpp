#include "core/cp932.h"

#include <stdexcept>
#include <string>

#include "core/charset.h"
#include "core/utf8.h"

namespace tdw {

namespace {

// One converter per direction and thread.
CharsetConverter& Opened(CharsetConverter& converter, const char* to, const char* from) {
  if (!converter.IsOpen()) {
    throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
  }
  return converter;
}

CharsetConverter& Encoder() {
  thread_local CharsetConverter c("CP932", "UTF-8");
  return Opened(c, "CP932", "UTF-8");
}

CharsetConverter& Decoder() {
  thread_local CharsetConverter c("UTF-8", "CP932");
  return Opened(c, "UTF-8", "CP932");
}

bool IsAscii(std::string_view text) {
  for (unsigned char ch : text) {
    if (ch >= 0x80) return false;
  }
  return true;
}

}  // namespace

std::string Cp932Encode(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    if (Encoder().Convert(utf8, out) == 0) break;
    // The character at the front has no code page 932 form (or is not UTF-8 at all).
    out += '?';
    utf8.remove_prefix(Utf8CharLength(utf8));
  }
  return out;
}

std::string DropNonCp932(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    const std::string_view ch = utf8.substr(0, Utf8CharLength(utf8));
    if (IsAscii(ch) || Cp932Encode(ch) != "?") out += ch;
    utf8.remove_prefix(ch.size());
  }
  return out;
}

std::string Cp932Decode(std::string_view cp932) {
  if (IsAscii(cp932)) return std::string(cp932);
  return DecodeToUtf8(Decoder(), cp932);
}

size_t Cp932CharLength(std::string_view utf8Char) {
  const unsigned char lead = static_cast<unsigned char>(utf8Char.empty() ? 0 : utf8Char[0]);
  if (lead < 0x80) return 1;
  const char32_t cp = Utf8Decode(utf8Char);
  if (cp >= 0xFF61 && cp <= 0xFF9F) return 1;  // half-width katakana
  return Cp932Encode(utf8Char.substr(0, Utf8CharLength(utf8Char))).size();
}

size_t Cp932Length(std::string_view utf8) {
  size_t length = 0;
  while (!utf8.empty()) {
    const size_t n = Utf8CharLength(utf8);
    length += Cp932CharLength(utf8.substr(0, n));
    utf8.remove_prefix(n);
  }
  return length;
}

}  // namespace tdw
