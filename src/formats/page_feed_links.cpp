#include "formats/page_feed_links.h"

#include <algorithm>
#include <array>

#include "core/text.h"
#include "formats/feed_encoding.h"
#include "formats/feed_link.h"
#include "formats/feed_text.h"
#include "formats/feed_xml.h"

namespace tdw {

namespace {

// RSS, Atom, and JSON Feed's own type beside the plain JSON type its first version used.
constexpr std::array<std::string_view, 4> kFeedTypes = {
    "application/rss+xml", "application/atom+xml", "application/feed+json", "application/json"};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

// rel is a list of words in any letter case: "alternate", "Alternate feed".
bool IsAlternate(const std::string& rel) {
  const std::string words = AsciiLower(rel);
  std::string_view rest = words;
  while (!rest.empty()) {
    const size_t end = std::find_if(rest.begin(), rest.end(), IsBlank) - rest.begin();
    if (rest.substr(0, end) == "alternate") return true;
    rest.remove_prefix(end);
    while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
  }
  return false;
}

// The type without its parameters, in any letter case: "application/rss+xml; charset=utf-8".
bool IsFeedType(const std::string& type) {
  const std::string media =
      AsciiLower(TrimBlanks(std::string_view(type).substr(0, type.find(';'))));
  return std::find(kFeedTypes.begin(), kFeedTypes.end(), media) != kFeedTypes.end();
}

// The page's <base href> resolved against its address, else its address.
std::string BaseOf(const xmlNode* root, const std::string& address) {
  for (const xmlNode* base : ElementsBelow(root, "base")) {
    const std::string href = AttributeOf(base, "href");
    if (TrimBlanks(href).empty()) continue;
    std::string resolved = ResolveLink(href, address);
    if (!resolved.empty()) return resolved;
  }
  return address;
}

}  // namespace

std::optional<std::vector<std::string>> FeedLinksOfPage(std::string_view document,
                                                        const FeedSource& source) {
  if (ShapeOf(document) != DocumentShape::kXml) return std::nullopt;
  const std::string address = AddressWithScheme(source.address);
  const auto page =
      ParseHtml(DecodeDocument(document, NamedEncoding(document, source.contentType)), address);
  std::vector<std::string> feeds;
  if (!page) return feeds;
  const xmlNode* root = xmlDocGetRootElement(page.get());
  const std::string base = BaseOf(root, address);
  for (const xmlNode* link : ElementsBelow(root, "link")) {
    if (!IsAlternate(AttributeOf(link, "rel")) || !IsFeedType(AttributeOf(link, "type"))) continue;
    const std::string feed = ResolveLink(AttributeOf(link, "href"), base);
    if (IsWebAddress(feed)) feeds.push_back(feed);
  }
  return feeds;
}

}  // namespace tdw
