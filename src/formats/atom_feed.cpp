#include "formats/atom_feed.h"

#include <string>
#include <string_view>

#include "core/text.h"
#include "formats/base64.h"
#include "formats/feed_elements.h"
#include "formats/feed_text.h"
#include "formats/feed_xml.h"
#include "formats/html_text.h"

namespace tdw {

namespace {

// How a text construct holds its text, as its type (and Atom 0.3's mode) says.
enum class Construct {
  kText,    // plain text: "text", "text/plain", any other text/ type, and no type at all
  kHtml,    // escaped HTML: "html", "text/html"
  kXhtml,   // XHTML child elements: "xhtml", "application/xhtml+xml"
  kXml,     // other XML child elements: a type ending in "+xml" or "/xml"
  kBase64,  // any other media type: the content in base64
};

Construct ConstructOf(const std::string& type) {
  if (type.empty() || type == "text" || type == "text/plain") return Construct::kText;
  if (type == "html" || type == "text/html") return Construct::kHtml;
  if (type == "xhtml" || type == "application/xhtml+xml") return Construct::kXhtml;
  if (type.ends_with("+xml") || type.ends_with("/xml")) return Construct::kXml;
  if (type.starts_with("text/")) return Construct::kText;
  return Construct::kBase64;
}

std::string ReadAs(const xmlNode* node, Construct construct) {
  switch (construct) {
    case Construct::kText: return TextOf(node);
    case Construct::kHtml: return TextAs(node, TextKind::kHtml);
    case Construct::kXhtml: return TextAs(node, TextKind::kMarkup);
    case Construct::kXml: return TextOf(node);
    case Construct::kBase64: return TextFromBase64(TextOf(node));
  }
  return {};
}

// A text construct: plain text, escaped HTML, inline XHTML or base64, as its type says (Atom 0.3
// also says it with a mode). Content given by reference (src) has no text here.
std::string ConstructText(const xmlNode* node) {
  if (node == nullptr || !AttributeOf(node, "src").empty()) return {};
  std::string type = AsciiLower(AttributeOf(node, "type"));
  const Construct construct = ConstructOf(TrimBlanks(type.substr(0, type.find(';'))));
  const std::string mode = AsciiLower(TrimBlanks(AttributeOf(node, "mode")));
  if (mode == "base64") {
    const std::string text = TextFromBase64(TextOf(node));
    return construct == Construct::kHtml || construct == Construct::kXhtml ? HtmlToText(text)
                                                                           : text;
  }
  if (mode == "escaped") {
    return construct == Construct::kHtml || construct == Construct::kXhtml
               ? HtmlToText(TextOf(node))
               : TextOf(node);
  }
  // Atom 0.3's inline HTML is written as child elements.
  if (construct == Construct::kHtml && mode == "xml") return TextAs(node, TextKind::kMarkup);
  return ReadAs(node, construct);
}

std::string ChildText(const xmlNode* parent, std::string_view ns, std::string_view name) {
  return ConstructText(FirstChild(parent, ns, name));
}

// The registry's address under which a relation's name may also be written, as a full IRI.
constexpr std::string_view kRelationRegistry = "http://www.iana.org/assignments/relation/";

// The first link of that relation; "alternate" is also the link without a rel.
const xmlNode* LinkNamed(const xmlNode* parent, std::string_view ns, std::string_view relation) {
  for (const xmlNode* link : Children(parent, ns, "link")) {
    std::string rel = AsciiLower(TrimBlanks(AttributeOf(link, "rel")));
    if (rel.starts_with(kRelationRegistry)) rel.erase(0, kRelationRegistry.size());
    if (rel.empty()) rel = "alternate";
    if (rel == relation) return link;
  }
  return nullptr;
}

std::string AlternateLink(const xmlNode* parent, std::string_view ns) {
  const xmlNode* link = LinkNamed(parent, ns, "alternate");
  return link == nullptr ? "" : LinkOf(link, AttributeOf(link, "href"));
}

void AddAuthors(const xmlNode* parent, std::string_view ns, std::vector<std::string>& authors) {
  for (const xmlNode* author : Children(parent, ns, "author")) {
    std::string mail = TextOf(FirstChild(author, ns, "email"));
    if (!TrimBlanks(mail).empty()) authors.push_back(std::move(mail));
  }
  AddBorrowedAuthors(parent, authors);
}

void AddDate(const xmlNode* parent, std::string_view ns, std::string_view name,
             std::vector<std::string>& dates) {
  std::string text = TextOf(FirstChild(parent, ns, name));
  if (!TrimBlanks(text).empty()) dates.push_back(std::move(text));
}

FeedEntry ReadEntry(const xmlNode* entry, std::string_view ns) {
  FeedEntry item;
  item.title = FirstText(
      {[&] { return ChildText(entry, ns, "title"); }, [&] { return BorrowedTitle(entry); }});
  item.link = AlternateLink(entry, ns);
  // The richest text: the content, else the summary, else a description.
  item.text = FirstText(
      {[&] { return ChildText(entry, ns, "content"); }, [&] { return BorrowedContent(entry); },
       [&] { return ChildText(entry, ns, "summary"); }, [&] { return BorrowedSummary(entry); },
       [&] { return BorrowedDescription(entry); }});
  // "issued", "created" and "modified" are the dates of Atom 0.3.
  for (const std::string_view name : {"published", "issued", "created"}) {
    AddDate(entry, ns, name, item.dates);
  }
  AddBorrowedPublished(entry, item.dates);
  AddDate(entry, ns, "updated", item.dates);
  AddDate(entry, ns, "modified", item.dates);
  AddBorrowedModified(entry, item.dates);
  item.id = TextOf(FirstChild(entry, ns, "id"));
  AddAuthors(entry, ns, item.authors);
  if (const xmlNode* enclosure = LinkNamed(entry, ns, "enclosure")) {
    item.enclosure = ReadEnclosure(enclosure, "href", "length");
  }
  if (item.enclosure.address.empty()) item.enclosure = MediaEnclosure(entry);
  return item;
}

}  // namespace

bool TakeAtomEntry(const xmlNode* element, FeedChannel& channel) {
  const xmlNode* feed = element->parent;
  if (feed == nullptr || feed->parent == nullptr || feed->parent->type != XML_DOCUMENT_NODE) {
    return false;
  }
  const std::string_view ns = NamespaceOf(feed);
  if (!IsElement(element, ns, "entry")) return false;
  channel.entries.push_back(ReadEntry(element, ns));
  return true;
}

void ReadAtomChannel(const xmlNode* feed, FeedChannel& channel) {
  const std::string_view ns = NamespaceOf(feed);
  channel.title = FirstText(
      {[&] { return ChildText(feed, ns, "title"); }, [&] { return BorrowedTitle(feed); }});
  channel.link = AlternateLink(feed, ns);
  AddAuthors(feed, ns, channel.authors);
}

}  // namespace tdw
