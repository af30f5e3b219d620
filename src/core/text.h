// Small stateless text functions with exact contracts: store records, site addresses, the dates
// compared by the site check and the line breaks of popup information files are built on them.
// "Characters" are code points; byte lengths are code page 932 lengths.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tdw {

// The text without the spaces (U+0020, nothing else) at both ends.
std::string Trim(std::string_view text);
std::string TrimRight(std::string_view text);

// The text without the blanks (space, tab, CR, LF) at both ends: the white space of documents
// and protocol lines, where Trim keeps the stores' own rule.
std::string TrimBlanks(std::string_view text);

// False when the text holds one of \ / : , ; * ? " < > |
bool IsValidFileName(std::string_view text);
// The text without those characters.
std::string StripInvalidFileChars(std::string_view text);

// The text with A-Z turned into a-z and every other byte unchanged, whatever the locale.
std::string AsciiLower(std::string_view text);
char AsciiLower(char c);

// Whether the texts are equal with A-Z and a-z taken as the same, whatever the locale.
bool AsciiEqualNoCase(std::string_view a, std::string_view b);
// Whether the text starts with the prefix, A-Z and a-z taken as the same.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

// True when the trimmed text holds only 0-9; an empty trimmed text gives emptyAllowed.
bool IsDigits(std::string_view text, bool emptyAllowed);

// Trimmed, one leading "http://" (any case) removed, "/" appended when there is none.
std::string NormalizeSiteURL(std::string_view text);

// "Tue, 29 Jun 1999 12:34:56 GMT" → "1999/06/29 12:34:56"; "" for anything else, including a
// text that begins with NUL.
std::string HttpDateToText(std::string_view text);

// The local date and time now, "YYYY/MM/DD hh:mm:ss".
std::string NowText();
// The local time of `secondsSince1970` as "YYYY/MM/DD hh:mm:ss".
std::string LocalTimeText(int64_t secondsSince1970);

// Lines ended by CR LF, a lone CR or a lone LF; trailing empty lines dropped, at least one kept.
std::vector<std::string> SplitLines(std::string_view text);

// The parts that end with a NUL; whatever follows the last NUL is dropped.
std::vector<std::string> SplitFields(std::string_view text);

// The parts of a line of the program's own files between its tabs: one part when it holds none.
std::vector<std::string> SplitTabs(std::string_view line);

// The longest beginning of the text followed by n spaces whose byte length is at most n:
// n bytes, or n - 1 when a double-byte character would straddle the limit.
std::string FitToBytes(std::string_view text, int16_t n);

}  // namespace tdw
