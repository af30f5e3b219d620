// Code page 932 (Microsoft's Shift_JIS) conversion: the only place where texts change encoding.
// In memory every text is UTF-8; store files and HTTP bodies are code page 932. Thread-safe.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tdw {

// UTF-8 → code page 932. A character with no code page 932 form becomes "?".
std::string Cp932Encode(std::string_view utf8);

// The text as code page 932 can hold it, in UTF-8: a character without a code page 932 form
// becomes its nearest one as glibc's transliteration gives it ("–" → "-", "é" → "e",
// "€" → "EUR"), else "?"; every other character is what the store gives back for it. Folds alike
// whatever the program's locale.
std::string Cp932Fold(std::string_view utf8);

// The text without the characters that have no code page 932 form: what a store keeps of it where
// a "?" in their place would not do, as in a name that is also a file name.
std::string DropNonCp932(std::string_view utf8);

// Code page 932 → UTF-8. A byte that starts no valid sequence becomes U+FFFD and is skipped.
std::string Cp932Decode(std::string_view cp932);

// The length of the code page 932 form of a UTF-8 text.
size_t Cp932Length(std::string_view utf8);

// The code page 932 length of the one UTF-8 character (1 or 2).
size_t Cp932CharLength(std::string_view utf8Char);

}  // namespace tdw
