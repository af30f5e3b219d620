/*
 * Checks ReadFeed, which takes a document's bytes, optionally with the address and content type it
 * came with, decides from the content whether it is a feed, a web page or neither, and turns a
 * feed's items into popup records. A reading carries a status, a problem text for a feed that
 * cannot be read, and the feed itself. Tables of documents, from fixture files or built by small
 * helpers, cover formats, encodings, bounds, order, identities, addresses and the choice of texts.
 * Dates are expected in Japan's local time, set by the fixture class.
 */
#include "formats/feed_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "formats_test_support.h"

namespace tdw {

namespace {

using test::FeedFixture;

// A feed item's posting: every field a feed fills, the others empty.
struct Posting {
  // The tables fill these strings by position. As they share one type, a swapped pair would
  // compile and show up only as a failing comparison.
  std::string subject;
  std::string date;
  std::string sendUrl;
  std::string mail;
  std::string body;
  std::string identity;
  // Empty by default, as is the next field, so a row without an attachment can stop after the
  // identity.
  std::string sendFile = {};
  std::string version = {};
};

// Builds the whole feed a table row expects from its short postings. The feed's title and link are
// repeated in each record as SiteName and URL, which ReadFeed has to do as well.
Feed ExpectedFeed(const std::string& title, const std::string& link,
                  const std::vector<Posting>& postings) {
  Feed feed{title, link, {}};
  for (const Posting& p : postings) {
    // The designators must follow the order in which PopupInfo declares its fields, as C++20
    // requires. Kind is chosen by precedence: a posting with both a page address and a file, such
    // as the first Atom entry, is kSendURL; a file alone would give kSendFile, and neither gives
    // kPlain.
    PopupInfo r{.SiteName = title,
                .AdminEMail = p.mail,
                .Subject = p.subject,
                .UpdateDateTime = p.date,
                .URL = link,
                .SendURL = p.sendUrl,
                .SendFile = p.sendFile,
                .Body = p.body,
                .Kind = !p.sendUrl.empty()    ? PostingKind::kSendURL
                        : !p.sendFile.empty() ? PostingKind::kSendFile
                                              : PostingKind::kPlain};
    r.Version = p.version;
    feed.items.push_back(FeedItem{r, p.identity});
  }
  return feed;
}

struct FixtureCase {
  const char* name;
  const char* file;
  // Where the feed was fetched from, written without a scheme; relative links are resolved against
  // it as http.
  const char* address;
  Feed expected;
};

// Feed times are converted to local time, so the zone has to be fixed for the expected texts to
// hold.
class ReadFeedTest : public test::JapanTime {};

// Rows give the items as they are stored and not as the file writes them: newest first, dates in
// local time, line ends as CR LF, and texts folded to code page 932, which is why the windows-1252
// row expects a plain "Creme brulee".
TEST_F(ReadFeedTest, ReadsTheFixturesOfEveryFormatNewestFirst) {
  // Several rows show fallbacks at work. An item without a title takes the start of its text, cut
  // to 49 characters and "…", as in the microblog note. Without a guid or link the identity is
  // title, newline and date, so an undated one ends in the newline. An entity name that nobody
  // defines stays as written, like "&unknown;".
  const FixtureCase cases[] = {
      {"RSS 2.0 with CDATA sections and entities", "rss2_cdata_entities.xml", "shop.example/feed/",
       ExpectedFeed(
           "潮見町商店街 & 朝市", "https://shop.example/",
           {{"夏の大売り出し - 7月20日から", "2024/07/01 09:30:00",
             "https://shop.example/2024/07/summer-sale/", "news@shop.example",
             "今年も夏の大売り出しを行います。\r\n\r\n期間：7月20日～28日\r\n会場：中央広場\r\n\r\n"
             "The post 夏の大売り出し appeared first on 潮見町商店街.\r\n",
             "https://shop.example/?p=120"},
            {"朝市の開始時刻が変わります", "2024/06/29 07:00:00",
             "https://shop.example/2024/06/morning-market/", "market@shop.example",
             "7月から朝市は 6時 に始まります。\r\n", "https://shop.example/?p=119"},
            {"Q&A: 駐車場は <無料> です", "2024/06/28 18:00:00",
             "https://shop.example/2024/06/parking/?utm_source=rss&utm_medium=rss",
             "news@shop.example",
             "日曜と祝日は駐車場が無料です & 土曜は半額。\r\n詳しくは窓口へ…\r\n",
             "https://shop.example/?p=118"}})},
      {"Atom with XHTML content and relative links under xml:base", "atom_xhtml_relative.xml",
       "blog.example/tidewell/feed.atom",
       ExpectedFeed("Tidewell 開発日誌", "https://blog.example/tidewell/",
                    {{"1.2 を公開しました", "2024/07/02 19:00:00",
                      "https://blog.example/tidewell/2024/07/release-1-2.html", "aoi@blog.example",
                      "新しい版では フィード も読めます。\r\n\r\n・RSS 2.0\r\n・Atom 1.0\r\n\r\n"
                      "詳しくは docs/feeds.md を。\r\n",
                      "tag:blog.example,2024:release-1.2",
                      "https://blog.example/tidewell/files/tidewell-1.2.tar.gz",
                      "enclosure; type=application/gzip; length=1024"},
                     {"Older note", "2024/07/01 13:59:59", "https://blog.example/archive/note-7",
                      "aoi@blog.example", "The longer content.\r\n",
                      "urn:uuid:1225c695-cfb8-4ebb-aaaa-80da344efa6a"}})},
      {"RSS 1.0 with its items beside the channel", "rss1_rdf.xml", "diary.example/index.rdf",
       ExpectedFeed("港の日記", "https://diary.example/",
                    {{"七月の潮", "2024/07/01 06:15:00", "https://diary.example/d/20240701.html",
                      "harbor@diary.example", "大潮の日は 朝 が見ごろ。\r\n",
                      "https://diary.example/d/20240701.html"},
                     {"六月の雨", "2024/06/15 21:00:00", "https://diary.example/d/20240615.html",
                      "hanako@diary.example", "", "https://diary.example/d/20240615.html"}})},
      {"JSON Feed 1.1", "json_feed_1_1.json", "lab.example/feed.json",
       ExpectedFeed("Tidewell ラボ", "https://lab.example/",
                    {{"A note without a title, as microblogs write them,…", "2024/07/03 09:00:00",
                      "https://lab.example/notes/3", "lab@lab.example",
                      "A note without a title, as microblogs write them, on one line.\r\nIts "
                      "second line.\r\n",
                      "3"},
                     {"Second post", "2024/07/02 12:00:00", "http://lab.example/posts/2",
                      "lab@lab.example", "Hello world.\r\n\r\nBye.\r\n", "2"},
                     {"First post", "2024/07/01 21:00:00", "https://lab.example/posts/1",
                      "mio@lab.example", "The long form.\r\n", "1"},
                     {"Atitlewith controls", "2024/06/01 00:00:00", "", "lab@lab.example",
                      "tab\there\r\n", "4"}})},
      {"Shift_JIS with the signs and the wave dash of code page 932", "shift_jis.xml",
       "koumuten.example/rss.xml",
       ExpectedFeed(
           "髙橋工務店のお知らせ", "http://koumuten.example/",
           {{"①臨時休業のお知らせ", "2024/07/30 17:45:00", "http://koumuten.example/news/12.html",
             "info@koumuten.example", "8月13日～16日は休業いたします。\r\n",
             "http://koumuten.example/news/12.html"}})},
      {"EUC-JP", "euc_jp.xml", "tsuri.example/rss",
       ExpectedFeed("釣り情報～北港", "http://tsuri.example/",
                    {{"鯵が好調です", "2024/08/01 05:30:00", "http://tsuri.example/2024/0801", "",
                      "朝５時～７時が狙い目。\r\n", "http://tsuri.example/2024/0801"}})},
      {"ISO-8859-1 with the quotes and dashes of windows-1252", "iso_8859_1.xml",
       "cafe.example/rss.xml",
       ExpectedFeed("Cafe de l’ete", "http://cafe.example/",
                    {{"Creme brulee - nouvelle carte", "", "http://cafe.example/carte", "",
                      "Une carte naive et <<fraiche>>.\r\n", "http://cafe.example/carte"}})},
      {"RSS 2.0 written by hand: raw HTML that is no XML, a raw \"<\", Atom's updated, an item of "
       "a description only",
       "rss2_raw_html.xml", "bus.example/rss.xml",
       ExpectedFeed("潮見バス 運行情報", "https://bus.example/",
                    {{"雪による遅れ 1 < 2 時間", "2024/12/02 06:30:00", "http://bus.example/news/3",
                      "unkou@bus.example",
                      "規制\r\n臨時バスあり\r\n\r\n・北口 7:10\r\n・南口 7:25\r\n", "news-3"},
                     {"タイトルのない お知らせ です。", "2024/12/01 21:00:00", "", "",
                      "タイトルのない お知らせ です。\r\n二行目です。\r\n",
                      "タイトルのない お知らせ です。\nSun, 01 Dec 2024 21:00:00 +0900"},
                     {"時刻表の改正", "2024/11/30 12:00:00", "https://bus.example/news/1", "",
                      "12月から 改正 します。\r\n", "https://bus.example/news/1",
                      "http://bus.example/files/timetable.pdf",
                      "enclosure; type=application/pdf; length=52430"}})},
      {"Atom 0.3 with base64 and escaped constructs", "atom03_modes.xml", "log.example/atom.xml",
       ExpectedFeed(
           "Harbor Log", "http://log.example/",
           {{"Tides of June", "2004/06/02 18:00:00", "http://log.example/2004/06/tides",
             "kai@log.example", "Spring tides again.\r\n\r\nSee you.\r\n",
             "tag:log.example,2004:tides"},
            {"Fog", "2004/06/01 12:00:00", "http://log.example/2004/06/fog", "kai@log.example",
             "Thick fog at dawn & dusk\r\n", "tag:log.example,2004:fog"}})},
      {"UTF-16BE without a byte-order mark", "utf16be_without_bom.xml", "minato.example/rss",
       ExpectedFeed("港町だより", "http://minato.example/",
                    {{"花火大会は 8月3日", "2024/07/01 10:00:00", "http://minato.example/hanabi",
                      "", "雨天順延です。\r\n", "http://minato.example/hanabi"}})},
      {"Shift_JIS that neither the document nor the server names", "shift_jis_undeclared.xml",
       "shiomi.example/rss",
       ExpectedFeed("潮見町役場", "http://shiomi.example/",
                    {{"臨時休業のお知らせ", "", "http://shiomi.example/kyugyo", "",
                      "年末年始は窓口を休みます。\r\n", "http://shiomi.example/kyugyo"}})},
      {"JSON Feed 1.0 with its author and attachments", "json_feed_1_0.json",
       "radio.example/feed.json",
       ExpectedFeed(
           "Tidewell Radio", "https://radio.example/",
           {{"Episode 7: Tides", "2024/07/01 20:00:00", "https://radio.example/7",
             "desk@radio.example", "Tonight: the tides.\r\nAnd the fog.\r\n", "7",
             "https://cdn.radio.example/7.mp3", "enclosure; type=audio/mpeg; length=31457280"},
            {"A short one.", "2024/06/30 20:00:00", "https://elsewhere.example/6",
             "guest@radio.example", "A short one.\r\n", "6"}})},
      {"no dates: document order, identities from guid, link, title, text", "no_dates.xml",
       "chounai.example/kairan.xml",
       ExpectedFeed("町内会 回覧板", "http://chounai.example/",
                    {{"ごみ当番の交代", "", "", "", "今月から 3 班です。\r\n", "kairan-31"},
                     {"夏祭りの手伝い募集", "", "http://chounai.example/matsuri", "", "",
                      "http://chounai.example/matsuri"},
                     {"防災訓練", "", "", "", "", "防災訓練\n"},
                     {"回覧板を回してください。", "", "", "", "回覧板を回してください。\r\n",
                      "回覧板を回してください。\n"}})},
      {"the mistakes real feeds make: bare ampersands, HTML entity names, blanks before the "
       "declaration, two-digit years, named zones, text after the root",
       "rss2_sloppy.xml", "harbor.example/feed.xml",
       ExpectedFeed(
           "Harbor News ― Daily", "http://harbor.example/",
           {{"Ferry times", "2024/07/04 08:00:00", "https://harbor.example/ferry", "",
             "Ferries run hourly.\r\n", "https://harbor.example/ferry"},
            {"Tom & Jerry’s cafe opens", "2024/07/04 04:05:00",
             "http://harbor.example/news?id=7&lang=en", "",
             "Free coffee (C) &unknown; all day.\r\n", "https://harbor.example/news?id=7"}})},
  };
  for (const FixtureCase& c : cases) {
    SCOPED_TRACE(c.name);
    const FeedReading reading = ReadFeed(FeedFixture(c.file), {.address = c.address});
    // Leaves the test at the first fixture that is not read as a feed and prints the reader's own
    // reason. The parts of the feed are then compared one by one, so a mismatch tells which part
    // differs.
    ASSERT_EQ(reading.status, FeedStatus::kFeed) << reading.problem;
    EXPECT_EQ(reading.feed.title, c.expected.title);
    EXPECT_EQ(reading.feed.link, c.expected.link);
    EXPECT_EQ(reading.feed.items, c.expected.items);
  }
}

struct StatusCase {
  const char* name;
  std::string document;
  FeedStatus status;
};

// Puts a zero byte after each character, behind the byte-order mark FF FE, so "<" becomes 3C 00.
// This is right for characters below 0x80; for others the high byte would not be zero.
std::string Utf16LittleEndian(std::string_view ascii) {
  std::string bytes = "\xFF\xFE";
  for (const char c : ascii) {
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}

// The call passes neither address nor content type, so the document alone has to decide. A known
// root element or JSON version makes a feed, even one without items; HTML gives kWebPage, and the
// other rows give kNotAFeed. A feed tag further down does not count, as the popup information file
// that quotes one shows.
TEST_F(ReadFeedTest, RecognisesAFeedByItsContentAlone) {
  const std::string emptyRss = R"(<rss version="2.0"><channel><title>t</title></channel></rss>)";
  // Near misses stand beside the real forms: "htmlish" and "feeds" merely begin with a known name,
  // an RDF root without its namespace is not RSS 1.0, and a JSON version must be a text that names
  // JSON Feed. JSON cut off before any version is no feed, whereas in the next test a cut after
  // the version gives kBroken.
  const StatusCase cases[] = {
      {"a popup information file", "Subject:hello\r\n\r\nbody\r\n", FeedStatus::kNotAFeed},
      {"an empty document", "", FeedStatus::kNotAFeed},
      {"blanks only", " \r\n\t", FeedStatus::kNotAFeed},
      {"a popup information file that mentions a feed",
       "Subject:<rss> is here\r\n\r\n<rss version=\"2.0\">\r\n", FeedStatus::kNotAFeed},
      {"an HTML page", "<!DOCTYPE html><html><head><title>t</title></head><body></body></html>",
       FeedStatus::kWebPage},
      {"an XHTML page behind its declaration and a comment",
       "<?xml version=\"1.0\"?>\n<!-- moved -->\n<html xmlns=\"http://www.w3.org/1999/xhtml\">"
       "<body><p>Moved</p></body></html>",
       FeedStatus::kWebPage},
      {"an HTML page in UTF-16", Utf16LittleEndian("<HTML><body>moved</body></HTML>"),
       FeedStatus::kWebPage},
      {"a popup information file whose body is HTML", "Subject:x\r\n\r\n<html>\r\n",
       FeedStatus::kNotAFeed},
      {"a page that leaves out its <html>",
       "<head><title>Document Moved</title></head>\n<body><h1>Object Moved</h1></body>",
       FeedStatus::kWebPage},
      {"a page of a title and a paragraph", "<TITLE>Moved</TITLE><P>Gone", FeedStatus::kWebPage},
      {"a page that only refreshes", "<meta http-equiv=\"refresh\" content=\"0;url=/\">",
       FeedStatus::kWebPage},
      {"a feed behind its document type",
       "<!DOCTYPE rss PUBLIC \"-//RSS//EN\" \"rss.dtd\">" + emptyRss, FeedStatus::kFeed},
      {"an element whose name begins like html", "<htmlish/>", FeedStatus::kNotAFeed},
      {"an OPML outline",
       "<?xml version=\"1.0\"?><opml version=\"2.0\"><head/><body><outline/></body></opml>",
       FeedStatus::kNotAFeed},
      {"a site map", "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\"></urlset>",
       FeedStatus::kNotAFeed},
      {"an element named like a feed's root but longer", "<feeds><entry/></feeds>",
       FeedStatus::kNotAFeed},
      {"an RDF document that is not RSS", "<RDF><channel/></RDF>", FeedStatus::kNotAFeed},
      {"a lone angle bracket", "<", FeedStatus::kNotAFeed},
      {"angle brackets that are no XML", "<<<< not xml >>>>", FeedStatus::kNotAFeed},
      {"JSON without a version", R"({"title": "t", "items": []})", FeedStatus::kNotAFeed},
      {"JSON with another version", R"({"version": "1.0", "items": []})", FeedStatus::kNotAFeed},
      {"JSON whose version is no text", R"({"version": 1})", FeedStatus::kNotAFeed},
      {"a JSON array", R"([{"version": "https://jsonfeed.org/version/1.1"}])",
       FeedStatus::kNotAFeed},
      {"broken JSON that names no version", R"({"title": )", FeedStatus::kNotAFeed},
      {"RSS 2.0 without items", emptyRss, FeedStatus::kFeed},
      {"RSS behind a byte-order mark and blank lines", "\xEF\xBB\xBF\r\n\r\n  " + emptyRss,
       FeedStatus::kFeed},
      {"RSS in UTF-16 behind its byte-order mark", Utf16LittleEndian(emptyRss), FeedStatus::kFeed},
      {"Atom without entries", R"(<feed xmlns="http://www.w3.org/2005/Atom"/>)", FeedStatus::kFeed},
      {"RSS whose root is in capitals", "<RSS><Channel><Title>t</Title></Channel></RSS>",
       FeedStatus::kFeed},
      {"RSS 1.0 without items",
       R"(<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#"/>)", FeedStatus::kFeed},
      {"JSON Feed 1.0 behind blanks",
       "\n  {\"version\": \"https://jsonfeed.org/version/1\", \"items\": []}", FeedStatus::kFeed},
      {"JSON Feed without items", R"({"version": "https://jsonfeed.org/version/1.1"})",
       FeedStatus::kFeed},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.name);
    const FeedReading reading = ReadFeed(c.document);
    EXPECT_EQ(reading.status, c.status) << reading.problem;
    if (c.status != FeedStatus::kFeed) {
      // A document that is no feed must leave nothing half read behind.
      EXPECT_EQ(reading.feed, Feed{});
    }
  }
}

// kBroken means that the document was recognised as a feed but cannot be read, and problem then
// holds a sentence with the place or the limit. What was read before the fault is not kept: the
// Atom document that is cut off has one whole entry and still gives no items.
TEST_F(ReadFeedTest, RefusesAFeedThatCannotBeReadAndSaysWhy) {
  std::string tooLarge = "<rss version=\"2.0\"><channel>";
  // The document is unclosed as well, yet the expected problem is its size, so the limit has to be
  // checked before the content.
  tooLarge.resize(kMaxFeedBytes + 1, ' ');
  std::string largest = "<rss version=\"2.0\"><channel><title>t</title></channel>";
  // Six bytes are left free for the closing tag, so the document is exactly kMaxFeedBytes long and
  // must still be read.
  largest.resize(kMaxFeedBytes - 6, ' ');
  largest += "</rss>";
  const struct {
    const char* name;
    std::string document;
    FeedStatus status;
    std::string problem;
  } cases[] = {
      {"RSS cut off in the middle of an item", FeedFixture("broken_cut_off.xml"),
       FeedStatus::kBroken, "フィードが 13 行目で途切れています。"},
      {"Atom cut off inside its root",
       "<feed xmlns=\"http://www.w3.org/2005/Atom\">\n<entry><title>t</title></entry>\n",
       FeedStatus::kBroken, "フィードが 3 行目で途切れています。"},
      {"JSON Feed cut off", R"({"version": "https://jsonfeed.org/version/1.1", "items": [)",
       FeedStatus::kBroken, "JSON Feed の 59 バイト目に誤りがあります。"},
      {"JSON Feed with a number too large for a double",
       R"({"version": "https://jsonfeed.org/version/1.1", "items": [{"id": 2e999999}]})",
       FeedStatus::kBroken, "JSON Feed の数値が大きすぎます。"},
      {"one byte over the feed limit", tooLarge, FeedStatus::kBroken,
       "文書は " + std::to_string(kMaxFeedBytes + 1) +
           " バイトあります。フィードとして読めるのは " + std::to_string(kMaxFeedBytes) +
           " バイトまでです。"},
      {"exactly the feed limit", largest, FeedStatus::kFeed, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FeedReading reading = ReadFeed(c.document);
    EXPECT_EQ(reading.status, c.status);
    EXPECT_EQ(reading.problem, c.problem);
    EXPECT_TRUE(reading.feed.items.empty());
  }
}

// An RSS 2.0 document of the given items, with no declaration of its encoding.
std::string Rss(const std::string& items) {
  // The channel's link uses https, while several tests pass an address without a scheme. An
  // expected http link therefore shows that ReadFeed resolves against the address and not against
  // this link.
  return "<rss version=\"2.0\"><channel><title>Site</title><link>https://site.example/</link>" +
         items + "</channel></rss>";
}

// The last parameter goes in as raw XML, as does the title, so the caller escapes them. An empty
// date leaves pubDate out altogether, which makes an undated item.
std::string Item(const std::string& title, const std::string& date, const std::string& more = "") {
  std::string item = "<item><title>" + title + "</title>";
  if (!date.empty()) item += "<pubDate>" + date + "</pubDate>";
  return item + more + "</item>";
}

// Keeps the order of the reading, so one comparison checks both which items came and how they were
// sorted.
std::vector<std::string> Subjects(const FeedReading& reading) {
  std::vector<std::string> subjects;
  for (const FeedItem& item : reading.feed.items) subjects.push_back(item.record.Subject);
  return subjects;
}

// `count` times `unit`, its "#" the number of the time.
std::string Repeated(const std::string& unit, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    std::string one = unit;
    // Replaces the first "#" alone. Two rounds of " a#" give a0 and a1, so the names in one tag
    // differ; in a namespace declaration the prefix gets the number and the "#" in the value
    // stays.
    if (const size_t hash = one.find('#'); hash != std::string::npos) {
      one.replace(hash, 1, std::to_string(i));
    }
    text += one;
  }
  return text;
}

// An item on the document's second line, with what it holds in its start tag and inside it.
std::string FeedAround(const std::string& startTag, const std::string& inside,
                       const std::string& prolog = "") {
  return prolog + "<rss version=\"2.0\"><channel><title>t</title>\n<item" + startTag +
         "><title>x</title>" + inside + "</item></channel></rss>";
}

// What reading a document costs grows with its size and no faster: a document beyond these bounds
// would make it grow with the square of its size (the parser compares every attribute of a tag
// with every other one, and every prefixed name with the namespaces declared around it), and is
// refused whole.
TEST_F(ReadFeedTest, RefusesAFeedBeyondTheBoundsOfWhatIsReadAndSaysWhich) {
  // The limits stand in these sentences as literal numbers, so a change of a bound or of its
  // wording in the reader has to be made here as well.
  const std::string attributes =
      "フィードの 2 行目の要素は属性が多すぎます。読めるのは 256 個までです。";
  const std::string depth =
      "フィードの 2 行目で要素の入れ子が深すぎます。読めるのは 256 段までです。";
  const std::string elements = "フィードの要素が多すぎます。読めるのは 1000000 個までです。";
  const std::string entities = "フィードの実体宣言が多すぎます。読めるのは 1000 個までです。";
  const std::string namespaces =
      "フィードの 2 行目の要素は名前空間が多すぎます。読めるのは 128 個までです。";
  // rss, channel and item are three levels.
  const auto nested = [](size_t levels) {
    // For 256 levels this writes 253 nested elements, and for 257 it writes 254. The argument must
    // be at least 3, or the unsigned subtraction wraps round.
    return Repeated("<a>", levels - 3) + Repeated("</a>", levels - 3);
  };
  const std::string dtd = "<!DOCTYPE rss [";
  // Bounds are tried in pairs, the largest count accepted and one more. For elements the frame
  // built by FeedAround counts too: rss, channel, its title, the item and the item's title are 5,
  // so 999,995 more make exactly 1,000,000.
  const struct {
    const char* name;
    std::string document;
    std::string problem;  // "" for a feed read
  } cases[] = {
      {"the most attributes", FeedAround(Repeated(" a#=\"\"", 256), ""), ""},
      {"one attribute more", FeedAround(Repeated(" a#=\"\"", 257), ""), attributes},
      {"the item of 184,004 attributes", FeedAround(Repeated(" a#=\"v\"", 184004), ""), attributes},
      {"one attribute written many times", FeedAround(Repeated(" a=\"\"", 100000), ""), attributes},
      {"attributes past a value cut off by \"<\"",
       FeedAround(Repeated(" a#=\"\"", 200) + " b=\"<c" + Repeated(" a#=\"\"", 257), ""),
       attributes},
      {"words of an HTML tag inside an item", FeedAround("", "<br" + Repeated(" a#", 300) + "/>"),
       ""},
      {"the deepest nesting", FeedAround("", nested(256)), ""},
      {"one level deeper", FeedAround("", nested(257)), depth},
      {"the most elements", FeedAround("", Repeated("<a/>", 1000000 - 5)), ""},
      {"one element more", FeedAround("", Repeated("<a/>", 1000000 - 4)), elements},
      {"the most entity declarations",
       FeedAround("", "", dtd + Repeated("<!ENTITY e# \"x\">", 1000) + "]>\n"), ""},
      {"one declaration more",
       FeedAround("", "", dtd + Repeated("<!ENTITY e# \"x\">", 1001) + "]>\n"), entities},
      {"the most namespaces", FeedAround(Repeated(" xmlns:p#=\"u:#\"", 128), ""), ""},
      {"one namespace more", FeedAround(Repeated(" xmlns:p#=\"u:#\"", 129), ""), namespaces},
  };
  // Attributes are counted as written: 100,000 copies of one name exceed the bound, and so do the
  // 257 that follow a value left open. The 300 bare words in a br tag have no "=" and do not stop
  // the feed from being read.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FeedReading reading = ReadFeed(c.document);
    EXPECT_EQ(reading.problem, c.problem);
    if (c.problem.empty()) {
      EXPECT_EQ(reading.status, FeedStatus::kFeed);
      // An accepted document must still yield its one item, so a bound cannot be met by dropping
      // content.
      EXPECT_EQ(Subjects(reading), std::vector<std::string>{"x"});
    } else {
      EXPECT_EQ(reading.status, FeedStatus::kBroken);
      EXPECT_TRUE(reading.feed.items.empty());
    }
  }
}

TEST_F(ReadFeedTest, ListsItemsNewestFirstAndUndatedOnesLastInDocumentOrder) {
  // In the row about zones, 08:15 at +0900 is 23:15 UTC on 30 June and 19:30 EDT is 23:30 UTC, so
  // "west" is newer though its written date is a day earlier. 10:00 GMT and 19:00 +0900 are equal
  // and keep their places, so the sort has to be stable. A date that cannot be read counts as
  // none.
  const struct {
    const char* name;
    std::string items;
    std::vector<std::string> subjects;
  } cases[] = {
      {"oldest first in the document",
       Item("a", "Sat, 29 Jun 2024 10:00:00 GMT") + Item("b", "Sun, 30 Jun 2024 10:00:00 GMT") +
           Item("c", "Mon, 01 Jul 2024 10:00:00 GMT"),
       {"c", "b", "a"}},
      {"equal dates keep the document's order",
       Item("a", "Mon, 01 Jul 2024 10:00:00 GMT") + Item("b", "Mon, 01 Jul 2024 19:00:00 +0900") +
           Item("c", "Sun, 30 Jun 2024 10:00:00 GMT"),
       {"a", "b", "c"}},
      {"zones are compared as the instants they name",
       Item("east", "Mon, 01 Jul 2024 08:15:00 +0900") + Item("west", "Sun, 30 Jun 2024 19:30 EDT"),
       {"west", "east"}},
      {"undated items follow the dated ones in the document's order",
       Item("u1", "") + Item("old", "Sat, 29 Jun 2024 10:00:00 GMT") + Item("u2", "not a date") +
           Item("new", "Mon, 01 Jul 2024 10:00:00 GMT") + Item("u3", ""),
       {"new", "old", "u1", "u2", "u3"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Subjects(ReadFeed(Rss(c.items))), c.subjects);
  }
}

std::vector<std::string> Identities(const FeedReading& reading) {
  std::vector<std::string> identities;
  for (const FeedItem& item : reading.feed.items) identities.push_back(item.identity);
  return identities;
}

// The choice goes from the strongest mark to the weakest: guid, resolved link, then title and
// date. A link names an item only if no other item shares it; otherwise title, date and link are
// joined with newlines, and an undated item leaves the middle part empty.
TEST_F(ReadFeedTest, GivesEachItemTheIdentityThatOutlastsEditsAndReordering) {
  const std::string news = "<link>/news.html</link>";
  // The date enters an identity as the feed writes it, not as local time. In the last row the
  // first item is named by its guid, yet its link still counts as shared, so the second item
  // cannot use that link alone.
  const struct {
    const char* name;
    std::string items;
    std::vector<std::string> identities;  // newest first
  } cases[] = {
      {"the guid, even when it is no address",
       Item("t", "Mon, 01 Jul 2024 10:00:00 GMT",
            "<guid isPermaLink=\"false\">\n  post-17  "
            "\n</guid><link>https://site.example/17</link>"),
       {"post-17"}},
      {"the resolved link when there is no guid",
       Item("t", "", "<link>/17</link>"),
       {"http://site.example/17"}},
      {"title and date as the feed writes it when there is neither",
       Item("Title", "Mon, 01 Jul 2024 10:00:00 GMT"),
       {"Title\nMon, 01 Jul 2024 10:00:00 GMT"}},
      {"the title alone when undated", Item("Title", ""), {"Title\n"}},
      {"the start of the text, standing in for the title, when there is nothing else",
       "<item><description>Only text here.</description></item>",
       {"Only text here.\n"}},
      {"title, date and link for items that share their link",
       Item("b", "Tue, 02 Jul 2024 10:00:00 GMT", news) +
           Item("a", "Mon, 01 Jul 2024 10:00:00 GMT", news) + Item("u", "", news),
       {"b\nTue, 02 Jul 2024 10:00:00 GMT\nhttp://site.example/news.html",
        "a\nMon, 01 Jul 2024 10:00:00 GMT\nhttp://site.example/news.html",
        "u\n\nhttp://site.example/news.html"}},
      {"a link of its own stays the identity beside items that share one",
       Item("a", "", news) + Item("own", "", "<link>/17</link>") + Item("b", "", news),
       {"a\n\nhttp://site.example/news.html", "http://site.example/17",
        "b\n\nhttp://site.example/news.html"}},
      {"a guid stays the identity of an item that shares its link",
       Item("a", "", news + "<guid>g-1</guid>") + Item("b", "", news),
       {"g-1", "b\n\nhttp://site.example/news.html"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FeedReading reading = ReadFeed(Rss(c.items), {.address = "site.example/feed"});
    EXPECT_EQ(Identities(reading), c.identities);
  }
}

TEST_F(ReadFeedTest, BringsAnItemListedTwiceInOneDocumentOnce) {
  // The copies share the guid but not the title, so the result shows that the guid decides and
  // that the first one in the document is kept.
  const std::string twice = Item("first", "", "<guid>g</guid>") + Item("other", "") +
                            Item("second copy", "", "<guid>g</guid>");
  EXPECT_EQ(Subjects(ReadFeed(Rss(twice))), (std::vector<std::string>{"first", "other"}));
}

// SendURL takes http and https addresses; a script or a file: link leaves it empty, and the item
// stays as a plain posting. A guid may take the link's place unless isPermaLink says false, in any
// letter case and with blanks around it.
TEST_F(ReadFeedTest, SendsOnlyWebAddressesResolvedAgainstTheFeed) {
  // Escaping works on bytes: the two Japanese characters in the path take three UTF-8 bytes each,
  // giving %E8%A8%98 and %E4%BA%8B, and a space gives %20. An escape already there, %E8, is kept,
  // whereas the "%" after 100 has no digits behind it and becomes %25. Brackets are escaped in a
  // query but kept around an IPv6 host.
  const struct {
    const char* name;
    const char* address;
    std::string item;
    std::string sendUrl;
  } cases[] = {
      {"a relative link against an address stored without a scheme", "site.example/blog/feed",
       Item("t", "", "<link>post/1</link>"), "http://site.example/blog/post/1"},
      {"a relative link against an https address", "https://site.example/blog/feed",
       Item("t", "", "<link>/post/1</link>"), "https://site.example/post/1"},
      {"xml:base of the item", "site.example/feed",
       "<item xml:base=\"https://mirror.example/a/\"><title>t</title><link>b</link></item>",
       "https://mirror.example/a/b"},
      {"blanks around the link", "", Item("t", "", "<link>\n   https://x.example/1\n </link>"),
       "https://x.example/1"},
      {"a relative link of a feed whose address is unknown", "", Item("t", "", "<link>/1</link>"),
       ""},
      {"a script", "site.example/feed", Item("t", "", "<link>javascript:alert(1)</link>"), ""},
      {"a local file", "site.example/feed", Item("t", "", "<link>file:///etc/passwd</link>"), ""},
      {"a guid that reads as an address stands in for the link", "",
       Item("t", "", "<guid>https://x.example/g</guid>"), "https://x.example/g"},
      {"a guid that says it is no address does not", "",
       Item("t", "", "<guid isPermaLink=\"false\">https://x.example/g</guid>"), ""},
      {"a space and characters beyond ASCII, percent-encoded as browsers send them",
       "site.example/feed", Item("t", "", "<link>/記事/a b.html</link>"),
       "http://site.example/%E8%A8%98%E4%BA%8B/a%20b.html"},
      {"characters no URI holds in a query, escapes kept, a stray percent sign", "",
       Item("t", "", "<link>https://x.example/?q=a|b&amp;c=[1]&amp;d=%E8&amp;e=100%</link>"),
       "https://x.example/?q=a%7Cb&c=%5B1%5D&d=%E8&e=100%25"},
      {"an IPv6 host keeps its brackets", "", Item("t", "", "<link>http://[::1]:8080/x</link>"),
       "http://[::1]:8080/x"},
      {"a backslash is a slash, a line break inside is nothing", "site.example/feed",
       Item("t", "", "<link>https://x.example\\a\\b\n/c</link>"), "https://x.example/a/b/c"},
      {"nor one that says so in capitals", "",
       Item("t", "", "<guid isPermaLink=\" False \">https://x.example/g</guid>"), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FeedReading reading = ReadFeed(Rss(c.item), {.address = c.address});
    // An item that loses its link must still be there, and the lines below index it.
    ASSERT_EQ(reading.feed.items.size(), 1u);
    EXPECT_EQ(reading.feed.items[0].record.SendURL, c.sendUrl);
    // Kind has to follow the address, or a posting would claim a page that it does not have.
    EXPECT_EQ(reading.feed.items[0].record.Kind,
              c.sendUrl.empty() ? PostingKind::kPlain : PostingKind::kSendURL);
  }
}

TEST_F(ReadFeedTest, HonoursTheDeclaredEncodingBeforeTheServersCharset) {
  // "日本" in each encoding.
  const std::string sjis = "\x93\xFA\x96\x7B";
  const std::string eucjp = "\xC6\xFC\xCB\xDC";
  const std::string rssOpen = "<rss version=\"2.0\"><channel><title>";
  const std::string rssClose = "</title></channel></rss>";
  // The order is the declaration, then the server's charset, then UTF-8. In the first row the two
  // disagree: the bytes 93 FA 96 7B are not valid in the UTF-8 that the server names, so the title
  // comes out right only by the declaration. An encoding nobody knows leads to UTF-8 as if none
  // were named.
  const struct {
    const char* name;
    std::string document;
    const char* contentType;
  } cases[] = {
      {"the declaration",
       "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>" + rssOpen + sjis + rssClose,
       "text/xml; charset=UTF-8"},
      {"a declaration in single quotes and other letter case",
       "<?xml version='1.0' encoding='euc-jp'?>" + rssOpen + eucjp + rssClose, ""},
      {"the server's charset when nothing is declared", rssOpen + sjis + rssClose,
       "application/rss+xml; charset=\"Shift_JIS\""},
      {"the server's charset for a declaration without encoding",
       "<?xml version=\"1.0\"?>" + rssOpen + eucjp + rssClose, "text/xml;charset=EUC-JP"},
      {"UTF-8 when neither says anything", rssOpen + "日本" + rssClose, ""},
      {"UTF-8 for an encoding nobody knows",
       "<?xml version=\"1.0\" encoding=\"x-unknown\"?>" + rssOpen + "日本" + rssClose, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One title is expected throughout, since the documents hold the same two characters in
    // different bytes.
    EXPECT_EQ(ReadFeed(c.document, {.contentType = c.contentType}).feed.title, "日本");
  }
}

// The code units as UTF-16 or UTF-32 bytes of that order, behind their byte-order mark.
template <typename Unit>
std::string Units(std::basic_string_view<Unit> units, bool bigEndian) {
  std::string bytes;
  const auto append = [&](uint32_t unit) {
    // Takes the unit apart byte by byte. With two-byte units, 0xD83D gives D8 3D in big-endian
    // order, where the first shift is 8, and 3D D8 in little-endian order, where it is 0.
    for (size_t k = 0; k < sizeof(Unit); ++k) {
      const size_t shift = 8 * (bigEndian ? sizeof(Unit) - 1 - k : k);
      bytes += static_cast<char>((unit >> shift) & 0xFF);
    }
  };
  // Written by the same lambda, the mark comes out in the byte order of the text: FE FF or FF FE
  // for UTF-16, and with two zero bytes more for UTF-32.
  append(0xFEFF);
  // Units are written as they are, unpaired surrogates included, which the test below depends on.
  for (const Unit unit : units) append(static_cast<uint32_t>(unit));
  return bytes;
}

// Seen in an item's identity, which keeps the text as it was decoded: the posting's texts are
// folded to code page 932, which holds no U+FFFD.
TEST_F(ReadFeedTest, ReplacesBytesThatAreNoTextOfTheirEncoding) {
  // The UTF-8 form of a surrogate, ED A0 80, gives three U+FFFD, one for each byte, while a lone
  // UTF-16 surrogate gives one. A proper pair such as D83D DE00 still becomes one character. NULs
  // are dropped and not replaced; that document is given its length, 62, because the string would
  // otherwise end at the first NUL.
  const struct {
    const char* name;
    std::string document;
    std::string identity;
  } cases[] = {
      {"invalid UTF-8 in XML that says it is UTF-8",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss><channel><item><guid>a\xFFz</guid>"
       "</item></channel></rss>",
       "a\xEF\xBF\xBDz"},
      {"a broken Shift_JIS byte",
       "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>" +
           std::string("<rss><channel><item><guid>a\x81</guid></item></channel></rss>"),
       "a\xEF\xBF\xBD"},
      {"a UTF-8 surrogate",
       "<?xml version=\"1.0\" encoding=\"utf-8\"?><rss><channel><item><guid>a\xED\xA0\x80z</guid>"
       "</item></channel></rss>",
       "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz"},
      {"NUL bytes, which libxml2 would take for the end of the text",
       std::string("<rss>\0\0\0<channel><item><guid>a\0b</guid></item></channel></rss>", 62), "ab"},
      {"an unpaired high surrogate in UTF-16",
       Units<char16_t>(u"<rss><channel><item><guid>a\xD800z</guid></item></channel></rss>", false),
       "a\xEF\xBF\xBDz"},
      {"a high surrogate at the end of a UTF-16 item",
       Units<char16_t>(u"<rss><channel><item><guid>a\xDBFF</guid></item></channel></rss>", true),
       "a\xEF\xBF\xBD"},
      {"an unpaired low surrogate in UTF-16",
       Units<char16_t>(u"<rss><channel><item><guid>\xDC00z\xD83D\xDE00</guid></item>"
                       u"</channel></rss>",
                       true),
       "\xEF\xBF\xBDz\xF0\x9F\x98\x80"},
      {"a code point beyond Unicode in UTF-32",
       Units<char32_t>(U"<rss><channel><item><guid>a\x110000z</guid></item></channel></rss>",
                       false),
       "a\xEF\xBF\xBDz"},
      {"invalid UTF-8 in JSON",
       "{\"version\": \"https://jsonfeed.org/version/1.1\", \"items\": [{\"id\": \"a\xC0z\"}]}",
       "a\xEF\xBF\xBDz"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FeedReading reading = ReadFeed(c.document);
    // Bad bytes spoil single characters and not the feed, so the status stays kFeed.
    EXPECT_EQ(reading.status, FeedStatus::kFeed);
    EXPECT_EQ(Identities(reading), std::vector<std::string>{c.identity});
  }
}

TEST_F(ReadFeedTest, KeepsTitlesOnOneLineAndCapsLongTexts) {
  const std::string longTitle(300, 't');
  const std::string longText(3000, 'x');
  const FeedReading reading =
      ReadFeed(Rss(Item("  a\n  b\t c  ", "") +
                   Item(longTitle, "", "<description>" + longText + "</description>")));
  ASSERT_EQ(reading.feed.items.size(), 2u);
  // Each run of spaces, tabs and line ends shrinks to one space, and those at the ends go.
  EXPECT_EQ(reading.feed.items[0].record.Subject, "a b c");
  // The "…" counts towards the cap: 199 + 1 makes 200 characters for a title, and 1999 + 1 makes
  // 2000 for a body. The body's closing CR LF comes on top.
  EXPECT_EQ(reading.feed.items[1].record.Subject, std::string(199, 't') + "…");
  EXPECT_EQ(reading.feed.items[1].record.Body, std::string(1999, 'x') + "…\r\n");
}

// The store holds texts in code page 932, whose stand-ins for what it lacks are longer ("™" is
// "(TM)"): the caps and the trimming hold for the text as stored.
TEST_F(ReadFeedTest, CapsAndTrimsTextsAsTheStoreHoldsThem) {
  std::string lengthening;
  // 66 times three characters is 198, below the title's cap of 200, so a cap applied before
  // folding would leave this text whole.
  for (int i = 0; i < 66; ++i) lengthening += "™€x";
  const FeedReading reading =
      ReadFeed("<rss version=\"2.0\"><channel><title>" + lengthening +
               "</title><link>https://s.example/"
               "</link>" +
               Item(lengthening, "") + Item("½ middle ½", "") + "<item><description>" +
               lengthening + "</description></item></channel></rss>");
  ASSERT_EQ(reading.feed.items.size(), 3u);
  std::string folded;
  // Folding turns each group into 8 characters, 528 in all, so the stored text has to be cut. It
  // is pure ASCII, so substr can count bytes as characters.
  for (int i = 0; i < 66; ++i) folded += "(TM)EURx";
  const std::string cut = folded.substr(0, 199) + "…";
  EXPECT_EQ(reading.feed.title, cut);
  EXPECT_EQ(reading.feed.items[0].record.Subject, cut);
  EXPECT_EQ(reading.feed.items[0].record.SiteName, cut);
  EXPECT_EQ(reading.feed.items[1].record.Subject, "1/2 middle 1/2");
  // A title taken from the description has a smaller cap: 49 characters and "…".
  EXPECT_EQ(reading.feed.items[2].record.Subject, folded.substr(0, 49) + "…");
}

TEST_F(ReadFeedTest, TakesTheAuthorsMailAddressElseTheFeeds) {
  // The address is picked out of the text around it and loses its blanks or its mailto: prefix.
  // When the item's author has none, the search goes on to the channel's managingEditor, and it
  // ends with an empty AdminEMail, not with a name or a web address.
  const struct {
    const char* name;
    std::string document;
    std::string mail;
  } cases[] = {
      {"RSS author in its usual form",
       Rss(Item("t", "", "<author>ed@site.example (Ed Itor)</author>")), "ed@site.example"},
      {"RSS author without a mail address falls back to the editor",
       "<rss><channel><managingEditor>Ed (ed@site.example)</managingEditor>" +
           Item("t", "", "<author>Nobody</author>") + "</channel></rss>",
       "ed@site.example"},
      {"no address anywhere", Rss(Item("t", "", "<author>Nobody</author>")), ""},
      {"Atom author email",
       "<feed xmlns=\"http://www.w3.org/2005/Atom\"><entry><title>t</title><author><name>A</name>"
       "<email> a@site.example </email></author></entry></feed>",
       "a@site.example"},
      {"JSON Feed 1.0 author with a mailto address",
       R"({"version": "https://jsonfeed.org/version/1", "items": [{"id": "1",
           "author": {"name": "A", "url": "mailto:a@site.example"}}]})",
       "a@site.example"},
      {"JSON Feed author with a web address",
       R"({"version": "https://jsonfeed.org/version/1.1", "items": [{"id": "1",
           "authors": [{"name": "A", "url": "https://site.example/a"}]}]})",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FeedReading reading = ReadFeed(c.document);
    ASSERT_EQ(reading.feed.items.size(), 1u);
    EXPECT_EQ(reading.feed.items[0].record.AdminEMail, c.mail);
  }
}

TEST_F(ReadFeedTest, ChoosesTheTextOfAnItemByTheFormatsRules) {
  const std::string atom = "<feed xmlns=\"http://www.w3.org/2005/Atom\"><entry><title>t</title>";
  // An RSS description is decoded as XML and then as HTML, so "&amp;amp;" ends as "&". An Atom
  // text without a type is plain, so its "<b>" stays, while content marked html loses its tags. In
  // RSS the full content goes before the description, in Atom an empty summary gives way to
  // content, and the text of a script is dropped.
  const struct {
    const char* name;
    std::string document;
    std::string body;
  } cases[] = {
      {"RSS full content before the description",
       Rss(Item(
           "t", "",
           "<description>short</description><content:encoded "
           "xmlns:content=\"http://purl.org/rss/1.0/modules/content/\">long</content:encoded>")),
       "long\r\n"},
      {"RSS plain text with line breaks and a double-escaped entity",
       Rss(Item("t", "", "<description>one\ntwo &amp;amp; three</description>")),
       "one\r\ntwo & three\r\n"},
      {"Atom plain text keeps what looks like markup",
       atom + "<summary>a &lt;b&gt; c</summary></entry></feed>", "a <b> c\r\n"},
      {"Atom escaped HTML content",
       atom + "<content type=\"html\">&lt;p&gt;x&lt;/p&gt;</content>"
              "</entry></feed>",
       "x\r\n"},
      {"Atom content by reference has no text",
       atom + "<content type=\"video/mp4\" src=\"v.mp4\"/></entry></feed>", ""},
      {"Atom empty summary gives way to content",
       atom + "<summary></summary><content>c</content></entry></feed>", "c\r\n"},
      {"JSON Feed HTML when there is no plain text",
       R"({"version": "https://jsonfeed.org/version/1.1", "items": [{"id": "1",
           "content_html": "<p>a<br>b</p><script>x()</script>"}]})",
       "a\r\nb\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FeedReading reading = ReadFeed(c.document);
    ASSERT_EQ(reading.feed.items.size(), 1u);
    EXPECT_EQ(reading.feed.items[0].record.Body, c.body);
  }
}

// /etc/passwd's first line ("root:x:0:0:…") must show nowhere in what a hostile feed brings.
std::string PasswdStart() {
  std::ifstream in("/etc/passwd");
  std::string line;
  // If the file cannot be read, the line stays empty and so does the result: find gives npos, npos
  // + 1 wraps to 0, and the second search fails too. The caller checks for that.
  std::getline(in, line);
  // In "root:x:0:0" the first colon is at 4 and the second, searched for from 5, at 6, so the
  // first six characters, "root:x", are returned.
  return line.substr(0, line.find(':', line.find(':') + 1));
}

// Searches the feed's title and four texts of each item. The identity is a member of the item and
// not of its record, so the inner loop runs over pointers gathered from both.
bool Holds(const Feed& feed, const std::string& text) {
  if (feed.title.find(text) != std::string::npos) return true;
  for (const FeedItem& item : feed.items) {
    const PopupInfo& r = item.record;
    for (const std::string* field : {&r.Subject, &r.Body, &r.SiteName, &item.identity}) {
      if (field->find(text) != std::string::npos) return true;
    }
  }
  return false;
}

// Entity references in these documents have to come out as the text "&name;", with no file loaded
// and no nested entity multiplied. The feed around them is still read, so each fixture gives its
// one item.
TEST_F(ReadFeedTest, ReadsHostileFeedsWithoutExpandingOrLoadingAnything) {
  const std::string passwd = PasswdStart();
  // An empty search text is found in anything, so the last check of the loop would say nothing
  // about the feed.
  ASSERT_FALSE(passwd.empty());
  // The three references in the second body stay 18 characters and a CR LF, however long their
  // expansion would be.
  const struct {
    const char* file;
    std::string subject;
    std::string body;
  } cases[] = {
      {"hostile_external_entity.xml", "Read this &passwd;", "&passwd;\r\n"},
      {"hostile_billion_laughs.xml", "&lol9;", "&lol9;&lol9;&lol9;\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const FeedReading reading = ReadFeed(FeedFixture(c.file));
    ASSERT_EQ(reading.status, FeedStatus::kFeed);
    ASSERT_EQ(reading.feed.items.size(), 1u);
    EXPECT_EQ(reading.feed.items[0].record.Subject, c.subject);
    EXPECT_EQ(reading.feed.items[0].record.Body, c.body);
    EXPECT_FALSE(Holds(reading.feed, passwd));
  }
}

}  // namespace

}  // namespace tdw
