// Walking UTF-8 texts by character (code point). A malformed byte counts as one character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tdw {

// Appends the UTF-8 form of `c`; U+FFFD in place of NUL, a surrogate or a number past U+10FFFF.
void AppendUtf8(std::string& text, char32_t c);

// The byte length of the character at the front of a non-empty text.
size_t Utf8CharLength(std::string_view text);

// The code point at the front of a non-empty text (U+FFFD when malformed).
char32_t Utf8Decode(std::string_view text);

// The first `count` characters (all of them when the text is shorter).
std::string_view Utf8Left(std::string_view text, size_t count);

// The longest start of whole characters that takes at most `maxBytes` bytes.
std::string_view Utf8LeftBytes(std::string_view text, size_t maxBytes);

// The characters from position `start` (0-based) on, at most `count` of them.
std::string_view Utf8Mid(std::string_view text, size_t start, size_t count = std::string::npos);

}  // namespace tdw
