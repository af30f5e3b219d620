/*
 * Runs the program's start-up against a plugin folder holding a working plugin, a file that is no
 * library, or a plugin file spoilt after its site was registered. Each test puts its file in
 * place, registers the questions and messages it expects, calls Start and then checks SiteTable,
 * the list lines, the .CHK files and the poll timer. In every case start-up has to go on to a
 * visible window and a running timer. Tests that start twice remove the tray icon in between.
 */
#include <gtest/gtest.h>
#include <QListView>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <string>

#include "client/plugin_discovery.h"
#include "core/app_error.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/program_folders.h"
#include "plugins/plugin_object.h"
#include "qt_app_test.h"
#include "sites_fixture.h"
#include "storage/option_store.h"
#include "ui/frm_site_list.h"
#include "ui/start_up.h"

namespace tdw::test {
namespace {

// Start-up with a plugin folder of its own: $XDG_DATA_HOME points into the test's folder.
class StartUpPluginsTest : public QtAppTest {
 protected:
  // DataDir is set before the stores are made, since they are created inside it. The valid option
  // record keeps the first-run dialog away.
  void SetUp() override {
    QtAppTest::SetUp();
    plugins = root + "data/TidewellCrientPlugin/";
    std::filesystem::create_directories(plugins);
    std::filesystem::create_directories(root + "dat/Plugin");
    DataDir = root + "dat/";
    CreateSiteStore();
    AddSite("たいどうぇるさぽーと", "support.tidewell.example/popup/tdwinfo.txt");
    CreateOptionStore();
    WriteOptions(OptionSet{false, false, false, "", "", "10", "", true});
    // Emptied so that the sites a test finds afterwards were loaded from the store by start-up.
    SiteTable.clear();
  }

  // The folders of a copy in root, as the client works them out, but no installed plugins.
  bool Start() {
    UseProgramFolders(root);
    // Set after UseProgramFolders so that this value is the one that stands. The tests put nothing
    // in that folder, so plugins come only from the user's own one.
    ProgramPluginDir = root + "lib/tidewell/plugins/";
    // Start-up runs only when the data folder could be prepared.
    const bool resident = PrepareDataFolder() && RunStartUp(qt);
    ProcessEvents();
    return resident;
  }

  // The loader's own words for a plugin file that does not load.
  std::string LoaderFailure(const std::string& pluginName) const {
    // May be called before the first Start, so the folder the loader searches is set here.
    PluginDir = plugins;
    try {
      // Built only for its constructor to throw; the object itself is not used.
      const PluginObject probe(pluginName);
    } catch (const AppError& e) {
      return e.description;
    }
    // Reached only when the plugin did load, which spoils the test's premise.
    ADD_FAILURE() << pluginName << " loads";
    return "";
  }

  std::string plugins;
};

TEST_F(StartUpPluginsTest, ANewPluginIsOfferedAfterTheSitesAreLoaded) {
  std::filesystem::copy_file(TDW_PLAIN_LIST_PLUGIN, plugins + "PlainList.so");
  // The question names the plugin by its file name without ".so".
  platform.ExpectMessage("PlainList\r\n" + Tr(kPluginQuestion), MessageStyle::kYesNo,
                         MessageAnswer::kYes);

  ASSERT_TRUE(Start());

  // The built-in site keeps row 0 and the plugin's site follows it at row 1.
  ASSERT_EQ(SiteTable.size(), 2u);
  EXPECT_EQ(SiteTable[1].pluginName, "PlainList");
  const QStringList lines = LinesOf(Child<QListView>(&qt.SiteList(), "lstSite"));
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[1].toStdString(),
            Line("Plain List Example", "news.tidewell.example/plain-list.txt", ""));
  EXPECT_TRUE(FileExists(root + "dat/Plugin/PlainList.CHK"));
  EXPECT_TRUE(qt.SiteList().isVisible());
  EXPECT_TRUE(Child<QTimer>(&qt.SiteList(), "timLoadNews")->isActive());
}

TEST_F(StartUpPluginsTest, APluginThatCannotBeLoadedIsReportedOnceAndStartUpGoesOn) {
  // The temporary stream closes at the end of the statement, so the contents are on disk before
  // the loader opens the file.
  std::ofstream(plugins + "Broken.so") << "not a library";
  const std::string failure = LoaderFailure("Broken");
  // rfind from position 0 gives 0 only if the text begins with this description; what follows it
  // is the loader's own detail.
  ASSERT_EQ(failure.rfind(ErrorDescription(kErrCannotCreateObject), 0), 0u);
  platform.ExpectMessage("Broken\r\n" + Tr(kPluginQuestion), MessageStyle::kYesNo,
                         MessageAnswer::kYes);
  platform.ExpectMessage("Broken\r\n" + Tr(kPluginNotRegisteredText) + "\r\n" + failure,
                         MessageStyle::kStop);

  ASSERT_TRUE(Start());

  EXPECT_TRUE(qt.SiteList().isVisible());
  EXPECT_TRUE(Child<QTimer>(&qt.SiteList(), "timLoadNews")->isActive());
  // The file is made although loading failed, and the second start below no longer asks about this
  // plugin.
  EXPECT_TRUE(FileExists(root + "dat/Plugin/Broken.CHK"));
  EXPECT_EQ(SiteTable.size(), 1u);

  // The second start puts up a tray icon again, so the first one goes beforehand.
  qt.SiteList().RemoveTrayIcon();
  ASSERT_TRUE(Start()) << "the next start asks and says nothing";
  EXPECT_TRUE(Child<QTimer>(&qt.SiteList(), "timLoadNews")->isActive());
}

TEST_F(StartUpPluginsTest, ASiteWhosePluginNoLongerLoadsIsExcludedAndStartUpGoesOn) {
  std::filesystem::copy_file(TDW_PLAIN_LIST_PLUGIN, plugins + "PlainList.so");
  platform.ExpectMessage("PlainList\r\n" + Tr(kPluginQuestion), MessageStyle::kYesNo,
                         MessageAnswer::kYes);
  ASSERT_TRUE(Start());
  ASSERT_EQ(SiteTable.size(), 2u);
  qt.SiteList().RemoveTrayIcon();
  // The plugin file is replaced by one that does not load.
  std::ofstream(plugins + "PlainList.so", std::ios::trunc) << "not a library";
  // LoaderFailure is called after the file was overwritten, so it gives the words for the spoilt
  // file. The message leads with the site's name, not the plugin's.
  platform.ExpectMessage("Plain List Example\r\n" + Tr(kPluginSiteExcludedText, {"PlainList"}) +
                             "\r\n" + LoaderFailure("PlainList"),
                         MessageStyle::kStop);

  ASSERT_TRUE(Start());

  // The site is not dropped: it keeps its row and is marked excluded, shown by × at the end of its
  // line.
  ASSERT_EQ(SiteTable.size(), 2u);
  EXPECT_TRUE(SiteTable[1].excluded);
  EXPECT_TRUE(
      LinesOf(Child<QListView>(&qt.SiteList(), "lstSite"))[1].endsWith(QStringLiteral("×")));
  EXPECT_TRUE(qt.SiteList().isVisible());
  EXPECT_TRUE(Child<QTimer>(&qt.SiteList(), "timLoadNews")->isActive());
}

}  // namespace
}  // namespace tdw::test
