// Base64 (RFC 4648), as Atom carries content of a type that is neither text nor XML. Any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tdw {

// The bytes that base64 `encoded` stands for, blanks and line breaks in it skipped; nothing when
// it holds another character or ends in the middle of a byte.
std::optional<std::string> DecodeBase64(std::string_view encoded);

// The text that base64 `encoded` stands for when it stands for a UTF-8 text, "" when it stands
// for anything else (a picture, a sound) or is no base64 at all.
std::string TextFromBase64(std::string_view encoded);

}  // namespace tdw
