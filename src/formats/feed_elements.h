// The elements that feeds of every format borrow from other vocabularies (Dublin Core, the content
// module, XHTML, iTunes, Media RSS), read alike in RSS and Atom, and the ways an element's text is
// read (docs/feeds.md, "Mapping"). Any thread.
#pragma once

#include <libxml/tree.h>

#include <string>
#include <vector>

#include "formats/feed_channel.h"

namespace tdw {

// How the text of an element is read.
enum class TextKind {
  kPlain,   // as it is
  kTitle,   // plain text that may name characters by reference: "&amp;" is "&", a "<" is text
  kHtml,    // HTML, escaped or written as child elements, reduced to text
  kMarkup,  // XHTML child elements reduced to text
  kMedia,   // a Media RSS text: HTML when its type says so, else plain
};

std::string TextAs(const xmlNode* node, TextKind kind);

// dc:title, media:title, itunes:title.
std::string BorrowedTitle(const xmlNode* item);
// The item's whole text: content:encoded, xhtml:body.
std::string BorrowedContent(const xmlNode* item);
// Its summary: itunes:summary.
std::string BorrowedSummary(const xmlNode* item);
// Its description: dc:description, media:description.
std::string BorrowedDescription(const xmlNode* item);

// Appends the texts of dc:date, dcterms:issued, dcterms:created and dcterms:date.
void AddBorrowedPublished(const xmlNode* item, std::vector<std::string>& dates);
// Appends the text of dcterms:modified.
void AddBorrowedModified(const xmlNode* item, std::vector<std::string>& dates);
// Appends the texts of dc:creator, dc:author, itunes:author and itunes:owner's itunes:email.
void AddBorrowedAuthors(const xmlNode* item, std::vector<std::string>& authors);

// The first media:content (of the item or a media:group in it) that names a web address.
FeedEnclosure MediaEnclosure(const xmlNode* item);

// The element as an enclosure: `address` the attribute that holds its address, resolved against
// the element's base; nothing when that is no web address.
FeedEnclosure ReadEnclosure(const xmlNode* element, const char* address, const char* length);

}  // namespace tdw
