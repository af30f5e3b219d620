/*
 * Hashes a text byte by byte and converts the 64-bit result to and from fixed-width hexadecimal,
 * so that ParseDigest reads back exactly what DigestText writes.
 */
#include "core/digest.h"

namespace tdw {

namespace {

constexpr uint64_t kOffsetBasis = 14695981039346656037ULL;
constexpr uint64_t kPrime = 1099511628211ULL;
constexpr size_t kDigits = 16;
constexpr std::string_view kHexDigits = "0123456789abcdef";

}  // namespace

uint64_t TextDigest(std::string_view text) {
  uint64_t digest = kOffsetBasis;
  for (const char c : text) {
    // Without the cast, a byte from 0x80 up could be sign-extended and flip the digest's upper
    // bits too.
    digest ^= static_cast<unsigned char>(c);
    digest *= kPrime;
  }
  return digest;
}

std::string DigestText(uint64_t digest) {
  std::string text(kDigits, '0');
  // Fills from the last digit backwards, so 0x2a gives fourteen zeros, then "2a".
  for (size_t i = kDigits; i-- > 0; digest >>= 4) text[i] = kHexDigits[digest & 0xF];
  return text;
}

std::optional<uint64_t> ParseDigest(std::string_view text) {
  if (text.size() != kDigits) return std::nullopt;
  uint64_t digest = 0;
  for (const char c : text) {
    const size_t value = kHexDigits.find(c);
    if (value == std::string_view::npos) return std::nullopt;
    digest = digest << 4 | value;
  }
  return digest;
}

}  // namespace tdw
