#include "formats/json_feed.h"

#include <nlohmann/json.hpp>

#include "core/text.h"
#include "core/ui_text.h"
#include "formats/feed_link.h"
#include "formats/feed_text.h"
#include "formats/html_text.h"

namespace tdw {

namespace {

using nlohmann::json;

// Every version names itself by an address under this one.
constexpr std::string_view kVersionPrefix = "jsonfeed.org/version/";

// A member's text; ids may be numbers, so numbers count as their decimal text.
std::string TextOf(const json& object, const char* key) {
  if (!object.is_object()) return {};
  const auto member = object.find(key);
  if (member == object.end()) return {};
  if (member->is_string()) return member->get<std::string>();
  if (member->is_number_integer() || member->is_number_unsigned()) return member->dump();
  return {};
}

// The authors' addresses that are mail addresses: version 1.1 lists authors, 1.0 names one.
void AddAuthorMail(const json& object, std::vector<std::string>& mails) {
  std::vector<const json*> authors;
  if (const auto list = object.find("authors"); list != object.end() && list->is_array()) {
    for (const json& author : *list) authors.push_back(&author);
  }
  if (const auto author = object.find("author"); author != object.end()) {
    authors.push_back(&*author);
  }
  for (const json* author : authors) {
    std::string url = TextOf(*author, "url");
    if (StartsWithNoCase(url, "mailto:")) mails.push_back(std::move(url));
  }
}

void AddText(const json& object, const char* key, std::vector<std::string>& texts) {
  std::string text = TextOf(object, key);
  if (!TrimBlanks(text).empty()) texts.push_back(std::move(text));
}

// The first attachment, when its address is a web address.
FeedEnclosure FirstAttachment(const json& item, std::string_view base) {
  const auto list = item.find("attachments");
  if (list == item.end() || !list->is_array() || list->empty()) return {};
  const json& attachment = list->front();
  FeedEnclosure enclosure{ResolveLink(TextOf(attachment, "url"), base),
                          TrimBlanks(TextOf(attachment, "mime_type")),
                          TrimBlanks(TextOf(attachment, "size_in_bytes"))};
  if (!IsWebAddress(enclosure.address)) return {};
  return enclosure;
}

FeedEntry ReadItem(const json& item, std::string_view base) {
  FeedEntry entry;
  entry.id = TextOf(item, "id");
  entry.link = ResolveLink(FirstText({[&] { return TextOf(item, "url"); },
                                      [&] { return TextOf(item, "external_url"); }}),
                           base);
  entry.title = TextOf(item, "title");
  // The richest text: the content, as HTML or as plain text, else the summary.
  entry.text = FirstText({[&] { return HtmlToText(TextOf(item, "content_html")); },
                          [&] { return TextOf(item, "content_text"); },
                          [&] { return TextOf(item, "summary"); }});
  AddText(item, "date_published", entry.dates);
  AddText(item, "date_modified", entry.dates);
  AddAuthorMail(item, entry.authors);
  entry.enclosure = FirstAttachment(item, base);
  return entry;
}

// Depth of the items in the document: the root object is 0, its "items" array 1.
constexpr int kItemDepth = 2;

}  // namespace

FeedStatus ReadJsonFeed(std::string_view utf8, std::string_view base, FeedChannel& channel,
                        std::string& problem) {
  // Each item is read as soon as it has been parsed, and let go: the document is held one item at
  // a time beside the feed's own members.
  std::string member;
  std::vector<FeedEntry> entries;
  const json::parser_callback_t takeItems = [&](int depth, json::parse_event_t event,
                                                json& parsed) {
    if (depth == 1 && event == json::parse_event_t::key) {
      member = parsed.get<std::string>();
      return true;
    }
    if (depth != kItemDepth || member != "items") return true;
    if (event == json::parse_event_t::object_end) {
      entries.push_back(ReadItem(parsed, base));
      return false;
    }
    return event != json::parse_event_t::value;
  };
  json document;
  try {
    document = json::parse(utf8, takeItems);
  } catch (const json::exception& error) {
    // Broken JSON is only known to be a feed when it names a version.
    if (utf8.find(kVersionPrefix) == std::string_view::npos) return FeedStatus::kNotAFeed;
    // Besides syntax errors, a number too large for a double is refused (out_of_range).
    const auto* syntax = dynamic_cast<const json::parse_error*>(&error);
    problem = syntax == nullptr
                  ? Tr(TDW_TEXT("FeedReader", "JSON Feed の数値が大きすぎます。"))
                  : Tr(TDW_TEXT("FeedReader", "JSON Feed の %1 バイト目に誤りがあります。"),
                       {std::to_string(syntax->byte)});
    return FeedStatus::kBroken;
  }
  if (TextOf(document, "version").find(kVersionPrefix) == std::string::npos) {
    return FeedStatus::kNotAFeed;
  }
  channel.title = TextOf(document, "title");
  channel.link = ResolveLink(TextOf(document, "home_page_url"), base);
  AddAuthorMail(document, channel.authors);
  channel.entries = std::move(entries);
  return FeedStatus::kFeed;
}

}  // namespace tdw
