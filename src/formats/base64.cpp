#include "formats/base64.h"

#include <algorithm>
#include <cstdint>

#include "core/charset.h"

namespace tdw {

namespace {

// The 6 bits a character stands for; -1 for one that is no base64 digit.
int DigitValue(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+' || c == '-') return 62;  // "-" and "_" are the URL-safe alphabet's
  if (c == '/' || c == '_') return 63;
  return -1;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A text: well-formed UTF-8 (which iconv reads back unchanged) without control characters but
// tabs and line ends.
bool IsText(std::string_view bytes) {
  const bool controls = std::any_of(bytes.begin(), bytes.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 && !IsBlank(c);
  });
  return !controls && DecodeCharset(bytes, "UTF-8") == bytes;
}

}  // namespace

std::optional<std::string> DecodeBase64(std::string_view encoded) {
  std::string bytes;
  bytes.reserve(encoded.size() / 4 * 3);
  uint32_t bits = 0;
  int count = 0;
  size_t padding = 0;
  for (const char c : encoded) {
    if (IsBlank(c)) continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    const int value = DigitValue(c);
    if (value < 0 || padding > 0) return std::nullopt;
    bits = (bits << 6) | static_cast<uint32_t>(value);
    if (++count == 4) {
      bytes += static_cast<char>(bits >> 16);
      bytes += static_cast<char>((bits >> 8) & 0xFF);
      bytes += static_cast<char>(bits & 0xFF);
      bits = 0;
      count = 0;
    }
  }
  // What is left is 2 digits for one more byte, 3 for two; 1 digit is no byte at all.
  if (count == 1 || padding > 2) return std::nullopt;
  if (count == 2) bytes += static_cast<char>(bits >> 4);
  if (count == 3) {
    bytes += static_cast<char>(bits >> 10);
    bytes += static_cast<char>((bits >> 2) & 0xFF);
  }
  return bytes;
}

std::string TextFromBase64(std::string_view encoded) {
  std::optional<std::string> bytes = DecodeBase64(encoded);
  if (!bytes || !IsText(*bytes)) return {};
  return std::move(*bytes);
}

}  // namespace tdw
