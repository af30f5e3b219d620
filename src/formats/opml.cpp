/*
 * Turns an OPML document into a list of feeds and writes such a list back as a document. Reading
 * decodes and mends the text, parses it as XML, and collects feeds only once the parse is known to
 * be within limits, rooted in opml and not cut off. Each earlier exit leaves the feeds empty, so a
 * caller sees either the whole list or none of it. Writing escapes text through one helper and
 * puts the program's own settings in attributes of the namespace that reading looks them up by.
 */
#include "formats/opml.h"

#include <string>

#include "core/text.h"
#include "core/ui_text.h"
#include "formats/feed_encoding.h"
#include "formats/feed_text.h"
#include "formats/feed_xml.h"

namespace tdw {

namespace {

// Outline titles become site names: one line, as a feed's title does.
std::string TitleOf(const xmlNode* outline) {
  std::string title = SingleLine(AttributeOf(outline, "title"), kMaxSubjectCharacters);
  if (title.empty()) title = SingleLine(AttributeOf(outline, "text"), kMaxSubjectCharacters);
  return title;
}

// The text as an XML attribute value between double quotes; white space that must survive as it
// is goes as references, control characters XML cannot hold go away.
std::string AttributeText(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      default:
        // The cast matters where char is signed: the bytes of a UTF-8 character, 0x80 and up,
        // would be negative there, compare below 0x20 and be dropped.
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
  }
  return out;
}

}  // namespace

OpmlList ReadOpml(std::string_view document) {
  OpmlList list;
  if (ShapeOf(document) != DocumentShape::kXml) return list;
  const std::string text = DecodeDocument(document, XmlDeclaredEncoding(document));
  const FeedXml xml = ParseXml(MendMarkup(text), "");
  // Tested before the tree and its root, since the outcome here does not depend on what was
  // parsed.
  if (xml.excess != MarkupExcess::kNone) {
    // Not read at all, so whether it is OPML is not known: a file given as a list is taken as one.
    list.status = OpmlStatus::kUnreadable;
    list.problem = Tr(TDW_TEXT("Opml",
                               "文書が %1 行目で読める限度 (要素の入れ子の深さ、属性や要素の数) "
                               "を超えています。"),
                      {std::to_string(xml.excessLine)});
    return list;
  }
  if (!xml.doc) return list;
  const xmlNode* root = xmlDocGetRootElement(xml.doc.get());
  if (!IsElement(root, kNoNamespace, "opml")) return list;
  // Comes after the root test, so a truncated document with another root stays kNoOpml and brings
  // no message.
  if (xml.cutOff) {
    list.status = OpmlStatus::kUnreadable;
    list.problem =
        Tr(TDW_TEXT("Opml", "文書が %1 行目で途切れています。"), {std::to_string(xml.cutOffLine)});
    return list;
  }
  // From here an OPML document without feeds is still kList, with an empty list.
  list.status = OpmlStatus::kList;
  std::vector<OpmlFeed>& feeds = list.feeds;
  for (const xmlNode* outline : ElementsBelow(root, "outline")) {
    std::string xmlUrl = TrimBlanks(AttributeOf(outline, "xmlUrl"));
    if (xmlUrl.empty()) continue;
    OpmlFeed feed;
    feed.title = TitleOf(outline);
    feed.xmlUrl = std::move(xmlUrl);
    feed.htmlUrl = TrimBlanks(AttributeOf(outline, "htmlUrl"));
    feed.excluded = TrimBlanks(AttributeOf(outline, "excluded", kOpmlNamespace)) == "true";
    const std::string interval = TrimBlanks(AttributeOf(outline, "interval", kOpmlNamespace));
    // Five digits at most keep std::stoi within int: "99999" is taken, while "100000" is passed
    // over and leaves 0.
    if (!interval.empty() && interval.size() <= 5 && IsDigits(interval, false)) {
      feed.intervalMinutes = std::stoi(interval);
    }
    const std::string announce = TrimBlanks(AttributeOf(outline, "announce", kOpmlNamespace));
    // Other words leave announce empty, the default.
    if (announce == "history" || announce == "muted") feed.announce = announce;
    feeds.push_back(std::move(feed));
  }
  return list;
}

std::string WriteOpml(const std::string& title, const std::vector<OpmlFeed>& feeds) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<opml version=\"2.0\" xmlns:tidewell=\"";
  out.append(kOpmlNamespace).append("\">\n");
  out += "  <head>\n    <title>";
  out += AttributeText(title);
  out += "</title>\n  </head>\n  <body>\n";
  // The outlines are written flat, so folders around feeds in a document read earlier do not come
  // back.
  for (const OpmlFeed& feed : feeds) {
    const std::string name = AttributeText(feed.title);
    out.append("    <outline text=\"").append(name).append("\" title=\"").append(name);
    out.append("\" type=\"rss\" xmlUrl=\"").append(AttributeText(feed.xmlUrl)).append("\"");
    if (!feed.htmlUrl.empty())
      out.append(" htmlUrl=\"").append(AttributeText(feed.htmlUrl)).append("\"");
    if (feed.excluded) out += " tidewell:excluded=\"true\"";
    // An interval of 0 is left out and reads back as 0, the field's default.
    if (feed.intervalMinutes > 0) {
      out.append(" tidewell:interval=\"").append(std::to_string(feed.intervalMinutes)).append("\"");
    }
    if (!feed.announce.empty()) {
      out.append(" tidewell:announce=\"").append(AttributeText(feed.announce)).append("\"");
    }
    out += "/>\n";
  }
  return out + "  </body>\n</opml>\n";
}

}  // namespace tdw
