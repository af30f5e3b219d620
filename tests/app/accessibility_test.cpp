// The real client as assistive technologies see it: started under Xvfb on a session bus of its
// own with AT-SPI (at-spi2-core's bus launcher, started by the bus when asked for), its windows
// opened by the keyboard and by AT-SPI actions, and its accessibility tree read over AT-SPI with
// pyatspi (atspi_dump.py). Every control that takes the focus has a name, the text boxes are named
// by their labels, and the site list and the history list are tables with named columns.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <signal.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "core/cp932.h"
#include "core/globals.h"
#include "core/paths.h"
#include "startable_data_folder.h"
#include "storage/site_store.h"
#include "support/app_state_test.h"
#include "support/loopback_http_server.h"
#include "support/run_process.h"
#include "x_session.h"

namespace tdw::test {
namespace {

using nlohmann::json;
using std::chrono::seconds;

constexpr const char* kSiteListTitle = "Tidewell Client - サイト一覧";
constexpr const char* kPopupTitle = "Tidewell Client - 新着情報";

constexpr const char* kPopupFile =
    "Subject:新製品のお知らせ\r\n"
    "UpdateDateTime:2026/12/19 09:30:00\r\n"
    "SendURL:http://shop.example/new\r\n"
    "\r\n"
    "新しい製品が出ました。\r\n";

class AccessibilityTest : public AppStateTest {
 protected:
  void SetUp() override {
    AppStateTest::SetUp();
    PrepareClientCopy(root, TDW_TIDEWELL_EXE, TDW_TRANSLATIONS_DIR);
    PrepareStartableDataFolder(DataDir, false);
    server.Serve("/popup.txt", HttpReply(200, Cp932Encode(kPopupFile)));
    WriteSite(SiteEntry{"お店", server.host() + "/popup.txt", false, true, false, "", ""}, 1);

    x = std::make_unique<XSession>(root + "runtime");
    ASSERT_TRUE(x->ok()) << "Xvfb did not start";
    // A session bus with the desktop's services, so that it starts the accessibility bus when the
    // client asks for it.
    address = "unix:path=" + root + "runtime/bus";
    busPid = x->Start({"dbus-daemon", "--session", "--nofork", "--address=" + address},
                      root + "bus.log");
    for (int i = 0; i < 100 && !std::filesystem::exists(root + "runtime/bus"); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(std::filesystem::exists(root + "runtime/bus")) << ReadFileBytes(root + "bus.log");
  }

  void TearDown() override {
    if (client > 0) {
      kill(client, SIGKILL);
      WaitForExit(client, seconds(5));
    }
    x.reset();
    if (busPid > 0) {
      kill(busPid, SIGTERM);
      WaitForExit(busPid, seconds(5));
    }
    AppStateTest::TearDown();
  }

  std::vector<std::string> BusEnvironment() const {
    return {"DBUS_SESSION_BUS_ADDRESS=" + address, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1",
            "QT_ACCESSIBILITY=1"};
  }

  // Keys typed into the window, which is given the focus first.
  void Type(const std::string& window, const std::vector<std::string>& keys) const {
    x->Run({"xdotool", "windowfocus", "--sync", window});
    for (const std::string& key : keys) {
      x->Run({"xdotool", "key", "--clearmodifiers", key});
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
  }

  // The objects of the client's tree, after pressing the push buttons named `presses`.
  std::vector<json> Tree(const std::vector<std::string>& presses) const {
    std::vector<std::string> argv = {"env"};
    for (const std::string& variable : BusEnvironment()) argv.push_back(variable);
    argv.insert(argv.end(), {"/usr/bin/python3", TDW_ATSPI_DUMP, "tidewell"});
    for (const std::string& name : presses) argv.insert(argv.end(), {"--press", name});
    std::istringstream lines(x->Run(argv));
    std::vector<json> nodes;
    for (std::string line; std::getline(lines, line);) nodes.push_back(json::parse(line));
    return nodes;
  }

  std::string Log() const { return ReadFileBytes(root + "client.log"); }

  LoopbackHttpServer server;
  std::string address;
  pid_t busPid = -1;
  std::unique_ptr<XSession> x;
  pid_t client = -1;
};

// The names of the objects of `role` in the window of that title.
std::multiset<std::string> Names(const std::vector<json>& tree, const std::string& window,
                                 const std::string& role) {
  std::multiset<std::string> names;
  for (const json& node : tree) {
    if (node["window"] == window && node["role"] == role) names.insert(node["name"]);
  }
  return names;
}

const json* TableNamed(const std::vector<json>& tree, const std::string& name) {
  for (const json& node : tree) {
    if (node["role"] == "table" && node["name"] == name) return &node;
  }
  return nullptr;
}

TEST_F(AccessibilityTest, EveryControlOfEveryWindowIsNamedAndTheListsAreTables) {
  client = x->Start({root + "tidewell"}, root + "client.log", BusEnvironment());
  const std::optional<std::string> siteList = x->WaitForViewableWindow(kSiteListTitle, seconds(30));
  ASSERT_TRUE(siteList.has_value()) << Log();
  // The second site's news by the keyboard (its line, the site menu, 新着情報受信(&L)), which opens
  // the popup window; then the site dialog to add a site (ｻｲﾄの追加(&A)).
  Type(*siteList, {"Down", "Down", "space", "l"});
  ASSERT_TRUE(x->WaitForViewableWindow(kPopupTitle, seconds(30)).has_value()) << Log();
  Type(*siteList, {"space", "a"});
  ASSERT_TRUE(x->WaitForViewableWindow("ｻｲﾄの追加", seconds(30)).has_value()) << Log();

  const std::vector<json> tree = Tree({"履歴", "ｵﾌﾟｼｮﾝ", "ﾊﾞｰｼﾞｮﾝ情報"});
  std::set<std::string> windows;
  for (const json& node : tree) windows.insert(node["window"]);
  EXPECT_EQ(windows, (std::set<std::string>{kSiteListTitle, kPopupTitle, "ｻｲﾄの追加",
                                            "Tidewell Client - 履歴", "Tidewell Client - ｵﾌﾟｼｮﾝ",
                                            "Tidewell Client - ﾊﾞｰｼﾞｮﾝ情報"}))
      << Log();

  // The controls that show, and those on the site dialog's pages behind its first one, which a
  // user reaches by turning the page.
  const std::set<std::string> pagesBehind = {"通知", "受信状況"};
  for (const json& node : tree) {
    const bool reachable = node["showing"] || pagesBehind.count(node["parent"]) > 0;
    if (node["focusable"] && reachable && node["role"] != "frame" && node["role"] != "dialog") {
      EXPECT_NE(node["name"], "") << node.dump();
    }
  }

  // The text boxes bear their labels' texts.
  struct Case {
    std::string window;
    std::string role;
    std::multiset<std::string> names;
  };
  const Case cases[] = {
      {"Tidewell Client - ｵﾌﾟｼｮﾝ",
       "text",
       {"ｱﾄﾞﾚｽ", "ﾎﾟｰﾄ", "ﾕｰｻﾞｰ", "新着確認間隔", "ﾌｧｲﾙ名", "通知しない時間帯の始まり",
        "通知しない時間帯の終わり"}},
      {"Tidewell Client - ｵﾌﾟｼｮﾝ", "password text", {"ﾊﾟｽﾜｰﾄﾞ"}},
      {"ｻｲﾄの追加",
       "text",
       {"ｻｲﾄ名", "ｱﾄﾞﾚｽ", "Plugin", "ﾕｰｻﾞｰ", "このサイトの音のファイル", "条件の語句",
        "受信の記録"}},
      {"ｻｲﾄの追加", "password text", {"ﾊﾟｽﾜｰﾄﾞ"}},
      {"ｻｲﾄの追加", "spin button", {"巡回間隔"}},
      {kPopupTitle, "text", {"ｻｲﾄ名", "ｻﾌﾞｼﾞｪｸﾄ", "URL", "添付", "ﾒｯｾｰｼﾞ"}},
      {"Tidewell Client - 履歴", "text", {"URL", "ﾒｯｾｰｼﾞ"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window + " " + c.role);
    std::multiset<std::string> names = Names(tree, c.window, c.role);
    for (const std::string& name : c.names) {
      EXPECT_EQ(names.count(name), 1u) << name;
    }
  }
  EXPECT_EQ(Names(tree, "Tidewell Client - ﾊﾞｰｼﾞｮﾝ情報", "image").count("ホームページを開く"), 1u);
  // On this desktop a combo box's name is its value; what it is for comes from its label, or
  // from the frame it stands in.
  std::multiset<json> optionLabels;
  for (const json& node : tree) {
    if (node["role"] != "combo box") continue;
    if (node["window"] == "Tidewell Client - ｵﾌﾟｼｮﾝ") {
      optionLabels.insert(node["labelledBy"]);
    } else if (node["window"] == "ｻｲﾄの追加") {
      // The site's own settings, each named by the label before it.
      EXPECT_EQ(node["labelledBy"].size(), 1u) << node.dump();
    } else {
      EXPECT_EQ(node["parent"], "ｻｲﾄ");
    }
  }
  EXPECT_EQ(optionLabels, (std::multiset<json>{json::array({"言語"}), json::array({"ﾎﾟｯﾌﾟｱｯﾌﾟ"})}));

  const json* sites = TableNamed(tree, "サイト一覧");
  ASSERT_NE(sites, nullptr);
  EXPECT_EQ((*sites)["table"]["columns"],
            json::array({"サイト名", "アドレス", "最終更新日", "有効", "未読"}));
  EXPECT_EQ((*sites)["table"]["headers"], (*sites)["table"]["columns"]);
  EXPECT_EQ((*sites)["table"]["rows"], 2);
  // Its posting is unread while its popup window is open.
  EXPECT_EQ((*sites)["table"]["cells"][1],
            json::array({"お店", server.host() + "/popup.txt", "2026/12/19", "はい", "1"}));
  EXPECT_EQ((*sites)["table"]["cells"][0][3], "いいえ");
  EXPECT_EQ((*sites)["table"]["cells"][0][4], "0");

  const json* history = TableNamed(tree, "履歴");
  ASSERT_NE(history, nullptr);
  EXPECT_EQ((*history)["table"]["columns"], json::array({"日時", "ｻﾌﾞｼﾞｪｸﾄ"}));
  EXPECT_EQ((*history)["table"]["cells"][0],
            json::array({"2026/12/19 09:30:00", "新製品のお知らせ"}));
}

}  // namespace
}  // namespace tdw::test
