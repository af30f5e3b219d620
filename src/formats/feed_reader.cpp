#include "formats/feed_reader.h"

#include <libxml/tree.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "core/cp932.h"
#include "core/text.h"
#include "core/ui_text.h"
#include "formats/atom_feed.h"
#include "formats/feed_channel.h"
#include "formats/feed_date.h"
#include "formats/feed_encoding.h"
#include "formats/feed_link.h"
#include "formats/feed_text.h"
#include "formats/feed_xml.h"
#include "formats/json_feed.h"
#include "formats/rss_feed.h"

namespace tdw {

namespace {

FeedReading Broken(std::string problem) {
  return FeedReading{FeedStatus::kBroken, {}, std::move(problem)};
}

// The link an item's identity is made of; resolved, as the channel readers give it.
std::string IdentityLink(const FeedEntry& entry) { return CleanText(TrimBlanks(entry.link)); }

// The item's own id, else its link when no other item of the document has it, else its title
// (made from its text when it has none) and its date as the feed writes it, which does not change
// with the local time zone, followed by the link it shares with others: a feed whose items all
// link to one news page still tells them apart.
std::string ItemIdentity(const FeedEntry& entry, const std::string& link, const PopupInfo& record,
                         bool linkShared) {
  if (std::string id = CleanText(TrimBlanks(entry.id)); !id.empty()) return id;
  if (!link.empty() && !linkShared) return link;
  const std::string titleAndDate = record.Subject + "\n" + CleanText(TrimBlanks(entry.date));
  return link.empty() ? titleAndDate : titleAndDate + "\n" + link;
}

// How many of the document's items have each link.
std::map<std::string, int> LinkCounts(const FeedChannel& channel) {
  std::map<std::string, int> counts;
  for (const FeedEntry& entry : channel.entries) {
    if (std::string link = IdentityLink(entry); !link.empty()) ++counts[std::move(link)];
  }
  return counts;
}

struct DatedItem {
  FeedItem item;
  std::optional<int64_t> seconds;
};

// `link` is the entry's IdentityLink.
DatedItem MakeItem(const FeedEntry& entry, const std::string& link, const Feed& feed,
                   const std::string& channelMail, bool linkShared) {
  PopupInfo r;
  r.SiteName = feed.title;
  r.URL = feed.link;
  r.Body = BodyText(entry.text);
  r.Subject = SingleLine(entry.title, kMaxSubjectCharacters);
  if (r.Subject.empty()) {
    r.Subject = SingleLine(r.Body.substr(0, r.Body.find('\r')), kMaxMadeSubjectCharacters);
  }
  const std::optional<FeedDate> date = ParseFeedDate(entry.date);
  if (date) r.UpdateDateTime = date->local;
  if (IsWebAddress(link)) {
    r.SendURL = link;
    r.Kind = PostingKind::kSendURL;
  }
  r.AdminEMail = MailAddressIn(entry.author);
  if (r.AdminEMail.empty()) r.AdminEMail = channelMail;
  std::string identity = ItemIdentity(entry, link, r, linkShared);
  // Folded once the identity is made: identities keep the feed's own characters, as the
  // histories hold them.
  for (std::string* text : {&r.Subject, &r.Body, &r.AdminEMail}) *text = Cp932Fold(*text);
  return DatedItem{FeedItem{std::move(r), std::move(identity)},
                   date ? std::optional<int64_t>(date->seconds) : std::nullopt};
}

// Newest first; undated items after every dated one, in the order of the document.
Feed MakeFeed(const FeedChannel& channel) {
  Feed feed;
  feed.title = Cp932Fold(SingleLine(channel.title, kMaxSubjectCharacters));
  const std::string link = CleanText(TrimBlanks(channel.link));
  if (IsWebAddress(link)) feed.link = link;
  const std::string channelMail = MailAddressIn(channel.author);
  const std::map<std::string, int> linkCounts = LinkCounts(channel);
  std::vector<DatedItem> items;
  std::set<std::string> identities;
  for (const FeedEntry& entry : channel.entries) {
    const std::string entryLink = IdentityLink(entry);
    const auto count = linkCounts.find(entryLink);
    const bool linkShared = count != linkCounts.end() && count->second > 1;
    DatedItem item = MakeItem(entry, entryLink, feed, channelMail, linkShared);
    // A document that lists an item twice still brings it once.
    if (identities.insert(item.item.identity).second) items.push_back(std::move(item));
  }
  std::stable_sort(items.begin(), items.end(), [](const DatedItem& a, const DatedItem& b) {
    if (!a.seconds || !b.seconds) return a.seconds.has_value() && !b.seconds.has_value();
    return *a.seconds > *b.seconds;
  });
  for (DatedItem& item : items) feed.items.push_back(std::move(item.item));
  return feed;
}

FeedReading ReadXmlFeed(std::string_view document, const FeedSource& source,
                        const std::string& base) {
  const std::string text = DecodeDocument(document, NamedEncoding(document, source.contentType));
  const FeedXml xml = ParseXml(MendReferences(text), base);
  if (!xml.doc) return {};
  const xmlNode* root = xmlDocGetRootElement(xml.doc.get());
  const std::string_view name = reinterpret_cast<const char*>(root->name);
  if (name != "rss" && name != "feed" && !IsElement(root, kRdfNamespace, "RDF")) return {};
  if (xml.cutOff) {
    return Broken(Tr(TDW_TEXT("FeedReader", "フィードが %1 行目で途切れています。"),
                     {std::to_string(xml.cutOffLine)}));
  }
  const FeedChannel channel = name == "rss"    ? ReadRssChannel(root)
                              : name == "feed" ? ReadAtomChannel(root)
                                               : ReadRdfChannel(root);
  return FeedReading{FeedStatus::kFeed, MakeFeed(channel), {}};
}

FeedReading ReadJsonDocument(std::string_view document, const std::string& base) {
  FeedChannel channel;
  std::string problem;
  switch (ReadJsonFeed(DecodeDocument(document, "UTF-8"), base, channel, problem)) {
    case FeedStatus::kNotAFeed: return {};
    case FeedStatus::kBroken: return Broken(problem);
    case FeedStatus::kFeed: break;
  }
  return FeedReading{FeedStatus::kFeed, MakeFeed(channel), {}};
}

}  // namespace

FeedReading ReadFeed(std::string_view document, const FeedSource& source) {
  const DocumentShape shape = ShapeOf(document);
  if (shape == DocumentShape::kOther) return {};
  if (document.size() > kMaxFeedBytes) {
    return Broken(
        Tr(TDW_TEXT("FeedReader",
                    "文書は %1 バイトあります。フィードとして読めるのは %2 バイトまでです。"),
           {std::to_string(document.size()), std::to_string(kMaxFeedBytes)}));
  }
  const std::string base = AddressWithScheme(source.address);
  return shape == DocumentShape::kXml ? ReadXmlFeed(document, source, base)
                                      : ReadJsonDocument(document, base);
}

}  // namespace tdw
