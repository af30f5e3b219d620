#include "ui/frm_site.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>

#include "core/globals.h"
#include "core/paths.h"
#include "qt_app_test.h"
#include "sites_fixture.h"
#include "storage/site_store.h"
#include "ui/frm_about.h"
#include "ui/frm_history.h"
#include "ui/frm_option.h"
#include "ui/frm_pop_up.h"
#include "ui/twips.h"

namespace tdw::test {
namespace {

constexpr const char* kCloseToAdd =
    "サイトを追加する為、全ての履歴とポップアップ情報のウインドウを閉じます。よろしいですか?";

class SiteDialogTest : public SitesTest {
 protected:
  void SetUp() override {
    SitesTest::SetUp();
    AddSite("builtin", "builtin.example/");
    AddSite("ABC", "abc.example/info.txt");
    siteList = std::make_unique<QWidget>();
    siteList->setObjectName("frmSiteList");
    siteList->move(100, 80);
    siteList->show();
  }

  void TearDown() override {
    if (dialog) delete dialog.data();
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window != siteList.get() && window->parent() == nullptr) window->deleteLater();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    siteList.reset();
    SitesTest::TearDown();
  }

  // The visible top-level window of that object name, or null.
  static QWidget* OpenWindow(const char* name) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (window->objectName() == QLatin1String(name) && window->isVisible()) return window;
    }
    return nullptr;
  }

  static void Type(QLineEdit* box, const std::string& text) {
    box->clear();
    QTest::keyClicks(box, QString::fromStdString(text));
  }

  SiteEntry Stored(int32_t site) {
    SiteEntry stored;
    EXPECT_EQ(ReadSite(stored, site), 0);
    return stored;
  }

  std::unique_ptr<QWidget> siteList;
  QPointer<frmSite> dialog;
};

TEST_F(SiteDialogTest, AddModeHidesTheNameAndTicksUrlFollow) {
  dialog = OpenSiteDialogToAdd(siteList.get());

  EXPECT_EQ(dialog->windowTitle().toStdString(), "ｻｲﾄの追加");
  EXPECT_TRUE(Child<QLineEdit>(dialog, "txtSiteName")->isHidden());
  EXPECT_TRUE(Child<QLabel>(dialog, "lblSiteName")->isHidden());
  EXPECT_TRUE(Child<QCheckBox>(dialog, "chkReloadURL")->isChecked());
  EXPECT_FALSE(Child<QCheckBox>(dialog, "chkRMFlag")->isChecked());
  EXPECT_FALSE(Child<QCheckBox>(dialog, "chkUseProxy")->isChecked());
  EXPECT_EQ(dialog->pos(), siteList->pos() + QPoint(Px(400), Px(400)));
}

TEST_F(SiteDialogTest, AddingWithNoOtherWindowAsksNothingAndClosesOnOk) {
  dialog = OpenSiteDialogToAdd(siteList.get());
  Type(Child<QLineEdit>(dialog, "txtSiteURL"), "http://new.example/popup.txt");

  QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  EXPECT_TRUE(dialog.isNull());
  ASSERT_EQ(SiteTable.size(), 3u);
  EXPECT_EQ(SiteTable[2].name, "(サイト名未取得[0])");
  EXPECT_EQ(SiteTable[2].address, "new.example/popup.txt");
  EXPECT_EQ(Stored(2), SiteTable[2]);
  ASSERT_EQ(platform.siteLines.size(), 3u);
  EXPECT_EQ(platform.siteLines[2], Line("(サイト名未取得[0])", "new.example/popup.txt", ""));
  EXPECT_FALSE(platform.busy);
}

TEST_F(SiteDialogTest, AddingClosesPopupHistoryAndVersionWindowsButNotTheOptions) {
  QPointer<frmHistory> first = ShowHistory(1);
  QPointer<frmHistory> second = ShowHistory(0);
  ShowPopup(Posting("お知らせ", "2026/12/20 09:00:00"), 1);
  QPointer<QWidget> popup = OpenWindow("frmPopUp");
  ASSERT_FALSE(popup.isNull());
  QPointer<frmAbout> version = frmAbout::Open();
  version->show();
  QPointer<frmOption> options = frmOption::Open();
  options->show();
  dialog = OpenSiteDialogToAdd(siteList.get());
  Type(Child<QLineEdit>(dialog, "txtSiteURL"), "new.example");
  platform.ExpectMessage(kCloseToAdd, kStyleYesNoCancel, kAnswerYes);

  QTest::mouseClick(Child<QPushButton>(dialog, "cmdUpdate"), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  EXPECT_TRUE(first.isNull());
  EXPECT_TRUE(second.isNull());
  EXPECT_TRUE(popup.isNull());
  EXPECT_TRUE(version.isNull());
  ASSERT_FALSE(options.isNull());
  EXPECT_TRUE(options->isVisible());
  EXPECT_TRUE(siteList->isVisible());
  ASSERT_FALSE(dialog.isNull());
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(SiteTable.size(), 3u);
}

TEST_F(SiteDialogTest, UpdatingAnAddedSiteAgainKeepsItsNameAndFiles) {
  dialog = OpenSiteDialogToAdd(siteList.get());
  Type(Child<QLineEdit>(dialog, "txtSiteURL"), "new.example/a.txt");
  QTest::mouseClick(Child<QPushButton>(dialog, "cmdUpdate"), Qt::LeftButton);
  Type(Child<QLineEdit>(dialog, "txtSiteURL"), "new.example/b.txt");

  QTest::mouseClick(Child<QPushButton>(dialog, "cmdUpdate"), Qt::LeftButton);

  ASSERT_EQ(SiteTable.size(), 3u);
  EXPECT_EQ(SiteTable[2].name, "(サイト名未取得[0])");
  EXPECT_EQ(Stored(2).address, "new.example/b.txt");
  EXPECT_FALSE(FileExists(MessagePath("(サイト名未取得[1])", ".HED")));
  ASSERT_EQ(platform.siteLines.size(), 3u);
  EXPECT_EQ(platform.siteLines[2], Line("(サイト名未取得[0])", "new.example/b.txt", ""));
}

TEST_F(SiteDialogTest, KeepingTheOtherWindowsAddsNothing) {
  ShowPopup(Posting("お知らせ", "2026/12/20 09:00:00"), 1);
  dialog = OpenSiteDialogToAdd(siteList.get());
  Type(Child<QLineEdit>(dialog, "txtSiteURL"), "new.example");
  platform.ExpectMessage(kCloseToAdd, kStyleYesNoCancel, kAnswerNo);

  QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);

  EXPECT_NE(OpenWindow("frmPopUp"), nullptr);
  EXPECT_FALSE(dialog.isNull());
  EXPECT_EQ(SiteTable.size(), 2u);
  EXPECT_EQ(platform.siteLines.size(), 2u);
  EXPECT_FALSE(platform.busy);
}

TEST_F(SiteDialogTest, TheBuiltInSiteCanBeIncludedAndExcludedButKeepsItsNameAndAddress) {
  SiteTable[0].excluded = 1;
  dialog = OpenSiteDialogToEdit(siteList.get(), 0);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle().toStdString(), "ｻｲﾄの修正");
  EXPECT_TRUE(Child<QCheckBox>(dialog, "chkRMFlag")->isEnabled());
  EXPECT_FALSE(Child<QCheckBox>(dialog, "chkUseProxy")->isEnabled()) << "as for any excluded site";

  QTest::mouseClick(Child<QCheckBox>(dialog, "chkRMFlag"), Qt::LeftButton);

  for (const char* name : {"txtSiteName", "txtSiteURL", "chkReloadURL"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Child<QWidget>(dialog, name)->isEnabled());
  }
  const QColor grey = dialog->palette().color(QPalette::Button);
  EXPECT_EQ(Child<QLineEdit>(dialog, "txtSiteURL")->palette().color(QPalette::Base), grey);
  ASSERT_TRUE(Child<QCheckBox>(dialog, "chkUseProxy")->isEnabled());
  QTest::mouseClick(Child<QCheckBox>(dialog, "chkUseProxy"), Qt::LeftButton);
  QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);

  EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
  const SiteEntry stored = Stored(0);
  EXPECT_EQ(stored.excluded, 0);
  EXPECT_EQ(stored.noProxy, 1);
  EXPECT_EQ(stored.name, "builtin");
  EXPECT_EQ(stored.address, "builtin.example/");
  EXPECT_EQ(platform.siteLines[0], Line("builtin", "builtin.example/", ""));
}

TEST_F(SiteDialogTest, EditingAnExcludedSiteOpensWithTheBoxesDisabled) {
  SiteTable[1].excluded = 1;
  SiteTable[1].noProxy = 1;
  SiteTable[1].lastModified = "stamp";
  SiteTable[1].pluginName = "Plug";
  dialog = OpenSiteDialogToEdit(siteList.get(), 1);

  EXPECT_EQ(dialog->windowTitle().toStdString(), "ｻｲﾄの修正");
  EXPECT_EQ(Child<QLineEdit>(dialog, "txtSiteName")->text().toStdString(), "ABC");
  EXPECT_EQ(Child<QLineEdit>(dialog, "txtSiteURL")->text().toStdString(), "abc.example/info.txt");
  EXPECT_EQ(Child<QLineEdit>(dialog, "txtLastUpdate")->text().toStdString(), "stamp");
  EXPECT_EQ(Child<QLineEdit>(dialog, "txtPlugin")->text().toStdString(), "Plug");
  EXPECT_TRUE(Child<QLineEdit>(dialog, "txtPlugin")->isReadOnly());
  EXPECT_TRUE(Child<QCheckBox>(dialog, "chkRMFlag")->isChecked());
  EXPECT_TRUE(Child<QCheckBox>(dialog, "chkUseProxy")->isChecked());
  for (const char* name : {"txtSiteName", "txtSiteURL", "chkReloadURL", "chkUseProxy"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Child<QWidget>(dialog, name)->isEnabled());
  }
  const QColor grey = dialog->palette().color(QPalette::Button);
  EXPECT_EQ(Child<QLineEdit>(dialog, "txtSiteURL")->palette().color(QPalette::Base), grey);

  QTest::mouseClick(Child<QCheckBox>(dialog, "chkRMFlag"), Qt::LeftButton);

  EXPECT_TRUE(Child<QLineEdit>(dialog, "txtSiteName")->isEnabled());
  EXPECT_TRUE(Child<QCheckBox>(dialog, "chkUseProxy")->isEnabled());
  EXPECT_EQ(Child<QLineEdit>(dialog, "txtSiteURL")->palette().color(QPalette::Base),
            QColor(Qt::white));
}

TEST_F(SiteDialogTest, ExcludedSiteIsSavedWithItsFlagsAndAddress) {
  SiteTable[1].excluded = 1;
  dialog = OpenSiteDialogToEdit(siteList.get(), 1);
  QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);

  const SiteEntry stored = Stored(1);
  EXPECT_EQ(stored.excluded, 1);
  EXPECT_EQ(stored.address, "abc.example/info.txt");
  EXPECT_EQ(stored.name, "ABC");
}

TEST_F(SiteDialogTest, FailedCheckFocusesItsBoxAndKeepsTheDialogOpen) {
  struct Case {
    const char* name;
    std::string siteName;
    std::string address;
    const char* message;
    const char* focused;
  };
  const Case cases[] = {
      {"invalid name", "a|b", "abc.example/info.txt",
       "サイト名には \\/:,;*?\"<>| の文字は使用できません。", "txtSiteName"},
      {"no address", "ABC", "", "値が入力されていません。", "txtSiteURL"},
      {"address of the built-in site", "ABC", "builtin.example/",
       "既に同じURLのサイトが登録されています。", "txtSiteURL"},
  };
  dialog = OpenSiteDialogToEdit(siteList.get(), 1);
  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Type(Child<QLineEdit>(dialog, "txtSiteName"), c.siteName);
    Type(Child<QLineEdit>(dialog, "txtSiteURL"), c.address);
    Child<QPushButton>(dialog, "cmdOK")->setFocus();
    platform.ExpectMessage(c.message, kStyleStop);

    QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);

    ASSERT_FALSE(dialog.isNull());
    EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), c.focused);
    EXPECT_EQ(Stored(1).name, "ABC");
    EXPECT_FALSE(platform.busy);
  }
}

TEST_F(SiteDialogTest, UpdateShowsTheNumberedNameAndStaysOpen) {
  WriteFile("dat/MSGNew.HED", "taken");
  dialog = OpenSiteDialogToEdit(siteList.get(), 1);
  Type(Child<QLineEdit>(dialog, "txtSiteName"), "New");

  QTest::mouseClick(Child<QPushButton>(dialog, "cmdUpdate"), Qt::LeftButton);

  ASSERT_FALSE(dialog.isNull());
  EXPECT_EQ(Child<QLineEdit>(dialog, "txtSiteName")->text().toStdString(), "New #1");
  EXPECT_EQ(SiteTable[1].name, "New #1");
  EXPECT_EQ(platform.siteLines[1], Line("New #1", "abc.example/info.txt", ""));
  EXPECT_TRUE(FileExists(MessagePath("New #1", ".HED")));
}

TEST_F(SiteDialogTest, CancelAndEscapeCloseWithoutSaving) {
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Esc" : "ｷｬﾝｾﾙ");
    dialog = OpenSiteDialogToEdit(siteList.get(), 1);
    Type(Child<QLineEdit>(dialog, "txtSiteURL"), "changed.example/");
    if (escape) {
      QTest::keyClick(Child<QLineEdit>(dialog, "txtSiteURL"), Qt::Key_Escape);
    } else {
      QTest::mouseClick(Child<QPushButton>(dialog, "cmdCancel"), Qt::LeftButton);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(SiteTable[1].address, "abc.example/info.txt");
    EXPECT_EQ(Stored(1).address, "abc.example/info.txt");
  }
}

TEST_F(SiteDialogTest, OpeningAnotherDialogDiscardsTheOpenOne) {
  QPointer<frmSite> first = OpenSiteDialogToEdit(siteList.get(), 1);
  Type(Child<QLineEdit>(first, "txtSiteURL"), "unsaved.example/");

  dialog = OpenSiteDialogToAdd(siteList.get());

  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(Stored(1).address, "abc.example/info.txt");
}

}  // namespace
}  // namespace tdw::test
