/*
 * Checks which feed addresses FeedLinksOfPage finds in an HTML or XHTML page. Its result has two
 * levels: no value for a text that does not begin with markup, and a list, possibly empty, for one
 * that does. The second argument carries what is known from fetching the page: the address that
 * relative links are resolved against, and the content type, which may name the encoding. Page
 * wraps fragments of head and body into a whole document, so that a case shows little more than
 * the tags it is about.
 */
#include "formats/page_feed_links.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tdw {
namespace {

using Links = std::vector<std::string>;

std::string Page(const std::string& head, const std::string& body = "<p>news</p>") {
  return "<!DOCTYPE html>\n<html lang=\"ja\"><head><meta charset=\"utf-8\"><title>Blog</title>" +
         head + "</head><body>" + body + "</body></html>\n";
}

TEST(FeedLinksOfPage, FindsTheFeedsAPageNamesAsItsAlternatesInDocumentOrder) {
  const struct {
    const char* name;
    std::string page;
    std::string address;
    // A link is listed when three things hold together: alternate is among the words of its rel,
    // its type is a feed type, and it has an href that leads to a web address. The case of other
    // links breaks these conditions in turn, and the one with javascript and file addresses shows
    // that a rejected link does not stop the search.
    Links links;
  } cases[] = {
      {"RSS then its comments, as a blog engine writes them",
       Page(R"(<link rel="alternate" type="application/rss+xml" title="Blog &raquo; Feed" )"
            R"(href="https://blog.example/feed/" />)"
            R"(<link rel="alternate" type="application/rss+xml" title="Comments" )"
            R"(href="https://blog.example/comments/feed/" />)"),
       "https://blog.example/",
       Links{"https://blog.example/feed/", "https://blog.example/comments/feed/"}},
      {"Atom, in capitals and without quotes",
       Page("<LINK REL=Alternate TYPE=Application/Atom+XML HREF=/atom.xml>"), "blog.example/news/",
       Links{"http://blog.example/atom.xml"}},
      {"JSON Feed under both its types",
       Page(R"(<link rel="alternate" type="application/feed+json" href="feed.json">)"
            R"(<link rel="alternate" type="application/json" href="old.json">)"),
       "https://blog.example/news/",
       Links{"https://blog.example/news/feed.json", "https://blog.example/news/old.json"}},
      {"a type with parameters, a rel of several words",
       Page(R"(<link rel="feed alternate" type="application/rss+xml; charset=utf-8" )"
            R"(href="/rss">)"),
       "blog.example/", Links{"http://blog.example/rss"}},
      {"relative to the page's base",
       Page(R"(<base href="https://cdn.example/site/"><link rel="alternate" )"
            R"(type="application/rss+xml" href="rss.xml">)"),
       "blog.example/", Links{"https://cdn.example/site/rss.xml"}},
      {"a link in the body counts too",
       Page("", R"(<link rel="alternate" type="application/atom+xml" href="/a.xml">)"),
       "blog.example/", Links{"http://blog.example/a.xml"}},
      {"XHTML with a declaration and a namespace",
       R"(<?xml version="1.0" encoding="UTF-8"?><html xmlns="http://www.w3.org/1999/xhtml">)"
       R"(<head><link rel="alternate" type="application/rss+xml" href="/x.rdf"/></head></html>)",
       "blog.example/", Links{"http://blog.example/x.rdf"}},
      {"other links are no feeds",
       Page(R"(<link rel="stylesheet" type="text/css" href="/s.css">)"
            R"(<link rel="alternate" hreflang="en" href="/en/">)"
            R"(<link rel="alternate" type="text/html" href="/m/">)"
            R"(<link rel="icon" type="application/rss+xml" href="/icon">)"
            R"(<link rel="alternate" type="application/rss+xml">)"),
       "blog.example/", Links{}},
      {"only web addresses",
       Page(R"(<link rel="alternate" type="application/rss+xml" href="javascript:void0">)"
            R"(<link rel="alternate" type="application/rss+xml" href="file:///etc/passwd">)"
            R"(<link rel="alternate" type="application/rss+xml" href="https://ok.example/f">)"),
       "blog.example/", Links{"https://ok.example/f"}},
      {"a page without any", Page(""), "blog.example/", Links{}},
      {"XML that is neither a page nor a feed", "<opml version=\"2.0\"><body/></opml>",
       "blog.example/", Links{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto links = FeedLinksOfPage(c.page, {.address = c.address});
    // Holds for the cases without links too, the opml document among them: markup that names no
    // feed gives an empty list, not an absent one. The check must stop the test, as the next line
    // dereferences the value.
    ASSERT_TRUE(links.has_value());
    EXPECT_EQ(*links, c.links);
  }
}

TEST(FeedLinksOfPage, ADocumentThatDoesNotBeginWithMarkupIsNoPage) {
  // The text does contain a link element, but further down; what it begins with decides.
  EXPECT_EQ(FeedLinksOfPage("Subject:news\r\n\r\n<link rel=\"alternate\">\r\n", {}), std::nullopt);
  EXPECT_EQ(FeedLinksOfPage("{\"links\": []}", {}), std::nullopt);
  EXPECT_EQ(FeedLinksOfPage("", {}), std::nullopt);
}

TEST(FeedLinksOfPage, ReadsAPageInTheEncodingItsServerNames) {
  // ソフト in Shift_JIS, whose second bytes are ASCII signs (a "\" among them).
  const std::string page =
      "<html><head><title>\x83\x5C\x83\x74\x83\x67</title>"
      "<link rel=\"alternate\" type=\"application/rss+xml\" href=\"/rss\">"
      "</head></html>";
  const auto links = FeedLinksOfPage(
      page, {.contentType = "text/html; charset=Shift_JIS", .address = "a.example/"});
  ASSERT_TRUE(links.has_value());
  EXPECT_EQ(*links, Links{"http://a.example/rss"});
}

// libxml2's HTML parser compares every attribute of a tag with every other one: 60,000 of them cost
// seconds, so a page with a tag of more than 256 words is read as linking nothing.
TEST(FeedLinksOfPage, APageWithATagOfTooManyAttributesLinksNothing) {
  // Builds the inside of a tag, each word with a blank before it: words(2, "a") gives " a0 a1",
  // two different names, while words(2, "a=") gives " a=0 a=1", one name repeated with unquoted
  // values.
  const auto words = [](size_t count, const std::string& word) {
    std::string text;
    for (size_t i = 0; i < count; ++i) text += " " + word + std::to_string(i);
    return text;
  };
  // Goes into the head, ahead of the crowded tag in the body. An empty result therefore means the
  // whole page was passed over, not just what follows that tag.
  const std::string link = R"(<link rel="alternate" type="application/rss+xml" href="/rss">)";
  const struct {
    const char* name;
    // The tag name is not counted: "<p" with 256 words is still read, and the 257th tips it over.
    std::string body;
    Links links;
  } cases[] = {
      {"the most attributes", "<p" + words(256, "a") + ">x</p>", Links{"http://a.example/rss"}},
      {"one more", "<p" + words(257, "a") + ">x</p>", Links{}},
      {"words without values, and values without quotes", "<p" + words(300, "a=") + ">x</p>",
       Links{}},
      {"60,000 attributes", "<p" + words(60000, "a") + ">x</p>", Links{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto links = FeedLinksOfPage(Page(link, c.body), {.address = "a.example/"});
    // Such a page is still a page: the answer is an empty list, as for a page without feeds, and
    // not the absent value that a text without markup gets.
    ASSERT_TRUE(links.has_value());
    EXPECT_EQ(*links, c.links);
  }
}

}  // namespace
}  // namespace tdw
