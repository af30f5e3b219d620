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

// The author's address when it is a mail address: version 1.1 lists authors, 1.0 names one.
std::string AuthorMail(const json& object) {
  std::vector<const json*> authors;
  if (const auto list = object.find("authors"); list != object.end() && list->is_array()) {
    for (const json& author : *list) authors.push_back(&author);
  }
  if (const auto author = object.find("author"); author != object.end()) {
    authors.push_back(&*author);
  }
  for (const json* author : authors) {
    std::string url = TextOf(*author, "url");
    if (StartsWithNoCase(url, "mailto:")) return url;
  }
  return {};
}

std::string FirstText(const json& object, std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    std::string text = TextOf(object, key);
    if (!TrimBlanks(text).empty()) return text;
  }
  return {};
}

FeedEntry ReadItem(const json& item, std::string_view base) {
  FeedEntry entry;
  entry.id = TextOf(item, "id");
  entry.link = ResolveLink(FirstText(item, {"url", "external_url"}), base);
  entry.title = TextOf(item, "title");
  entry.text = FirstText(item, {"summary", "content_text"});
  if (TrimBlanks(entry.text).empty()) entry.text = HtmlToText(TextOf(item, "content_html"));
  entry.date = FirstText(item, {"date_published", "date_modified"});
  entry.author = AuthorMail(item);
  return entry;
}

}  // namespace

FeedStatus ReadJsonFeed(std::string_view utf8, std::string_view base, FeedChannel& channel,
                        std::string& problem) {
  json document;
  try {
    document = json::parse(utf8);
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
  channel.author = AuthorMail(document);
  if (const auto items = document.find("items"); items != document.end() && items->is_array()) {
    for (const json& item : *items) {
      if (item.is_object()) channel.entries.push_back(ReadItem(item, base));
    }
  }
  return FeedStatus::kFeed;
}

}  // namespace tdw
