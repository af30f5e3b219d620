#include "formats/rss_feed.h"

#include <string>
#include <string_view>

#include "core/text.h"
#include "formats/feed_elements.h"
#include "formats/feed_link.h"
#include "formats/feed_text.h"
#include "formats/feed_xml.h"

namespace tdw {

namespace {

// The elements of RSS 1.0 live in this namespace, those of RSS 0.90 in another and those of
// RSS 2.0 in none: the readers below take the namespace the channel element uses.
constexpr std::string_view kRss1Namespace = "http://purl.org/rss/1.0/";

std::string ChildAs(const xmlNode* parent, std::string_view ns, std::string_view name,
                    TextKind kind) {
  return TextAs(FirstChild(parent, ns, name), kind);
}

void AddText(const xmlNode* node, std::vector<std::string>& texts) {
  std::string text = TextOf(node);
  if (!TrimBlanks(text).empty()) texts.push_back(std::move(text));
}

// The item's address: its link, else its guid when that reads as an address and does not say it
// is none. Many guids that are no address say nothing, so only one that reads as one counts.
std::string ItemLink(const xmlNode* item, std::string_view ns, const xmlNode* guid) {
  if (const xmlNode* link = FirstChild(item, ns, "link"); !TrimBlanks(TextOf(link)).empty()) {
    return LinkOf(link, TextOf(link));
  }
  const std::string id = TrimBlanks(TextOf(guid));
  if (guid != nullptr && AsciiLower(TrimBlanks(AttributeOf(guid, "isPermaLink"))) != "false" &&
      IsWebAddress(id)) {
    return LinkOf(guid, id);
  }
  return {};
}

FeedEntry ReadItem(const xmlNode* item, std::string_view ns) {
  FeedEntry entry;
  // RSS titles are plain text that may name characters by reference: a "<" in one is text.
  entry.title = FirstText({[&] { return ChildAs(item, ns, "title", TextKind::kTitle); },
                           [&] { return BorrowedTitle(item); }});
  const xmlNode* guid = FirstChild(item, ns, "guid");
  entry.id = TextOf(guid);
  if (entry.id.empty()) entry.id = AttributeOf(item, "about", kRdfNamespace);
  entry.link = ItemLink(item, ns, guid);
  // The richest text: the whole content, else a summary, else the description.
  entry.text =
      FirstText({[&] { return BorrowedContent(item); }, [&] { return BorrowedSummary(item); },
                 [&] { return ChildAs(item, ns, "description", TextKind::kHtml); },
                 [&] { return BorrowedDescription(item); }});
  AddText(FirstChild(item, ns, "pubDate"), entry.dates);
  AddBorrowedPublished(item, entry.dates);
  // Some RSS writers (.NET's among them) give an item Atom's dates and no pubDate.
  AddText(FirstChild(item, kAtomNamespace, "published"), entry.dates);
  AddText(FirstChild(item, kAtomNamespace, "updated"), entry.dates);
  AddBorrowedModified(item, entry.dates);
  AddText(FirstChild(item, ns, "author"), entry.authors);
  AddBorrowedAuthors(item, entry.authors);
  if (const xmlNode* enclosure = FirstChild(item, ns, "enclosure")) {
    entry.enclosure = ReadEnclosure(enclosure, "url", "length");
  }
  if (entry.enclosure.address.empty()) entry.enclosure = MediaEnclosure(item);
  return entry;
}

void ReadChannel(const xmlNode* channel, std::string_view ns, FeedChannel& feed) {
  feed.title = FirstText({[&] { return ChildAs(channel, ns, "title", TextKind::kTitle); },
                          [&] { return BorrowedTitle(channel); }});
  const xmlNode* link = FirstChild(channel, ns, "link");
  feed.link = LinkOf(link != nullptr ? link : channel, TextOf(link));
  AddText(FirstChild(channel, ns, "managingEditor"), feed.authors);
  AddText(FirstChild(channel, ns, "webMaster"), feed.authors);
  AddBorrowedAuthors(channel, feed.authors);
}

// The first element named channel, of any namespace, in the RDF root.
const xmlNode* RdfChannel(const xmlNode* rdf) {
  for (const xmlNode* child = rdf->children; child != nullptr; child = child->next) {
    if (child->type == XML_ELEMENT_NODE &&
        AsciiEqualNoCase(reinterpret_cast<const char*>(child->name), "channel")) {
      return child;
    }
  }
  return nullptr;
}

std::string_view RdfNamespace(const xmlNode* rdf) {
  const xmlNode* channel = RdfChannel(rdf);
  return channel == nullptr ? kRss1Namespace : NamespaceOf(channel);
}

}  // namespace

bool TakeRssItem(const xmlNode* element, FeedChannel& channel) {
  const xmlNode* parent = element->parent;
  const xmlNode* rss = parent == nullptr ? nullptr : parent->parent;
  if (rss == nullptr || rss->type != XML_ELEMENT_NODE) return false;
  const std::string_view ns = NamespaceOf(rss);
  if (!IsElement(element, ns, "item") || !IsElement(parent, ns, "channel") ||
      parent != FirstChild(rss, ns, "channel")) {
    return false;
  }
  channel.entries.push_back(ReadItem(element, ns));
  return true;
}

void ReadRssChannel(const xmlNode* rss, FeedChannel& channel) {
  const std::string_view ns = NamespaceOf(rss);
  if (const xmlNode* element = FirstChild(rss, ns, "channel")) ReadChannel(element, ns, channel);
}

bool TakeRdfItem(const xmlNode* element, FeedChannel& channel) {
  const xmlNode* rdf = element->parent;
  if (rdf == nullptr || rdf->type != XML_ELEMENT_NODE || rdf->parent == nullptr ||
      rdf->parent->type != XML_DOCUMENT_NODE) {
    return false;
  }
  // The items of RSS 1.0 stand beside the channel, not in it.
  const std::string_view ns = RdfNamespace(rdf);
  if (!IsElement(element, ns, "item")) return false;
  channel.entries.push_back(ReadItem(element, ns));
  return true;
}

void ReadRdfChannel(const xmlNode* rdf, FeedChannel& channel) {
  if (const xmlNode* element = RdfChannel(rdf)) ReadChannel(element, NamespaceOf(element), channel);
}

}  // namespace tdw
