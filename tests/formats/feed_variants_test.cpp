// Feeds as their publishers write them: the sources of a title, a text, a date and an author
// that real feeds use besides the formats' own elements, encoded content, encodings that are not
// declared, bases, raw markup and enclosures. Each case is one small document and the one field
// it is about, as readers of feeds read it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/charset.h"
#include "core/cp932.h"
#include "formats/feed_reader.h"
#include "formats_test_support.h"

namespace tdw {

namespace {

// Declared on the root element, so that a case can use these prefixes without declaring them. The
// string starts with a blank because the builders below append it straight after an attribute. A
// case that needs another prefix, such as a10, or another namespace behind a prefix declares it on
// its own elements.
constexpr const char* kNamespaces =
    " xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\"http://purl.org/dc/terms/\""
    " xmlns:content=\"http://purl.org/rss/1.0/modules/content/\""
    " xmlns:xhtml=\"http://www.w3.org/1999/xhtml\""
    " xmlns:itunes=\"http://www.itunes.com/dtds/podcast-1.0.dtd\""
    " xmlns:media=\"http://search.yahoo.com/mrss/\"";

// An RSS 2.0 document of one item.
std::string RssItem(const std::string& item, const std::string& channel = "<title>Site</title>") {
  // The channel argument replaces the default title instead of adding to it, so a case that passes
  // one decides alone whether the channel has a title element. Both arguments go in unescaped: a
  // case writes markup as markup and escapes what should arrive as text.
  return std::string("<rss version=\"2.0\"") + kNamespaces + "><channel>" + channel + "<item>" +
         item + "</item></channel></rss>";
}

// An Atom 1.0 document of one entry.
std::string AtomEntry(const std::string& entry) {
  // Atom is the default namespace here, so elements without a prefix in the entry are Atom's own,
  // while dc:title and the like keep theirs. The entry already has its id; a case adds only what
  // it is about.
  return std::string("<feed xmlns=\"http://www.w3.org/2005/Atom\"") + kNamespaces +
         "><title>Site</title><entry><id>e</id>" + entry + "</entry></feed>";
}

// An RSS 1.0 document of one item.
std::string RdfItem(const std::string& item) {
  // In RSS 1.0 the item stands beside the channel under the root, not inside it, so these cases
  // also show that items are found there.
  return std::string(
             "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
             "xmlns=\"http://purl.org/rss/1.0/\"") +
         kNamespaces + "><channel><title>Site</title></channel><item rdf:about=\"x\">" + item +
         "</item></rdf:RDF>";
}

// Makes a document in a legacy encoding from UTF-8 source text. A conversion that does not return
// 0 fails the test with the charset's name, which tells a badly built document apart from one that
// was read wrongly.
std::string Encoded(const std::string& utf8, const char* charset) {
  // The target encoding comes first and the source second, in the order of iconv_open.
  CharsetConverter toCharset(charset, "UTF-8");
  std::string_view in = utf8;
  std::string out;
  EXPECT_EQ(toCharset.Convert(in, out), 0) << charset;
  return out;
}

struct FieldCase {
  const char* name;
  std::string document;
  std::string PopupInfo::*field;
  std::string expected;
  const char* contentType = "";
  const char* address = "site.example/feed.xml";
  const char* contentLocation = "";
};

// The date cases depend on the time zone of the base class: 2024-07-01T00:00:00Z is expected as
// 2024/07/01 09:00:00, nine hours on. With the zone of the machine running the tests, those
// expectations would hold only by chance.
class FeedVariantsTest : public test::JapanTime {
 protected:
  // Reads each document whole through ReadFeed and compares one field of its only item. A wrong
  // value is reported and the loop goes on, but a document that is no feed, or has not exactly one
  // item, returns from this function, so the cases after it do not run.
  static void ExpectFields(const std::vector<FieldCase>& cases) {
    for (const FieldCase& c : cases) {
      SCOPED_TRACE(c.name);
      const FeedReading reading = ReadFeed(c.document, {.contentType = c.contentType,
                                                        .address = c.address,
                                                        .contentLocation = c.contentLocation});
      ASSERT_EQ(reading.status, FeedStatus::kFeed) << reading.problem;
      ASSERT_EQ(reading.feed.items.size(), 1u);
      // Index 0 is valid here only because the size was asserted just before.
      EXPECT_EQ(reading.feed.items[0].record.*(c.field), c.expected);
    }
  }
};

// Short names for pointers to members, to keep the tables readable. They select a field and hold
// no record; the record is supplied where the pointer is applied, in ExpectFields.
constexpr auto kSubject = &PopupInfo::Subject;
constexpr auto kBody = &PopupInfo::Body;
constexpr auto kDate = &PopupInfo::UpdateDateTime;
constexpr auto kMail = &PopupInfo::AdminEMail;
constexpr auto kSendUrl = &PopupInfo::SendURL;
constexpr auto kSiteName = &PopupInfo::SiteName;

// Where two sources compete, the loser is often written first: the description before
// content:encoded, Atom's summary before its content, Atom 0.3's modified before created. Taking
// whatever comes first in the document would fail those cases. A source also has to yield
// something usable to win: a blank title, a pubDate of "soon", a content:encoded with only a
// picture and an author without a mail address each give way to the next source.
TEST_F(FeedVariantsTest, ReadsEveryCommonSourceOfATitleATextADateAndAnAuthor) {
  // Dates with an offset are converted to local time, and those without one are taken as local
  // already. So 20240701T003000Z becomes 09:30:00, 09:30+09:00 stays 09:30:00, and plain
  // 2024-07-03 becomes midnight of that day. A month alone stands for its first day.
  ExpectFields({
      {"dc:title for a missing title", RssItem("<dc:title>Dublin</dc:title>"), kSubject, "Dublin"},
      {"a title element in capitals", RssItem("<TITLE>Shouted</TITLE>"), kSubject, "Shouted"},
      {"the title before dc:title", RssItem("<title>Own</title><dc:title>Dublin</dc:title>"),
       kSubject, "Own"},
      {"an empty title gives way", RssItem("<title> </title><dc:title>Dublin</dc:title>"), kSubject,
       "Dublin"},
      {"media:title in a media:group",
       RssItem("<media:group><media:title>Episode 4</media:title></media:group>"), kSubject,
       "Episode 4"},
      {"itunes:title", RssItem("<itunes:title>Show 9</itunes:title>"), kSubject, "Show 9"},
      {"the channel's dc:title", RssItem("<title>t</title>", "<dc:title>Channel</dc:title>"),
       kSiteName, "Channel"},
      {"Atom's dc:title", AtomEntry("<dc:title>Atom DC</dc:title>"), kSubject, "Atom DC"},
      {"dc:description", RssItem("<title>t</title><dc:description>DC text</dc:description>"), kBody,
       "DC text\r\n"},
      {"xhtml:body keeps its blocks apart",
       RssItem("<title>t</title><xhtml:body><xhtml:p>one</xhtml:p><xhtml:p>two</xhtml:p>"
               "</xhtml:body>"),
       kBody, "one\r\n\r\ntwo\r\n"},
      {"content:encoded beside an empty description",
       RssItem("<title>t</title><description></description>"
               "<content:encoded><![CDATA[<p>Full</p>]]></content:encoded>"),
       kBody, "Full\r\n"},
      {"content:encoded over a description",
       RssItem("<title>t</title><description>Teaser</description>"
               "<content:encoded>&lt;p&gt;Full&lt;/p&gt;</content:encoded>"),
       kBody, "Full\r\n"},
      {"content:encoded that holds only a picture gives way",
       RssItem("<title>t</title><description>Teaser</description>"
               "<content:encoded><![CDATA[<img src='a.png'>]]></content:encoded>"),
       kBody, "Teaser\r\n"},
      {"itunes:summary over a description",
       RssItem("<title>t</title><description>Notes</description>"
               "<itunes:summary>Summary</itunes:summary>"),
       kBody, "Summary\r\n"},
      {"media:description of a media:content",
       RssItem("<title>t</title><media:content url='https://site.example/v.mp4'>"
               "<media:description type='html'>&lt;b&gt;Clip&lt;/b&gt;</media:description>"
               "</media:content>"),
       kBody, "Clip\r\n"},
      {"Atom's content over its summary",
       AtomEntry("<title>t</title><summary>Short</summary><content>Long</content>"), kBody,
       "Long\r\n"},
      {"Atom's content by reference gives way to the summary",
       AtomEntry("<title>t</title><summary>Short</summary><content src='x.html'/>"), kBody,
       "Short\r\n"},
      {"dcterms:issued",
       RssItem("<title>t</title><dcterms:issued>2024-07-01T00:00:00Z"
               "</dcterms:issued>"),
       kDate, "2024/07/01 09:00:00"},
      {"dcterms:modified",
       RssItem("<title>t</title><dcterms:modified>2024-07-02T00:00:00Z"
               "</dcterms:modified>"),
       kDate, "2024/07/02 09:00:00"},
      {"Atom's updated in an RSS item",
       RssItem("<title>t</title><a10:updated xmlns:a10='http://www.w3.org/2005/Atom'>"
               "2024-07-05T00:00:00Z</a10:updated>"),
       kDate, "2024/07/05 09:00:00"},
      {"a pubDate that is no date gives way",
       RssItem("<title>t</title><pubDate>soon</pubDate><dc:date>2024-07-03</dc:date>"), kDate,
       "2024/07/03 00:00:00"},
      {"RSS 1.0 dc:date, to the minute",
       RdfItem("<title>t</title><dc:date>2024-07-01T09:30+09:00"
               "</dc:date>"),
       kDate, "2024/07/01 09:30:00"},
      {"RSS 1.0 dc:date of a month", RdfItem("<title>t</title><dc:date>2024-07</dc:date>"), kDate,
       "2024/07/01 00:00:00"},
      {"RSS 1.0 dc:date in ISO 8601's basic form",
       RdfItem("<title>t</title><dc:date>20240701T003000Z</dc:date>"), kDate,
       "2024/07/01 09:30:00"},
      {"dc:date of the Dublin Core 1.0 namespace",
       "<rss><channel><item xmlns:dc='http://purl.org/dc/elements/1.0/'><title>t</title>"
       "<dc:date>2024-07-04</dc:date></item></channel></rss>",
       kDate, "2024/07/04 00:00:00"},
      {"Atom 0.3's created before modified",
       "<feed xmlns='http://purl.org/atom/ns#'><entry><title>t</title>"
       "<modified>2024-07-09T00:00:00Z</modified><created>2024-07-08T00:00:00Z</created>"
       "</entry></feed>",
       kDate, "2024/07/08 09:00:00"},
      {"dc:creator", RssItem("<title>t</title><dc:creator>ed@site.example</dc:creator>"), kMail,
       "ed@site.example"},
      {"dc:author", RssItem("<title>t</title><dc:author>Ed (ed@site.example)</dc:author>"), kMail,
       "ed@site.example"},
      {"the first source that holds a mail address",
       RssItem("<title>t</title><author>Ed</author><dc:creator>ed@site.example</dc:creator>"),
       kMail, "ed@site.example"},
      {"Atom's dc:creator", AtomEntry("<title>t</title><dc:creator>a@site.example</dc:creator>"),
       kMail, "a@site.example"},
  });
}

// Two questions are kept apart: how the content is packed (as it stands, escaped or base64) and
// what it is once unpacked. The same base64 text keeps its <b> tags when the type is
// application/octet-stream, but loses them as text/html in Atom 0.3's base64 mode. Content that
// does not decode to text counts as absent, so the entry's summary is used.
TEST_F(FeedVariantsTest, DecodesContentByItsTypeAndMode) {
  // "Example <b>Atom</b>" in base64.
  const std::string base64 = "RXhhbXBsZSA8Yj5BdG9tPC9iPg==";
  // Leaves the entry and the feed open; each case closes them after its own title element.
  const std::string atom03 = "<feed version='0.3' xmlns='http://purl.org/atom/ns#'><entry>";
  // An RSS title is decoded twice, first as XML and then as HTML: "&amp;emsp;" becomes the text
  // "&emsp;", and that becomes a blank which collapses with its neighbours. In the Latin-1 feed,
  // the references 146 and 150 and the raw bytes 0x93 and 0x94 are read as windows-1252
  // characters; the dash of 150 is then written as a plain hyphen.
  ExpectFields({
      {"an Atom title of another media type is base64",
       AtomEntry("<title type='application/octet-stream'>" + base64 + "</title>"), kSubject,
       "Example <b>Atom</b>"},
      {"Atom content of another media type is base64",
       AtomEntry("<title>t</title><content type='application/octet-stream'>\n" + base64 +
                 "\n</content>"),
       kBody, "Example <b>Atom</b>\r\n"},
      {"base64 that is no text (a picture) has none",
       AtomEntry("<title>t</title><summary>s</summary><content type='image/png'>iVBORw0KGgo="
                 "</content>"),
       kBody, "s\r\n"},
      {"Atom 0.3 mode base64 of HTML",
       atom03 + "<title mode='base64' type='text/html'>" + base64 + "</title></entry></feed>",
       kSubject, "Example Atom"},
      {"Atom 0.3 mode escaped of XHTML",
       atom03 + "<title mode='escaped' type='application/xhtml+xml'>&lt;b&gt;Bold&lt;/b&gt; "
                "news</title></entry></feed>",
       kSubject, "Bold news"},
      {"Atom 0.3 escaped plain text keeps what looks like markup",
       atom03 + "<title mode='escaped' type='text/plain'>a &lt;b&gt; c</title></entry></feed>",
       kSubject, "a <b> c"},
      {"a type with parameters",
       AtomEntry("<title type='text/html; charset=utf-8'>&lt;i&gt;i"
                 "&lt;/i&gt; x</title>"),
       kSubject, "i x"},
      {"blanks that entities make collapse in a title",
       RssItem("<title>testing &amp;emsp; &emsp;&ensp;entity &frac12;off</title>"), kSubject,
       "testing entity 1/2 off"},
      {"invisible characters that entities name leave nothing",
       RssItem("<title>co&shy;operate &lrm;left&rlm; a&zwj;b &#x2606;&#xFE0F;</title>"), kSubject,
       "cooperate left ab ☆"},
      {"a hexadecimal reference with a capital X", RssItem("<title>&#X41;&#x42;C</title>"),
       kSubject, "ABC"},
      {"windows-1252 numbers in a Latin-1 feed",
       "<?xml version='1.0' encoding='iso-8859-1'?>" + RssItem("<title>don&#146;t &#150; "
                                                               "\x93quoted\x94</title>"),
       kSubject, "don’t - “quoted”"},
  });
}

// Widens each character with one zero byte, before it for big-endian and after it for
// little-endian: '<' becomes 00 3C or 3C 00. That is right for ASCII only, and no byte-order mark
// is written, since the cases are about documents without one.
std::string Utf16(const std::string& ascii, bool bigEndian) {
  std::string bytes;
  for (const char c : ascii) {
    bytes += bigEndian ? '\0' : c;
    bytes += bigEndian ? c : '\0';
  }
  return bytes;
}

// Three zero bytes follow each ASCII character, so '<' becomes 3C 00 00 00; again without a
// byte-order mark.
std::string Utf32LittleEndian(const std::string& ascii) {
  std::string bytes;
  for (const char c : ascii) bytes += std::string(1, c) + std::string(3, '\0');
  return bytes;
}

// The reader has to find these encodings from the bytes. "utf-16" in a declaration does not say
// which byte order is meant, so the place of the zero bytes has to tell. A declared name that is
// unknown must not stop the guess. One stray 0xFF in a long UTF-8 title costs a single "?" and
// must not make the whole document be read in a legacy encoding.
TEST_F(FeedVariantsTest, ReadsEncodingsThatTheDocumentDoesNotName) {
  const std::string japanese = "潮見町のお知らせ";
  const std::string rss = RssItem("<title>" + japanese + "</title>");
  // The é of the first case is added as two bytes with an explicit length, because a plain C
  // string would stop at the zero byte. Its accent is gone in the expected "cafe", as in "creme
  // brulee" further down: the record's subject holds the unaccented letters, while the curly
  // apostrophe stays. The two-character Japanese title gives the guess only four bytes beyond
  // ASCII to go by.
  ExpectFields({
      {"UTF-16LE without a byte-order mark",
       Utf16("<?xml version=\"1.0\" encoding=\"utf-16\"?><rss><channel><item><title>caf", false) +
           std::string("\xE9\0", 2) + Utf16("</title></item></channel></rss>", false),
       kSubject, "cafe"},
      {"UTF-16BE without a byte-order mark",
       Utf16("<?xml version=\"1.0\"?><rss><channel><item><title>ok</title></item></channel>"
             "</rss>",
             true),
       kSubject, "ok"},
      {"UTF-32LE without a byte-order mark",
       Utf32LittleEndian("<?xml version=\"1.0\"?><rss><channel><item><title>ok32</title></item>"
                         "</channel></rss>"),
       kSubject, "ok32"},
      {"Shift_JIS, named by nothing", Cp932Encode(rss), kSubject, japanese},
      {"EUC-JP, named by nothing", Encoded(rss, "EUC-JP-MS"), kSubject, japanese},
      {"ISO-2022-JP, named by nothing", Encoded(rss, "ISO-2022-JP"), kSubject, japanese},
      {"a short Japanese title, named by nothing", Cp932Encode(RssItem("<title>日本</title>")),
       kSubject, "日本"},
      {"windows-1252, named by nothing",
       RssItem("<title>don\x92t \x96 caf\xE9 cr\xE8me br\xFBl\xE9"
               "e</title>"),
       kSubject, "don’t - cafe creme brulee"},
      {"an encoding nobody knows reads as a guess",
       "<?xml version=\"1.0\" encoding=\"x-sjis-unknown\"?>" + Cp932Encode(rss), kSubject,
       japanese},
      {"UTF-8 with one stray byte among many characters stays UTF-8",
       RssItem("<title>" + japanese + japanese + "\xFF" + japanese + "</title>"), kSubject,
       japanese + japanese + "?" + japanese},
  });
}

TEST_F(FeedVariantsTest, ResolvesLinksAgainstContentLocationAndEveryXmlBase) {
  // In the Atom case with four links, the self and replies links come first and must be passed
  // over. The registry's IRI ending in "alternate" counts as the short name. The last link has no
  // rel, which in Atom also means alternate, so it shows that the first match wins.
  ExpectFields({
      {"Content-Location is the document's address", RssItem("<title>t</title><link>a</link>"),
       kSendUrl, "https://mirror.example/feeds/a", "", "site.example/feed.xml",
       "https://mirror.example/feeds/rss.xml"},
      {"a relative Content-Location", RssItem("<title>t</title><link>a</link>"), kSendUrl,
       "http://site.example/v2/a", "", "site.example/feed.xml", "/v2/rss.xml"},
      {"xml:base on the link itself",
       RssItem("<title>t</title><link xml:base='https://other.example/x/'>a</link>"), kSendUrl,
       "https://other.example/x/a"},
      {"xml:base of the item, relative to the channel's",
       "<rss><channel xml:base='https://c.example/dir/'><item xml:base='sub/'><title>t</title>"
       "<link>a</link></item></channel></rss>",
       kSendUrl, "https://c.example/dir/sub/a"},
      {"xml:base on the guid that stands for the link",
       RssItem("<title>t</title><guid xml:base='https://g.example/'>https://g.example/p/1"
               "</guid>"),
       kSendUrl, "https://g.example/p/1"},
      {"Atom's links of other relations, and a relation written as the registry's IRI",
       AtomEntry("<title>t</title><link rel='self' href='https://a.example/self'/>"
                 "<link rel='replies' href='https://a.example/replies'/>"
                 "<link rel='http://www.iana.org/assignments/relation/alternate' "
                 "href='https://a.example/post'/><link href='https://a.example/later'/>"),
       kSendUrl, "https://a.example/post"},
      {"xml:base of an Atom entry",
       "<feed xmlns='http://www.w3.org/2005/Atom' xml:base='https://a.example/blog/'><entry "
       "xml:base='2024/'><id>1</id><title>t</title><link href='post.html'/></entry></feed>",
       kSendUrl, "https://a.example/blog/2024/post.html"},
  });
}

// Publishers put HTML into a description either escaped or as raw elements, and both have to give
// the same body. Raw markup that is not well-formed XML, such as an unclosed <br> or an attribute
// without quotes, must still be read as HTML.
TEST_F(FeedVariantsTest, ReadsMarkupWrittenRawLikeEscapedMarkup) {
  // This string and the raw one below are the same markup in two spellings and are compared with
  // one expected text, so a change to one needs the same change to the other.
  const std::string escaped =
      "&lt;p&gt;規制&lt;/p&gt;&lt;ul&gt;&lt;li&gt;臨時バスあり&lt;/li&gt;&lt;li&gt;見込みです。"
      "&lt;/li&gt;&lt;/ul&gt;";
  const std::string raw = "<p>規制</p><ul><li>臨時バスあり</li><li>見込みです。</li></ul>";
  // Blocks are kept apart by an empty line, while list items follow each other directly, each with
  // a "・" in front.
  const std::string text = "規制\r\n\r\n・臨時バスあり\r\n・見込みです。\r\n";
  ExpectFields({
      {"escaped", RssItem("<title>t</title><description>" + escaped + "</description>"), kBody,
       text},
      {"raw", RssItem("<title>t</title><description>" + raw + "</description>"), kBody, text},
      {"raw beside text and an ampersand",
       RssItem("<title>t</title><description>A &amp; B<br/>C <b>D</b></description>"), kBody,
       "A & B\r\nC D\r\n"},
      {"raw in an Atom html construct",
       AtomEntry("<title>t</title><content type='html'><p>a</p><p>b</p></content>"), kBody,
       "a\r\n\r\nb\r\n"},
      {"raw HTML that is no XML",
       RssItem("<title>t</title><description><p>one<br>two</p><p>three &nbsp;<img src=x.png>"
               "</description>"),
       kBody, "one\r\ntwo\r\n\r\nthree\r\n"},
      {"a less-than sign written raw", RssItem("<title>1 < 2</title>"), kSubject, "1 < 2"},
  });
}

// libxml2 reads an unclosed <br> as an element that holds the rest of the document, which would
// turn the feed into one cut off; every item after it is read as its publisher meant.
TEST_F(FeedVariantsTest, RawHtmlThatIsNoXmlKeepsTheItemsAfterIt) {
  // The first two items hold an unclosed <br> and unclosed <li> elements, and the third is
  // well-formed to show that reading has recovered. The content prefix is declared on the
  // content:encoded element itself, so its start tag has to keep its attributes when the markup
  // inside it is mended.
  const FeedReading reading = ReadFeed(
      "<rss><channel><title>Raw</title>"
      "<item><title>a</title><guid>1</guid><description>x<br>y</description></item>"
      "<item><title>b</title><guid>2</guid><content:encoded xmlns:content="
      "'http://purl.org/rss/1.0/modules/content/'><li>p<li>q</content:encoded></item>"
      "<item><title>c</title><guid>3</guid><description>z</description></item>"
      "</channel></rss>");
  ASSERT_EQ(reading.status, FeedStatus::kFeed) << reading.problem;
  // Fatal on purpose: if the first item swallowed the others, the indexes below would run past the
  // end.
  ASSERT_EQ(reading.feed.items.size(), 3u);
  EXPECT_EQ(reading.feed.items[0].record.Body, "x\r\ny\r\n");
  EXPECT_EQ(reading.feed.items[1].record.Body, "・p\r\n・q\r\n");
  EXPECT_EQ(reading.feed.items[2].record.Subject, "c");
  EXPECT_EQ(reading.feed.items[2].record.Body, "z\r\n");
}

TEST_F(FeedVariantsTest, KeepsTheFirstEnclosureWithItsTypeAndSize) {
  // These cases need a table of their own: they check three members together, and Kind is no
  // string, so a FieldCase could not name it.
  const struct {
    const char* name;
    std::string document;
    std::string sendFile;
    std::string version;
    PostingKind kind;
  } cases[] = {
      {"an RSS enclosure beside the link",
       RssItem("<title>t</title><link>/ep1</link><enclosure url='/ep1.mp3' type='audio/mpeg' "
               "length='24986239'/><enclosure url='/ep1.ogg' type='audio/ogg' length='1'/>"),
       "http://site.example/ep1.mp3", "enclosure; type=audio/mpeg; length=24986239",
       PostingKind::kSendURL},
      {"an enclosure without a link sends the file",
       RssItem("<title>t</title><enclosure url='https://cdn.example/a.jpg' type='Image/JPEG' "
               "length='0'/>"),
       "https://cdn.example/a.jpg", "enclosure; type=image/jpeg", PostingKind::kSendFile},
      {"media:content when there is no enclosure",
       RssItem("<title>t</title><media:group><media:content url='https://cdn.example/v.mp4' "
               "type='video/mp4' fileSize='1048576'/></media:group>"),
       "https://cdn.example/v.mp4", "enclosure; type=video/mp4; length=1048576",
       PostingKind::kSendFile},
      {"an Atom enclosure link",
       AtomEntry("<title>t</title><link rel='enclosure' href='https://cdn.example/e.pdf' "
                 "length='2048'/>"),
       "https://cdn.example/e.pdf", "enclosure; length=2048", PostingKind::kSendFile},
      {"a JSON Feed attachment",
       R"({"version": "https://jsonfeed.org/version/1.1", "items": [{"id": "1", "title": "t",
           "attachments": [{"url": "https://cdn.example/j.m4a", "mime_type": "audio/x-m4a",
           "size_in_bytes": 89970236}]}]})",
       "https://cdn.example/j.m4a", "enclosure; type=audio/x-m4a; length=89970236",
       PostingKind::kSendFile},
      {"an enclosure that is no web address is none",
       RssItem("<title>t</title><enclosure url='file:///etc/passwd' type='text/plain'/>"), "", "",
       PostingKind::kPlain},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FeedReading reading = ReadFeed(c.document, {.address = "site.example/feed.xml"});
    // Ends the whole test when it fails, since the record is taken by reference from the first
    // item.
    ASSERT_EQ(reading.feed.items.size(), 1u);
    const PopupInfo& r = reading.feed.items[0].record;
    EXPECT_EQ(r.SendFile, c.sendFile);
    EXPECT_EQ(r.Version, c.version);
    EXPECT_EQ(r.Kind, c.kind);
  }
}

// The parser lets go of each item once it is read: a feed of many items is read whole and in
// order all the same, however the items sit among blanks and the channel's other elements.
TEST_F(FeedVariantsTest, ReadsItemsOneAtATimeWithoutLosingAny) {
  // Blanks before and after each item become text nodes between the items, so an item's neighbour
  // in the tree is not simply the next item.
  std::string items;
  for (int i = 0; i < 3000; ++i) {
    items += "\n  <item><title>n" + std::to_string(i) + "</title><guid>g" + std::to_string(i) +
             "</guid></item>\n";
    // Puts an element that is no item in the middle of the run, between n1500 and n1501, where
    // releasing items must not lose the reader's place.
    if (i == 1500) items += "<image><url>https://site.example/i.png</url></image>";
  }
  const FeedReading reading =
      ReadFeed("<rss><channel>" + items + "<title>Late title</title></channel></rss>");
  ASSERT_EQ(reading.feed.items.size(), 3000u);
  EXPECT_EQ(reading.feed.title, "Late title");
  // The first and the last subject together with the count show that nothing was dropped or moved
  // at either end.
  EXPECT_EQ(reading.feed.items[0].record.Subject, "n0");
  EXPECT_EQ(reading.feed.items[2999].record.Subject, "n2999");
}

}  // namespace

}  // namespace tdw
