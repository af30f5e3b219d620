// The texts of feed items in the shapes that postings hold them (docs/feeds.md, "Text"): no
// control characters, titles on one line, bodies in CR LF lines of bounded length. Any thread.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tdw {

inline constexpr size_t kMaxSubjectCharacters = 200;
// A title made from the start of an item's text, for an item that has none of its own.
inline constexpr size_t kMaxMadeSubjectCharacters = 50;
inline constexpr size_t kMaxBodyCharacters = 2000;

// The text without control characters: every character that a store record, a popup or a list
// line cannot hold is dropped, and so is every invisible one (the soft hyphen, zero-width
// characters, marks of writing direction, variation selectors); a no-break space becomes a space,
// and U+0080 to U+009F become the characters of windows-1252's bytes 0x80 to 0x9F.
std::string CleanText(std::string_view text);

// All white space, line breaks included, as single spaces; at most `maxCharacters` characters,
// the last of them "…" when the text was cut.
std::string SingleLine(std::string_view text, size_t maxCharacters);

// Lines without blanks at their ends, one empty line at most between two others and none at the
// ends, at most kMaxBodyCharacters characters ("…" last when cut), each line followed by CR LF
// as in every posting's Body; "" for a text with nothing in it.
std::string BodyText(std::string_view text);

// The first of the texts that holds more than blanks, "" when none does; each is read only when
// the ones before it hold nothing.
std::string FirstText(std::initializer_list<std::function<std::string()>> texts);

// The first mail address in the text ("a@b.example (A. B.)", "mailto:a@b.example"), "" if none.
std::string MailAddressIn(std::string_view text);

}  // namespace tdw
