// Timer polls through the client's real platform, over a loopback server, while the user is away:
// the popup windows they open never pile up past a screenful, however many polls bring postings,
// and the arrivals window takes the rest, on exactly the postings no window showed.
#include <gtest/gtest.h>
#include <QApplication>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <string>
#include <vector>

#include "client/arrivals.h"
#include "client/poll_scheduler.h"
#include "client/popup_cap.h"
#include "core/cp932.h"
#include "core/globals.h"
#include "qt_app_test.h"
#include "sites_fixture.h"
#include "support/loopback_http_server.h"
#include "ui/frm_arrivals.h"
#include "ui/frm_pop_up.h"

namespace tdw::test {
namespace {

class PopupPileTest : public QtAppTest {
 protected:
  void SetUp() override {
    QtAppTest::SetUp();
    CreateSiteStore();
    Options.popupDialog = true;
    AddSite("組み込み", "builtin.example/");
    SiteTable[0].excluded = true;
    AddSite("港", server.host() + "/harbour.txt");
    AddSite("灯台", server.host() + "/lighthouse.txt");
    documents_.resize(2);
  }
  void TearDown() override {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      const QString name = window->objectName();
      if (name == QLatin1String("frmPopUp") || name == QLatin1String("frmArrivals")) delete window;
    }
    QtAppTest::TearDown();
  }

  // Site `site` (1 or 2) has `count` more postings, each dated after every earlier one; returns
  // their subjects, oldest first.
  std::vector<std::string> Post(int32_t site, int count) {
    std::vector<std::string> subjects;
    std::string& document = documents_.at(static_cast<size_t>(site - 1));
    for (int i = 0; i < count; ++i) {
      const std::string subject = "投稿" + std::to_string(++posted_);
      char date[32];
      std::snprintf(date, sizeof date, "2026/12/20 %02d:%02d:00", posted_ / 60, posted_ % 60);
      // Newest first, as the site writes them.
      document = "Subject:" + subject + "\r\nUpdateDateTime:" + date + "\r\n\r\n" + subject +
                 "\r\n" + (document.empty() ? "" : "\x01\r\n" + document);
      subjects.push_back(subject);
    }
    server.Serve(site == 1 ? "/harbour.txt" : "/lighthouse.txt",
                 HttpReply(200, Cp932Encode(document)));
    return subjects;
  }

  static std::vector<frmPopUp*> OpenPopups() {
    std::vector<frmPopUp*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* popup = dynamic_cast<frmPopUp*>(widget);
      if (popup != nullptr && popup->isVisible()) windows.push_back(popup);
    }
    std::sort(windows.begin(), windows.end(),
              [](const frmPopUp* a, const frmPopUp* b) { return a->OpenedAs() < b->OpenedAs(); });
    return windows;
  }

  static std::string Subject(const QWidget* popup) {
    return popup->findChild<QWidget*>(QStringLiteral("txtSubject"))
        ->property("text")
        .toString()
        .toStdString();
  }
  static QPushButton* More(QWidget* popup) { return Child<QPushButton>(popup, "cmdMore"); }

  // The subjects the arrivals window lists, sorted.
  static std::vector<std::string> Listed() {
    std::vector<std::string> subjects;
    auto* tree = Child<QTreeWidget>(frmArrivals::IfOpen(), "tvwArrivals");
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it) {
      if ((*it)->parent() != nullptr) subjects.push_back((*it)->text(0).toStdString());
    }
    std::sort(subjects.begin(), subjects.end());
    return subjects;
  }

  static std::vector<std::string> Sorted(std::vector<std::string> subjects) {
    std::sort(subjects.begin(), subjects.end());
    return subjects;
  }

  LoopbackHttpServer server;
  std::vector<std::string> documents_;
  int posted_ = 0;
};

TEST_F(PopupPileTest, WindowsNeverPileUpPastAScreenfulAndTheArrivalsWindowTakesTheRest) {
  // A first poll over the cap: a screenful of windows, the last telling of the two after it. The
  // sites of a run are received as they answer, so which two went without a window follows the
  // order of their answers.
  std::vector<std::string> unshown = Post(1, kPopupLimit - 2);
  const std::vector<std::string> lighthouse = Post(2, 4);
  unshown.insert(unshown.end(), lighthouse.begin(), lighthouse.end());
  PollAllSites(RunOrigin::kTimer);
  std::vector<frmPopUp*> popups = OpenPopups();
  ASSERT_EQ(popups.size(), static_cast<size_t>(kPopupLimit));
  for (frmPopUp* popup : popups) std::erase(unshown, Subject(popup));
  ASSERT_EQ(unshown.size(), 2U) << "every window shows a posting of the poll, each its own";
  frmPopUp* last = popups.back();
  EXPECT_EQ(More(last)->text(), QStringLiteral("ほかに 2 件の新着"));

  // A second poll finds the screen full: no window, and the newest one tells of its postings too.
  const std::vector<std::string> later = Post(1, 3);
  PollAllSites(RunOrigin::kTimer);
  EXPECT_EQ(OpenPopups(), popups) << "no window more";
  EXPECT_EQ(More(last)->text(), QStringLiteral("ほかに 5 件の新着"));
  More(last)->click();
  ProcessEvents();
  ASSERT_NE(frmArrivals::IfOpen(), nullptr);
  EXPECT_EQ(Listed(), Sorted({unshown[0], unshown[1], later[0], later[1], later[2]}))
      << "exactly the postings no window showed, of both sites";
  EXPECT_EQ(UnreadTotal(), kPopupLimit + 5);

  // The user reads four windows; the third poll fills the room they left, and no more.
  for (int i = 0; i < 4; ++i) Child<QPushButton>(popups[static_cast<size_t>(i)], "cmdOK")->click();
  ProcessEvents();
  const std::vector<std::string> third = Post(2, 6);
  PollAllSites(RunOrigin::kTimer);
  popups = OpenPopups();
  ASSERT_EQ(popups.size(), static_cast<size_t>(kPopupLimit));
  EXPECT_EQ(Subject(popups.back()), third[3]);
  EXPECT_EQ(More(popups.back())->text(), QStringLiteral("ほかに 2 件の新着"));
  EXPECT_EQ(UnreadTotal(), kPopupLimit + 5 - 4 + 6);
}

}  // namespace
}  // namespace tdw::test
