/*
 * Runs the dialog that adds and edits sites against a loopback server, real site files and a
 * platform object that records messages and list lines. The fixture starts with sites 0
 * ("builtin") and 1 ("ABC"), so an added site gets index 2. A typical test sets up the server's
 * replies, opens the dialog, types an address, announces the expected message and then clicks; the
 * announcement comes first because the message appears during the click. A closed dialog is
 * deleted later, so tests flush deferred deletes before they expect its pointer to be null.
 * Results are compared in memory, in the stored record and in the list's line.
 */
#include "ui/frm_site.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/feed_finder.h"
#include "client/sign_ins.h"
#include "client/site_settings.h"
#include "core/globals.h"
#include "core/paths.h"
#include "net/web_address.h"
#include "qt_app_test.h"
#include "secrets/secret_store.h"
#include "sites_fixture.h"
#include "storage/site_store.h"
#include "support/loopback_http_server.h"
#include "support/private_session_bus.h"
#include "ui/frm_about.h"
#include "ui/frm_history.h"
#include "ui/frm_option.h"
#include "ui/frm_pop_up.h"
#include "ui/twips.h"

namespace tdw::test {
namespace {

// An RSS feed of that title with one item.
std::string Feed(const std::string& title) {
  // The title goes in unescaped, so it must not hold XML markup characters such as & or <.
  return "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>" + title +
         "</title><link>http://blog.example/</link><item><title>one</title><guid>1</guid>"
         "</item></channel></rss>";
}

// A home page that links its feeds in its head.
std::string HomePage(const std::string& links) {
  return "<!DOCTYPE html><html><head><title>Blog</title>" + links +
         "</head><body><p>Welcome</p></body></html>";
}

// Both addresses start at the server's root, and their order matters: /linked.xml is expected to
// be taken and /comments.xml left unasked.
constexpr const char* kLinksOfTheBlog =
    R"(<link rel="alternate" type="application/rss+xml" href="/linked.xml">)"
    R"(<link rel="alternate" type="application/atom+xml" href="/comments.xml">)";

// Asked before a site is added while history or popup windows are open; one test answers yes to it
// and another no.
constexpr const char* kCloseToAdd =
    "サイトを追加する為、全ての履歴とポップアップ情報のウインドウを閉じます。よろしいですか?";

class SiteDialogTest : public SitesTest {
 protected:
  void SetUp() override {
    // The base sets up the environment first, since AddSite and the storage depend on it.
    SitesTest::SetUp();
    AddSite("builtin", "builtin.example/");
    AddSite("ABC", "abc.example/info.txt");
    // A plain widget takes the place of the real list window: it is the dialog's parent and the
    // point its position is measured from.
    siteList = std::make_unique<QWidget>();
    siteList->setObjectName("frmSiteList");
    // Moved off the origin, so that a position relative to this window can be told from an
    // absolute one.
    siteList->move(100, 80);
    siteList->show();
  }

  void TearDown() override {
    // The dialog goes before siteList, its parent. The pointer is null when the dialog has deleted
    // itself already, which avoids a second delete.
    if (dialog) delete dialog.data();
    for (QWidget* window : QApplication::topLevelWidgets()) {
      // Windows without a parent are nobody else's to delete. deleteLater keeps the pointers in
      // the list being walked valid until the loop is done.
      if (window != siteList.get() && window->parent() == nullptr) window->deleteLater();
    }
    // No event loop runs here to carry out the deferred deletes, so they are forced while siteList
    // still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    siteList.reset();
    SitesTest::TearDown();
  }

  // The visible top-level window of that object name, or null.
  static QWidget* OpenWindow(const char* name) {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      // A window that was closed but not yet deleted is hidden and does not count as open.
      if (window->objectName() == QLatin1String(name) && window->isVisible()) return window;
    }
    return nullptr;
  }

  // Types key by key so that the box reports edits as it would for a user; setText() would not
  // emit textEdited. An empty text just leaves the box cleared.
  static void Type(QLineEdit* box, const std::string& text) {
    box->clear();
    QTest::keyClicks(box, QString::fromStdString(text));
  }

  // Reads the record back from storage, so it can be compared with the table in memory. A failed
  // read is reported, and the test goes on with whatever entry it has.
  SiteEntry Stored(int32_t site) {
    SiteEntry stored;
    EXPECT_EQ(ReadSite(stored, site), 0);
    return stored;
  }

  // A site address on the loopback server (which answers 404 to what it was not given).
  std::string At(const std::string& path) const { return server.host() + "/" + path; }

  LoopbackHttpServer server;
  std::unique_ptr<QWidget> siteList;
  // Becomes null once the dialog is deleted, which is how the tests tell a finished dialog from
  // one that stayed open.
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
  // The offset is 400 twips on both axes, converted to pixels before it is added.
  EXPECT_EQ(dialog->pos(), siteList->pos() + QPoint(Px(400), Px(400)));
}

TEST_F(SiteDialogTest, AddingWithNoOtherWindowAsksNothingAndClosesOnOk) {
  dialog = OpenSiteDialogToAdd(siteList.get());
  // Popup information, not a feed, so there is no feed title from which to name the site.
  server.Serve("/popup.txt", HttpReply(200, "Subject:news\r\n\r\nbody\r\n"));
  Type(Child<QLineEdit>(dialog, "txtSiteURL"), "http://" + At("popup.txt"));

  QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
  // OK closes the dialog with a deferred delete; until this runs, the pointer would still be set.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  EXPECT_TRUE(dialog.isNull());
  ASSERT_EQ(SiteTable.size(), 3u);
  // No name is known yet, so a numbered placeholder is used, starting at 0.
  EXPECT_EQ(SiteTable[2].name, "(サイト名未取得[0])");
  EXPECT_EQ(SiteTable[2].address, At("popup.txt"));
  EXPECT_EQ(Stored(2), SiteTable[2]);
  ASSERT_EQ(platform.siteLines.size(), 3u);
  EXPECT_EQ(platform.siteLines[2], Line("(サイト名未取得[0])", At("popup.txt"), ""));
  EXPECT_FALSE(platform.busy);
}

// The table grows through the rows, one dialog to a row, so the order matters: the third row takes
// placeholder [0] and the fourth therefore gets [1].
TEST_F(SiteDialogTest, AddingFindsTheFeedBehindTheAddressAndNamesTheSiteAfterIt) {
  server.Serve("/feed.xml", HttpReply(200, Feed("潮見ブログ")));
  server.Serve("/", HttpReply(200, HomePage(kLinksOfTheBlog)));
  server.Serve("/linked.xml", HttpReply(200, Feed("リンク先 / 朝刊")));
  server.Serve("/popup.txt", HttpReply(200, "SiteName:Shop\r\nSubject:news\r\n\r\nbody\r\n"));
  // `typed` goes into the box; `address` and `siteName` are what has to be saved. The linked
  // feed's title loses its "/", which a site name may not hold, and so keeps two blanks in a row.
  // The popup row stays unnamed although its reply has a SiteName line.
  const struct {
    const char* name;
    std::string typed;
    std::string address;
    std::string siteName;
  } cases[] = {
      {"a feed", "http://" + At("feed.xml"), At("feed.xml"), "潮見ブログ"},
      {"a home page that links feeds", server.host(), At("linked.xml"), "リンク先  朝刊"},
      {"popup information", At("popup.txt"), At("popup.txt"), "(サイト名未取得[0])"},
      {"an address that answers 404", At("gone.txt"), At("gone.txt"), "(サイト名未取得[1])"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialog = OpenSiteDialogToAdd(siteList.get());
    // The size before the add is the index the new site will get.
    const auto site = static_cast<int32_t>(SiteTable.size());
    Type(Child<QLineEdit>(dialog, "txtSiteURL"), c.typed);
    // A failing address raises a question, and yes adds the site all the same. The text quotes the
    // address as it was typed.
    if (c.address == At("gone.txt")) {
      platform.ExpectMessage(KeepFailingSiteText(c.typed, "サーバーがエラー 404 を返しました。"),
                             MessageStyle::kYesNo, MessageAnswer::kYes);
    }

    QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(dialog.isNull());
    ASSERT_EQ(SiteTable.size(), static_cast<size_t>(site) + 1);
    EXPECT_EQ(SiteTable[site].address, c.address);
    EXPECT_EQ(SiteTable[site].name, c.siteName);
    EXPECT_EQ(Stored(site), SiteTable[site]);
    // The site's message files are named after it and have to exist as soon as it is added.
    EXPECT_TRUE(FileExists(MessagePath(c.siteName, ".HED")));
    EXPECT_TRUE(FileExists(MessagePath(c.siteName, ".ARC")));
    EXPECT_EQ(platform.siteLines.at(site), Line(c.siteName, c.address, ""));
    EXPECT_FALSE(platform.busy);
  }
  EXPECT_EQ(server.Hits("/comments.xml"), 0) << "the first linked feed is taken";
}

// The password is followed from the clipboard through the boxes to the secret service, and then
// looked for in the files, where it must not appear.
TEST_F(SiteDialogTest, APastedSignInMovesIntoItsBoxesAndOnlyTheSecretServiceKeepsThePassword) {
  // Started before the dialog and kept to the end, since the password is saved during the click
  // and looked up again afterwards.
  const PrivateSessionBus bus(true);
  server.Serve("/feed.xml", HttpReply(200, Feed("鍵付きブログ")));
  // The feed is given to a signed-in request alone, so finding its title as the site's name later
  // proves that the credentials were sent.
  server.RequireSignIn("/feed.xml", {SignInScheme::kBasic, "ed", "s3cret"});
  dialog = OpenSiteDialogToAdd(siteList.get());
  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
  auto* address = Child<QLineEdit>(dialog, "txtSiteURL");
  auto* user = Child<QLineEdit>(dialog, "txtUser");
  auto* password = Child<QLineEdit>(dialog, "txtPassword");

  // Once the address box is left, the password shows nowhere.
  QApplication::clipboard()->setText(QString::fromStdString("http://ed:s3cret@" + At("feed.xml")));
  address->setFocus();
  address->paste();
  // Leaving the address box is what splits the pasted text: user and password move to their own
  // boxes and drop out of the address.
  user->setFocus();
  EXPECT_EQ(address->text().toStdString(), "http://" + At("feed.xml"));
  EXPECT_EQ(user->text(), QStringLiteral("ed"));
  EXPECT_EQ(password->text(), QStringLiteral("s3cret"));
  // text() still returns the password; displayText() is what the user sees.
  EXPECT_FALSE(password->displayText().contains("s3cret"));

  QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dialog.isNull());
  ASSERT_EQ(SiteTable.size(), 3u);
  EXPECT_EQ(SiteTable[2].address, At("feed.xml"));
  EXPECT_EQ(SiteTable[2].name, "鍵付きブログ") << "the feed was asked signed in";

  // Sign-ins are kept by origin, not by full address, so the path feed.xml plays no part in the
  // key.
  const std::string origin = ParseWebAddress(At("feed.xml"))->Origin();
  std::string secret;
  ASSERT_EQ(LookUpSecret({"site", origin, "ed"}, secret), SecretOutcome::kDone);
  EXPECT_EQ(secret, "s3cret");
  // The file records the kind, the origin and the user, separated by tabs, but not the password.
  EXPECT_EQ(ReadFileBytes(DataDir + kSignInFileName), "TDWSIGNIN 1\nsite\t" + origin + "\ted\n");
  // Walks the whole test directory, so a copy of the password in a file the test does not know
  // about is found too.
  for (const auto& file : std::filesystem::recursive_directory_iterator(root)) {
    if (!file.is_regular_file()) continue;
    EXPECT_EQ(ReadFileBytes(file.path().string()).find("s3cret"), std::string::npos) << file.path();
  }

  // Opened to change the site, the dialog has the sign-in, its password masked.
  dialog = OpenSiteDialogToEdit(siteList.get(), 2);
  EXPECT_EQ(Child<QLineEdit>(dialog, "txtUser")->text(), QStringLiteral("ed"));
  // The earlier box was deleted with the first dialog, so the pointer has to be fetched again.
  password = Child<QLineEdit>(dialog, "txtPassword");
  EXPECT_EQ(password->text(), QStringLiteral("s3cret"));
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
}

TEST_F(SiteDialogTest, ANewSiteAtASignedInOriginSignsInWithTheOriginsSignIn) {
  // The path does not enter the origin, so b.xml shares its sign-in with any other site on this
  // server.
  const std::string origin = ParseWebAddress(At("b.xml"))->Origin();
  SignIns["site " + origin] = {"ed", "s3cret"};  // kept for a site at the same origin
  server.Serve("/b.xml", HttpReply(200, Feed("二つ目")));
  server.RequireSignIn("/b.xml", {SignInScheme::kBasic, "ed", "s3cret"});
  dialog = OpenSiteDialogToAdd(siteList.get());
  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
  Child<QLineEdit>(dialog, "txtSiteURL")->setFocus();
  Type(Child<QLineEdit>(dialog, "txtSiteURL"), At("b.xml"));
  // Moving the focus out of the address box looks up the origin's sign-in and fills it in.
  Child<QLineEdit>(dialog, "txtUser")->setFocus();
  EXPECT_EQ(Child<QLineEdit>(dialog, "txtUser")->text(), QStringLiteral("ed"));
  EXPECT_FALSE(Child<QLineEdit>(dialog, "txtPassword")->displayText().contains("s3cret"));

  QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  EXPECT_TRUE(dialog.isNull());
  ASSERT_EQ(SiteTable.size(), 3u);
  // The server refuses unsigned requests for b.xml, so a name taken from the title means the kept
  // sign-in was used.
  EXPECT_EQ(SiteTable[2].name, "二つ目") << "the feed was asked signed in";
  EXPECT_EQ(KeptSignIn(SignInKind::kSite, origin), (SignIn{"ed", "s3cret"}));
}

// Credentials belong to the origin they were given for. Sending them to the new host would hand
// the password to a stranger, so the boxes are emptied when the origin changes.
TEST_F(SiteDialogTest, AnAddressMovedToAnotherOriginTakesNoSignInAlong) {
  LoopbackHttpServer elsewhere;  // another host: another origin
  // Asks for other credentials, which gives the client a reason to send a sign-in; the test then
  // checks that it sent none.
  elsewhere.RequireSignIn("/feed.xml", {SignInScheme::kBasic, "someone", "else"});
  const std::string origin = ParseWebAddress(At("feed.xml"))->Origin();
  const std::string newAddress = elsewhere.host() + "/feed.xml";
  AddSite("Signed", At("feed.xml"));
  SignIns["site " + origin] = {"ed", "s3cret"};
  dialog = OpenSiteDialogToEdit(siteList.get(), 2);
  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
  ASSERT_EQ(Child<QLineEdit>(dialog, "txtUser")->text(), QStringLiteral("ed"));
  Child<QLineEdit>(dialog, "txtSiteURL")->setFocus();
  Type(Child<QLineEdit>(dialog, "txtSiteURL"), newAddress);
  // Leaving the box notices the new origin, for which nothing is kept, and clears both fields.
  Child<QLineEdit>(dialog, "txtUser")->setFocus();
  EXPECT_EQ(Child<QLineEdit>(dialog, "txtUser")->text(), QString());
  EXPECT_EQ(Child<QLineEdit>(dialog, "txtPassword")->text(), QString());

  QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  EXPECT_TRUE(dialog.isNull());
  // An edit is saved without a question although the server refuses the request; adding a site
  // would ask first.
  EXPECT_EQ(SiteTable.at(2).address, newAddress);
  ASSERT_FALSE(elsewhere.Requests().empty()) << "the new address was asked for its feed";
  // Checks the recorded requests themselves, since the empty boxes alone would not prove what went
  // over the wire.
  for (const RecordedRequest& request : elsewhere.Requests()) {
    EXPECT_EQ(request.headers.find("Authorization"), std::string::npos);
  }
  EXPECT_FALSE(KeptSignIn(SignInKind::kSite, ParseWebAddress(newAddress)->Origin()).Given());
  // The old origin keeps its sign-in when the site moves away from it.
  EXPECT_EQ(KeptSignIn(SignInKind::kSite, origin), (SignIn{"ed", "s3cret"}));
}

// An address passed in at opening is split at once; here no focus has to leave the box first.
TEST_F(SiteDialogTest, AnAddressHandedOverWithASignInShowsNoPassword) {
  dialog = OpenSiteDialogToAdd(siteList.get(), "http://ed:s3cret@" + At("feed.xml"));
  EXPECT_EQ(Child<QLineEdit>(dialog, "txtSiteURL")->text().toStdString(),
            "http://" + At("feed.xml"));
  EXPECT_EQ(Child<QLineEdit>(dialog, "txtUser")->text(), QStringLiteral("ed"));
  EXPECT_EQ(Child<QLineEdit>(dialog, "txtPassword")->text(), QStringLiteral("s3cret"));
}

TEST_F(SiteDialogTest, APageThatLinksNoFeedIsRefusedWithItsAddress) {
  server.Serve("/", HttpReply(200, HomePage(R"(<link rel="stylesheet" href="/s.css">)")));
  dialog = OpenSiteDialogToAdd(siteList.get());
  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
  // Typed with a leading blank, which the message below no longer has: the address is trimmed
  // before use.
  Type(Child<QLineEdit>(dialog, "txtSiteURL"), " " + server.host());
  // The focus is put elsewhere first, so that finding it in the address box afterwards is the work
  // of the refusal.
  Child<QPushButton>(dialog, "cmdOK")->setFocus();
  platform.ExpectMessage(server.host() +
                             " はフィードへのリンクがないページです。"
                             "フィードかポップアップ情報のアドレスを指定してください。",
                         MessageStyle::kExclamation);

  QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);

  ASSERT_FALSE(dialog.isNull());
  EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), "txtSiteURL");
  EXPECT_EQ(SiteTable.size(), 2u);
  EXPECT_EQ(platform.siteLines.size(), 2u);
  // A refused add leaves no message file behind under the placeholder name.
  EXPECT_FALSE(FileExists(MessagePath("(サイト名未取得[0])", ".HED")));
  EXPECT_FALSE(platform.busy);
}

TEST_F(SiteDialogTest, AnAddressThatCouldNeverBeAskedIsRefusedBeforeAnythingIsAsked) {
  dialog = OpenSiteDialogToAdd(siteList.get());
  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
  // 99999 is above 65535, the highest port number, so the address can be turned down without a
  // request; the empty request list below confirms it.
  const std::string typed = "http://" + server.host() + ":99999/feed.xml";
  Type(Child<QLineEdit>(dialog, "txtSiteURL"), typed);
  Child<QPushButton>(dialog, "cmdOK")->setFocus();
  platform.ExpectMessage(
      typed + " のポート番号は使えません。ポート番号は 1 から 65535 までの数です。",
      MessageStyle::kStop);

  QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);

  ASSERT_FALSE(dialog.isNull());
  EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), "txtSiteURL");
  EXPECT_EQ(SiteTable.size(), 2u);
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_FALSE(platform.busy);
}

// The typed home page is not subscribed itself. The clash with site 2 appears once its link has
// been followed, so the check for duplicates has to run on the found address.
TEST_F(SiteDialogTest, AFoundFeedThatIsSubscribedAlreadyIsRefused) {
  AddSite("Linked", At("linked.xml"));
  server.Serve("/", HttpReply(200, HomePage(kLinksOfTheBlog)));
  server.Serve("/linked.xml", HttpReply(200, Feed("Linked")));
  dialog = OpenSiteDialogToAdd(siteList.get());
  Type(Child<QLineEdit>(dialog, "txtSiteURL"), server.host());
  platform.ExpectMessage("既に同じURLのサイトが登録されています。", MessageStyle::kStop);

  QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);

  ASSERT_FALSE(dialog.isNull());
  // The box now shows the address that clashed, not the one that was typed.
  EXPECT_EQ(Child<QLineEdit>(dialog, "txtSiteURL")->text().toStdString(), At("linked.xml"));
  EXPECT_EQ(SiteTable.size(), 3u);
}

TEST_F(SiteDialogTest, EditingAsksOnlyANewAddressForItsFeedAndKeepsTheName) {
  server.Serve("/", HttpReply(200, HomePage(kLinksOfTheBlog)));
  server.Serve("/linked.xml", HttpReply(200, Feed("Linked")));
  dialog = OpenSiteDialogToEdit(siteList.get(), 1);
  Type(Child<QLineEdit>(dialog, "txtSiteURL"), server.host());

  // Update saves and leaves the dialog open, which lets the test go on with a second change.
  QTest::mouseClick(Child<QPushButton>(dialog, "cmdUpdate"), Qt::LeftButton);

  EXPECT_EQ(SiteTable[1].address, At("linked.xml"));
  EXPECT_EQ(Stored(1).address, At("linked.xml"));
  EXPECT_EQ(SiteTable[1].name, "ABC") << "an edited site keeps the name in its box";
  EXPECT_EQ(Child<QLineEdit>(dialog, "txtSiteURL")->text().toStdString(), At("linked.xml"));
  // One request finds the link and one reads the feed behind it.
  EXPECT_EQ(server.Hits("/"), 1);
  EXPECT_EQ(server.Hits("/linked.xml"), 1);

  // Changes the name alone, so the total stays at the two requests made before.
  Type(Child<QLineEdit>(dialog, "txtSiteName"), "Renamed");
  QTest::mouseClick(Child<QPushButton>(dialog, "cmdUpdate"), Qt::LeftButton);
  EXPECT_EQ(SiteTable[1].name, "Renamed");
  EXPECT_EQ(server.Requests().size(), 2u) << "an address that did not change is not asked again";
}

TEST_F(SiteDialogTest, WhileTheAddressIsAskedAClickIsRefusedAndAClosedDialogSavesNothing) {
  // The delayed answer keeps the dialog waiting long enough to handle events, and these are what
  // the test acts in.
  server.Serve("/slow.xml",
               test::CannedReply{HttpReply(200, Feed("Slow")), std::chrono::milliseconds(100)});
  for (const char* how : {"Esc", "ｷｬﾝｾﾙ", "another site dialog"}) {
    SCOPED_TRACE(how);
    dialog = OpenSiteDialogToAdd(siteList.get());
    Type(Child<QLineEdit>(dialog, "txtSiteURL"), At("slow.xml"));
    // Holds the second dialog of the third round, which would otherwise be lost to the fixture, as
    // that deletes `dialog` and nothing else by name.
    QPointer<frmSite> other;
    bool acted = false;
    // The first turn of events while the dialog waits for the server's answer.
    platform.onDoEvents = [&] {
      // The hook may run on many turns during one wait, and the clicks inside it can cause more;
      // the flag limits it to one action a round.
      if (acted) return;
      acted = true;
      EXPECT_TRUE(platform.busy);
      // A second OK during the wait must not send another request; the hit count at the end would
      // show it.
      QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
      if (std::string(how) == "Esc") {
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
      } else if (std::string(how) == "ｷｬﾝｾﾙ") {
        QTest::mouseClick(Child<QPushButton>(dialog, "cmdCancel"), Qt::LeftButton);
      } else {
        other = OpenSiteDialogToAdd(siteList.get());
      }
      // The dialog is hidden but still exists, because its own click handler is waiting further up
      // the call stack. Deleting it here would leave that handler with a dead object.
      EXPECT_FALSE(dialog->isVisible());
    };

    QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
    // By now the handler has returned, so the deferred delete can take place.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(dialog.isNull());
    EXPECT_EQ(SiteTable.size(), 2u);
    EXPECT_EQ(platform.siteLines.size(), 2u);
    EXPECT_FALSE(platform.busy);
    EXPECT_TRUE(acted);
    // The hook refers to locals of this round and must be gone before they are.
    platform.onDoEvents = nullptr;
    // Deleted here so that the next round starts with no site dialog open.
    if (other) delete other.data();
  }
  EXPECT_EQ(server.Hits("/slow.xml"), 3) << "one request a dialog";
}

TEST_F(SiteDialogTest, AddingClosesPopupHistoryAndVersionWindowsButNotTheOptions) {
  // History windows for two different sites, so closing just the one of a single site would not
  // pass.
  QPointer<frmHistory> first = ShowHistory(1);
  QPointer<frmHistory> second = ShowHistory(0);
  ShowPopup(Posting("お知らせ", "2026/12/20 09:00:00"), 1);
  QPointer<QWidget> popup = OpenWindow("frmPopUp");
  ASSERT_FALSE(popup.isNull());
  QPointer<frmAbout> version = frmAbout::Open();
  version->show();
  QPointer<frmOption> options = frmOption::Open();
  options->show();
  // Popup information at the root address, so the site can be added without a feed search
  // succeeding.
  server.Serve("/", HttpReply(200, "Subject:news\r\n\r\nbody\r\n"));
  dialog = OpenSiteDialogToAdd(siteList.get());
  Type(Child<QLineEdit>(dialog, "txtSiteURL"), server.host());
  platform.ExpectMessage(kCloseToAdd, MessageStyle::kYesNoCancel, MessageAnswer::kYes);

  // Update, not OK, so the dialog itself should survive the closing of the other windows.
  QTest::mouseClick(Child<QPushButton>(dialog, "cmdUpdate"), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  EXPECT_TRUE(first.isNull());
  EXPECT_TRUE(second.isNull());
  EXPECT_TRUE(popup.isNull());
  EXPECT_TRUE(version.isNull());
  // The options window is no history or popup window, and settings being edited in it are not
  // thrown away.
  ASSERT_FALSE(options.isNull());
  EXPECT_TRUE(options->isVisible());
  EXPECT_TRUE(siteList->isVisible());
  ASSERT_FALSE(dialog.isNull());
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(SiteTable.size(), 3u);
}

// After the first Update the dialog holds an existing site. The second must change site 2 instead
// of adding a fourth entry to the table.
TEST_F(SiteDialogTest, UpdatingAnAddedSiteAgainKeepsItsNameAndFiles) {
  server.Serve("/a.txt", HttpReply(200, "Subject:news\r\n\r\nbody\r\n"));
  dialog = OpenSiteDialogToAdd(siteList.get());
  Type(Child<QLineEdit>(dialog, "txtSiteURL"), At("a.txt"));
  QTest::mouseClick(Child<QPushButton>(dialog, "cmdUpdate"), Qt::LeftButton);
  // Nothing is served at b.txt, so it answers 404. No question is expected, because this is now a
  // change to a site and not an add.
  Type(Child<QLineEdit>(dialog, "txtSiteURL"), At("b.txt"));

  QTest::mouseClick(Child<QPushButton>(dialog, "cmdUpdate"), Qt::LeftButton);

  ASSERT_EQ(SiteTable.size(), 3u);
  EXPECT_EQ(SiteTable[2].name, "(サイト名未取得[0])");
  EXPECT_EQ(Stored(2).address, At("b.txt"));
  // A file numbered [1] would mean that a new name had been drawn for the same site.
  EXPECT_FALSE(FileExists(MessagePath("(サイト名未取得[1])", ".HED")));
  ASSERT_EQ(platform.siteLines.size(), 3u);
  EXPECT_EQ(platform.siteLines[2], Line("(サイト名未取得[0])", At("b.txt"), ""));
}

TEST_F(SiteDialogTest, ANewSiteWhoseAddressFailsSaysWhyAndIsAddedOnlyWhenTheUserSaysSo) {
  // No server was started at this host, so the connection is refused.
  const std::string dead = RandomLoopbackHost() + "/info.txt";
  dialog = OpenSiteDialogToAdd(siteList.get());
  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
  Type(Child<QLineEdit>(dialog, "txtSiteURL"), dead);
  // The answer no keeps the dialog open with the typed address, ready to be corrected.
  platform.ExpectMessage(KeepFailingSiteText(dead, "サーバーが接続を拒否しました。"),
                         MessageStyle::kYesNo, MessageAnswer::kNo);

  QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);

  ASSERT_FALSE(dialog.isNull()) << "the address can be mended";
  EXPECT_EQ(QApplication::focusWidget(), Child<QLineEdit>(dialog, "txtSiteURL"));
  EXPECT_EQ(SiteTable.size(), 2u);

  // Same dialog and same address: the question is asked afresh, and this time yes adds the site.
  platform.ExpectMessage(KeepFailingSiteText(dead, "サーバーが接続を拒否しました。"),
                         MessageStyle::kYesNo, MessageAnswer::kYes);
  QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
  EXPECT_EQ(SiteTable.size(), 3u);
  EXPECT_EQ(SiteTable[2].address, dead);
}

// The feed a home page links is what the site will poll: its failure is the site's.
TEST_F(SiteDialogTest, ANewSiteWhoseLinkedFeedFailsSaysWhyBeforeItIsAdded) {
  // The href is relative, so it resolves against the page's own address: /home/ and feed.xml give
  // /home/feed.xml.
  server.Serve("/home/", HttpReply(200,
                                   "<html><head><link rel=\"alternate\" "
                                   "type=\"application/rss+xml\" href=\"feed.xml\">"
                                   "</head></html>"));
  // The XML breaks off inside an item. The server answers 200, so the failure comes from reading
  // the feed and not from the connection.
  server.Serve("/home/feed.xml", HttpReply(200, "<rss><channel><title>T</title><item>"));
  dialog = OpenSiteDialogToAdd(siteList.get());
  Type(Child<QLineEdit>(dialog, "txtSiteURL"), At("home/"));
  // Accepts any wording at this point, since the test compares just the start of the text below.
  platform.ExpectAnyMessage(MessageStyle::kYesNo, MessageAnswer::kNo);

  QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);

  ASSERT_EQ(platform.messages.size(), 1u);
  // rfind with position 0 matches at the start or not at all. The prompt has to begin with the
  // feed's address, not with that of the page that was typed.
  EXPECT_EQ(
      platform.messages[0].prompt.rfind(At("home/feed.xml") + " から受信できませんでした。", 0), 0u)
      << platform.messages[0].prompt;
  ASSERT_FALSE(dialog.isNull());
  EXPECT_EQ(SiteTable.size(), 2u);

  platform.ExpectAnyMessage(MessageStyle::kYesNo, MessageAnswer::kYes);
  QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
  ASSERT_EQ(SiteTable.size(), 3u);
  // What gets saved is the feed's address, even though it fails at present.
  EXPECT_EQ(SiteTable[2].address, At("home/feed.xml"));
}

TEST_F(SiteDialogTest, KeepingTheOtherWindowsAddsNothing) {
  server.Serve("/", HttpReply(200, "Subject:news\r\n\r\nbody\r\n"));
  ShowPopup(Posting("お知らせ", "2026/12/20 09:00:00"), 1);
  dialog = OpenSiteDialogToAdd(siteList.get());
  Type(Child<QLineEdit>(dialog, "txtSiteURL"), server.host());
  // Answering no keeps the windows and abandons the add, but the dialog stays open and the busy
  // state is taken back.
  platform.ExpectMessage(kCloseToAdd, MessageStyle::kYesNoCancel, MessageAnswer::kNo);

  QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);

  EXPECT_NE(OpenWindow("frmPopUp"), nullptr);
  EXPECT_FALSE(dialog.isNull());
  EXPECT_EQ(SiteTable.size(), 2u);
  EXPECT_EQ(platform.siteLines.size(), 2u);
  EXPECT_FALSE(platform.busy);
}

TEST_F(SiteDialogTest, TheBuiltInSiteCanBeIncludedAndExcludedButKeepsItsNameAndAddress) {
  // Set in the table before opening, so the dialog starts with the exclusion ticked.
  SiteTable[0].excluded = true;
  dialog = OpenSiteDialogToEdit(siteList.get(), 0);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle().toStdString(), "ｻｲﾄの修正");
  EXPECT_TRUE(Child<QCheckBox>(dialog, "chkRMFlag")->isEnabled());
  EXPECT_FALSE(Child<QCheckBox>(dialog, "chkUseProxy")->isEnabled()) << "as for any excluded site";

  // Unticks the exclusion. For an ordinary site this would enable the boxes below, but site 0
  // keeps its name, address and address-following box locked.
  QTest::mouseClick(Child<QCheckBox>(dialog, "chkRMFlag"), Qt::LeftButton);

  for (const char* name : {"txtSiteName", "txtSiteURL", "chkReloadURL"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Child<QWidget>(dialog, name)->isEnabled());
  }
  // A locked box takes the colour of the buttons as its background, so it also looks locked.
  const QColor grey = dialog->palette().color(QPalette::Button);
  EXPECT_EQ(Child<QLineEdit>(dialog, "txtSiteURL")->palette().color(QPalette::Base), grey);
  ASSERT_TRUE(Child<QCheckBox>(dialog, "chkUseProxy")->isEnabled());
  // The tick is stored as noProxy = true, so a ticked chkUseProxy box means that the site goes
  // without the proxy.
  QTest::mouseClick(Child<QCheckBox>(dialog, "chkUseProxy"), Qt::LeftButton);
  QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);

  // Deferred deletes were not flushed here, so a hidden dialog counts as closed too.
  EXPECT_TRUE(dialog.isNull() || !dialog->isVisible());
  const SiteEntry stored = Stored(0);
  EXPECT_FALSE(stored.excluded);
  EXPECT_TRUE(stored.noProxy);
  EXPECT_EQ(stored.name, "builtin");
  EXPECT_EQ(stored.address, "builtin.example/");
  EXPECT_EQ(platform.siteLines[0], Line("builtin", "builtin.example/", ""));
}

TEST_F(SiteDialogTest, EditingAnExcludedSiteOpensWithTheBoxesDisabled) {
  // The stored flags and texts are set to values unlike the defaults, so that a box left unfilled
  // would show.
  SiteTable[1].excluded = true;
  SiteTable[1].noProxy = true;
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
  // An excluded site locks these four boxes, while the exclusion box itself stays usable as the
  // way back.
  for (const char* name : {"txtSiteName", "txtSiteURL", "chkReloadURL", "chkUseProxy"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Child<QWidget>(dialog, name)->isEnabled());
  }
  const QColor grey = dialog->palette().color(QPalette::Button);
  EXPECT_EQ(Child<QLineEdit>(dialog, "txtSiteURL")->palette().color(QPalette::Base), grey);

  // Including the site again unlocks the boxes at once, before anything is saved, and turns the
  // background white.
  QTest::mouseClick(Child<QCheckBox>(dialog, "chkRMFlag"), Qt::LeftButton);

  EXPECT_TRUE(Child<QLineEdit>(dialog, "txtSiteName")->isEnabled());
  EXPECT_TRUE(Child<QCheckBox>(dialog, "chkUseProxy")->isEnabled());
  EXPECT_EQ(Child<QLineEdit>(dialog, "txtSiteURL")->palette().color(QPalette::Base),
            QColor(Qt::white));
}

// The boxes are disabled but still hold their values, and saving must read them: the name and
// address may not be lost because of the exclusion.
TEST_F(SiteDialogTest, ExcludedSiteIsSavedWithItsFlagsAndAddress) {
  SiteTable[1].excluded = true;
  dialog = OpenSiteDialogToEdit(siteList.get(), 1);
  QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);

  const SiteEntry stored = Stored(1);
  EXPECT_TRUE(stored.excluded);
  EXPECT_EQ(stored.address, "abc.example/info.txt");
  EXPECT_EQ(stored.name, "ABC");
}

// Site 1 is edited with one fault in each row, and the message and the focus have to point at the
// box at fault.
TEST_F(SiteDialogTest, FailedCheckFocusesItsBoxAndKeepsTheDialogOpen) {
  struct Case {
    const char* name;
    std::string siteName;
    std::string address;
    const char* message;
    const char* focused;
  };
  // The first row uses "|", which file-based site names may not hold; the last takes the address
  // of site 0, while site 1 could keep its own address without a clash.
  const Case cases[] = {
      {"invalid name", "a|b", "abc.example/info.txt",
       "サイト名には \\/:,;*?\"<>| の文字は使用できません。", "txtSiteName"},
      {"no address", "ABC", "", "値が入力されていません。", "txtSiteURL"},
      {"address of the built-in site", "ABC", "builtin.example/",
       "既に同じURLのサイトが登録されています。", "txtSiteURL"},
  };
  // One dialog serves the three rows, so both boxes are typed again in each round to remove the
  // previous fault.
  dialog = OpenSiteDialogToEdit(siteList.get(), 1);
  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Type(Child<QLineEdit>(dialog, "txtSiteName"), c.siteName);
    Type(Child<QLineEdit>(dialog, "txtSiteURL"), c.address);
    // Takes the focus out of the boxes, so that the refusal has to put it back into the right one.
    Child<QPushButton>(dialog, "cmdOK")->setFocus();
    platform.ExpectMessage(c.message, MessageStyle::kStop);

    QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);

    ASSERT_FALSE(dialog.isNull());
    EXPECT_EQ(QApplication::focusWidget()->objectName().toStdString(), c.focused);
    EXPECT_EQ(Stored(1).name, "ABC");
    EXPECT_FALSE(platform.busy);
  }
}

TEST_F(SiteDialogTest, TheSecondPageKeepsTheSitesOwnSettingsAndRefusesAnInvalidExpression) {
  dialog = OpenSiteDialogToEdit(siteList.get(), 1);
  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
  Child<QSpinBox>(dialog, "txtInterval")->setValue(15);
  // The enum's value is used as the row of the combo box, so the order of its entries has to match
  // the enum here and in the two boxes below.
  Child<QComboBox>(dialog, "cmbSound")->setCurrentIndex(static_cast<int>(SiteSound::kNone));
  Child<QComboBox>(dialog, "cmbAnnounce")
      ->setCurrentIndex(static_cast<int>(SiteAnnounce::kHistoryOnly));
  Child<QComboBox>(dialog, "cmbAlertMode")
      ->setCurrentIndex(static_cast<int>(AlertMode::kOnlyMatching));
  Child<QCheckBox>(dialog, "chkAlertRegex")->setChecked(true);
  // The group is not closed. The pattern has four characters, so the fault lies at its end,
  // reported as character 5; it is counted in characters, not in UTF-8 bytes, of which there are
  // ten.
  Child<QLineEdit>(dialog, "txtAlert")->setText(QStringLiteral("(セール"));
  platform.ExpectMessage("正規表現が正しくありません (5 文字目): missing closing parenthesis",
                         MessageStyle::kStop);

  QTest::mouseClick(Child<QPushButton>(dialog, "cmdUpdate"), Qt::LeftButton);

  // The refusal turns to the page that holds the faulty box, as a focus on a hidden page would not
  // be seen.
  EXPECT_EQ(Child<QTabWidget>(dialog, "tabSite")->currentWidget()->objectName(),
            QStringLiteral("pagSiteSettings"));
  EXPECT_EQ(QApplication::focusWidget(), Child<QLineEdit>(dialog, "txtAlert"));
  // The valid settings on the page are held back as well: they are saved together or not at all.
  EXPECT_EQ(SiteSettingsOf("abc.example/info.txt"), SiteSettings{}) << "nothing saved";

  Child<QLineEdit>(dialog, "txtAlert")->setText(QStringLiteral("セール|新商品"));
  QTest::mouseClick(Child<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dialog.isNull());
  // The settings are looked up by the site's address, not by its index or name.
  const SiteSettings kept = SiteSettingsOf("abc.example/info.txt");
  EXPECT_EQ(kept.intervalMinutes, 15);
  EXPECT_EQ(kept.sound, SiteSound::kNone);
  EXPECT_EQ(kept.announce, SiteAnnounce::kHistoryOnly);
  EXPECT_EQ(kept.alert,
            (AlertRule{AlertMode::kOnlyMatching, AlertSyntax::kRegex, "セール|新商品", true}));
  EXPECT_FALSE(kept.nameByUser) << "the name was not changed";

  // Opened again, the page shows what was kept.
  dialog = OpenSiteDialogToEdit(siteList.get(), 1);
  EXPECT_EQ(Child<QSpinBox>(dialog, "txtInterval")->value(), 15);
  EXPECT_EQ(Child<QLineEdit>(dialog, "txtAlert")->text(), QStringLiteral("セール|新商品"));
}

TEST_F(SiteDialogTest, UpdateShowsTheNumberedNameAndStaysOpen) {
  // A message file for the name "New" exists already, so the site cannot take that name without
  // sharing the file.
  WriteFile("dat/MSGNew.HED", "taken");
  dialog = OpenSiteDialogToEdit(siteList.get(), 1);
  Type(Child<QLineEdit>(dialog, "txtSiteName"), "New");

  QTest::mouseClick(Child<QPushButton>(dialog, "cmdUpdate"), Qt::LeftButton);

  ASSERT_FALSE(dialog.isNull());
  // The box has to show the name actually given, because the dialog stays open and a further save
  // would read it from there.
  EXPECT_EQ(Child<QLineEdit>(dialog, "txtSiteName")->text().toStdString(), "New #1");
  EXPECT_EQ(SiteTable[1].name, "New #1");
  EXPECT_EQ(platform.siteLines[1], Line("New #1", "abc.example/info.txt", ""));
  EXPECT_TRUE(FileExists(MessagePath("New #1", ".HED")));
}

// Both ways out are tried on the same unsaved change, and the address must be unchanged in memory
// as well as in storage.
TEST_F(SiteDialogTest, CancelAndEscapeCloseWithoutSaving) {
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Esc" : "ｷｬﾝｾﾙ");
    dialog = OpenSiteDialogToEdit(siteList.get(), 1);
    Type(Child<QLineEdit>(dialog, "txtSiteURL"), "changed.example/");
    if (escape) {
      // Sent to the line edit, not to the dialog, so Escape has to work while the user is typing.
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

TEST_F(SiteDialogTest, CtrlTabTurnsThePagesFromTheirBoxes) {
  dialog = OpenSiteDialogToEdit(siteList.get(), 1);
  auto* pages = Child<QTabWidget>(dialog, "tabSite");

  // Plain Tab would move between boxes; with Ctrl the key has to pass through the line edit and
  // turn the page from 0 to 1.
  QTest::keyClick(Child<QLineEdit>(dialog, "txtSiteURL"), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(pages->currentIndex(), 1);
  QTest::keyClick(pages->currentWidget(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(pages->currentIndex(), 2);
  // Qt reports Shift+Tab as Key_Backtab, so going back from page 2 to 1 needs that key code and
  // not Key_Tab with Shift.
  QTest::keyClick(pages->currentWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(pages->currentIndex(), 1);
}

TEST_F(SiteDialogTest, OpeningAnotherDialogDiscardsTheOpenOne) {
  QPointer<frmSite> first = OpenSiteDialogToEdit(siteList.get(), 1);
  Type(Child<QLineEdit>(first, "txtSiteURL"), "unsaved.example/");

  dialog = OpenSiteDialogToAdd(siteList.get());

  // The first dialog is gone when the second call returns, with no flush of deferred deletes. It
  // was not waiting for a server, so nothing still needed it.
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(Stored(1).address, "abc.example/info.txt");
}

}  // namespace
}  // namespace tdw::test
