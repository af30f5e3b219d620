// A 64-bit digest of a text that stays the same from build to build and machine to machine
// (FNV-1a), for the side files that name postings by digest, and its form in those files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tdw {

uint64_t TextDigest(std::string_view text);

// Sixteen lowercase hexadecimal digits.
std::string DigestText(uint64_t digest);
// The digest of sixteen lowercase hexadecimal digits; nullopt for any other text.
std::optional<uint64_t> ParseDigest(std::string_view text);

}  // namespace tdw
