#include "core/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

#include "core/utf8.h"

namespace tdw {

namespace {

// One converter per direction and thread; iconv_t is not safe to share between threads.
class Converter {
 public:
  // iconv_open's failure value.
  static inline const iconv_t kInvalid =
      reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)

  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == kInvalid) {
      throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts as much of `in` as it can and appends it to `out`. Returns 0 when all was
  // converted, else the errno that stopped it; `in` is left at the offending byte.
  int Convert(std::string_view& in, std::string& out) {
    char buffer[1024];
    while (!in.empty()) {
      char* src = const_cast<char*>(in.data());
      size_t srcLeft = in.size();
      char* dst = buffer;
      size_t dstLeft = sizeof buffer;
      const size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
      const int err = errno;
      out.append(buffer, static_cast<size_t>(dst - buffer));
      in.remove_prefix(in.size() - srcLeft);
      if (rc != static_cast<size_t>(-1)) continue;
      if (err == E2BIG) continue;
      Reset();
      return err;
    }
    return 0;
  }

 private:
  void Reset() { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }
  iconv_t cd_;
};

Converter& Encoder() {
  thread_local Converter c("CP932", "UTF-8");
  return c;
}

Converter& Decoder() {
  thread_local Converter c("UTF-8", "CP932");
  return c;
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
  std::string out;
  out.reserve(cp932.size() * 3 / 2);
  while (!cp932.empty()) {
    if (Decoder().Convert(cp932, out) == 0) break;
    out += "\xEF\xBF\xBD";  // U+FFFD
    cp932.remove_prefix(1);
  }
  return out;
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
