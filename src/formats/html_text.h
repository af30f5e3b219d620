// HTML reduced to the plain text that a popup window and the history show (docs/feeds.md,
// "Text"). Linear in the length of the markup; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tdw {

// The text of an HTML fragment: tags dropped, scripts and styles with their content, character
// references decoded, "\n" wherever a block or a <br> of the markup ends a line and "\n\n" between
// paragraphs; other white space collapses as a browser collapses it. A fragment holding no
// markup at all is plain text that names its characters by reference: it keeps its line breaks.
std::string HtmlToText(std::string_view html);

// The text with its character references ("&amp;", "&#8217;", "&eacute;") decoded; every other
// character, "<" included, stays as it is.
std::string DecodeCharacterReferences(std::string_view text);

// The position of the first "<" or "&" at or after `pos`, npos when there is none.
size_t FindMarkupStart(std::string_view text, size_t pos);

// The text a named character reference such as "nbsp" (without "&" and ";") stands for.
std::optional<std::string> HtmlNamedCharacter(std::string_view name);

}  // namespace tdw
