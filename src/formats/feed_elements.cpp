/*
 * Reads the elements that a feed item borrows from other vocabularies and hands them on as text,
 * lists of texts or an enclosure. Lookups by name go through FirstChild, or through FirstMedia
 * where Media RSS may nest the element, and TextAs then turns the node found into text according
 * to its TextKind. Titles, contents and descriptions come from an ordered list of sources, while
 * dates and authors are appended to the caller's vector, so call order decides their rank. Nothing
 * is kept between calls.
 */
#include "formats/feed_elements.h"

#include <string_view>

#include "core/text.h"
#include "formats/feed_link.h"
#include "formats/feed_text.h"
#include "formats/feed_xml.h"
#include "formats/html_text.h"

namespace tdw {

namespace {

bool HoldsText(const std::string& text) { return !TrimBlanks(text).empty(); }

std::string ChildAs(const xmlNode* item, Vocabulary vocabulary, std::string_view name,
                    TextKind kind) {
  return TextAs(FirstChild(item, vocabulary, name), kind);
}

// Media RSS elements stand in the item, in a media:group, or in a media:content of either.
const xmlNode* FirstMedia(const xmlNode* item, std::string_view name) {
  // A direct child wins over a nested one, even when a media:group holding the same name stands
  // earlier in the item. Only then are groups and contents searched, depth first.
  if (const xmlNode* found = FirstChild(item, Vocabulary::kMedia, name)) return found;
  for (const xmlNode* child = item->children; child != nullptr; child = child->next) {
    if (IsElement(child, Vocabulary::kMedia, "group") ||
        IsElement(child, Vocabulary::kMedia, "content")) {
      if (const xmlNode* found = FirstMedia(child, name)) return found;
    }
  }
  return nullptr;
}

// Blank texts are left out, but a kept text goes in untrimmed, so readers of the list must trim it
// themselves.
void AddText(const xmlNode* node, std::vector<std::string>& texts) {
  std::string text = TextOf(node);
  if (HoldsText(text)) texts.push_back(std::move(text));
}

}  // namespace

std::string TextAs(const xmlNode* node, TextKind kind) {
  // Lets callers pass a lookup's result on unchecked: an absent element reads as empty text.
  if (node == nullptr) return {};
  switch (kind) {
    case TextKind::kPlain: return TextOf(node);
    case TextKind::kTitle: return DecodeCharacterReferences(TextOf(node));
    case TextKind::kHtml: return HtmlToText(HtmlSourceOf(node));
    case TextKind::kMarkup: return HtmlToText(MarkupOf(node));
    case TextKind::kMedia:
      // Only the exact word counts, in any letter case: "HTML" is reduced to text, "text/html" is
      // read as plain.
      return AsciiLower(AttributeOf(node, "type")) == "html" ? HtmlToText(HtmlSourceOf(node))
                                                             : TextOf(node);
  }
  return {};
}

std::string BorrowedTitle(const xmlNode* item) {
  return FirstText({
      [&] { return ChildAs(item, Vocabulary::kDublinCore, "title", TextKind::kTitle); },
      [&] { return TextAs(FirstMedia(item, "title"), TextKind::kMedia); },
      [&] { return ChildAs(item, Vocabulary::kItunes, "title", TextKind::kTitle); },
  });
}

std::string BorrowedContent(const xmlNode* item) {
  return FirstText({
      [&] { return ChildAs(item, Vocabulary::kContent, "encoded", TextKind::kHtml); },
      [&] { return ChildAs(item, Vocabulary::kXhtml, "body", TextKind::kMarkup); },
  });
}

std::string BorrowedSummary(const xmlNode* item) {
  return ChildAs(item, Vocabulary::kItunes, "summary", TextKind::kHtml);
}

std::string BorrowedDescription(const xmlNode* item) {
  return FirstText({
      [&] { return ChildAs(item, Vocabulary::kDublinCore, "description", TextKind::kHtml); },
      [&] { return TextAs(FirstMedia(item, "description"), TextKind::kMedia); },
  });
}

// Order matters once these stand in a FeedEntry's dates: DateOf takes the first that parses, and
// ItemIdentity may build the identity from the front one.
void AddBorrowedPublished(const xmlNode* item, std::vector<std::string>& dates) {
  AddText(FirstChild(item, Vocabulary::kDublinCore, "date"), dates);
  for (const std::string_view name : {"issued", "created", "date"}) {
    AddText(FirstChild(item, Vocabulary::kDublinCoreTerms, name), dates);
  }
}

void AddBorrowedModified(const xmlNode* item, std::vector<std::string>& dates) {
  AddText(FirstChild(item, Vocabulary::kDublinCoreTerms, "modified"), dates);
}

void AddBorrowedAuthors(const xmlNode* item, std::vector<std::string>& authors) {
  AddText(FirstChild(item, Vocabulary::kDublinCore, "creator"), authors);
  AddText(FirstChild(item, Vocabulary::kDublinCore, "author"), authors);
  AddText(FirstChild(item, Vocabulary::kItunes, "author"), authors);
  // The address sits one level down, inside the owner, so it needs a second lookup.
  if (const xmlNode* owner = FirstChild(item, Vocabulary::kItunes, "owner")) {
    AddText(FirstChild(owner, Vocabulary::kItunes, "email"), authors);
  }
}

FeedEnclosure ReadEnclosure(const xmlNode* element, const char* address, const char* length) {
  FeedEnclosure enclosure{LinkOf(element, AttributeOf(element, address)),
                          TrimBlanks(AttributeOf(element, "type")),
                          TrimBlanks(AttributeOf(element, length))};
  // Checked after resolving, so a relative address can pass. Otherwise type and length are dropped
  // too, and the empty address tells MediaEnclosure to look further.
  if (!IsWebAddress(enclosure.address)) return {};
  return enclosure;
}

FeedEnclosure MediaEnclosure(const xmlNode* item) {
  // Contents and groups are tried in document order, so a group standing first wins over a later
  // direct content.
  for (const xmlNode* child = item->children; child != nullptr; child = child->next) {
    FeedEnclosure enclosure;
    if (IsElement(child, Vocabulary::kMedia, "content")) {
      enclosure = ReadEnclosure(child, "url", "fileSize");
    } else if (IsElement(child, Vocabulary::kMedia, "group")) {
      enclosure = MediaEnclosure(child);
    }
    if (!enclosure.address.empty()) return enclosure;
  }
  return {};
}

}  // namespace tdw
