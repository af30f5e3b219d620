#include "formats/atom_feed.h"

#include <string>
#include <string_view>

#include "core/text.h"
#include "formats/feed_text.h"
#include "formats/feed_xml.h"
#include "formats/html_text.h"

namespace tdw {

namespace {

// A text construct: plain text, escaped HTML or inline XHTML, as its type says (Atom 0.3 also
// says it with a mode). Content given by reference (src) or in base64 has no text here.
std::string ConstructText(const xmlNode* node) {
  if (node == nullptr || !AttributeOf(node, "src").empty()) return {};
  const std::string type = AsciiLower(AttributeOf(node, "type"));
  const std::string mode = AsciiLower(AttributeOf(node, "mode"));
  if (mode == "base64") return {};
  const bool html = type.find("html") != std::string::npos;
  if (type.find("xhtml") != std::string::npos || (html && mode == "xml")) {
    return HtmlToText(MarkupOf(node));
  }
  if (html || mode == "escaped") return HtmlToText(TextOf(node));
  return TextOf(node);
}

// The first link to the page itself: rel "alternate", or no rel at all.
std::string AlternateLink(const xmlNode* parent, std::string_view ns) {
  for (const xmlNode* link : Children(parent, ns, "link")) {
    const std::string rel = TrimBlanks(AttributeOf(link, "rel"));
    if (rel.empty() || rel == "alternate") return LinkOf(link, AttributeOf(link, "href"));
  }
  return {};
}

std::string AuthorMail(const xmlNode* parent, std::string_view ns) {
  for (const xmlNode* author : Children(parent, ns, "author")) {
    std::string mail = TextOf(FirstChild(author, ns, "email"));
    if (!TrimBlanks(mail).empty()) return mail;
  }
  return {};
}

const xmlNode* FirstPresent(const xmlNode* parent, std::string_view ns,
                            std::initializer_list<std::string_view> names) {
  for (const std::string_view name : names) {
    if (const xmlNode* child = FirstChild(parent, ns, name)) return child;
  }
  return nullptr;
}

FeedEntry ReadEntry(const xmlNode* entry, std::string_view ns) {
  FeedEntry item;
  item.title = ConstructText(FirstChild(entry, ns, "title"));
  item.link = AlternateLink(entry, ns);
  item.text = ConstructText(FirstChild(entry, ns, "summary"));
  if (TrimBlanks(item.text).empty()) item.text = ConstructText(FirstChild(entry, ns, "content"));
  // "issued" and "modified" are the dates of Atom 0.3.
  item.date = TextOf(FirstPresent(entry, ns, {"published", "updated", "issued", "modified"}));
  item.id = TextOf(FirstChild(entry, ns, "id"));
  item.author = AuthorMail(entry, ns);
  return item;
}

}  // namespace

FeedChannel ReadAtomChannel(const xmlNode* feed) {
  const std::string_view ns = NamespaceOf(feed);
  FeedChannel channel;
  channel.title = ConstructText(FirstChild(feed, ns, "title"));
  channel.link = AlternateLink(feed, ns);
  channel.author = AuthorMail(feed, ns);
  for (const xmlNode* entry : Children(feed, ns, "entry")) {
    channel.entries.push_back(ReadEntry(entry, ns));
  }
  return channel;
}

}  // namespace tdw
