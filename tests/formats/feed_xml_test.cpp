/*
 * Checks how feed XML gets from text to a libxml2 tree. The first tests give hostile documents
 * straight to ParseXml and look at the title in the tree, and one also sends its document through
 * ReadFeed while a loopback server records any request. The MendMarkup tests compare text with
 * text and parse nothing: first for references, then for raw HTML that has to be held in CDATA
 * sections.
 */
#include "formats/feed_xml.h"

#include <gtest/gtest.h>
#include <libxml/tree.h>

#include <string>

#include "formats/feed_reader.h"
#include "formats_test_support.h"
#include "support/loopback_http_server.h"

namespace tdw {

namespace {

using test::FeedFixture;

// Reads the first item's title from the tree itself, so it shows what the parser alone made of it.
// The nodes belong to xml.doc; the string returned does not depend on them.
std::string TitleText(const FeedXml& xml) {
  const xmlNode* rss = xmlDocGetRootElement(xml.doc.get());
  const xmlNode* channel = FirstChild(rss, kNoNamespace, "channel");
  const xmlNode* item = FirstChild(channel, kNoNamespace, "item");
  return TextOf(FirstChild(item, kNoNamespace, "title"));
}

// A title that names an entity of 10,000 characters 20,000 times: 200 MB once expanded.
std::string QuadraticBlowup() {
  // The references take only 100,000 characters and the entity 10,000, so the document itself is
  // small. No entity refers to another, so a limit on nesting would not catch it.
  std::string refs;
  for (int i = 0; i < 20000; ++i) refs += "&big;";
  return "<?xml version=\"1.0\"?>\n<!DOCTYPE rss [<!ENTITY big \"" + std::string(10000, 'x') +
         "\">]>\n<rss><channel><item><title>" + refs + "</title></item></channel></rss>";
}

// What the parser does before any reference is mended: these documents go to libxml2 as they
// are, so the options alone must keep it from reading the file or expanding the entities.
TEST(ParseXml, NeitherLoadsNorExpandsEntitiesOnItsOwn) {
  // A reference that is not expanded adds no text to the title. That leaves the first two titles
  // empty and the third with just the words before its reference.
  const struct {
    const char* name;
    std::string document;
    std::string title;
  } cases[] = {
      // libxml2 2.9 sees the amplification at the first reference and gives up on it.
      {"billion laughs", FeedFixture("hostile_billion_laughs.xml"), ""},
      {"quadratic blowup", QuadraticBlowup(), ""},
      {"external entity", FeedFixture("hostile_external_entity.xml"), "Read this "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FeedXml xml = ParseXml(c.document, "");
    ASSERT_TRUE(xml.doc);
    EXPECT_FALSE(xml.cutOff);
    EXPECT_EQ(TitleText(xml), c.title);
  }
}

TEST(ParseXml, NeverReachesTheNetwork) {
  // Port 0 lets the system pick a free port, so the addresses below are built from server.port()
  // afterwards.
  test::LoopbackHttpServer server(0);
  const std::string base = "http://" + server.host() + ":" + std::to_string(server.port());
  server.Serve("/dtd", test::HttpReply(200, "<!ENTITY leak \"leaked\">"));
  server.Serve("/entity", test::HttpReply(200, "leaked"));
  server.Serve("/include", test::HttpReply(200, "<title>leaked</title>"));
  // Tries four ways to make a parser fetch something: an external DTD, an external entity, a
  // parameter entity and an XInclude. The server would answer each with success, so a fetch would
  // show both in the title and in the request log.
  const std::string document =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE rss SYSTEM \"" + base +
      "/dtd\" [\n<!ENTITY remote SYSTEM \"" + base + "/entity\">\n<!ENTITY % dtd SYSTEM \"" + base +
      "/dtd\">\n%dtd;\n]>\n" +
      "<rss xmlns:xi=\"http://www.w3.org/2001/XInclude\"><channel><item><title>&remote;&leak;"
      "</title><xi:include href=\"" +
      base + "/include\"/></item></channel></rss>";

  const FeedXml xml = ParseXml(document, base + "/feed");
  ASSERT_TRUE(xml.doc);
  EXPECT_EQ(TitleText(xml), "");
  const FeedReading reading = ReadFeed(document, {.address = base + "/feed"});
  ASSERT_EQ(reading.feed.items.size(), 1u);
  // The parser alone leaves the title empty, but ReadFeed mends the references first, so the
  // unknown names appear as they were written.
  EXPECT_EQ(reading.feed.items[0].record.Subject, "&remote;&leak;");
  // Checked last, so that it covers both the bare parse and the full reading.
  EXPECT_TRUE(server.Requests().empty());
}

// A name that is neither XML's nor HTML's has its ampersand escaped, so &lol9; turns into text and
// no longer refers to an entity the document declares. CDATA sections, comments and processing
// instructions are copied unchanged; the lone ampersand after each shows that mending starts again
// behind them.
TEST(MendMarkup, LeavesOnlyReferencesThatXmlKnows) {
  const struct {
    const char* name;
    std::string xml;
    std::string mended;
  } cases[] = {
      {"a bare ampersand", "a & b", "a &amp; b"},
      {"an ampersand in an address", "<link>/x?a=1&b=2&c</link>",
       "<link>/x?a=1&amp;b=2&amp;c</link>"},
      {"in an attribute", "<a href=\"?x&y\"/>", "<a href=\"?x&amp;y\"/>"},
      {"the five of XML stay", "&amp;&lt;&gt;&quot;&apos;", "&amp;&lt;&gt;&quot;&apos;"},
      {"numeric references stay, hexadecimal ones with XML's small x", "&#38;&#x26;&#X26;",
       "&#38;&#x26;&#x26;"},
      {"an empty numeric reference", "&#;&#x;", "&amp;#;&amp;#x;"},
      {"an HTML name becomes its character", "&nbsp;&eacute;&mdash;",
       "\xC2\xA0\xC3\xA9\xE2\x80\x94"},
      {"any other name shows as text", "&lol9;&xxe;", "&amp;lol9;&amp;xxe;"},
      {"a name left open", "&amp", "&amp;amp"},
      {"CDATA stays", "<![CDATA[a & b &nbsp;]]>&", "<![CDATA[a & b &nbsp;]]>&amp;"},
      {"comments stay", "<!-- & -->&", "<!-- & -->&amp;"},
      {"processing instructions stay", "<?pi & ?>&", "<?pi & ?>&amp;"},
      {"a CDATA section never closed keeps the rest", "<![CDATA[ & &x;", "<![CDATA[ & &x;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MendMarkup(c.xml), c.mended);
  }
}

// Content is wrapped only if it is not well-formed, and only in elements that may carry HTML; a
// link, inline XHTML and Atom 0.3's XML mode are left alone. As "]]>" would end the section early,
// it is divided between two: the first ends with "]]" and the second begins with ">".
TEST(MendMarkup, HoldsRawHtmlThatIsNoXmlAsCdata) {
  const struct {
    const char* name;
    std::string xml;
    std::string mended;
  } cases[] = {
      {"an unclosed br", "<description>a<br>b</description><x/>",
       "<description><![CDATA[a<br>b]]></description><x/>"},
      {"an img without its slash, an attribute without quotes",
       "<content:encoded><p>x<img src=a.png></p></content:encoded>",
       "<content:encoded><![CDATA[<p>x<img src=a.png></p>]]></content:encoded>"},
      {"a less-than sign in a title", "<title>1 < 2</title>", "<title><![CDATA[1 < 2]]></title>"},
      {"tags of another letter case", "<summary><P>a</p></summary>",
       "<summary><![CDATA[<P>a</p>]]></summary>"},
      {"a CDATA section in it gives its text, a ]]> is split",
       "<description><![CDATA[<i>c</i>]]> ]]> <br></description>",
       "<description><![CDATA[<i>c</i> ]]]]><![CDATA[> <br>]]></description>"},
      {"the start tag's references are mended",
       "<content type='html' xml:base='/?a&b'><br></content>",
       "<content type='html' xml:base='/?a&amp;b'><![CDATA[<br>]]></content>"},
      {"an end tag in a CDATA section is not the element's",
       "<description><![CDATA[</description>]]><br></description>",
       "<description><![CDATA[</description><br>]]></description>"},
      {"well-formed markup stays markup",
       "<description><p class=\"a\">x<br/></p><!-- <br> --></description>",
       "<description><p class=\"a\">x<br/></p><!-- <br> --></description>"},
      {"inline XHTML stays markup", "<content type='xhtml'><div><br></div></content>",
       "<content type='xhtml'><div><br></div></content>"},
      {"Atom 0.3's XML mode stays markup", "<content mode='xml'><br></content>",
       "<content mode='xml'><br></content>"},
      {"another element stays as it is", "<link><br></link>", "<link><br></link>"},
      {"an element never closed stays as it is, cut off", "<description><br>", "<description><br>"},
      {"each element ends at its own end tag, however many there are",
       "<title>a<br></title><title>b</title><title>c<br></title>",
       "<title><![CDATA[a<br>]]></title><title>b</title><title><![CDATA[c<br>]]></title>"},
      {"elements never closed before one that is",
       "<title>a<br><title>b<br><x/><title>c<br></title>",
       "<title><![CDATA[a<br><title>b<br><x/><title>c<br>]]></title>"},
      {"references mended inside well-formed markup", "<description><p>a&nbsp;b</p></description>",
       "<description><p>a\u00A0b</p></description>"},
  };
  for (const auto& c : cases) {
    // Names the case in the failure message, as the mended strings alone look much alike.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MendMarkup(c.xml), c.mended);
  }
}

}  // namespace

}  // namespace tdw
