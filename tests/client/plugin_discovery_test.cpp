/*
 * Offers plugins found in the plugin folder to the user and subscribes to their sites, and
 * excludes sites whose plugin fails to load. The tests copy plugin libraries into PluginDir under
 * chosen file names, queue the user's answers on the fake platform and then run the discovery. A
 * subscription has to show up in SiteTable, the site store, the message files and the platform's
 * site lines alike. A marker file for each plugin already asked about keeps later runs quiet.
 */
#include "client/plugin_discovery.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "client/history_commands.h"
#include "client/reception.h"
#include "client/site_list_line.h"
#include "core/app_error.h"
#include "core/globals.h"
#include "core/paths.h"
#include "plugins/plugin_object.h"
#include "sites_fixture.h"
#include "storage/site_store.h"

namespace tdw::test {
namespace {

std::string Question(const std::string& pluginName) {
  return pluginName + "\r\n" + Tr(kPluginQuestion);
}

class PluginDiscoveryTest : public SitesTest {
 protected:
  void SetUp() override {
    SitesTest::SetUp();
    // The built-in site holds index 0, so the first site subscribed in a test is expected at index
    // 1.
    AddSite("builtin", "builtin.example/");
  }
  void TearDown() override {
    // The variable belongs to the whole process and would otherwise name the plugin sites of later
    // tests.
    unsetenv("TDW_TEST_SITE_NAME");
    SitesTest::TearDown();
  }

  void Install(const char* library, const std::string& fileName) {
    // copy_file throws if the target exists, so a file name can be installed once per plugin
    // folder.
    std::filesystem::copy_file(library, PluginDir + fileName);
  }
  void InstallExample() { Install(TDW_PLAIN_LIST_PLUGIN, "PlainList.so"); }
  void InstallNamed(const std::string& fileName) { Install(TDW_NAMED_SITE_PLUGIN, fileName); }

  // A plugin counts as already offered when its marker file exists.
  static bool Marked(const std::string& pluginName) {
    return FileExists(PluginMarkerPath(pluginName));
  }

  // The loader's own words for a plugin that does not load.
  static std::string LoaderFailure(const std::string& pluginName) {
    // The object is built just to make it fail. The reason comes from the system's loader and
    // differs between systems, so the tests fetch it here instead of spelling it out. A plugin
    // that does load fails the test.
    try {
      const PluginObject probe(pluginName);
    } catch (const AppError& e) {
      return e.description;
    }
    ADD_FAILURE() << pluginName << " loads";
    return "";
  }
};

TEST_F(PluginDiscoveryTest, YesSubscribesToThePluginsSite) {
  InstallExample();
  platform.ExpectMessage(Question("PlainList"), MessageStyle::kYesNo, MessageAnswer::kYes);

  DiscoverPlugins();

  ASSERT_EQ(SiteTable.size(), 2u);
  const SiteEntry expected{
      "Plain List Example", "news.tidewell.example/plain-list.txt", 0, 1, 0, "", "PlainList"};
  // The same entry is expected in memory and in the store, so the subscription is still there
  // after a restart.
  EXPECT_EQ(SiteTable[1], expected);
  SiteEntry stored;
  ASSERT_EQ(ReadSite(stored, 1), 0);
  EXPECT_EQ(stored, expected);
  // Both message files exist from the moment of subscribing, before any posting has arrived.
  EXPECT_TRUE(FileExists(MessagePath("Plain List Example", ".HED")));
  EXPECT_TRUE(FileExists(MessagePath("Plain List Example", ".ARC")));
  ASSERT_EQ(platform.siteLines.size(), 2u);
  EXPECT_EQ(platform.siteLines[1],
            Line("Plain List Example", "news.tidewell.example/plain-list.txt", ""));
  EXPECT_TRUE(Marked("PlainList"));
}

TEST_F(PluginDiscoveryTest, NoStillWritesTheMarkerSoThePluginIsNotOfferedAgain) {
  InstallExample();
  // One answer is queued for two runs; the second has to find the marker and ask nothing.
  platform.ExpectMessage(Question("PlainList"), MessageStyle::kYesNo, MessageAnswer::kNo);

  DiscoverPlugins();
  DiscoverPlugins();

  EXPECT_EQ(SiteTable.size(), 1u);
  EXPECT_EQ(platform.siteLines.size(), 1u);
  EXPECT_TRUE(Marked("PlainList"));
}

TEST_F(PluginDiscoveryTest, PluginServingASiteInAnotherLetterCaseIsNotOffered) {
  // The site names its plugin in capitals while the file is PlainList.so. The two are matched
  // without regard to case, so no question comes up and no marker is written.
  AddSite("Plain", "news.tidewell.example/plain-list.txt", "PLAINLIST");
  InstallExample();

  DiscoverPlugins();

  EXPECT_EQ(SiteTable.size(), 2u);
  EXPECT_FALSE(Marked("PlainList"));
}

TEST_F(PluginDiscoveryTest, NewPluginsAreOfferedOneAfterTheOtherInFileOrder) {
  // Beta is installed first but asked about second, as the order goes by file name. The endings
  // .SO and .dll both count as plugins, whatever their case; notes.txt is passed over.
  InstallNamed("Beta.SO");
  InstallNamed("Alpha.dll");
  WriteFile("plugins/notes.txt", "not a plugin");
  platform.ExpectMessage(Question("Alpha"), MessageStyle::kYesNo, MessageAnswer::kYes);
  platform.ExpectMessage(Question("Beta"), MessageStyle::kYesNo, MessageAnswer::kYes);

  DiscoverPlugins();

  ASSERT_EQ(SiteTable.size(), 3u);
  EXPECT_EQ(SiteTable[1].name, "Alpha site");
  EXPECT_EQ(SiteTable[1].address, "Alpha.example/");
  EXPECT_EQ(SiteTable[2].name, "Beta site");
  EXPECT_EQ(SiteTable[2].pluginName, "Beta");
  EXPECT_EQ(platform.siteLines.size(), 3u);
  EXPECT_TRUE(Marked("Alpha"));
  EXPECT_TRUE(Marked("Beta"));
}

TEST_F(PluginDiscoveryTest, NameWithSeveralDotsKeepsAllButTheLastPart) {
  InstallNamed("Tide.Well.News.so");
  platform.ExpectMessage(Question("Tide.Well.News"), MessageStyle::kYesNo, MessageAnswer::kYes);

  DiscoverPlugins();

  ASSERT_EQ(SiteTable.size(), 2u);
  EXPECT_EQ(SiteTable[1].pluginName, "Tide.Well.News");
  // The plugin builds this name from the class name it is given, less ".Application", so the dots
  // have to reach it intact.
  EXPECT_EQ(SiteTable[1].name, "Tide.Well.News site");
  EXPECT_TRUE(Marked("Tide.Well.News"));
}

TEST_F(PluginDiscoveryTest, SiteNamesAreTakenOverUnlessTheyWouldLeaveTheDataFolder) {
  struct Case {
    const char* offered;
    const char* taken;
  };
  // The first three rows lose nothing but slashes: "../../outside" becomes "....outside", which
  // can no longer climb out of the folder. In the last row é and ☃ are dropped and the space
  // between them stays.
  const Case cases[] = {
      {"Tide:well*", "Tide:well*"},
      {"Tide/well", "Tidewell"},
      {"../../outside", "....outside"},
      // The site store keeps no "?" stand-in for such a character in the name of its files.
      {"Caf\u00e9 \u2603", "Caf "},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offered);
    // Each row needs a plugin name of its own, P0, P1 and so on, because the one before is marked
    // and already serves a site.
    const std::string plugin = "P" + std::to_string(number++);
    // The plugin reads the variable when it is created, so it has to be set before the discovery
    // runs.
    setenv("TDW_TEST_SITE_NAME", c.offered, 1);
    InstallNamed(plugin + ".so");
    platform.ExpectMessage(Question(plugin), MessageStyle::kYesNo, MessageAnswer::kYes);

    DiscoverPlugins();

    EXPECT_EQ(SiteTable.back().name, c.taken);
    SiteEntry stored;
    // A new site is appended, so its record is the last one, at size - 1.
    ASSERT_EQ(ReadSite(stored, static_cast<int32_t>(SiteTable.size()) - 1), 0);
    EXPECT_EQ(stored.name, c.taken);
    EXPECT_TRUE(FileExists(MessagePath(c.taken, ".HED")));
    EXPECT_EQ(platform.siteLines.size(), SiteTable.size());
  }
}

TEST_F(PluginDiscoveryTest,
       SiteNameOfAnotherSiteGetsTheLowestFreeNumberInsteadOfSharingItsHistory) {
  // Message files are named after the site. A second "Shop" would open the files of this one and
  // show its posting as its own.
  const int32_t shop = AddSite("Shop", "shop.example/info.txt");
  AddPosting(shop, "kept", "2026/12/20 09:00:00");
  setenv("TDW_TEST_SITE_NAME", "Shop", 1);
  InstallNamed("ShopPlugin.so");
  platform.ExpectMessage(Question("ShopPlugin"), MessageStyle::kYesNo, MessageAnswer::kYes);

  DiscoverPlugins();

  ASSERT_EQ(SiteTable.size(), 3u);
  EXPECT_EQ(SiteTable[2].name, "Shop #1");
  EXPECT_TRUE(FileExists(MessagePath("Shop #1", ".HED")));
  EXPECT_TRUE(FileExists(MessagePath("Shop #1", ".ARC")));
  // The numbered site starts empty, and the older site keeps its posting.
  EXPECT_TRUE(HistoryHeaderLines(2).empty());
  EXPECT_EQ(HistoryHeaderLines(shop), std::vector<std::string>{"2026/12/20 09:00:00   kept"});
}

TEST_F(PluginDiscoveryTest, SlashNamedSiteReceivesAndTakesTheNameOfItsFirstPosting) {
  setenv("TDW_TEST_SITE_NAME", "Tide/well", 1);
  InstallNamed("Tide.so");
  platform.ExpectMessage(Question("Tide"), MessageStyle::kYesNo, MessageAnswer::kYes);
  DiscoverPlugins();
  PopupInfo first = Posting("opening", "2026/12/20 12:00:00");
  // The first posting brings a site name of its own, again with a slash, which must be cleaned in
  // the same way as the plugin's.
  first.SiteName = "Tide/well News";

  ASSERT_TRUE(StorePosting(1, first));

  EXPECT_EQ(SiteTable[1].name, "Tidewell News");
  // The message files move along with the rename: nothing is left under the old name, and the
  // posting can be read under the new one.
  EXPECT_FALSE(FileExists(MessagePath("Tidewell", ".HED")));
  EXPECT_EQ(HistoryHeaderLines(1), std::vector<std::string>{"2026/12/20 12:00:00   opening"});
}

TEST_F(PluginDiscoveryTest, OpenWindowsAreClosedOnlyAfterYesAndTheMarkerIsWrittenEitherWay) {
  struct Case {
    const char* name;
    MessageAnswer answer;
    bool registered;
  };
  const Case cases[] = {
      {"Yes closes them and registers", MessageAnswer::kYes, true},
      {"No keeps them and skips registration", MessageAnswer::kNo, false},
      {"Cancel keeps them and skips registration", MessageAnswer::kCancel, false},
  };
  InstallExample();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without the marker, and with the table and lines cut back to the built-in site, the same
    // plugin is offered afresh in each row.
    std::filesystem::remove(PluginMarkerPath("PlainList"));
    SiteTable.resize(1);
    platform.siteLines.resize(1);
    platform.closeOtherWindowsCalls = 0;
    // Open windows bring up the second question. The first answer is Yes in each row, so the row's
    // own answer decides.
    platform.openWindows = {4, 5};
    platform.ExpectMessage(Question("PlainList"), MessageStyle::kYesNo, MessageAnswer::kYes);
    platform.ExpectMessage(
        "サイトを追加する為、全ての履歴とポップアップ情報のウインドウを閉じます。よろしいですか?",
        MessageStyle::kYesNoCancel, c.answer);

    DiscoverPlugins();

    // A single call closes both windows; after No or Cancel it is not made at all.
    EXPECT_EQ(platform.closeOtherWindowsCalls, c.registered ? 1 : 0);
    EXPECT_EQ(SiteTable.size(), c.registered ? 2u : 1u);
    EXPECT_EQ(platform.siteLines.size(), SiteTable.size());
    EXPECT_TRUE(Marked("PlainList"));
  }
}

TEST_F(PluginDiscoveryTest, APluginThatDoesNotLoadIsReportedOnceAndTheOthersAreStillOffered) {
  // The name alone makes this a candidate. That it is no library comes out after the user has said
  // Yes, when it is loaded.
  WriteFile("plugins/Broken.so", "not a shared library");
  InstallNamed("Later.so");
  const std::string reason = LoaderFailure("Broken");
  platform.ExpectMessage(Question("Broken"), MessageStyle::kYesNo, MessageAnswer::kYes);
  // The failure is reported before the next plugin is offered, and it does not end the run: Later
  // still gets its question.
  platform.ExpectMessage("Broken\r\n" + Tr(kPluginNotRegisteredText) + "\r\n" + reason,
                         MessageStyle::kStop);
  platform.ExpectMessage(Question("Later"), MessageStyle::kYesNo, MessageAnswer::kYes);

  DiscoverPlugins();
  DiscoverPlugins();  // the next start asks nothing and says nothing

  // The marker is written although registration failed, which is why the second run does not come
  // back to Broken.
  EXPECT_TRUE(Marked("Broken"));
  EXPECT_TRUE(Marked("Later"));
  ASSERT_EQ(SiteTable.size(), 2u);
  EXPECT_EQ(SiteTable[1].pluginName, "Later");
  EXPECT_EQ(platform.siteLines.size(), 2u);
}

TEST_F(PluginDiscoveryTest, ASiteWhosePluginNoLongerLoadsStaysExcludedAndIsReportedOnce) {
  InstallExample();
  WriteFile("plugins/Broken.so", "not a shared library");
  const int32_t working = AddSite("Plain", "news.tidewell.example/plain-list.txt", "PlainList");
  const int32_t broken = AddSite("壊れた", "broken.example/", "Broken");
  const int32_t gone = AddSite("消えた", "gone.example/", "Gone");
  const int32_t stopped = AddSite("止めた", "stopped.example/", "AlsoGone");
  // This site's plugin is missing too, but the site is already excluded and so gets no message.
  SiteTable[stopped].excluded = true;
  AddPosting(broken, "kept", "2026/12/20 09:00:00");
  for (const int32_t site : {broken, gone}) {
    const std::string& plugin = SiteTable[site].pluginName;
    std::string message = SiteTable[site].name;
    message += "\r\n" + Tr(kPluginSiteExcludedText, {plugin});
    // The two reasons differ: Broken exists but is no library, while no file for Gone was
    // installed.
    message += "\r\n" + LoaderFailure(plugin);
    platform.ExpectMessage(message, MessageStyle::kStop);
  }

  ExcludeSitesWhosePluginDoesNotLoad();
  // The second call finds both sites excluded already and stays silent; just one message per site
  // was queued.
  ExcludeSitesWhosePluginDoesNotLoad();

  for (const int32_t site : {broken, gone}) {
    SCOPED_TRACE(SiteTable[site].name);
    SiteEntry stored;
    ASSERT_EQ(ReadSite(stored, site), 0);
    // The exclusion is written to the store as well, so it lasts beyond this start.
    EXPECT_EQ(stored, SiteTable[site]);
    EXPECT_TRUE(stored.excluded);
  }
  EXPECT_FALSE(SiteTable[working].excluded);
  // The redrawn line still shows the date of the newest posting, and the history stays readable:
  // excluding a site deletes nothing.
  EXPECT_EQ(platform.siteLines[broken], SiteListLine(SiteTable[broken], "2026/12/20"));
  EXPECT_EQ(HistoryHeaderLines(broken), std::vector<std::string>{"2026/12/20 09:00:00   kept"});
}

}  // namespace
}  // namespace tdw::test
