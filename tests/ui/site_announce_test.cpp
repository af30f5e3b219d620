// Each site's own sound and announcing, through the client's real platform: popup windows opened
// by QtPlatform, the sound it is asked to play, the messages of a user's reload.
#include <gtest/gtest.h>
#include <QApplication>

#include <algorithm>
#include <string>
#include <vector>

#include "client/poll_scheduler.h"
#include "client/site_settings.h"
#include "client/site_status.h"
#include "core/cp932.h"
#include "core/globals.h"
#include "core/records.h"
#include "qt_app_test.h"
#include "sites_fixture.h"
#include "support/loopback_http_server.h"
#include "ui/frm_pop_up.h"

namespace tdw::test {
namespace {

// Builds the file a site serves, its postings parted by a 0x01 line. Dates fall by a day from
// 2026/01/09, so for {"一", "二"} the first posting is dated 09 and the second 08. Ten or more
// subjects would run past day 01, so a file holds at most nine. The text is turned into CP932 only
// once it is complete.
std::string PopupFile(const std::vector<std::string>& subjects) {
  std::string text;
  int n = 0;
  for (const std::string& subject : subjects) {
    // The separator stands between postings only: the text is still empty before the first one.
    if (!text.empty()) text += "\x01\r\n";
    text += "Subject:" + subject + "\r\nUpdateDateTime:2026/01/0" + std::to_string(9 - n++) +
            " 00:00:00\r\n\r\n" + subject + "\r\n";
  }
  return Cp932Encode(text);
}

// Runs reloads and polls against a loopback server, with popups and the global sound switched on.
// What was announced is read from the popup windows left open and from the platform's list of
// sounds.
class SiteAnnounceTest : public QtAppTest {
 protected:
  void SetUp() override {
    QtAppTest::SetUp();
    CreateSiteStore();
    // Two different paths, so the list of played sounds tells which setting was used.
    globalSound_ = WriteFile("global.wav", "RIFF");
    ownSound_ = WriteFile("own.wav", "RIFF");
    Options.useWav = true;
    Options.wavFile = globalSound_;
    Options.popupDialog = true;
  }
  void TearDown() override {
    // The popups are top-level windows that outlive the test body; one left open would be counted
    // by the next test's OpenPopups. The list is a copy, so deleting windows inside the loop does
    // not disturb it.
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->objectName() == QLatin1String("frmPopUp")) delete window;
    }
    QtAppTest::TearDown();
  }

  // A site served at /<name>.txt with these settings.
  int32_t AddServedSite(const std::string& name, const SiteSettings& settings,
                        const std::string& file) {
    server.Serve("/" + name + ".txt", HttpReply(200, file));
    const int32_t site = AddSite(name, server.host() + "/" + name + ".txt");
    // Settings are kept by address, so the site has to be in SiteTable before they can be stored.
    KeepSiteSettings(SiteTable[static_cast<size_t>(site)].address, settings);
    return site;
  }

  // The subjects of the popup windows open now.
  static std::vector<std::string> OpenPopups() {
    std::vector<std::string> subjects;
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->objectName() != QLatin1String("frmPopUp") || !window->isVisible()) continue;
      subjects.push_back(window->findChild<QWidget*>(QStringLiteral("txtSubject"))
                             ->property("text")
                             .toString()
                             .toStdString());
    }
    // Qt promises no order for its top-level windows; sorting makes the result comparable with a
    // fixed list.
    std::sort(subjects.begin(), subjects.end());
    return subjects;
  }

  std::string globalSound_;
  std::string ownSound_;
  LoopbackHttpServer server;
};

// A site with default settings plays the file from Options, one with its own file plays that, and
// a silent one plays nothing.
TEST_F(SiteAnnounceTest, EachSitePlaysItsOwnSoundOrNone) {
  SiteSettings own;
  own.sound = SiteSound::kOwnFile;
  own.soundFile = ownSound_;
  SiteSettings none;
  none.sound = SiteSound::kNone;
  const int32_t global = AddServedSite("global", {}, PopupFile({"一"}));
  const int32_t ownSite = AddServedSite("own", own, PopupFile({"二"}));
  const int32_t silent = AddServedSite("silent", none, PopupFile({"三"}));

  struct Case {
    int32_t site;
    std::vector<std::string> sounds;
  } cases[] = {{global, {globalSound_}}, {ownSite, {ownSound_}}, {silent, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(SiteTable[static_cast<size_t>(c.site)].name);
    // Each case must see only the sounds of its own reload.
    platform.soundsPlayed.clear();
    ReloadSite(c.site);
    EXPECT_EQ(platform.soundsPlayed, c.sounds);
  }
  // The windows of the earlier cases are still open, so the count covers all three sites, the
  // silent one included.
  EXPECT_EQ(OpenPopups().size(), 3u) << "every site's posting opened its window";
}

TEST_F(SiteAnnounceTest, HistoryOnlyMutedAndAlertRulesKeepWindowsShutButThePostingsStored) {
  SiteSettings historyOnly;
  historyOnly.announce = SiteAnnounce::kHistoryOnly;
  SiteSettings muted;
  muted.announce = SiteAnnounce::kMuted;
  SiteSettings rule;
  // The pattern is in half-width kana and the subjects in full width: "冬のセール" has to match all the
  // same, while "臨時休業" must not.
  rule.alert = {AlertMode::kOnlyMatching, AlertSyntax::kWords, "ｾｰﾙ", true};
  // Differs from the rule above only in not storing the postings it holds back.
  SiteSettings dropping = rule;
  dropping.alert.storeHeldBack = false;
  // Takes index 0 and is excluded from polling, which puts the history-only site at index 1 and
  // the muted one at 2.
  AddSite("builtin", "builtin.example/");
  SiteTable[0].excluded = true;
  AddServedSite("history", historyOnly, PopupFile({"履歴だけ"}));
  AddServedSite("muted", muted, PopupFile({"静か"}));
  server.Serve("/mutedfail.txt", HttpReply(500, ""));
  const int32_t mutedFailing = AddSite("mutedfail", server.host() + "/mutedfail.txt");
  KeepSiteSettings(SiteTable[static_cast<size_t>(mutedFailing)].address, muted);
  const int32_t ruled = AddServedSite("rule", rule, PopupFile({"冬のセール", "臨時休業"}));
  const int32_t drops = AddServedSite("drops", dropping, PopupFile({"夏のセール", "お知らせ"}));

  PollAllSites(RunOrigin::kTimer);

  EXPECT_EQ(OpenPopups(), (std::vector<std::string>{"冬のセール", "夏のセール"}))
      << "only what the rules let through, no window of the history-only and muted sites, no "
         "notice of the muted site's failure";
  // Two windows opened in this poll, yet the sound is played once for the whole run.
  EXPECT_EQ(platform.soundsPlayed, std::vector<std::string>{globalSound_});
  const SiteStatusTable statuses = ReadSiteStatus();
  EXPECT_EQ(StatusIn(statuses, SiteTable[1].address).newPostings, 1) << "history only: stored";
  EXPECT_EQ(StatusIn(statuses, SiteTable[2].address).newPostings, 1) << "muted: stored";
  // Muting silences the notice only; the failure still reaches the site's status.
  EXPECT_TRUE(StatusIn(statuses, SiteTable[static_cast<size_t>(mutedFailing)].address).Failing());
  EXPECT_EQ(StatusIn(statuses, SiteTable[static_cast<size_t>(ruled)].address).newPostings, 2)
      << "the posting held back is stored all the same";
  EXPECT_EQ(StatusIn(statuses, SiteTable[static_cast<size_t>(drops)].address).newPostings, 1)
      << "unless the user chose otherwise";
}

TEST_F(SiteAnnounceTest, AUsersReloadOfAHistoryOnlySiteSaysWhereItsNewsWent) {
  SiteSettings historyOnly;
  historyOnly.announce = SiteAnnounce::kHistoryOnly;
  AddSite("builtin", "builtin.example/");
  const int32_t site = AddServedSite("history", historyOnly, PopupFile({"一", "二"}));
  // The expectation has to stand before the reload, since the message comes up during it. The
  // count 2 is the number of postings in the served file.
  platform.ExpectMessage("新着 2 件を履歴に保存しました。", MessageStyle::kInformation);
  ReloadSite(site);
  EXPECT_TRUE(OpenPopups().empty());
}

}  // namespace
}  // namespace tdw::test
