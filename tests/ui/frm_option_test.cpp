#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <string>
#include <vector>

#include "client/autostart.h"
#include "client/sign_ins.h"
#include "client/site_check.h"
#include "core/globals.h"
#include "core/paths.h"
#include "core/platform.h"
#include "qt_app_test.h"
#include "secrets/secret_store.h"
#include "storage/language_choice.h"
#include "storage/option_store.h"
#include "support/loopback_http_server.h"
#include "support/private_session_bus.h"
#include "support/tinyproxy_process.h"
#include "ui/frm_option.h"
#include "ui/frm_site_list.h"
#include "ui/option_entries.h"
#include "ui/twips.h"

namespace tdw::test {
namespace {

constexpr const char* kEmpty = "値が入力されていません。";
constexpr const char* kNotDigits = "数字以外の文字が入力されています。";
constexpr const char* kZero = "0以上の値を入力して下さい。";
constexpr const char* kAboveSixty = "60以下の値を入力して下さい。";
constexpr const char* kNoWav = "ＷＡＶファイルが存在しません。";
constexpr const char* kDirect = "使用中のﾌﾟﾛｷｼ: なし（直接接続）";

class OptionEntriesTest : public AppStateTest {};

// Each row holds a full set of entries and the one fault that must be reported. Where a row has
// several faults, the expected one shows the checking order: proxy address, proxy port, reload
// time, then WAV file.
TEST_F(OptionEntriesTest, FirstFaultInCheckingOrder) {
  const std::string wav = WriteFile("sound.wav", "RIFF");
  // Only the path is built here and no file is written, so the WAV rows can tell an absent file
  // from the present one.
  const std::string missing = root + "missing.wav";
  struct Case {
    const char* name;
    OptionEntries entries;
    const char* message;  // null: accepted
    // Ignored in accepted rows, since the loop moves on before comparing it.
    OptionField field;
  };
  using F = OptionField;
  // The initialisers are positional: proxy on, address, port, reload time, WAV on, WAV file. The
  // reload time is judged by its number once outer blanks are gone: " 5" passes as 5, "1 2" keeps
  // its inner blank and is not all digits, "  " counts as empty, and "0100" is 100 and so above
  // sixty. The port is tested for digits only, so 999999 passes.
  const Case cases[] = {
      {"reload 0", {false, "", "", "0", false, ""}, kZero, F::ReloadTime},
      {"reload 00", {false, "", "", "00", false, ""}, kZero, F::ReloadTime},
      {"reload 61", {false, "", "", "61", false, ""}, kAboveSixty, F::ReloadTime},
      {"reload 60", {false, "", "", "60", false, ""}, nullptr, F::ReloadTime},
      {"reload 1", {false, "", "", "1", false, ""}, nullptr, F::ReloadTime},
      {"reload blank first", {false, "", "", " 5", false, ""}, nullptr, F::ReloadTime},
      {"reload with a letter", {false, "", "", "1a", false, ""}, kNotDigits, F::ReloadTime},
      {"reload blank between", {false, "", "", "1 2", false, ""}, kNotDigits, F::ReloadTime},
      {"reload empty", {false, "", "", "  ", false, ""}, kEmpty, F::ReloadTime},
      {"reload of many digits", {false, "", "", "0100", false, ""}, kAboveSixty, F::ReloadTime},
      {"proxy off: address and port untested",
       {false, "", "x y", "10", false, ""},
       nullptr,
       F::ProxyAddress},
      {"proxy on, no address", {true, " ", "8080", "10", false, ""}, kEmpty, F::ProxyAddress},
      {"proxy on, port not digits",
       {true, "proxy", "80a", "10", false, ""},
       kNotDigits,
       F::ProxyPort},
      {"proxy on, no port", {true, "proxy", "", "10", false, ""}, kEmpty, F::ProxyPort},
      {"proxy on, six-digit port",
       {true, "proxy", "999999", "10", false, ""},
       nullptr,
       F::ProxyPort},
      {"proxy fault before reload fault", {true, "", "", "0", false, ""}, kEmpty, F::ProxyAddress},
      {"wav off: file untested", {false, "", "", "10", false, missing}, nullptr, F::WavFile},
      {"wav on, missing file", {false, "", "", "10", true, missing}, kNoWav, F::WavFile},
      {"wav on, file present", {false, "", "", "10", true, wav}, nullptr, F::WavFile},
      {"reload fault before wav fault",
       {false, "", "", "61", true, missing},
       kAboveSixty,
       F::ReloadTime},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<EntryFault> fault = FindEntryFault(c.entries);
    if (c.message == nullptr) {
      // The streamed text is evaluated only when the expectation fails, which is when fault holds
      // a value, so an accepted row does not dereference an empty optional.
      EXPECT_FALSE(fault.has_value()) << fault->message;
      continue;
    }
    // ASSERT rather than EXPECT, because the next two lines dereference the optional.
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->message, c.message);
    EXPECT_EQ(fault->field, c.field);
  }
}

// Adds an option store to the Qt fixture. The store starts without saved options, which the cancel
// test relies on when it expects -2 from ReadOptions.
class OptionDialogTest : public QtAppTest {
 protected:
  void SetUp() override {
    QtAppTest::SetUp();
    CreateOptionStore();
  }

  // Reads the store afresh, so comparing the result with Options proves that the save reached it
  // and not just memory. A failed read is recorded, but the default OptionSet is still returned
  // and the test goes on.
  static OptionSet Stored() {
    OptionSet stored;
    EXPECT_EQ(ReadOptions(stored), 0);
    return stored;
  }

  // Goes through the site list window, as a user would, and then fetches the dialog from
  // frmOption. Tests that close the dialog call this again instead of keeping the old pointer.
  frmOption* OpenDialog() {
    qt.SiteList().OpenOptionDialog();
    return frmOption::Open();
  }
};

TEST_F(OptionDialogTest, ControlsHaveTheirNamesAndCaptions) {
  frmOption* dialog = OpenDialog();
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Tidewell Client - ｵﾌﾟｼｮﾝ"));
  EXPECT_EQ(dialog->size(), TwipSize(5220, 6300));
  EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
  struct Case {
    const char* name;
    QString text;
    QString tip;
  };
  const Case cases[] = {
      {"chkUseProxy", QStringLiteral("ﾌﾟﾛｷｼを使用する"),
       QStringLiteral("チェックするとプロキシを経由して接続を行います")},
      {"Label1(0)", QStringLiteral("ｱﾄﾞﾚｽ"), {}},
      {"txtProxyAddress", {}, QStringLiteral("プロキシのアドレスを指定します")},
      {"Label2", QStringLiteral("ﾎﾟｰﾄ"), {}},
      {"txtProxyPort", {}, QStringLiteral("プロキシのポート番号を指定します")},
      {"lblProxyUser", QStringLiteral("ﾕｰｻﾞｰ"), {}},
      {"txtProxyUser",
       {},
       QStringLiteral("プロキシがサインインを求める時のユーザー名を指定します")},
      {"lblProxyPassword", QStringLiteral("ﾊﾟｽﾜｰﾄﾞ"), {}},
      {"txtProxyPassword",
       {},
       QStringLiteral("パスワードはデスクトップのパスワード保管庫に保存されます")},
      {"lblProxyInUse", QString::fromUtf8(kDirect), QString::fromUtf8(kDirect)},
      {"Label3", QStringLiteral("新着確認間隔"), {}},
      {"txtReloadTime", {}, {}},
      {"Label4", QStringLiteral("分ごと"), {}},
      {"chkUseWav", QStringLiteral("ポップアップ情報を取得したらWAVを鳴らす"),
       QStringLiteral("ポップアップ情報を受信した際にＷＡＶを鳴らします")},
      {"Label1(1)", QStringLiteral("ﾌｧｲﾙ名"), {}},
      {"txtWavFile", {}, QStringLiteral("ＷＡＶファイルを指定します")},
      {"chkStartMinimize", QStringLiteral("起動時は常に最小化"),
       QStringLiteral("チェックすると、起動時に自動的にタスクトレイに入ります")},
      {"chkStartAtLogin", QStringLiteral("ログイン時に起動する"),
       QStringLiteral("チェックすると、ログインした時に自動的に起動します")},
      {"lblLanguage", QStringLiteral("言語"), {}},
      {"cmbLanguage", {}, QStringLiteral("表示する言語です。次に起動した時から切り替わります")},
      {"lblPopupMode", QStringLiteral("ﾎﾟｯﾌﾟｱｯﾌﾟ"), {}},
      {"cmbPopupMode",
       {},
       QStringLiteral(
           "新着情報をこのプログラムのウィンドウで知らせるか、デスクトップの通知で知らせる"
           "かを選びます")},
      {"chkQuietHours", QStringLiteral("通知しない時間帯"),
       QStringLiteral("チェックすると、この時間帯に受信した新着情報はポップアップも音もなしに履歴に"
                      "入り、時間帯が終わった時にまとめて知らせます")},
      {"txtQuietFrom", {}, QStringLiteral("通知しない時間帯の始まりの時刻です（例: 23:00）")},
      {"lblQuietTo", QStringLiteral("～"), {}},
      {"txtQuietTo", {}, QStringLiteral("通知しない時間帯の終わりの時刻です（例: 07:00）")},
      {"chkHoldFullScreen", QStringLiteral("全画面表示の間は通知しない"),
       QStringLiteral("チェックすると、動画やゲームなどが画面全体に表示されている間は新着情報を"
                      "知らせず、終わった時にまとめて知らせます")},
      {"lblFullScreenUnknown",
       QStringLiteral("このデスクトップは全画面表示を知らせないため、使えません"),
       {}},
      {"cmdOK", QStringLiteral("ＯＫ"), {}},
      {"cmdCancel", QStringLiteral("ｷｬﾝｾﾙ"), {}},
      {"cmdUpdate", QStringLiteral("更新"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* control = Child<QWidget>(dialog, c.name);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->toolTip(), c.tip);
    EXPECT_EQ(CaptionOf(control), c.text);
    EXPECT_TRUE(dialog->rect().contains(control->geometry())) << "outside the window";
  }
  EXPECT_EQ(Child<QLineEdit>(dialog, "txtProxyPort")->maxLength(), 6);
  EXPECT_EQ(Child<QLineEdit>(dialog, "txtProxyPassword")->echoMode(), QLineEdit::Password);
  EXPECT_EQ(Child<QLineEdit>(dialog, "txtReloadTime")->maxLength(), 2);
  EXPECT_EQ(dialog->pos(), BesideCorner(qt.SiteList().pos()));
}

TEST_F(OptionDialogTest, FilledFromTheOptionsWithMatchingEnabling) {
  Options = OptionSet{true, true, false, "proxy.example", "8080", "15", "/x.wav", true};
  frmOption* dialog = OpenDialog();
  EXPECT_TRUE(Child<QCheckBox>(dialog, "chkStartMinimize")->isChecked());
  EXPECT_TRUE(Child<QCheckBox>(dialog, "chkUseProxy")->isChecked());
  EXPECT_FALSE(Child<QCheckBox>(dialog, "chkUseWav")->isChecked());
  EXPECT_TRUE(Child<QLineEdit>(dialog, "txtProxyAddress")->isEnabled());
  EXPECT_TRUE(Child<QLineEdit>(dialog, "txtProxyPort")->isEnabled());
  EXPECT_FALSE(Child<QLineEdit>(dialog, "txtWavFile")->isEnabled());
  EXPECT_EQ(Child<QLineEdit>(dialog, "txtWavFile")->palette().color(QPalette::Base),
            QApplication::palette().color(QPalette::Button));
  EXPECT_EQ(Child<QLineEdit>(dialog, "txtProxyAddress")->palette().color(QPalette::Base),
            QApplication::palette().color(QPalette::Base));
  EXPECT_EQ(Child<QLineEdit>(dialog, "txtProxyAddress")->text(), QStringLiteral("proxy.example"));
  EXPECT_EQ(Child<QLineEdit>(dialog, "txtReloadTime")->text(), QStringLiteral("15"));

  EXPECT_TRUE(Child<QLineEdit>(dialog, "txtProxyUser")->isEnabled());
  EXPECT_TRUE(Child<QLineEdit>(dialog, "txtProxyPassword")->isEnabled());

  // Ticking a box enables its text boxes.
  Child<QCheckBox>(dialog, "chkUseWav")->click();
  EXPECT_TRUE(Child<QLineEdit>(dialog, "txtWavFile")->isEnabled());
  Child<QCheckBox>(dialog, "chkUseProxy")->click();
  for (const char* box : {"txtProxyAddress", "txtProxyPort", "txtProxyUser", "txtProxyPassword"}) {
    SCOPED_TRACE(box);
    EXPECT_FALSE(Child<QLineEdit>(dialog, box)->isEnabled());
    EXPECT_EQ(Child<QLineEdit>(dialog, box)->palette().color(QPalette::Base),
              QApplication::palette().color(QPalette::Button));
  }
}

TEST_F(OptionDialogTest, TheProxyInUseFollowsTheEntriesAsTheyChange) {
  environment.Set("https_proxy", "http://ed:s3cret@env-proxy.example:3128");
  Options.reloadTime = "10";
  frmOption* dialog = OpenDialog();
  auto* inUse = Child<QLabel>(dialog, "lblProxyInUse");
  const QString fromTheEnvironment = QStringLiteral(
      "使用中のﾌﾟﾛｷｼ: https は http://env-proxy.example:3128（https_proxy）、http は直接接続");
  EXPECT_EQ(inUse->text(), fromTheEnvironment);

  Child<QCheckBox>(dialog, "chkUseProxy")->click();
  EXPECT_EQ(inUse->text(), QStringLiteral("使用中のﾌﾟﾛｷｼ: ｱﾄﾞﾚｽとﾎﾟｰﾄ番号を入力してください"));
  QTest::keyClicks(Child<QLineEdit>(dialog, "txtProxyAddress"), "proxy.example");
  QTest::keyClicks(Child<QLineEdit>(dialog, "txtProxyPort"), "8080");
  EXPECT_EQ(inUse->text(), QStringLiteral("使用中のﾌﾟﾛｷｼ: proxy.example:8080"));
  QTest::keyClick(Child<QLineEdit>(dialog, "txtProxyPort"), Qt::Key_Backspace);
  EXPECT_EQ(inUse->text(), QStringLiteral("使用中のﾌﾟﾛｷｼ: proxy.example:808"));

  Child<QCheckBox>(dialog, "chkUseProxy")->click();
  EXPECT_EQ(inUse->text(), fromTheEnvironment);
  EXPECT_EQ(inUse->toolTip(), inUse->text()) << "the whole text, should it be cut";

  // Opened again, it is filled from the options, which were never saved.
  Child<QCheckBox>(dialog, "chkUseProxy")->click();
  dialog = OpenDialog();
  EXPECT_EQ(Child<QLabel>(dialog, "lblProxyInUse")->text(), fromTheEnvironment);
}

class ProxySignInDialogTest : public OptionDialogTest {
 protected:
  // Checks the one site, as a poll does; its outcome.
  static FetchOutcome CheckOne(const std::string& address) {
    CheckList list(1);
    list[0].address = address;
    ResultList results;
    CheckSites(list, results);
    return list[0].outcome;
  }

  // The files below the test's root that hold `text`.
  std::vector<std::string> FilesHolding(const std::string& text) const {
    std::vector<std::string> holding;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file()) continue;
      if (ReadFileBytes(entry.path().string()).find(text) != std::string::npos) {
        holding.push_back(entry.path().string());
      }
    }
    return holding;
  }

  const PrivateSessionBus bus{true};
};

TEST_F(ProxySignInDialogTest, APastedSignInSignsInAtTinyproxyAndIsKeptInTheSecretServiceAlone) {
  TinyproxyProcess proxy("proxyuser", "pr0xy-pass");
  LoopbackHttpServer site;
  site.Serve("/feed.xml", HttpReply(200, "Subject:through the proxy\r\n\r\nbody\r\n"));
  Options.reloadTime = "10";
  frmOption* dialog = OpenDialog();
  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
  Child<QCheckBox>(dialog, "chkUseProxy")->click();
  auto* address = Child<QLineEdit>(dialog, "txtProxyAddress");
  auto* user = Child<QLineEdit>(dialog, "txtProxyUser");
  auto* password = Child<QLineEdit>(dialog, "txtProxyPassword");

  // Pasted with its sign-in, the address gives it to the sign-in boxes once the box is left.
  QApplication::clipboard()->setText(
      QString::fromStdString("proxyuser:pr0xy-pass@" + proxy.host()));
  address->setFocus();
  address->paste();
  EXPECT_FALSE(Child<QLabel>(dialog, "lblProxyInUse")->text().contains("pr0xy-pass"));
  Child<QLineEdit>(dialog, "txtProxyPort")->setFocus();
  EXPECT_EQ(address->text().toStdString(), proxy.host());
  EXPECT_EQ(user->text(), QStringLiteral("proxyuser"));
  EXPECT_EQ(password->text(), QStringLiteral("pr0xy-pass"));
  QTest::keyClicks(Child<QLineEdit>(dialog, "txtProxyPort"), QString::number(proxy.port()));
  Child<QPushButton>(dialog, "cmdOK")->click();
  ASSERT_EQ(OpenWindow("frmOption"), nullptr);

  const std::string target = proxy.host() + ":" + std::to_string(proxy.port());
  EXPECT_EQ(Stored().proxyAddress, proxy.host());
  EXPECT_EQ(ReadFileBytes(DataDir + kSignInFileName),
            "TDWSIGNIN 1\nproxy\t" + target + "\tproxyuser\n");
  EXPECT_EQ(FilesHolding("pr0xy-pass"), std::vector<std::string>{});
  std::string secret;
  ASSERT_EQ(LookUpSecret({"proxy", target, "proxyuser"}, secret), SecretOutcome::kDone);
  EXPECT_EQ(secret, "pr0xy-pass");

  // The check signs in at the proxy, and so does the next start, from the secret service.
  EXPECT_EQ(CheckOne(site.host() + "/feed.xml"), FetchOutcome::kDocument);
  SignIns.clear();
  LoadSignIns();
  EXPECT_EQ(CheckOne(site.host() + "/feed.xml"), FetchOutcome::kDocument);
  EXPECT_EQ(site.Hits("/feed.xml"), 2);

  // Opened again, the dialog has the password, never shown.
  dialog = OpenDialog();
  password = Child<QLineEdit>(dialog, "txtProxyPassword");
  EXPECT_EQ(password->text(), QStringLiteral("pr0xy-pass"));
  EXPECT_EQ(password->echoMode(), QLineEdit::Password);
  EXPECT_FALSE(password->displayText().contains("pr0xy-pass"));

  // A wrong password typed over it is what the proxy gets next.
  password->setText("wrong");
  Child<QPushButton>(dialog, "cmdOK")->click();
  EXPECT_EQ(CheckOne(site.host() + "/feed.xml"), FetchOutcome::kSignInRefused);
  EXPECT_EQ(site.Hits("/feed.xml"), 2);
}

TEST_F(ProxySignInDialogTest, NamingAnotherProxyForgetsTheFormersSignIn) {
  Options = OptionSet{false, true, false, "Old.example", "3128", "10", "", false};
  KeepSignIn(SignInKind::kProxy, "old.example:3128", {"ed", "old-pass"});
  frmOption* dialog = OpenDialog();
  EXPECT_EQ(Child<QLineEdit>(dialog, "txtProxyUser")->text(), QStringLiteral("ed"));
  EXPECT_EQ(Child<QLineEdit>(dialog, "txtProxyPassword")->text(), QStringLiteral("old-pass"));

  Child<QLineEdit>(dialog, "txtProxyAddress")->setText("new.example");
  Child<QLineEdit>(dialog, "txtProxyUser")->setText("al");
  Child<QLineEdit>(dialog, "txtProxyPassword")->setText("new-pass");
  Child<QPushButton>(dialog, "cmdUpdate")->click();

  EXPECT_EQ(ReadFileBytes(DataDir + kSignInFileName), "TDWSIGNIN 1\nproxy\tnew.example:3128\tal\n");
  std::string secret;
  EXPECT_EQ(LookUpSecret({"proxy", "old.example:3128", "ed"}, secret), SecretOutcome::kNotFound);
  ASSERT_EQ(LookUpSecret({"proxy", "new.example:3128", "al"}, secret), SecretOutcome::kDone);
  EXPECT_EQ(secret, "new-pass");

  // Emptied boxes forget it.
  Child<QLineEdit>(dialog, "txtProxyUser")->clear();
  Child<QLineEdit>(dialog, "txtProxyPassword")->clear();
  Child<QPushButton>(dialog, "cmdUpdate")->click();
  EXPECT_EQ(ReadFileBytes(DataDir + kSignInFileName), "TDWSIGNIN 1\n");
  EXPECT_EQ(LookUpSecret({"proxy", "new.example:3128", "al"}, secret), SecretOutcome::kNotFound);
}

TEST_F(OptionDialogTest, OpeningAgainRefillsTheSameDialog) {
  Options.reloadTime = "10";
  frmOption* dialog = OpenDialog();
  // Typed but not saved, so Options still holds 10 and the refill must discard the 33.
  Child<QLineEdit>(dialog, "txtReloadTime")->setText("33");
  qt.SiteList().OpenOptionDialog();
  EXPECT_EQ(frmOption::Open(), dialog);
  EXPECT_EQ(Child<QLineEdit>(dialog, "txtReloadTime")->text(), QStringLiteral("10"));
}

TEST_F(OptionDialogTest, AFaultIsShownAndItsBoxFocused) {
  Options.reloadTime = "10";
  frmOption* dialog = OpenDialog();
  dialog->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
  Child<QCheckBox>(dialog, "chkUseProxy")->setChecked(true);
  Child<QLineEdit>(dialog, "txtProxyAddress")->setText("proxy");
  Child<QLineEdit>(dialog, "txtProxyPort")->setText("8o");
  platform.ExpectMessage(kNotDigits, MessageStyle::kStop);
  EXPECT_FALSE(dialog->ValidateOptions());
  EXPECT_EQ(QApplication::focusWidget(), Child<QLineEdit>(dialog, "txtProxyPort"));
}

TEST_F(OptionDialogTest, UpdateSavesTrimmedAndRestartsThePollPeriod) {
  Options.reloadTime = "5";
  Options.popupDialog = true;
  frmOption* dialog = OpenDialog();
  frmSiteList& siteList = qt.SiteList();
  siteList.SetPollInterval(3000);
  siteList.LETSec(42);
  Child<QLineEdit>(dialog, "txtReloadTime")->setText(" 7");
  Child<QLineEdit>(dialog, "txtProxyAddress")->setText("  unused proxy  ");
  Child<QPushButton>(dialog, "cmdUpdate")->click();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(Options.reloadTime, "7");
  EXPECT_EQ(Options.proxyAddress, "unused proxy");
  EXPECT_TRUE(Options.popupDialog);
  EXPECT_EQ(Stored(), Options);
  EXPECT_EQ(siteList.Ticks(), 0);
  EXPECT_EQ(Child<QTimer>(&siteList, "timLoadNews")->interval(), 7000);
  EXPECT_TRUE(Child<QTimer>(&siteList, "timLoadNews")->isActive());
  EXPECT_FALSE(platform.busy);
}

TEST_F(OptionDialogTest, OkClosesAfterSavingCancelWithout) {
  Options.reloadTime = "5";
  frmOption* dialog = OpenDialog();
  Child<QLineEdit>(dialog, "txtReloadTime")->setText("9");
  Child<QPushButton>(dialog, "cmdCancel")->click();
  EXPECT_EQ(Options.reloadTime, "5");
  OptionSet untouched;
  // Cancel must leave the store untouched: with nothing saved in it yet, ReadOptions answers -2.
  EXPECT_EQ(ReadOptions(untouched), -2);
  EXPECT_EQ(OpenWindow("frmOption"), nullptr);

  dialog = OpenDialog();
  Child<QLineEdit>(dialog, "txtReloadTime")->setText("9");
  Child<QPushButton>(dialog, "cmdOK")->click();
  EXPECT_EQ(Options.reloadTime, "9");
  EXPECT_EQ(Stored().reloadTime, "9");
  EXPECT_EQ(OpenWindow("frmOption"), nullptr);
}

TEST_F(OptionDialogTest, StartAtLoginWritesTheAutostartEntryAndSwitchingOffRemovesIt) {
  const std::string entry = root + "config/autostart/tidewell.desktop";  // in $XDG_CONFIG_HOME
  Options.reloadTime = "10";
  frmOption* dialog = OpenDialog();
  EXPECT_FALSE(Child<QCheckBox>(dialog, "chkStartAtLogin")->isChecked());
  Child<QCheckBox>(dialog, "chkStartAtLogin")->click();
  Child<QPushButton>(dialog, "cmdOK")->click();
  EXPECT_EQ(ReadFileBytes(entry), AutostartEntryText(ProgramPath()));

  dialog = OpenDialog();
  // The box is filled from the autostart entry itself, so the second dialog shows what the first
  // one wrote.
  EXPECT_TRUE(Child<QCheckBox>(dialog, "chkStartAtLogin")->isChecked());
  Child<QCheckBox>(dialog, "chkStartAtLogin")->click();
  Child<QPushButton>(dialog, "cmdUpdate")->click();
  EXPECT_FALSE(FileExists(entry));
  // The option record has no part in it.
  EXPECT_EQ(Stored(), Options);
}

TEST_F(OptionDialogTest, TheChosenLanguageIsKeptBesideTheOptionsForTheNextStart) {
  Options.reloadTime = "10";
  frmOption* dialog = OpenDialog();
  auto* language = Child<QComboBox>(dialog, "cmbLanguage");
  EXPECT_EQ(language->currentText(), QStringLiteral("システムの設定に従う"));
  EXPECT_EQ(Child<QLabel>(dialog, "lblLanguage")->buddy(), language);

  language->setCurrentIndex(language->findText(QStringLiteral("English")));
  platform.ExpectMessage("表示する言語は次に起動した時から切り替わります。",
                         MessageStyle::kInformation);
  Child<QPushButton>(dialog, "cmdOK")->click();
  EXPECT_EQ(ReadLanguageChoice(), LanguageChoice::kEnglish);
  EXPECT_EQ(ReadFileBytes(DataDir + kLanguageChoiceFileName), "en\n");
  EXPECT_EQ(Stored(), Options);  // the option record has no part in it

  // Japanese is what the test speaks: choosing it again asks for no new start.
  dialog = OpenDialog();
  EXPECT_EQ(Child<QComboBox>(dialog, "cmbLanguage")->currentText(), QStringLiteral("English"));
  Child<QComboBox>(dialog, "cmbLanguage")->setCurrentIndex(1);
  Child<QPushButton>(dialog, "cmdUpdate")->click();
  EXPECT_EQ(ReadLanguageChoice(), LanguageChoice::kJapanese);
}

TEST_F(OptionDialogTest, AnAutostartEntryThatCannotBeWrittenIsShownAndTheDialogStays) {
  WriteFile("config/autostart", "a file where the folder should be");
  Options.reloadTime = "10";
  frmOption* dialog = OpenDialog();
  Child<QCheckBox>(dialog, "chkStartAtLogin")->click();
  platform.ExpectMessage(root + "config/autostart/tidewell.desktopが書き込めません。",
                         MessageStyle::kStop);
  Child<QPushButton>(dialog, "cmdOK")->click();
  EXPECT_NE(OpenWindow("frmOption"), nullptr);
}

TEST_F(OptionDialogTest, NormalModeEscCloses) {
  frmOption* dialog = OpenDialog();
  dialog->activateWindow();
  Child<QLineEdit>(dialog, "txtReloadTime")->setFocus();
  // The key goes to the focused text box and not to the dialog, which shows that the box lets Esc
  // through.
  QTest::keyClick(Child<QLineEdit>(dialog, "txtReloadTime"), Qt::Key_Escape);
  EXPECT_EQ(OpenWindow("frmOption"), nullptr);
}

TEST_F(OptionDialogTest, FirstRunRefusesEscAndCloseUntilOkSaves) {
  bool checked = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = static_cast<frmOption*>(OpenWindow("frmOption"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(Child<QPushButton>(dialog, "cmdCancel")->isVisible());
    EXPECT_FALSE(Child<QLineEdit>(dialog, "txtProxyAddress")->isEnabled());
    EXPECT_TRUE(Child<QCheckBox>(dialog, "chkUseWav")->isChecked());
    EXPECT_EQ(Child<QLineEdit>(dialog, "txtReloadTime")->text(), QStringLiteral("10"));
    Child<QLineEdit>(dialog, "txtReloadTime")->setFocus();
    QTest::keyClick(Child<QLineEdit>(dialog, "txtReloadTime"), Qt::Key_Escape);
    dialog->close();
    EXPECT_TRUE(dialog->isVisible());
    // 更新 saves and stays.
    Child<QCheckBox>(dialog, "chkUseWav")->setChecked(false);
    Child<QPushButton>(dialog, "cmdUpdate")->click();
    EXPECT_TRUE(dialog->isVisible());
    checked = true;
    Child<QPushButton>(dialog, "cmdOK")->click();
  });
  frmOption::RunFirstRun();
  EXPECT_TRUE(checked);
  EXPECT_EQ(Options.reloadTime, "10");
  EXPECT_FALSE(Options.useWav);
  EXPECT_EQ(Stored(), Options);
  EXPECT_EQ(OpenWindow("frmOption"), nullptr);
}

}  // namespace
}  // namespace tdw::test
