#include "formats/feed_reader.h"

#include <libxml/tree.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "core/cp932.h"
#include "core/enclosure.h"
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
#include "formats/markup_scan.h"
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
std::string ItemIdentity(const FeedEntry& entry, const std::string& link,
                         const std::string& subject, bool linkShared) {
  if (std::string id = CleanText(TrimBlanks(entry.id)); !id.empty()) return id;
  if (!link.empty() && !linkShared) return link;
  const std::string date = entry.dates.empty() ? "" : CleanText(TrimBlanks(entry.dates.front()));
  const std::string titleAndDate = subject + "\n" + date;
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

// The first date of the item's that reads as one.
std::optional<FeedDate> DateOf(const FeedEntry& entry) {
  for (const std::string& text : entry.dates) {
    if (std::optional<FeedDate> date = ParseFeedDate(text)) return date;
  }
  return std::nullopt;
}

// The first mail address among the texts.
std::string MailIn(const std::vector<std::string>& authors) {
  for (const std::string& author : authors) {
    if (std::string mail = MailAddressIn(author); !mail.empty()) return mail;
  }
  return {};
}

std::optional<Enclosure> EnclosureOf(const FeedEnclosure& found) {
  const std::string address = CleanText(TrimBlanks(found.address));
  if (!IsWebAddress(address)) return std::nullopt;
  std::string type = AsciiLower(CleanText(found.type));
  type = TrimBlanks(type.substr(0, type.find(';')));
  std::optional<uint64_t> bytes;
  const std::string length = TrimBlanks(found.length);
  if (!length.empty() && length.size() <= 19 &&
      length.find_first_not_of("0123456789") == std::string::npos && std::stoull(length) > 0) {
    bytes = std::stoull(length);  // 0 is what feeds write when they do not know
  }
  return Enclosure{address, type, bytes};
}

// The text folded to what the store can hold, shaped again when the folding changed it: it may
// make blanks (an em space, "½" as " 1/2 ") that the shape collapses.
template <typename Shape>
std::string Folded(const std::string& text, Shape shape) {
  std::string folded = Cp932Fold(text);
  return folded == text ? folded : shape(folded);
}

// A title or name on one line of at most `maxCharacters`, counted as the store holds it: the
// folding may lengthen it ("™" → "(TM)").
std::string FoldedLine(const std::string& line, size_t maxCharacters = kMaxSubjectCharacters) {
  return Folded(line, [&](const std::string& t) { return SingleLine(t, maxCharacters); });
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
  const std::string body = BodyText(entry.text);
  size_t subjectCap = kMaxSubjectCharacters;
  std::string subject = SingleLine(entry.title, subjectCap);
  if (subject.empty()) {
    subjectCap = kMaxMadeSubjectCharacters;
    subject = SingleLine(body.substr(0, body.find('\r')), subjectCap);
  }
  const std::optional<FeedDate> date = DateOf(entry);
  if (date) r.UpdateDateTime = date->local;
  if (const std::optional<Enclosure> enclosure = EnclosureOf(entry.enclosure)) {
    KeepEnclosure(r, *enclosure);
    r.Kind = PostingKind::kSendFile;
  }
  if (IsWebAddress(link)) {
    r.SendURL = link;
    r.Kind = PostingKind::kSendURL;
  }
  r.AdminEMail = MailIn(entry.authors);
  if (r.AdminEMail.empty()) r.AdminEMail = channelMail;
  std::string identity = ItemIdentity(entry, link, subject, linkShared);
  // Folded once the identity is made: identities keep the feed's own characters, as the
  // histories hold them.
  r.Subject = FoldedLine(subject, subjectCap);
  r.Body = Folded(body, [](const std::string& t) { return BodyText(t); });
  r.AdminEMail = Cp932Fold(r.AdminEMail);
  return DatedItem{FeedItem{std::move(r), std::move(identity)},
                   date ? std::optional<int64_t>(date->seconds) : std::nullopt};
}

// Newest first; undated items after every dated one, in the order of the document.
Feed MakeFeed(const FeedChannel& channel) {
  Feed feed;
  feed.title = FoldedLine(SingleLine(channel.title, kMaxSubjectCharacters));
  const std::string link = CleanText(TrimBlanks(channel.link));
  if (IsWebAddress(link)) feed.link = link;
  const std::string channelMail = MailIn(channel.authors);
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

// What the user is told of a document beyond one of the bounds of what is read.
std::string ExcessProblem(const FeedXml& xml) {
  const std::string line = std::to_string(xml.excessLine);
  switch (xml.excess) {
    case MarkupExcess::kNone: break;
    case MarkupExcess::kAttributes:
      return Tr(TDW_TEXT("FeedReader",
                         "フィードの %1 行目の要素は属性が多すぎます。読めるのは %2 個までです。"),
                {line, std::to_string(kMaxAttributesPerElement)});
    case MarkupExcess::kDepth:
      return Tr(
          TDW_TEXT("FeedReader",
                   "フィードの %1 行目で要素の入れ子が深すぎます。読めるのは %2 段までです。"),
          {line, std::to_string(kMaxNestingDepth)});
    case MarkupExcess::kElements:
      return Tr(TDW_TEXT("FeedReader", "フィードの要素が多すぎます。読めるのは %1 個までです。"),
                {std::to_string(kMaxElementsPerDocument)});
    case MarkupExcess::kEntityDeclarations:
      return Tr(
          TDW_TEXT("FeedReader", "フィードの実体宣言が多すぎます。読めるのは %1 個までです。"),
          {std::to_string(kMaxEntityDeclarations)});
    case MarkupExcess::kNamespaces:
      return Tr(
          TDW_TEXT("FeedReader",
                   "フィードの %1 行目の要素は名前空間が多すぎます。読めるのは %2 個までです。"),
          {line, std::to_string(kMaxNamespacesInScope)});
  }
  return {};
}

enum class XmlFormat { kNone, kRss, kRdf, kAtom };

XmlFormat FormatOf(const xmlNode* root) {
  if (root == nullptr) return XmlFormat::kNone;
  // Names match in any letter case, the root's as every other element's.
  const std::string_view name = reinterpret_cast<const char*>(root->name);
  if (AsciiEqualNoCase(name, "rss")) return XmlFormat::kRss;
  if (AsciiEqualNoCase(name, "feed")) return XmlFormat::kAtom;
  if (IsElement(root, kRdfNamespace, "RDF")) return XmlFormat::kRdf;
  return XmlFormat::kNone;
}

FeedReading ReadXmlFeed(std::string_view document, const FeedSource& source,
                        const std::string& base) {
  FeedChannel channel;
  std::optional<XmlFormat> format;
  // Each item is read as soon as it has been parsed, and let go.
  const ElementTaker takeItem = [&](const xmlNode* element) {
    if (!format) format = FormatOf(xmlDocGetRootElement(element->doc));
    switch (*format) {
      case XmlFormat::kRss: return TakeRssItem(element, channel);
      case XmlFormat::kRdf: return TakeRdfItem(element, channel);
      case XmlFormat::kAtom: return TakeAtomEntry(element, channel);
      case XmlFormat::kNone: return false;
    }
    return false;
  };
  // The decoded text goes once it is mended: a long feed is held twice at most while it is read.
  const std::string text =
      MendMarkup(DecodeDocument(document, NamedEncoding(document, source.contentType)));
  const FeedXml xml = ParseXml(text, base, takeItem);
  if (xml.excess != MarkupExcess::kNone) return Broken(ExcessProblem(xml));
  if (!xml.doc) return {};
  const xmlNode* root = xmlDocGetRootElement(xml.doc.get());
  switch (FormatOf(root)) {
    case XmlFormat::kNone: return {};
    case XmlFormat::kRss: ReadRssChannel(root, channel); break;
    case XmlFormat::kRdf: ReadRdfChannel(root, channel); break;
    case XmlFormat::kAtom: ReadAtomChannel(root, channel); break;
  }
  if (xml.cutOff) {
    return Broken(Tr(TDW_TEXT("FeedReader", "フィードが %1 行目で途切れています。"),
                     {std::to_string(xml.cutOffLine)}));
  }
  return FeedReading{FeedStatus::kFeed, MakeFeed(channel), {}};
}

FeedReading ReadJsonDocument(std::string_view document, const std::string& base) {
  FeedChannel channel;
  std::string problem;
  switch (ReadJsonFeed(DecodeDocument(document, "UTF-8"), base, channel, problem)) {
    case FeedStatus::kFeed: break;
    case FeedStatus::kBroken: return Broken(problem);
    case FeedStatus::kNotAFeed:
    case FeedStatus::kWebPage: return {};
  }
  return FeedReading{FeedStatus::kFeed, MakeFeed(channel), {}};
}

// The document's own address: its Content-Location, else the address it was asked for.
std::string BaseOf(const FeedSource& source) {
  const std::string address = AddressWithScheme(source.address);
  const std::string location = ResolveLink(source.contentLocation, address);
  return IsWebAddress(location) ? location : address;
}

}  // namespace

FeedReading ReadFeed(std::string_view document, const FeedSource& source) {
  const DocumentShape shape = ShapeOf(document);
  if (shape == DocumentShape::kOther) return {};
  if (shape == DocumentShape::kXml && IsHtmlPage(document)) {
    return FeedReading{FeedStatus::kWebPage, {}, {}};
  }
  if (document.size() > kMaxFeedBytes) {
    return Broken(
        Tr(TDW_TEXT("FeedReader",
                    "文書は %1 バイトあります。フィードとして読めるのは %2 バイトまでです。"),
           {std::to_string(document.size()), std::to_string(kMaxFeedBytes)}));
  }
  const std::string base = BaseOf(source);
  return shape == DocumentShape::kXml ? ReadXmlFeed(document, source, base)
                                      : ReadJsonDocument(document, base);
}

}  // namespace tdw
