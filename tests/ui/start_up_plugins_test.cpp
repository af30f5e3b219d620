#include <gtest/gtest.h>
#include <QListWidget>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <string>

#include "client/plugin_discovery.h"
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
  void SetUp() override {
    QtAppTest::SetUp();
    plugins = root + "data/TidewellCrientPlugin/";
    std::filesystem::create_directories(plugins);
    std::filesystem::create_directories(root + "dat/Plugin");
    DataDir = root + "dat/";
    CreateSiteStore();
    AddSite("たいどうぇるさぽーと", "support.tidewell.example/popup/tdwinfo.txt");
    CreateOptionStore();
    WriteOptions(OptionSet{0, 0, 0, "", "", "10", "", 1});
    SiteTable.clear();
  }

  // The folders of a copy in root, as the client works them out, but no installed plugins.
  bool Start() {
    UseProgramFolders(root);
    ProgramPluginDir = root + "lib/tidewell/plugins/";
    const bool resident = PrepareDataFolder() && RunStartUp(qt);
    ProcessEvents();
    return resident;
  }

  std::string plugins;
};

TEST_F(StartUpPluginsTest, ANewPluginIsOfferedAfterTheSitesAreLoaded) {
  std::filesystem::copy_file(TDW_PLAIN_LIST_PLUGIN, plugins + "PlainList.so");
  platform.ExpectMessage(std::string("PlainList\r\n") + kPluginQuestion, kStyleYesNo, kAnswerYes);

  ASSERT_TRUE(Start());

  ASSERT_EQ(SiteTable.size(), 2u);
  EXPECT_EQ(SiteTable[1].pluginName, "PlainList");
  QListWidget* list = Child<QListWidget>(&qt.SiteList(), "lstSite");
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(1)->text().toStdString(),
            Line("Plain List Example", "news.tidewell.example/plain-list.txt", ""));
  EXPECT_TRUE(FileExists(root + "dat/Plugin/PlainList.CHK"));
  EXPECT_TRUE(qt.SiteList().isVisible());
  EXPECT_TRUE(Child<QTimer>(&qt.SiteList(), "timLoadNews")->isActive());
}

TEST_F(StartUpPluginsTest, APluginThatCannotBeLoadedEndsStartUpAfterItsMessage) {
  std::ofstream(plugins + "Broken.so") << "not a library";
  std::string failure;  // the loader's own words for this file
  try {
    PluginDir = plugins;
    PluginObject probe("Broken");
  } catch (...) {
    failure = ErrorMessageText();
  }
  ASSERT_EQ(failure.rfind("不明なエラーが発生しました。\r\n(429:", 0), 0u);
  platform.ExpectMessage(std::string("Broken\r\n") + kPluginQuestion, kStyleYesNo, kAnswerYes);
  platform.ExpectMessage(failure, kStyleStop);

  EXPECT_TRUE(Start());

  EXPECT_FALSE(qt.SiteList().isVisible());
  EXPECT_FALSE(Child<QTimer>(&qt.SiteList(), "timLoadNews")->isActive());
  EXPECT_TRUE(qt.SiteList().HasTrayIcon());
  EXPECT_FALSE(FileExists(root + "dat/Plugin/Broken.CHK"));
}

}  // namespace
}  // namespace tdw::test
