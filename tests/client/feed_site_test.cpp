// Feed sites through the real poll: documents served by a loopback server, checked, read and
// received into real store files, as a timer's poll with the popup option on takes them in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "client/feed_postings.h"
#include "client/poll_clock.h"
#include "client/poll_scheduler.h"
#include "client/site_list_line.h"
#include "client/site_status.h"
#include "core/cp932.h"
#include "core/globals.h"
#include "core/text.h"
#include "formats/feed_reader.h"
#include "net/transfer_settings.h"
#include "reception_fixture.h"
#include "support/feed_fixtures.h"
#include "support/japan_time_zone.h"
#include "support/loopback_http_server.h"

namespace tdw::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Texts = std::vector<std::string>;

// One <item> as Rss writes it. An empty guid, date or link leaves the whole element out, which is
// how the cases get items without an id or a date. The texts go in unescaped, so they must not
// contain markup characters.
struct Item {
  std::string title;
  std::string guid;  // "" for none
  std::string date;  // RFC 822, "" for none
  std::string link;  // "" for none
};

std::string Rss(const std::vector<Item>& items) {
  std::string feed =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\"><channel>"
      "<title>潮見ニュース</title><link>https://tide.example/</link>\n";
  for (const Item& item : items) {
    feed += "<item><title>" + item.title + "</title>";
    if (!item.guid.empty()) feed += "<guid isPermaLink=\"false\">" + item.guid + "</guid>";
    if (!item.date.empty()) feed += "<pubDate>" + item.date + "</pubDate>";
    if (!item.link.empty()) feed += "<link>" + item.link + "</link>";
    feed += "<description>" + item.title + " の本文</description></item>\n";
  }
  return feed + "</channel></rss>\n";
}

// Item n of a feed that publishes one an hour, the newest with the highest number.
Item Hourly(int n) {
  // Item 0 is midnight of 1 June and item 30 is 2 June, 6:00 (1 + 30 / 24 = 2, 30 % 24 = 6).
  // Numbers must stay from 0 to 719, or the date would leave June.
  const std::string day = std::to_string(1 + n / 24);
  const std::string hour = std::to_string(n % 24);
  return {"item " + std::to_string(n), "tag:tide.example,2024:" + std::to_string(n),
          day + " Jun 2024 " + hour + ":00:00 +0900", ""};
}

// Counts down from `newest`, so HourlyItems(30, 3) gives items 30, 29 and 28. `count` should not
// exceed `newest` + 1, as Hourly makes no valid date of a negative number.
std::vector<Item> HourlyItems(int newest, int count) {
  std::vector<Item> items;
  for (int n = newest; n > newest - count; --n) items.push_back(Hourly(n));
  return items;
}

// Runs real polls against a loopback server, with the fixture's platform recording the popups,
// messages and list lines they cause. A test adds its sites, serves their documents, polls, and
// then compares the stored history with the windows opened.
class FeedSiteTest : public ReceptionTest {
 protected:
  void SetUp() override {
    ReceptionTest::SetUp();
    // Without this option the polls would not open the windows that these tests count.
    Options.popupDialog = true;
  }
  void TearDown() override {
    // Some tests change the process's transfer settings; putting them back here covers those that
    // stop early at a failed ASSERT too.
    SetTransferSettings(BuiltTransferSettings());
    ReceptionTest::TearDown();
  }

  // A site whose document is at `path` on the loopback server, named after the path until its
  // first arrival names it.
  int32_t AddFeedSite(const std::string& path) {
    // The leading slash is cut from the name but kept in the address, which has no scheme.
    return AddSite(path.substr(1), server.host() + path);
  }

  // Serving a path again replaces its document, which is how a test lets a feed change between two
  // polls.
  void Serve(const std::string& path, const std::string& document,
             const std::vector<std::string>& headers = {}) {
    server.Serve(path, HttpReply(200, document, headers));
  }

  // A timer's poll of every site; returns the popups it opened.
  std::vector<ShownPopup> Poll() {
    // Popups gather on the platform from one poll to the next; clearing them first makes the
    // result this poll's alone.
    platform.popups.clear();
    PollAllSites(RunOrigin::kTimer);
    return platform.popups;
  }

  // Keeps the order in which the windows opened, so that comparisons check the order too.
  static Texts SubjectsOf(const std::vector<ShownPopup>& popups) {
    Texts subjects;
    for (const ShownPopup& popup : popups) subjects.push_back(popup.record.Subject);
    return subjects;
  }

  JapanTimeZone zone;
  LoopbackHttpServer server;
};

TEST_F(FeedSiteTest, EveryFormatArrivesAsItsItemsOldestFirstUnderTheFeedsTitle) {
  for (const char* fixture :
       {"rss2_cdata_entities.xml", "rss2_sloppy.xml", "atom_xhtml_relative.xml", "rss1_rdf.xml",
        "json_feed_1_1.json", "shift_jis.xml", "euc_jp.xml", "iso_8859_1.xml", "no_dates.xml"}) {
    SCOPED_TRACE(fixture);
    // Every fixture starts with an empty store, so that the history holds its items alone and
    // their positions can be compared.
    FreshDataDir(fixture);
    const int32_t site = AddFeedSite("/" + std::string(fixture));
    const std::string document = FeedFixture(fixture);
    Serve("/" + std::string(fixture), document);
    // The document is also read directly, with the site's own address as base so that relative
    // links resolve alike. What the poll stored is then compared with this reading, not with
    // values written out by hand.
    const FeedReading reading =
        ReadFeed(document, {"", SiteTable[static_cast<size_t>(site)].address, ""});
    ASSERT_EQ(reading.status, FeedStatus::kFeed);
    const std::vector<FeedItem>& items = reading.feed.items;

    const std::vector<ShownPopup> popups = Poll();

    const std::vector<StoredRecord> history = History(site);
    ASSERT_EQ(history.size(), items.size());
    for (size_t n = 0; n < items.size(); ++n) {
      // The reading has the newest item first and the history the oldest first, so the index is
      // mirrored: of five items, history entry 0 matches item 4.
      const FeedItem& item = items[items.size() - 1 - n];
      EXPECT_EQ(history[n].result, 0);
      // The store holds code page 932, so the expected subject makes the same trip there and back
      // and loses the same characters.
      EXPECT_EQ(history[n].record.Subject, Cp932Decode(Cp932Encode(item.record.Subject)));
      // UpdateCount holds the item's identity, the field by which a later poll recognises it.
      EXPECT_EQ(history[n].record.UpdateCount, IdentityField(item.identity));
      EXPECT_EQ(history[n].record.SendURL, item.record.SendURL);
    }
    // The site was added under its file name; the first arrival renames it after the feed, less
    // whatever a file name or code page 932 cannot hold.
    EXPECT_EQ(SiteTable[static_cast<size_t>(site)].name,
              DropNonCp932(StripInvalidFileChars(reading.feed.title)));
    // At most three windows open for one feed, however many items it stores. The next check reads
    // the last popup and the first item, so a fixture needs at least one item.
    EXPECT_EQ(popups.size(), std::min<size_t>(items.size(), 3));
    EXPECT_EQ(popups.back().record.Subject, items.front().record.Subject) << "the newest last";

    EXPECT_TRUE(Poll().empty()) << "polled again, the same items are no news";
    EXPECT_EQ(History(site).size(), items.size());
  }
}

// The line of a feed whose items bear no date shows when they arrived, as a new start shows it
// from the history and the fetch status; a dated feed's, its newest item's date.
TEST_F(FeedSiteTest, TheLineShowsWhatANewStartShows) {
  // With the clock held still, the arrival time of the undated items is known exactly and can be
  // compared as text.
  constexpr int64_t kAskedAt = 1735711200;
  SetPollClock([] { return kAskedAt; });
  const int32_t undated = AddFeedSite("/undated.xml");
  const int32_t dated = AddFeedSite("/dated.xml");
  Serve("/undated.xml", Rss({{"x", "id-x", "", ""}, {"y", "id-y", "", ""}}));
  // The newest of these is item 30, dated 2 June, which gives the date expected for this line
  // below.
  Serve("/dated.xml", Rss(HourlyItems(30, 3)));

  Poll();

  // Read back from disk after the poll, as a new start would do. The line shown live must equal
  // the one built from these stored statuses.
  const SiteStatusTable statuses = ReadSiteStatus();
  for (const int32_t site : {undated, dated}) {
    SCOPED_TRACE(site == undated ? "undated" : "dated");
    const SiteEntry& entry = SiteTable[static_cast<size_t>(site)];
    EXPECT_EQ(platform.siteLines[static_cast<size_t>(site)],
              SiteListLine(entry, LastPostingDate(site, statuses)));
  }
  EXPECT_EQ(platform.siteLines[static_cast<size_t>(undated)],
            SiteListLine(SiteTable[static_cast<size_t>(undated)], LocalTimeText(kAskedAt)));
  EXPECT_EQ(platform.siteLines[static_cast<size_t>(dated)],
            SiteListLine(SiteTable[static_cast<size_t>(dated)], "2024/06/02"));
  // Takes the fixed clock away again, so that later tests do not poll at this frozen time.
  SetPollClock({});
}

TEST_F(FeedSiteTest, AnItemIsNewOnlyWhenTheHistoryHoldsNoneOfItsIdentity) {
  const Item a = {"a", "id-a", "Mon, 03 Jun 2024 09:00:00 +0900", ""};
  const Item b = {"b", "id-b", "Tue, 04 Jun 2024 09:00:00 +0900", ""};
  const Item c = {"c", "id-c", "Wed, 05 Jun 2024 09:00:00 +0900", ""};
  // Dated before a, b and c, so a check that merely compared dates with the latest stored would
  // miss it.
  const Item late = {"late", "id-late", "Sat, 01 Jun 2024 09:00:00 +0900", ""};
  // Has b's id but another title and a later date. The id decides, so it is not stored again and
  // the history keeps the first text.
  const Item editedB = {"b, corrected", "id-b", "Thu, 06 Jun 2024 09:00:00 +0900", ""};
  // No id and no date, but a link of its own for each title, which has to tell the items apart.
  const auto undated = [](const std::string& title) {
    return Item{title, "", "", "https://tide.example/" + title};
  };
  // With neither id nor link, title and date together form the identity. The retitled copy keeps
  // the date but still counts as a new item.
  const Item plain = {"plain", "", "Wed, 05 Jun 2024 09:00:00 +0900", ""};
  const Item plainRetitled = {"plain, retitled", "", "Wed, 05 Jun 2024 09:00:00 +0900", ""};
  // These items all share one link and have no id, so the link cannot tell them apart. News 1 must
  // also stay known when it was stored as the link's sole user and news 2 takes the same link
  // later.
  const auto onNewsPage = [](const std::string& title, const std::string& day) {
    return Item{title, "", day + " Jun 2024 09:00:00 +0900", "https://tide.example/news.html"};
  };
  const Item news1 = onNewsPage("news 1", "03");
  const Item news2 = onNewsPage("news 2", "04");
  const Item news3 = onNewsPage("news 3", "05");
  const Item news4 = onNewsPage("news 4", "06");
  // One poll of a case. No round stores more than three items, so each stored item also gets a
  // window and `stored` can be checked against the popups as well.
  struct Round {
    std::vector<Item> items;  // the document, newest first
    Texts stored;             // what the poll stores, oldest first
  };
  const struct {
    const char* name;
    std::vector<Round> polls;
  } cases[] = {
      {"polled twice", {{{c, b, a}, {"a", "b", "c"}}, {{c, b, a}, {}}}},
      {"reordered", {{{c, b, a}, {"a", "b", "c"}}, {{a, c, b}, {}}}},
      {"an edited item, even one dated anew", {{{b, a}, {"a", "b"}}, {{editedB, a}, {}}}},
      {"without dates",
       {{{undated("y"), undated("x")}, {"x", "y"}},
        {{undated("y"), undated("x")}, {}},
        {{undated("z"), undated("y"), undated("x")}, {"z"}}}},
      {"a late item, dated before the latest stored",
       {{{c, b}, {"b", "c"}}, {{c, b, late}, {"late"}}}},
      {"an item that left the feed and came back",
       {{{c, b, a}, {"a", "b", "c"}}, {{c, b}, {}}, {{c, b, a}, {}}}},
      {"no id or link: the title and date tell it",
       {{{plain}, {"plain"}}, {{plain}, {}}, {{plainRetitled}, {"plain, retitled"}}}},
      {"items without id that all link to one news page",
       {{{news3, news2, news1}, {"news 1", "news 2", "news 3"}},
        {{news3, news2, news1}, {}},
        {{news4, news3, news2, news1}, {"news 4"}}}},
      {"an item whose link was its own until another took it",
       {{{news1}, {"news 1"}}, {{news2, news1}, {"news 2"}}, {{news2, news1}, {}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FreshDataDir(c.name);
    const int32_t site = AddFeedSite("/feed.xml");
    // Grows from poll to poll, because the history is compared whole: an item stored twice or lost
    // in a later round would show.
    Texts expected;
    for (size_t n = 0; n < c.polls.size(); ++n) {
      SCOPED_TRACE("poll " + std::to_string(n + 1));
      Serve("/feed.xml", Rss(c.polls[n].items));
      const std::vector<ShownPopup> popups = Poll();
      expected.insert(expected.end(), c.polls[n].stored.begin(), c.polls[n].stored.end());
      EXPECT_THAT(Subjects(site), ElementsAreArray(expected));
      // The windows are compared with this round's items alone, since what an earlier poll stored
      // must not pop up again.
      EXPECT_THAT(SubjectsOf(popups), ElementsAreArray(c.polls[n].stored));
    }
  }
}

TEST_F(FeedSiteTest, TextsCodePage932LacksAreStoredInTheirNearestFormNotAsQuestionMarks) {
  const int32_t site = AddFeedSite("/feed.xml");
  const std::string title = "Caf\u00e9 \u2013 \u00fcber";  // Café – über
  const std::string date = "Mon, 03 Jun 2024 09:00:00 +0900";
  // The item has neither guid nor link, so its identity must come from the title and the date.
  const std::string item = "<item><title>" + title + "</title><pubDate>" + date +
                           "</pubDate><description>na\u00efve \u2014 \u20ac5 \U0001F363"
                           "</description></item>";
  Serve("/feed.xml", "<rss version=\"2.0\"><channel><title>Example \u2013 Blog</title>" + item +
                         "</channel></rss>");

  const std::vector<ShownPopup> popups = Poll();

  EXPECT_EQ(SiteTable[static_cast<size_t>(site)].name, "Example - Blog");
  const std::vector<StoredRecord> history = History(site);
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].record.SiteName, "Example - Blog");
  EXPECT_EQ(history[0].record.Subject, "Cafe - uber");
  // The dash becomes the horizontal bar that code page 932 has, the euro sign is spelled out, and
  // the accented letter loses its accent. The last character has no near form and is left as a
  // question mark.
  EXPECT_EQ(history[0].record.Body, "naive \u2015 EUR5 ?\r\n") << "what nothing maps stays ?";
  // Title and date are joined by a line break, taken before the characters are replaced. Were the
  // stored subject used instead, two titles that differ just in their accents would look the same.
  EXPECT_EQ(history[0].record.UpdateCount, IdentityField(title + "\n" + date))
      << "the identity keeps the feed's own characters";
  ASSERT_EQ(popups.size(), 1u);
  EXPECT_EQ(popups[0].record.Subject, "Cafe - uber");
  // The same document must match the stored identity, although the stored subject no longer equals
  // the feed's title.
  EXPECT_TRUE(Poll().empty());
}

TEST_F(FeedSiteTest, AManyItemFeedStoresEveryItemAndOpensWindowsForItsNewestThree) {
  const int32_t site = AddFeedSite("/feed.xml");
  EnableSound();
  // Items 40 down to 1, all of them new to an empty history.
  Serve("/feed.xml", Rss(HourlyItems(40, 40)));

  std::vector<ShownPopup> popups = Poll();

  ASSERT_EQ(History(site).size(), 40u);
  EXPECT_EQ(Subjects(site).front(), "item 1");
  EXPECT_EQ(Subjects(site).back(), "item 40");
  EXPECT_THAT(SubjectsOf(popups), ElementsAre("item 38", "item 39", "item 40"));
  EXPECT_EQ(popups[0].moreArrived, 0);
  EXPECT_EQ(popups[1].moreArrived, 0);
  // 40 arrived and 3 have windows, which leaves 37. The two earlier windows report 0, so the
  // remainder is told just once.
  EXPECT_EQ(popups[2].moreArrived, 37) << "the newest window tells of the others";
  // One sound for the whole arrival, played before the first window rather than once per window.
  EXPECT_THAT(platform.events, ElementsAre("sound", "popup", "popup", "popup"));

  // Five more, of which the feed lists twenty: the newest three get windows.
  Serve("/feed.xml", Rss(HourlyItems(45, 20)));
  // The feed now lists items 45 to 26. Items 26 to 40 are already in the history, so 41 to 45 are
  // the new ones.
  popups = Poll();
  EXPECT_EQ(History(site).size(), 45u);
  EXPECT_THAT(SubjectsOf(popups), ElementsAre("item 43", "item 44", "item 45"));
  // Five new items less three windows. The fifteen that were already stored are not counted.
  EXPECT_EQ(popups[2].moreArrived, 2);
}

TEST_F(FeedSiteTest, FeedWindowsCountTowardsTheScreenfulOfTheRun) {
  // The order in which the sites are added matters: the popup site stands between the two feeds,
  // so that the screenful runs out before the second feed has its turn.
  const int32_t first = AddFeedSite("/first.xml");
  const int32_t popupSite = AddSite("Shop", server.host() + "/popup.txt");
  const int32_t second = AddFeedSite("/second.xml");
  Serve("/first.xml", Rss(HourlyItems(40, 40)));
  Serve("/second.xml", Rss(HourlyItems(40, 40)));
  std::string popupFile;
  // Eight records, newest first, each closed by a line holding the \x01 byte. They are dated 1 to
  // 8 June, like their numbers.
  for (int n = 8; n >= 1; --n) {
    popupFile += "Subject:sale " + std::to_string(n) + "\r\nUpdateDateTime:2024/06/0" +
                 std::to_string(n) + " 09:00:00\r\n\r\nbody\r\n\x01\r\n";
  }
  Serve("/popup.txt", popupFile);
  // The sites answer one after another, so that the screenful ends where they stand.
  TransferSettings oneByOne = BuiltTransferSettings();
  // TearDown puts the usual number of transfers back.
  oneByOne.maxTransfers = 1;
  SetTransferSettings(oneByOne);

  const std::vector<ShownPopup> popups = Poll();

  // Ten windows for the whole run: three for the first feed and seven for the popup site, which
  // has eight records to show.
  ASSERT_EQ(popups.size(), 10u);
  EXPECT_EQ(popups[2].site, first);
  // The first feed still reports its own remainder, 40 - 3, apart from the count for the run.
  EXPECT_EQ(popups[2].moreArrived, 37);
  for (size_t n = 3; n < 10; ++n) EXPECT_EQ(popups[n].site, popupSite);
  // One sale found no room, and none of the second feed's 40 items did, which makes 41. That
  // feed's usual three windows do not open once the screen is full.
  EXPECT_EQ(popups[9].moreArrived, 1 + 40) << "the screenful's last window counts what followed";
  EXPECT_EQ(History(first).size(), 40u);
  EXPECT_EQ(History(popupSite).size(), 8u);
  // Running out of windows does not limit what is stored.
  EXPECT_EQ(History(second).size(), 40u);
}

TEST_F(FeedSiteTest, AFeedThatCannotBeReadIsNamedToTheUserAndAskedWholeNextTime) {
  const int32_t site = AddFeedSite("/feed.xml");
  const int32_t other = AddFeedSite("/other.xml");
  std::string cut = Rss(HourlyItems(3, 3));
  cut.resize(cut.find("<item><title>item 1"));
  // The ETag gives the client a validator it could keep, which the last check of this test needs.
  Serve("/feed.xml", cut, {"ETag: \"v1\""});
  Serve("/other.xml", Rss(HourlyItems(1, 1)));
  const std::string problem = SiteTable[static_cast<size_t>(site)].address +
                              "のフィードを受信できません。フィードが 5 行目で途切れています。";
  // Expected twice, once for the reload and once for the user's poll. Both expectations have to
  // stand before either runs.
  platform.ExpectMessage(FailedSitesText({{SiteLabel(site), problem}}), MessageStyle::kStop);
  platform.ExpectMessage(FailedSitesText({{SiteLabel(site), problem}}), MessageStyle::kStop);

  ReloadSite(site);
  PollAllSites(RunOrigin::kUser);

  EXPECT_TRUE(platform.AllMessagesShown());
  EXPECT_TRUE(History(site).empty()) << "what arrived of a cut-off feed is not stored";
  // The broken feed does not hold up the other site, which is received in the same poll.
  EXPECT_THAT(Subjects(other), ElementsAre("item 1"));
  const std::vector<RecordedRequest> requests = server.Requests();
  ASSERT_GE(requests.size(), 2u);
  // Had the ETag been kept, the next request would send it as If-None-Match. A server could then
  // answer that nothing changed, and the items that did not arrive would stay missing.
  EXPECT_EQ(requests[1].headers.find("If-None-Match"), std::string::npos)
      << "the validators of a broken feed are not kept";
}

TEST_F(FeedSiteTest, AnAddressThatTurnsIntoAWebPageFailsItsRowAndStoresNothing) {
  const int32_t site = AddFeedSite("/feed.xml");
  Serve("/feed.xml", Rss(HourlyItems(2, 2)));
  // The site first has to work as a feed; two stored items give the later polls something they
  // must leave alone.
  Poll();
  ASSERT_EQ(History(site).size(), 2u);
  // The page replaces the feed at the same address and is still answered with 200, so the content
  // alone tells the failure. Its ETag is there for the check at the end.
  Serve("/feed.xml",
        "<!DOCTYPE html>\n<html><head><title>Moved</title></head><body><p>This feed has moved."
        "</p></body></html>",
        {"ETag: \"page\""});
  const std::string problem =
      SiteTable[static_cast<size_t>(site)].address +
      "からはフィードもポップアップ情報も受信できなくなりました。HTML のページが返されています。";

  PollAllSites(RunOrigin::kTimer);  // says nothing
  // Set after the timer's poll on purpose: the message belongs to the user's poll, and the timer's
  // has to pass without one.
  platform.ExpectMessage(FailedSitesText({{SiteLabel(site), problem}}), MessageStyle::kStop);
  PollAllSites(RunOrigin::kUser);

  EXPECT_TRUE(platform.AllMessagesShown());
  EXPECT_EQ(History(site).size(), 2u) << "no blank posting, no notice";
  const std::vector<RecordedRequest> requests = server.Requests();
  // One request for the feed and two for the page. The last comes after the page and its ETag were
  // already received, so it would show a validator that had been kept.
  ASSERT_GE(requests.size(), 3u);
  EXPECT_EQ(requests.back().headers.find("If-None-Match"), std::string::npos)
      << "the page's validators are not kept";
}

}  // namespace
}  // namespace tdw::test
