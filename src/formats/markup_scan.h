// The lexical pieces of XML and HTML markup that the program reads in the raw text before a parser
// sees it: names, blanks, and the count of a start tag's attributes that bounds what the parser is
// asked to do (docs/feeds.md, "Limits"). Pure functions; any thread.
#pragma once

#include <cstddef>
#include <string_view>

namespace tdw {

// More attributes than this on one element make a document unreadable: the parsers compare each
// attribute of a tag with every other, so the cost of a tag grows with the square of their number.
inline constexpr size_t kMaxAttributesPerElement = 256;

// XML's name characters of ASCII.
bool IsNameStart(char c);
bool IsNameChar(char c);

bool IsMarkupBlank(char c);
// The number of blanks from `pos` on.
size_t BlanksAt(std::string_view text, size_t pos);

// The length of the element or attribute name at `pos` (XML's name characters of ASCII, and any
// character beyond it), 0 when none begins there.
size_t TagNameLength(std::string_view text, size_t pos);

enum class MarkupSyntax { kXml, kHtml };

// The offset of the first start tag in `text` that holds more than kMaxAttributesPerElement
// attributes as the parser of that syntax reads them (XML: each up to the first malformed one or a
// "<"; HTML: every word of the tag, values quoted or not), npos when none does. Every "<" that
// begins a name counts as a tag, inside comments and CDATA sections too, so the count never falls
// short of the parser's. Linear in the length of the text.
size_t CrowdedStartTag(std::string_view text, MarkupSyntax syntax);

}  // namespace tdw
