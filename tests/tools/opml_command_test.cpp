// tdwtool opml export and import, run as the real program: a data folder's sites out as OPML and
// into another data folder, which the client then loads as it does at start.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "client/site_files.h"
#include "client/site_settings.h"
#include "client/start_up_loading.h"
#include "core/globals.h"
#include "core/paths.h"
#include "storage/data_folder_lock.h"
#include "storage/message_store.h"
#include "storage/record_store.h"
#include "storage/site_store.h"
#include "support/app_state_test.h"
#include "support/run_process.h"
#include "tool_output.h"
#include "tool_test.h"

namespace tdw {
namespace {

using nlohmann::json;

// Tests prepare a folder through the storage functions, run the tool on it, and judge an import by
// its JSON lines and by loading the folder the way the client does. DataDir and SiteTable are
// globals shared with those functions, so it matters which folder they describe at each step.
class OpmlCommandTest : public test::ToolTest {
 protected:
  // Puts the program's path in front of the arguments, so a test writes only what follows the
  // program name.
  static test::ProcessResult Tool(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {TDW_TOOL_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return test::RunProcess(argv);
  }

  static std::vector<json> JsonLines(const test::ProcessResult& result) {
    return test::JsonLinesOf(result);
  }

  // A site as the site dialog adds it, its history holding `postings`.
  static void AddSite(SiteEntry entry, const std::vector<PopupInfo>& postings = {}) {
    // Making the store also enters a first site, the maker's, as number 0. One call to AddSite on
    // a new folder therefore leaves two entries.
    if (SiteTable.empty()) CreateSiteStore();
    // Must be read after CreateSiteStore, so that the first site a test adds gets number 1 and
    // does not overwrite number 0.
    const auto site = static_cast<int32_t>(SiteTable.size());
    SiteTable.push_back(entry);
    WriteSite(entry, site);
    // Done even when there are no postings, so that each site has its files as it would in a real
    // folder.
    EnsureMessageFiles(site);
    // Postings are numbered in the order given, so the last one in the list is the newest.
    for (size_t n = 0; n < postings.size(); ++n) {
      WriteMessage(postings[n], static_cast<int32_t>(n), site);
    }
  }

  static PopupInfo WithHomePage(const std::string& url) {
    PopupInfo posting;
    posting.Subject = "news";
    posting.URL = url;
    return posting;
  }

  // The client's start in folder `dir`: every site into SiteTable.
  void LoadSitesOf(const std::string& dir) {
    // This stays changed after the call: from here on DataDir means the loaded folder. Tests that
    // still need the first folder's path keep a copy of it beforehand.
    DataDir = dir;
    // Emptied so that a test counts only the lines added by this loading.
    platform.siteLines.clear();
    LoadSites();
  }
};

TEST_F(OpmlCommandTest, TheSiteListGoesOutAsOpmlAndComesBackAsSitesOfAnotherFolder) {
  // Two postings with different home pages. The export below has the URL of the later one as
  // htmlUrl.
  AddSite({"潮見ブログ", "https://blog.example/feed/", 0, 1, 0, "", ""},
          {WithHomePage("https://blog.example/old/"), WithHomePage("https://blog.example/")});
  AddSite({"Shop & Co", "shop.example/popup/info.txt", 0, 1, 0, "", ""});
  AddSite({"List", "list.example/list.txt", 0, 1, 0, "", "PlainList"});
  const std::string from = DataDir;

  const test::ProcessResult exported = Tool({"opml", "export", from});
  ASSERT_EQ(exported.exitStatus, 0) << exported.err;
  // The whole text is compared, so the order of the attributes, the indentation and the absence of
  // the other two sites are all checked at once.
  EXPECT_EQ(exported.out,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<opml version=\"2.0\" xmlns:tidewell=\"urn:tidewell:opml:1\">\n"
            "  <head>\n"
            "    <title>Tidewell Client</title>\n"
            "  </head>\n"
            "  <body>\n"
            "    <outline text=\"潮見ブログ\" title=\"潮見ブログ\" type=\"rss\" "
            "xmlUrl=\"https://blog.example/feed/\" htmlUrl=\"https://blog.example/\"/>\n"
            "    <outline text=\"Shop &amp; Co\" title=\"Shop &amp; Co\" type=\"rss\" "
            "xmlUrl=\"http://shop.example/popup/info.txt\"/>\n"
            "  </body>\n"
            "</opml>\n")
      << "a plugin site's document is its plugin's alone, and the maker's site left out of the "
         "polls is none of the user's subscriptions";
  const std::string opml = WriteFile("subscriptions.opml", exported.out);

  const std::string to = root + "other/";
  // Only the folder is made. It has no site store, so the import has to create one, which again
  // starts with the maker's site.
  std::filesystem::create_directories(to);
  const std::vector<json> added = JsonLines(Tool({"opml", "import", to, opml}));
  ASSERT_EQ(added.size(), 2u);
  // The comparison covers the whole object, so an extra key would fail too. The site number is 1
  // because the maker's site is number 0.
  EXPECT_EQ(added[0], json({{"outcome", "added"},
                            {"title", "潮見ブログ"},
                            {"xmlUrl", "https://blog.example/feed/"},
                            {"site", 1},
                            {"name", "潮見ブログ"},
                            {"address", "https://blog.example/feed/"}}));
  EXPECT_EQ(added[1]["name"], "Shop & Co");
  EXPECT_EQ(added[1]["address"], "shop.example/popup/info.txt");

  LoadSitesOf(to);
  // The maker's site and the two imported ones. The rows of the first folder, four of them, are
  // replaced and not added to.
  ASSERT_EQ(SiteTable.size(), 3u);
  EXPECT_EQ(SiteTable[1],
            (SiteEntry{"潮見ブログ", "https://blog.example/feed/", false, true, false, "", ""}));
  EXPECT_EQ(SiteTable[2],
            (SiteEntry{"Shop & Co", "shop.example/popup/info.txt", false, true, false, "", ""}));
  for (const char* file : {"MSG潮見ブログ.HED", "MSG潮見ブログ.ARC", "MSGShop & Co.HED"}) {
    // A file exactly as long as the fixed header holds no postings: the import brings over
    // subscriptions, not history.
    EXPECT_EQ(std::filesystem::file_size(to + file), static_cast<uintmax_t>(kStoreHeaderSize))
        << file << " is an empty store";
  }
  EXPECT_EQ(platform.siteLines.size(), 3u);

  // The same list once more: both addresses are now in the folder, so nothing is added a second
  // time.
  const std::vector<json> again = JsonLines(Tool({"opml", "import", to, opml}));
  ASSERT_EQ(again.size(), 2u);
  for (const json& line : again) EXPECT_EQ(line["outcome"], "subscribed") << line;
}

TEST_F(OpmlCommandTest, ExcludedSitesIntervalsAndMutingGoOutAndComeBackAndNamelessSitesStayHome) {
  // The fifth value is the excluded flag, set here and clear for the other two sites.
  AddSite({"潮見ブログ", "https://blog.example/feed/", 0, 1, 1, "", ""});
  AddSite({"(サイト名未取得[0])", "https://expired.example/feed/", 0, 1, 0, "", ""});
  AddSite({"Shop", "shop.example/popup/info.txt", 0, 1, 0, "", ""});
  SiteSettings own;
  own.intervalMinutes = 15;
  own.announce = SiteAnnounce::kMuted;
  // The settings are kept under the site's address, not its number, and are looked up by the same
  // address after the import.
  KeepSiteSettings("shop.example/popup/info.txt", own);
  const std::string from = DataDir;

  const test::ProcessResult exported = Tool({"opml", "export", from});
  ASSERT_EQ(exported.exitStatus, 0) << exported.err;
  EXPECT_EQ(exported.out.find("expired.example"), std::string::npos)
      << "a site never named whose history holds nothing is left out";
  // The closing /> is part of the text searched for, so the excluded site must carry no attribute
  // for an interval or announcement it does not have.
  EXPECT_NE(exported.out.find("xmlUrl=\"https://blog.example/feed/\" tidewell:excluded=\"true\"/>"),
            std::string::npos)
      << exported.out;
  EXPECT_NE(exported.out.find("xmlUrl=\"http://shop.example/popup/info.txt\" "
                              "tidewell:interval=\"15\" tidewell:announce=\"muted\"/>"),
            std::string::npos)
      << exported.out;

  const std::string to = root + "other/";
  std::filesystem::create_directories(to);
  const std::vector<json> added =
      JsonLines(Tool({"opml", "import", to, WriteFile("s.opml", exported.out)}));
  // Two of the three sites come back, since the nameless one was not in the exported list.
  ASSERT_EQ(added.size(), 2u);
  LoadSitesOf(to);
  ASSERT_EQ(SiteTable.size(), 3u);
  EXPECT_TRUE(SiteTable[1].excluded);
  EXPECT_FALSE(SiteTable[2].excluded);
  // LoadSitesOf has moved DataDir to the other folder by now, so the settings are asked for where
  // the import wrote them.
  const SiteSettings shop = SiteSettingsOf("shop.example/popup/info.txt");
  EXPECT_EQ(shop.intervalMinutes, 15);
  EXPECT_EQ(shop.announce, SiteAnnounce::kMuted);
  EXPECT_TRUE(shop.nameByUser) << "the list's title is the name the user gave";
}

TEST_F(OpmlCommandTest, ImportNamesTheSitesAsTheSiteDialogDoesAndSkipsWhatIsSubscribed) {
  // Takes number 1, and both its name and its address are met again in the list below, in
  // different outlines.
  AddSite({"Tide", "tide.example/feed.xml", 0, 1, 0, "", ""});
  const std::string opml = WriteFile("list.opml", R"(<?xml version="1.0"?>
<opml version="2.0"><body>
  <outline text="folder">
    <outline title="Tide" xmlUrl="http://other.example/rss"/>
    <outline title="News / Weather" xmlUrl="https://weather.example/atom"/>
    <outline text="" xmlUrl="http://untitled.example/feed"/>
    <outline title="Same, in capitals" xmlUrl="HTTP://Tide.EXAMPLE/feed.xml"/>
    <outline title="Twice" xmlUrl="https://weather.example/atom#latest"/>
    <outline title="Mail" xmlUrl="mailto:news@tide.example"/>
    <outline title="Port" xmlUrl="https://port.example:8443/feed.xml"/>
    <outline title="Plain port" xmlUrl="http://port.example:8080/x"/>
    <outline title="User" xmlUrl="http://ed@user.example/feed"/>
  </outline>
</body></opml>)");

  const std::vector<json> lines = JsonLines(Tool({"opml", "import", DataDir, opml}));
  std::vector<std::string> outcomes;
  std::vector<std::string> names;
  // The folder outline has no xmlUrl and yields no line, so the nine lines match its nine children
  // in order.
  for (const json& line : lines) {
    outcomes.push_back(line["outcome"]);
    // Lines for refused addresses have no name, so an empty string keeps the two lists in step.
    names.push_back(line.value("name", ""));
  }
  EXPECT_EQ(outcomes,
            (std::vector<std::string>{"added", "added", "added", "subscribed", "subscribed",
                                      "not a web address", "added", "added", "unusable"}));
  // A taken name gets a number, "Tide #1", and the slash is dropped from "News / Weather", leaving
  // two spaces, as the name becomes part of a file name. For "subscribed" the name is that of the
  // existing site: "Same, in capitals" gives "Tide", because case in the scheme and host makes no
  // difference, and "Twice" gives "News  Weather", because the part after # is ignored.
  EXPECT_EQ(names,
            (std::vector<std::string>{"Tide #1", "News  Weather", "(サイト名未取得[0])", "Tide",
                                      "News  Weather", "", "Port", "Plain port", ""}));
  ASSERT_EQ(lines.size(), 9u);
  // A refused outline is reported with its title and address as written, and without a site
  // number, since no site was made.
  EXPECT_EQ(lines[8], json({{"outcome", "unusable"},
                            {"title", "User"},
                            {"xmlUrl", "http://ed@user.example/feed"}}));
  LoadSitesOf(DataDir);
  // The maker's site, Tide and the five added ones. Numbers follow the order of the list with the
  // skipped outlines left out, so "Port" is 5 and "Plain port" is 6.
  ASSERT_EQ(SiteTable.size(), 7u);
  EXPECT_EQ(SiteTable[3].address, "https://weather.example/atom");
  EXPECT_EQ(SiteTable[5].address, "https://port.example:8443/feed.xml");
  EXPECT_EQ(SiteTable[6].address, "port.example:8080/x");
  EXPECT_TRUE(FileExists(DataDir + "MSG(サイト名未取得[0]).HED"));
}

TEST_F(OpmlCommandTest, AFeedLinkInTheListIsTheAddressInsideIt) {
  AddSite({"Tide", "tide.example/feed.xml", 0, 1, 0, "", ""});
  const std::string opml = WriteFile("links.opml", R"(<?xml version="1.0"?>
<opml version="2.0"><body>
  <outline title="Plain" xmlUrl="feed://plain.example/rss#top"/>
  <outline title="Secure" xmlUrl="FEED:https://secure.example:8443/atom"/>
  <outline title="Same" xmlUrl="feed:http://TIDE.example/feed.xml"/>
  <outline title="Ftp" xmlUrl="feed:ftp://ftp.example/feed"/>
</body></opml>)");

  const std::vector<json> lines = JsonLines(Tool({"opml", "import", DataDir, opml}));
  std::vector<std::string> outcomes;
  for (const json& line : lines) outcomes.push_back(line["outcome"]);
  // What is left after the prefix is judged like any other address: the third is Tide's own
  // address again, and the fourth is still no web address.
  EXPECT_EQ(outcomes,
            (std::vector<std::string>{"added", "added", "subscribed", "not a web address"}));
  LoadSitesOf(DataDir);
  ASSERT_EQ(SiteTable.size(), 4u);
  // The # part is dropped, and a link with no scheme inside it is stored like an http address,
  // without one.
  EXPECT_EQ(SiteTable[2].address, "plain.example/rss");
  EXPECT_EQ(SiteTable[3].address, "https://secure.example:8443/atom");
}

TEST_F(OpmlCommandTest, ADocumentThatIsNoOpmlAddsNothing) {
  AddSite({"Tide", "tide.example/feed.xml", 0, 1, 0, "", ""});
  // Well-formed XML, so it is the kind of document that is refused here and not broken markup.
  const std::string feed = WriteFile("feed.xml", "<rss version=\"2.0\"><channel/></rss>");
  const test::ProcessResult result = Tool({"opml", "import", DataDir, feed});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, feed + " は OPML の文書ではありません。\n");
  // Two entries are the maker's site and Tide, the count before the import.
  EXPECT_EQ(EntryCount(kSiteStoreHeader), 2);
}

TEST_F(OpmlCommandTest, AListCutShortAddsNothingAndSaysWhere) {
  AddSite({"Tide", "tide.example/feed.xml", 0, 1, 0, "", ""});
  const std::string whole =
      "<opml version=\"2.0\"><body>\n<outline title=\"One\" xmlUrl=\"http://one.example/rss\"/>\n"
      "<outline title=\"Two\" xmlUrl=\"http://two.example/rss\"/>\n</body></opml>\n";
  const std::string opml = WriteFile("cut.opml", whole.substr(0, whole.find("</body>")));
  const test::ProcessResult result = Tool({"opml", "import", DataDir, opml});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, opml +
                            " を最後まで読めないため、何も追加しませんでした。文書が 4 "
                            "行目で途切れています。\n");
  // Neither of the two complete outlines was added: the document has to be read to its end before
  // the first site is written.
  EXPECT_EQ(EntryCount(kSiteStoreHeader), 2);
  EXPECT_FALSE(FileExists(DataDir + "MSGOne.HED"));
}

TEST_F(OpmlCommandTest, ImportAddsNothingWhileTheClientHoldsTheDataFolder) {
  AddSite({"Tide", "tide.example/feed.xml", 0, 1, 0, "", ""});
  const std::string opml = WriteFile("list.opml",
                                     "<opml version=\"2.0\"><body><outline title=\"New\" "
                                     "xmlUrl=\"http://new.example/rss\"/></body></opml>");
  // Held by this process until the test ends, so the child meets the lock exactly as it would with
  // the client running.
  const DataFolderLock client(DataDir);
  // If the lock were not held, the import would be free to go ahead and the checks below would say
  // nothing about refusal.
  ASSERT_TRUE(client.IsHeld());

  const test::ProcessResult result = Tool({"opml", "import", DataDir, opml});
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.err, Tr(kDataFolderInUseText, {DataDir}) + "\n");
  EXPECT_EQ(EntryCount(kSiteStoreHeader), 2);
  EXPECT_FALSE(FileExists(DataDir + "MSGNew.HED"));
}

}  // namespace
}  // namespace tdw
