/*
 * Converts text with iconv piece by piece, going on past bytes that cannot be read. Convert stops
 * at the first bad sequence, and DecodeToUtf8 puts a replacement character there and calls it
 * again on the rest. DecodeCharset opens a converter for a single text.
 */
#include "core/charset.h"

#include <algorithm>
#include <cerrno>

namespace tdw {

namespace {

// iconv_open's failure value.
const iconv_t kNotOpen = reinterpret_cast<iconv_t>(-1);  // NOLINT(performance-no-int-to-ptr)

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

}  // namespace

CharsetConverter::CharsetConverter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}

CharsetConverter::~CharsetConverter() {
  if (IsOpen()) iconv_close(cd_);
}

bool CharsetConverter::IsOpen() const { return cd_ != kNotOpen; }

int CharsetConverter::Convert(std::string_view& in, std::string& out) {
  char buffer[4096];
  while (!in.empty()) {
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    const size_t rc = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
    // Saved at once, since the append below may change errno.
    const int err = errno;
    out.append(buffer, static_cast<size_t>(dst - buffer));
    in.remove_prefix(in.size() - srcLeft);
    // E2BIG only means the buffer is full: what it held is already appended, so the loop goes on
    // with the remaining input.
    if (rc != static_cast<size_t>(-1) || err == E2BIG) continue;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    return err;
  }
  return 0;
}

std::string DecodeToUtf8(CharsetConverter& toUtf8, std::string_view bytes, size_t unitBytes) {
  std::string out;
  out.reserve(bytes.size() * 3 / 2);
  while (!bytes.empty()) {
    if (toUtf8.Convert(bytes, out) == 0) break;
    out += kReplacement;
    // The min covers a cut-off end: one last byte with unitBytes 2 removes 1, not 2.
    bytes.remove_prefix(std::min(unitBytes, bytes.size()));
  }
  return out;
}

std::optional<std::string> DecodeCharset(std::string_view bytes, const std::string& charset,
                                         size_t unitBytes) {
  CharsetConverter toUtf8("UTF-8", charset.c_str());
  if (!toUtf8.IsOpen()) return std::nullopt;
  return DecodeToUtf8(toUtf8, bytes, unitBytes);
}

}  // namespace tdw
