/*
 * Feeds hand-written OPML texts to ReadOpml and checks which feeds come out and which documents
 * are refused. Where a document should be readable, the tests go through FeedsOf, which expects
 * the status kList and hands back the feeds for comparison. Where it should be refused, they call
 * ReadOpml themselves, because they need the status and, for unreadable lists, the empty feed list
 * and the exact problem text. The final test joins both directions: what WriteOpml produces must
 * read back equal to the feeds it was given.
 */
#include "formats/opml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/cp932.h"

namespace tdw {
namespace {

using Feeds = std::vector<OpmlFeed>;

// The feeds of a document read whole.
Feeds FeedsOf(std::string_view document) {
  const OpmlList list = ReadOpml(document);
  // An ASSERT would not compile in a function that returns a value. A wrong status is therefore
  // recorded along with the reader's problem text, and the caller's own comparison still runs.
  EXPECT_EQ(list.status, OpmlStatus::kList) << list.problem;
  return list.feeds;
}

TEST(Opml, ReadsEveryOutlineWithAFeedAtAnyDepthInDocumentOrder) {
  // The address has a blank at both ends and the last title a line break and indentation, so the
  // reader has to trim and to fold white space: "  two", line break, "lines  " becomes "two
  // lines". The link outline has a url but no xmlUrl and yields no feed.
  const std::string document = R"(<?xml version="1.0" encoding="UTF-8"?>
<opml version="2.0">
  <head><title>My subscriptions</title></head>
  <body>
    <outline text="News" title="News">
      <outline type="rss" text="Tide &amp; Time" title="Tide &amp; Time"
               xmlUrl=" https://tide.example/feed " htmlUrl="https://tide.example/"/>
      <outline text="Folder in a folder">
        <outline type="rss" text="only a text" xmlUrl="http://deep.example/rss.xml"/>
      </outline>
    </outline>
    <outline type="link" text="a page, no feed" url="http://page.example/"/>
    <outline type="atom" title="  two
      lines  " text="ignored" xmlUrl="http://atom.example/atom.xml"/>
  </body>
</opml>
)";
  // A title wins over the text ("ignored" is gone), the text stands in where there is no title,
  // and an absent htmlUrl reads as an empty string. Folders leave no trace in the result.
  EXPECT_EQ(FeedsOf(document),
            (Feeds{{"Tide & Time", "https://tide.example/feed", "https://tide.example/"},
                   {"only a text", "http://deep.example/rss.xml", ""},
                   {"two lines", "http://atom.example/atom.xml", ""}}));
}

TEST(Opml, ReadsTheEncodingTheDocumentDeclares) {
  // The whole document is encoded, declaration included, so its bytes agree with what it declares.
  // 髙 is in code page 932 but not in plain Shift_JIS, so a strict Shift_JIS decoder would fail
  // here.
  const std::string document = Cp932Encode(
      "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><opml version=\"1.0\"><body>"
      "<outline text=\"髙橋工務店\" xmlUrl=\"http://koumuten.example/rss\"/>"
      "</body></opml>");
  EXPECT_EQ(FeedsOf(document), (Feeds{{"髙橋工務店", "http://koumuten.example/rss", ""}}));
}

TEST(Opml, ADocumentThatIsNoOutlineIsRefused) {
  for (const char* document :
       {"<rss version=\"2.0\"><channel/></rss>", "Subject:news\r\n\r\nbody\r\n", ""}) {
    SCOPED_TRACE(document);
    EXPECT_EQ(ReadOpml(document).status, OpmlStatus::kNoOpml);
  }
  // An outline without feeds is a good list that happens to be empty, not a refusal.
  EXPECT_EQ(FeedsOf("<opml version=\"2.0\"><body/></opml>"), Feeds{});
}

TEST(Opml, LoadsNoEntityTheDocumentDeclares) {
  // Expanded in full, b would be ten times ten letters, 100 in all. Both references stand in
  // attributes the reader returns, so an expansion would show in the result.
  const std::string document = R"(<?xml version="1.0"?>
<!DOCTYPE opml [<!ENTITY secret SYSTEM "file:///etc/passwd"><!ENTITY a "aaaaaaaaaa">
<!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">]>
<opml version="2.0"><body>
  <outline text="&secret;&b;" xmlUrl="http://x.example/&secret;"/>
</body></opml>)";
  const std::optional<Feeds> feeds = FeedsOf(document);
  // The outline itself must survive its unresolved references. Stopping here also keeps front()
  // from being called on an empty vector.
  ASSERT_EQ(feeds->size(), 1u);
  EXPECT_EQ(feeds->front().xmlUrl.find("root:"), std::string::npos);
  EXPECT_EQ(feeds->front().title.find("aaaaaaaaaa"), std::string::npos);
}

// A list read in part would be imported in part: a list whose text ends inside an element is
// refused whole, naming the line.
TEST(Opml, AListCutShortIsNotReadInPart) {
  const std::string whole =
      "<?xml version=\"1.0\"?>\n<opml version=\"2.0\"><body>\n"
      "<outline text=\"One\" xmlUrl=\"http://one.example/rss\"/>\n"
      "<outline text=\"Two\" xmlUrl=\"http://two.example/rss\"/>\n"
      "</body></opml>\n";
  // Proves the uncut text readable, so the refusals below come from the cut alone.
  ASSERT_EQ(FeedsOf(whole).size(), 2u);
  struct Case {
    const char* name;
    size_t length;
    const char* problem;
  } cases[] = {
      {"inside an outline's attributes", whole.find("two.example"),
       "文書が 4 行目で途切れています。"},
      {"between two outlines", whole.find("<outline text=\"Two\""),
       "文書が 4 行目で途切れています。"},
      {"before the body ends", whole.find("</body>"), "文書が 5 行目で途切れています。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OpmlList list = ReadOpml(whole.substr(0, c.length));
    EXPECT_EQ(list.status, OpmlStatus::kUnreadable);
    // At least one outline is complete before each cut, so an empty list shows that feeds already
    // read are thrown away.
    EXPECT_TRUE(list.feeds.empty());
    EXPECT_EQ(list.problem, c.problem);
  }
}

// Outlines below the deepest level read are not passed over unseen: the list is refused whole.
TEST(Opml, AListNestedTooDeepIsNotReadInPart) {
  std::string document = "<opml version=\"2.0\"><body>\n";
  for (int level = 0; level < 300; ++level) document += "<outline text=\"folder\">";
  document += "\n<outline text=\"Deep\" xmlUrl=\"http://deep.example/rss\"/>\n";
  for (int level = 0; level < 300; ++level) document += "</outline>";
  document += "\n<outline text=\"After\" xmlUrl=\"http://after.example/rss\"/></body></opml>\n";
  const OpmlList list = ReadOpml(document);
  EXPECT_EQ(list.status, OpmlStatus::kUnreadable);
  EXPECT_TRUE(list.feeds.empty());
  EXPECT_EQ(list.problem,
            "文書が 2 行目で読める限度 (要素の入れ子の深さ、属性や要素の数) を超えています。");
}

TEST(Opml, WritesWhatItReadsBack) {
  const Feeds feeds = {
      {"Tide & \"Time\" <news>", "https://tide.example/feed?a=1&b=2", "https://tide.example/"},
      {"潮見町商店街", "http://shop.example/feed/", ""},
      {"Muted", "http://muted.example/", "", true, 15, "muted"},
      {"History", "http://history.example/", "", false, 0, "history"},
  };
  const std::string document = WriteOpml("Tidewell Client", feeds);
  EXPECT_NE(document.find("<opml version=\"2.0\" xmlns:tidewell=\"urn:tidewell:opml:1\">"),
            std::string::npos);
  EXPECT_NE(document.find("<title>Tidewell Client</title>"), std::string::npos);
  // The text is matched to its closing "/>", so a feed with no page address and no further
  // settings gets no empty attributes for them.
  EXPECT_NE(document.find("<outline text=\"潮見町商店街\" title=\"潮見町商店街\" type=\"rss\" "
                          "xmlUrl=\"http://shop.example/feed/\"/>"),
            std::string::npos)
      << document;
  EXPECT_EQ(FeedsOf(document), feeds);
}

}  // namespace
}  // namespace tdw
