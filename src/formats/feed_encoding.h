// The shape and the character encoding of a fetched document, told from its first bytes, and its
// text decoded to UTF-8 (docs/feeds.md, "Recognising a feed" and "Encodings"). Any thread.
#pragma once

#include <string>
#include <string_view>

namespace tdw {

enum class DocumentShape {
  kOther,  // neither: popup information or anything else
  kXml,    // a byte-order mark, blanks, then "<"
  kJson,   // a byte-order mark, blanks, then "{"
};

// Told in UTF-8, UTF-16 or UTF-32, whichever the first bytes show: a byte-order mark, or the "<"
// that begins every XML document written in that form.
DocumentShape ShapeOf(std::string_view bytes);

// True for an HTML page: after a byte-order mark, blanks, an XML declaration and comments, an
// HTML document type or one of HTML's elements (<html>, <head>, <body>, <title>, <p>…).
bool IsHtmlPage(std::string_view bytes);

// The encoding named by the XML declaration at the front of the document, "" when none.
std::string XmlDeclaredEncoding(std::string_view bytes);

// The encoding a fetched document names for itself: its XML declaration's, else the charset
// parameter of its Content-Type header value, "" when neither names one.
std::string NamedEncoding(std::string_view bytes, std::string_view contentType);

// The document as UTF-8, without its byte-order mark and leading blanks. A byte-order mark, or the
// byte pattern of a UTF-16 or UTF-32 text, decides the encoding, else `encoding` (any name iconv
// knows; Shift_JIS and its aliases read as code page 932, EUC-JP as Microsoft's form of it,
// ISO-8859-1 and US-ASCII as windows-1252). A document that names no encoding, or one iconv does
// not know, is UTF-8 when its bytes are, else the encoding GuessEncoding finds. A byte that starts
// no valid sequence becomes U+FFFD.
std::string DecodeDocument(std::string_view bytes, std::string_view encoding);

}  // namespace tdw
