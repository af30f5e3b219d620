#include "core/cp932.h"

#include <locale.h>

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

CharsetConverter& Transliterator() {
  thread_local CharsetConverter c("CP932//TRANSLIT", "UTF-8");
  return Opened(c, "CP932//TRANSLIT", "UTF-8");
}

// glibc transliterates by the tables of the thread's LC_CTYPE locale, and only some locales hold
// those of accented letters (the C locale has none): while a guard lives, its thread
// transliterates as C.UTF-8, which glibc systems have, else as the program's own locale. The one
// locale object serves every thread for the life of the process.
class TransliterationLocale {
 public:
  TransliterationLocale() {
    static const locale_t kLocale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    if (kLocale != locale_t{}) previous_ = uselocale(kLocale);
  }
  ~TransliterationLocale() {
    if (previous_ != locale_t{}) uselocale(previous_);
  }
  TransliterationLocale(const TransliterationLocale&) = delete;
  TransliterationLocale& operator=(const TransliterationLocale&) = delete;

 private:
  locale_t previous_{};
};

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

// The text converted by a converter to code page 932.
std::string EncodeWith(CharsetConverter& toCp932, std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    if (toCp932.Convert(utf8, out) == 0) break;
    // The character at the front has no code page 932 form (or is not UTF-8 at all).
    out += '?';
    utf8.remove_prefix(Utf8CharLength(utf8));
  }
  return out;
}

}  // namespace

std::string Cp932Encode(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  return EncodeWith(Encoder(), utf8);
}

std::string Cp932Fold(std::string_view utf8) {
  if (IsAscii(utf8)) return std::string(utf8);
  const TransliterationLocale locale;
  return Cp932Decode(EncodeWith(Transliterator(), utf8));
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
