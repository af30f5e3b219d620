#include "formats/rss_feed.h"

#include <string>
#include <string_view>

#include "core/text.h"
#include "formats/feed_link.h"
#include "formats/feed_text.h"
#include "formats/feed_xml.h"
#include "formats/html_text.h"

namespace tdw {

namespace {

// The elements of RSS 1.0 live in this namespace, those of RSS 0.90 in another and those of
// RSS 2.0 in none: the readers below take the namespace the channel element uses.
constexpr std::string_view kRss1Namespace = "http://purl.org/rss/1.0/";

std::string ChildText(const xmlNode* parent, std::string_view ns, std::string_view name) {
  return TextOf(FirstChild(parent, ns, name));
}

// The first of the elements that is there and not empty.
std::string FirstText(const xmlNode* parent,
                      std::initializer_list<std::pair<std::string_view, std::string_view>> names) {
  for (const auto& [ns, name] : names) {
    std::string text = ChildText(parent, ns, name);
    if (!TrimBlanks(text).empty()) return text;
  }
  return {};
}

FeedEntry ReadItem(const xmlNode* item, std::string_view ns) {
  FeedEntry entry;
  // RSS titles are plain text that may name characters by reference: a "<" in one is text.
  entry.title = DecodeCharacterReferences(ChildText(item, ns, "title"));
  const xmlNode* guid = FirstChild(item, ns, "guid");
  entry.id = TextOf(guid);
  if (entry.id.empty()) entry.id = AttributeOf(item, "about", kRdfNamespace);
  std::string link = ChildText(item, ns, "link");
  // A guid is the item's address unless it says otherwise; many guids that are not say nothing,
  // so only one that reads as an address counts.
  if (TrimBlanks(link).empty() && AttributeOf(guid, "isPermaLink") != "false" &&
      IsWebAddress(TrimBlanks(entry.id))) {
    link = entry.id;
  }
  entry.link = LinkOf(item, link);
  entry.text = HtmlToText(FirstText(item, {{ns, "description"}, {kContentNamespace, "encoded"}}));
  entry.date = FirstText(item, {{ns, "pubDate"}, {kDublinCoreNamespace, "date"}});
  entry.author = FirstText(item, {{ns, "author"}, {kDublinCoreNamespace, "creator"}});
  return entry;
}

FeedChannel ReadChannel(const xmlNode* channel, std::string_view ns) {
  FeedChannel feed;
  feed.title = DecodeCharacterReferences(ChildText(channel, ns, "title"));
  feed.link = LinkOf(channel, ChildText(channel, ns, "link"));
  feed.author = FirstText(
      channel, {{ns, "managingEditor"}, {ns, "webMaster"}, {kDublinCoreNamespace, "creator"}});
  return feed;
}

}  // namespace

FeedChannel ReadRssChannel(const xmlNode* rss) {
  const std::string_view ns = NamespaceOf(rss);
  const xmlNode* channel = FirstChild(rss, ns, "channel");
  if (channel == nullptr) return {};
  FeedChannel feed = ReadChannel(channel, ns);
  for (const xmlNode* item : Children(channel, ns, "item")) {
    feed.entries.push_back(ReadItem(item, ns));
  }
  return feed;
}

FeedChannel ReadRdfChannel(const xmlNode* rdf) {
  std::string_view ns = kRss1Namespace;
  const xmlNode* channel = nullptr;
  for (const xmlNode* child = rdf->children; child != nullptr; child = child->next) {
    if (child->type == XML_ELEMENT_NODE &&
        std::string_view("channel") == reinterpret_cast<const char*>(child->name)) {
      channel = child;
      ns = NamespaceOf(child);
      break;
    }
  }
  FeedChannel feed = channel == nullptr ? FeedChannel{} : ReadChannel(channel, ns);
  // The items of RSS 1.0 stand beside the channel, not in it.
  for (const xmlNode* item : Children(rdf, ns, "item")) {
    feed.entries.push_back(ReadItem(item, ns));
  }
  return feed;
}

}  // namespace tdw
