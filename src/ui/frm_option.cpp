/*
 * Lets the user edit the program's settings and stores them on request. The controls are filled
 * from Options, PopupOptions and the places where the sign-in, autostart and language are kept,
 * and edits stay in the controls until Apply. Apply moves a sign-in out of the proxy address,
 * checks the entries and then saves them; ＯＫ closes the dialog only when that succeeded, while 更新
 * leaves it open. On the first run RunFirstRun waits until the dialog is closed, and closeEvent
 * refuses to close it as long as unloadCancel_ is set.
 */
#include "ui/frm_option.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <iterator>

#include "client/autostart.h"
#include "client/proxy_in_use.h"
#include "client/sign_ins.h"
#include "core/error_step.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/platform.h"
#include "core/text.h"
#include "net/proxy_address.h"
#include "storage/language_choice.h"
#include "storage/option_store.h"
#include "storage/popup_settings.h"
#include "ui/controls.h"
#include "ui/desktop_notifications.h"
#include "ui/full_screen.h"
#include "ui/key_preview.h"
#include "ui/language.h"
#include "ui/option_entries.h"
#include "ui/poll_interval.h"
#include "ui/qt_text.h"
#include "ui/text_box.h"
#include "ui/twips.h"
#include "ui/window_design.h"

namespace tdw {

namespace {

// Turns null by itself when the dialog is deleted, so Open can test it without risk of a dangling
// pointer.
QPointer<frmOption> openDialog;

// The rows below the proxy's address, of its sign-in and of the proxy in use (three lines), which
// move the rows after them down.
constexpr int kProxySignInRow = 360;
constexpr int kProxyInUseRow = 780;
// 360 + 780 = 1140 twips, added to the top of the rows that follow the proxy's.
constexpr int kProxyRows = kProxySignInRow + kProxyInUseRow;

// The rows below 起動時は常に最小化, of the start-at-login box, the language and the popups (their
// mode, the quiet hours, full screen and the note on it), which move the buttons down.
constexpr int kStartAtLoginRow = 360;
constexpr int kLanguageRow = 390;
constexpr int kPopupRow = 390;
constexpr int kFullScreenNoteRow = 270;
// 1140 + 360 + 390 + 3 * 390 + 270 = 3330 twips. The window's height and the buttons' top both add
// this sum, so a new row counted here moves both.
constexpr int kAddedRows =
    kProxyRows + kStartAtLoginRow + kLanguageRow + 3 * kPopupRow + kFullScreenNoteRow;

// The choices of cmbLanguage, in the order of its items.
constexpr LanguageChoice kLanguageChoices[] = {LanguageChoice::kLocale, LanguageChoice::kJapanese,
                                               LanguageChoice::kEnglish};

std::string TrimmedText(const QLineEdit* box) { return Trim(U8(box->text())); }

// An enabled text box has the normal text-box background; a disabled one the button face.
void SetBoxEnabled(QLineEdit* box, bool enabled) {
  box->setEnabled(enabled);
  // The normal colour is taken from the application's palette for such a box, not from the box
  // itself, whose background an earlier call may have set to the button face.
  SetBoxBackground(box, enabled ? QApplication::palette(box).color(QPalette::Active, QPalette::Base)
                                : ButtonFace(box));
}

}  // namespace

// A dialog that was made but not yet shown counts as hidden too, so show the one returned before
// calling this again, or a second one is made.
frmOption* frmOption::Open() {
  // A closed one may still wait for its deletion: it is gone all the same.
  if (openDialog.isNull() || openDialog->isHidden()) openDialog = new frmOption();
  return openDialog.data();
}

// Leaves the controls in their starting state; FillFromOptions or FillFirstRun puts the values in.
frmOption::frmOption() {
  SetUpWindow(this, {.name = "frmOption",
                     .title = tr("Tidewell Client - ｵﾌﾟｼｮﾝ"),
                     .frame = kFixedFrame,
                     // Taller than designed, for the proxy's sign-in and the proxy in use, the
                     // start-at-login box, the language and the popups.
                     .size = TwipSize(5220, 2970 + kAddedRows)});
  BuildControls();
  InstallKeyPreview(this);
}

frmOption::~frmOption() {
  // QWidget's destructor hides the window, which ends the editing of a focused address box after
  // this class's part of the object is gone: its handler must not run then.
  txtProxyAddress->disconnect(this);
}

void frmOption::BuildControls() {
  chkUseProxy = Place(new QCheckBox(tr("ﾌﾟﾛｷｼを使用する"), this), "chkUseProxy",
                      TwipRect(120, 120, 2400, 255));
  chkUseProxy->setToolTip(tr("チェックするとプロキシを経由して接続を行います"));
  Place(new QLabel(tr("ｱﾄﾞﾚｽ"), this), "Label1(0)", TwipRect(360, 480, 600, 255));
  txtProxyAddress = TextBox(this, "txtProxyAddress", TwipRect(960, 450, 2400, 300),
                            tr("プロキシのアドレスを指定します"));
  Place(new QLabel(tr("ﾎﾟｰﾄ"), this), "Label2", TwipRect(3480, 480, 480, 255));
  txtProxyPort = TextBox(this, "txtProxyPort", TwipRect(3960, 450, 1095, 300),
                         tr("プロキシのポート番号を指定します"));
  txtProxyPort->setMaxLength(6);
  BuildProxySignInControls();

  // Rows from here on add kProxyRows: this label stands at 900 + 1140 = 2040 and its box 30 twips
  // higher, which lines up their texts.
  Place(new QLabel(tr("新着確認間隔"), this), "Label3", TwipRect(120, 900 + kProxyRows, 1200, 255));
  txtReloadTime = TextBox(this, "txtReloadTime", TwipRect(1320, 870 + kProxyRows, 420, 300));
  txtReloadTime->setMaxLength(2);
  Place(new QLabel(tr("分ごと"), this), "Label4", TwipRect(1800, 900 + kProxyRows, 720, 255));

  chkUseWav = Place(new QCheckBox(tr("ポップアップ情報を取得したらWAVを鳴らす"), this), "chkUseWav",
                    TwipRect(120, 1290 + kProxyRows, 4920, 255));
  chkUseWav->setToolTip(tr("ポップアップ情報を受信した際にＷＡＶを鳴らします"));
  Place(new QLabel(tr("ﾌｧｲﾙ名"), this), "Label1(1)", TwipRect(360, 1650 + kProxyRows, 720, 255));
  txtWavFile = TextBox(this, "txtWavFile", TwipRect(1080, 1620 + kProxyRows, 3975, 300),
                       tr("ＷＡＶファイルを指定します"));

  chkStartMinimize = Place(new QCheckBox(tr("起動時は常に最小化"), this), "chkStartMinimize",
                           TwipRect(120, 2040 + kProxyRows, 4920, 255));
  chkStartMinimize->setToolTip(tr("チェックすると、起動時に自動的にタスクトレイに入ります"));
  chkStartAtLogin = Place(new QCheckBox(tr("ログイン時に起動する"), this), "chkStartAtLogin",
                          TwipRect(120, 2040 + kProxyRows + kStartAtLoginRow, 4920, 255));
  chkStartAtLogin->setToolTip(tr("チェックすると、ログインした時に自動的に起動します"));

  // 2040 + 1140 + 360 + 390 - 30 = 3900, the top of the combo; its label adds the 30 back.
  const int languageTop = 2040 + kProxyRows + kStartAtLoginRow + kLanguageRow - 30;
  Place(new QLabel(tr("言語"), this), "lblLanguage", TwipRect(120, languageTop + 30, 1200, 255));
  cmbLanguage = Place(new QComboBox(this), "cmbLanguage", TwipRect(1320, languageTop, 2400, 315));
  // Each language is named in its own words, so that a user who reads one finds it.
  cmbLanguage->addItems(
      {tr("システムの設定に従う"), QStringLiteral("日本語"), QStringLiteral("English")});
  cmbLanguage->setToolTip(tr("表示する言語です。次に起動した時から切り替わります"));
  BuildPopupControls(languageTop + kPopupRow);

  const int buttonsTop = 2460 + kAddedRows;
  cmdOK = Place(new QPushButton(tr("ＯＫ"), this), "cmdOK", TwipRect(1320, buttonsTop, 1095, 375));
  cmdCancel =
      Place(new QPushButton(tr("ｷｬﾝｾﾙ"), this), "cmdCancel", TwipRect(2520, buttonsTop, 1095, 375));
  cmdUpdate =
      Place(new QPushButton(tr("更新"), this), "cmdUpdate", TwipRect(3720, buttonsTop, 1095, 375));

  BindLabels(this, {{"Label1(0)", "txtProxyAddress"},
                    {"Label2", "txtProxyPort"},
                    {"lblProxyUser", "txtProxyUser"},
                    {"lblProxyPassword", "txtProxyPassword"},
                    {"Label3", "txtReloadTime"},
                    {"Label1(1)", "txtWavFile"},
                    {"lblLanguage", "cmbLanguage"}});
  // The interval's unit stands after its box.
  txtReloadTime->setAccessibleDescription(tr("分ごと"));

  // Design-time state: both check boxes off, so their boxes start disabled.
  EnableProxyBoxes(false);
  // The handlers below are not connected yet, so the starting state has to be set by direct calls.
  SetBoxEnabled(txtWavFile, false);
  chkQuietHours_Click();
  UpdateProxyInUse();

  connect(chkUseProxy, &QCheckBox::toggled, this, &frmOption::chkUseProxy_Click);
  connect(txtProxyAddress, &QLineEdit::textChanged, this, &frmOption::UpdateProxyInUse);
  connect(txtProxyPort, &QLineEdit::textChanged, this, &frmOption::UpdateProxyInUse);
  // Waits until the user leaves the box or presses Enter; splitting at every change would take the
  // text apart while it is still being typed.
  connect(txtProxyAddress, &QLineEdit::editingFinished, this,
          &frmOption::TakeSignInFromProxyAddress);
  connect(chkUseWav, &QCheckBox::toggled, this, &frmOption::chkUseWav_Click);
  connect(cmdOK, &QPushButton::clicked, this, &frmOption::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &frmOption::cmdCancel_Click);
  connect(cmdUpdate, &QPushButton::clicked, this, &frmOption::Apply);
}

// Called with top 4290, it puts the quiet hours at 4680, the full-screen box at 5070 and its note
// at 5460. The note ends at 5715, just above the buttons at 5790.
void frmOption::BuildPopupControls(int top) {
  Place(new QLabel(tr("ﾎﾟｯﾌﾟｱｯﾌﾟ"), this), "lblPopupMode", TwipRect(120, top + 30, 1200, 255));
  cmbPopupMode = Place(new QComboBox(this), "cmbPopupMode", TwipRect(1320, top, 2400, 315));
  // Index 1 stands for desktop notifications; FillPopupSettings and SavePopupSettings rely on this
  // order.
  cmbPopupMode->addItems({tr("独自のウィンドウ"), tr("デスクトップ通知")});
  cmbPopupMode->setToolTip(
      tr("新着情報をこのプログラムのウィンドウで知らせるか、デスクトップの通知で知らせるかを選びま"
         "す"));
  BindLabels(this, {{"lblPopupMode", "cmbPopupMode"}});

  const int quietTop = top + kPopupRow;
  chkQuietHours = Place(new QCheckBox(tr("通知しない時間帯"), this), "chkQuietHours",
                        TwipRect(120, quietTop + 30, 2280, 255));
  chkQuietHours->setToolTip(
      tr("チェックすると、この時間帯に受信した新着情報はポップアップも音もなしに履歴に入り、時間帯"
         "が終わった時にまとめて知らせます"));
  txtQuietFrom = TextBox(this, "txtQuietFrom", TwipRect(2400, quietTop, 720, 300),
                         tr("通知しない時間帯の始まりの時刻です（例: 23:00）"));
  // Room for a time such as 23:00, five characters.
  txtQuietFrom->setMaxLength(5);
  Place(new QLabel(tr("～"), this), "lblQuietTo", TwipRect(3180, quietTop + 30, 300, 255));
  txtQuietTo = TextBox(this, "txtQuietTo", TwipRect(3480, quietTop, 720, 300),
                       tr("通知しない時間帯の終わりの時刻です（例: 07:00）"));
  txtQuietTo->setMaxLength(5);
  // The boxes stand after their check box, with no label of their own.
  txtQuietFrom->setAccessibleName(tr("通知しない時間帯の始まり"));
  txtQuietTo->setAccessibleName(tr("通知しない時間帯の終わり"));

  const int fullScreenTop = quietTop + kPopupRow;
  chkHoldFullScreen = Place(new QCheckBox(tr("全画面表示の間は通知しない"), this),
                            "chkHoldFullScreen", TwipRect(120, fullScreenTop + 30, 4920, 255));
  chkHoldFullScreen->setToolTip(
      tr("チェックすると、動画やゲームなどが画面全体に表示されている間は新着情報を知らせず、終わっ"
         "た時にまとめて知らせます"));
  lblFullScreenUnknown =
      Place(new QLabel(tr("このデスクトップは全画面表示を知らせないため、使えません"), this),
            "lblFullScreenUnknown", TwipRect(360, fullScreenTop + kPopupRow, 4680, 255));
  // The note appears when the desktop gives no answer at all; an answer of false is an answer and
  // hides it. It is asked once, while the dialog is built.
  lblFullScreenUnknown->setVisible(!ActiveWindowFillsScreen().has_value());

  connect(chkQuietHours, &QCheckBox::toggled, this, &frmOption::chkQuietHours_Click);
}

// Disabling leaves the times in their boxes, so they are still there when the hours are switched
// on again.
void frmOption::chkQuietHours_Click() {
  SetBoxEnabled(txtQuietFrom, chkQuietHours->isChecked());
  SetBoxEnabled(txtQuietTo, chkQuietHours->isChecked());
}

void frmOption::FillPopupSettings() {
  // A mode that follows the desktop appears as whichever of the two choices the desktop currently
  // leads to.
  cmbPopupMode->setCurrentIndex(PopupsGoToDesktop(PopupOptions.mode) ? 1 : 0);
  const QuietHours& quiet = PopupOptions.quietHours;
  chkQuietHours->setChecked(quiet.on);
  txtQuietFrom->setText(Q(ClockText(quiet.from)));
  txtQuietTo->setText(Q(ClockText(quiet.to)));
  // setChecked signals only a change. If the box already had the wanted state, the time boxes
  // would not be brought in line without this call.
  chkQuietHours_Click();
  chkHoldFullScreen->setChecked(PopupOptions.holdWhileFullScreen);
}

// Gives no value when either time is unreadable or both are equal. A start later than the end is
// accepted, as in 23:00 to 07:00, which runs past midnight.
std::optional<QuietHours> frmOption::EnteredQuietHours() const {
  const std::optional<int32_t> from = ParseClockText(U8(txtQuietFrom->text()));
  const std::optional<int32_t> to = ParseClockText(U8(txtQuietTo->text()));
  if (!from || !to || *from == *to) return std::nullopt;
  return QuietHours{chkQuietHours->isChecked(), *from, *to};
}

bool frmOption::ValidateQuietHours() {
  // The hours are kept while they are off, but only checked while on.
  if (!chkQuietHours->isChecked()) return true;
  for (QLineEdit* box : {txtQuietFrom, txtQuietTo}) {
    if (!ParseClockText(U8(box->text()))) {
      ShowMessage(U8(tr("時刻は 23:00 のように、時と分をコロンで区切って入力して下さい。")),
                  MessageStyle::kStop);
      box->setFocus();
      return false;
    }
  }
  // Both times were readable above, so a missing value can now only mean that they are equal.
  if (EnteredQuietHours()) return true;
  ShowMessage(U8(tr("通知しない時間帯の始まりと終わりに同じ時刻は指定できません。")),
              MessageStyle::kStop);
  txtQuietTo->setFocus();
  return false;
}

void frmOption::SavePopupSettings() {
  // Starts from the present settings, so that whatever the dialog does not set keeps its value.
  PopupSettings settings = PopupOptions;
  // If the mode is kFollowDesktop and the desktop leads to own windows, leaving index 0 keeps
  // kFollowDesktop, while choosing index 1 stores kDesktopNotifications.
  const bool desktop = cmbPopupMode->currentIndex() == 1;
  // Until the user changes the choice the desktop offered, the desktop keeps deciding.
  if (settings.mode != PopupMode::kFollowDesktop || desktop != PopupsGoToDesktop(settings.mode)) {
    settings.mode = desktop ? PopupMode::kDesktopNotifications : PopupMode::kOwnWindows;
  }
  // ValidateQuietHours has refused unusable hours while they are on, so the other branch is
  // reached with the box unchecked; the hours stored before then stay.
  if (const std::optional<QuietHours> hours = EnteredQuietHours()) {
    settings.quietHours = *hours;
  } else {
    settings.quietHours.on = false;  // off, with hours that were left unusable
  }
  settings.holdWhileFullScreen = chkHoldFullScreen->isChecked();
  if (settings == PopupOptions) return;
  // Written first, so that if writing throws, PopupOptions still holds the former settings and the
  // next attempt sees a difference again.
  WritePopupSettings(settings);
  PopupOptions = settings;
}

void frmOption::BuildProxySignInControls() {
  Place(new QLabel(tr("ﾕｰｻﾞｰ"), this), "lblProxyUser", TwipRect(360, 840, 600, 255));
  txtProxyUser = TextBox(this, "txtProxyUser", TwipRect(960, 810, 1320, 300),
                         tr("プロキシがサインインを求める時のユーザー名を指定します"));
  Place(new QLabel(tr("ﾊﾟｽﾜｰﾄﾞ"), this), "lblProxyPassword", TwipRect(2400, 840, 960, 255));
  txtProxyPassword = TextBox(this, "txtProxyPassword", TwipRect(3420, 810, 1635, 300),
                             tr("パスワードはデスクトップのパスワード保管庫に保存されます"));
  txtProxyPassword->setEchoMode(QLineEdit::Password);

  // Stands at 810 + 360 = 1170 and is 780 - 60 = 720 high, ending at 1890, clear of the interval's
  // box at 2010.
  lblProxyInUse = Place(new QLabel(this), "lblProxyInUse",
                        TwipRect(120, 810 + kProxySignInRow, 4935, kProxyInUseRow - 60));
  // The environment's variables are shown as they are, never read as markup.
  lblProxyInUse->setTextFormat(Qt::PlainText);
  lblProxyInUse->setWordWrap(true);
  lblProxyInUse->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void frmOption::EnableProxyBoxes(bool enabled) {
  for (QLineEdit* box : {txtProxyAddress, txtProxyPort, txtProxyUser, txtProxyPassword}) {
    SetBoxEnabled(box, enabled);
  }
}

void frmOption::chkUseProxy_Click() {
  EnableProxyBoxes(chkUseProxy->isChecked());
  UpdateProxyInUse();
}

// Goes by what the boxes hold, not by Options, so the user sees the effect of an entry before
// saving it.
void frmOption::UpdateProxyInUse() {
  const QString text = Q(ProxyInUseText(chkUseProxy->isChecked(), U8(txtProxyAddress->text()),
                                        U8(txtProxyPort->text())));
  lblProxyInUse->setText(text);
  lblProxyInUse->setToolTip(text);  // the whole of a text that is longer than the row
}

void frmOption::TakeSignInFromProxyAddress() {
  const std::string typed = U8(txtProxyAddress->text());
  // Without an @ there is no sign-in in the address, and the user and password boxes must keep
  // what they hold.
  if (typed.find('@') == std::string::npos) return;
  const ProxyAddress split = SplitProxyAddress(typed);
  // setText signals textChanged, which updates the text on the proxy in use, but not
  // editingFinished, so this method does not start itself again.
  txtProxyAddress->setText(Q(split.address));
  txtProxyUser->setText(Q(split.signIn.user));
  txtProxyPassword->setText(Q(split.signIn.password));
}

void frmOption::FillProxySignIn() {
  const SignIn signIn = KeptSignIn(SignInKind::kProxy, NamedProxyTarget());
  txtProxyUser->setText(Q(signIn.user));
  txtProxyPassword->setText(Q(signIn.password));
}

void frmOption::chkUseWav_Click() { SetBoxEnabled(txtWavFile, chkUseWav->isChecked()); }

void frmOption::FillFromOptions() {
  chkStartMinimize->setChecked(Options.startMinimized);
  chkUseProxy->setChecked(Options.useProxy);
  // Called directly because setChecked signals nothing when the state stays the same; the file box
  // below is handled the same way for that reason.
  EnableProxyBoxes(Options.useProxy);
  chkUseWav->setChecked(Options.useWav);
  SetBoxEnabled(txtWavFile, Options.useWav);
  txtProxyAddress->setText(Q(Options.proxyAddress));
  txtProxyPort->setText(Q(Options.proxyPort));
  FillProxySignIn();
  UpdateProxyInUse();
  txtReloadTime->setText(Q(Options.reloadTime));
  txtWavFile->setText(Q(Options.wavFile));
  // Autostart is not part of Options: its actual state is asked, so the box is right even if
  // something else changed it.
  chkStartAtLogin->setChecked(IsAutostartOn());
  FillLanguage();
  FillPopupSettings();
}

void frmOption::FillLanguage() {
  const auto* chosen =
      std::find(std::begin(kLanguageChoices), std::end(kLanguageChoices), ReadLanguageChoice());
  // The position in kLanguageChoices is the combo's index: kEnglish, at position 2, selects the
  // third item.
  cmbLanguage->setCurrentIndex(static_cast<int>(chosen - std::begin(kLanguageChoices)));
}

void frmOption::FillFirstRun() {
  LetUnLoadCancel(true);
  txtProxyPort->clear();
  EnableProxyBoxes(false);
  // In a new dialog this box starts unchecked, so the change is signalled and chkUseWav_Click
  // enables the file box.
  chkUseWav->setChecked(true);
  const OptionSet offered = FirstRunOptions();
  txtWavFile->setText(Q(offered.wavFile));
  txtReloadTime->setText(Q(offered.reloadTime));
  chkStartAtLogin->setChecked(IsAutostartOn());
  FillLanguage();
  FillPopupSettings();
  // Cancel would clear unloadCancel_ and close the dialog with nothing saved. Hidden, it leaves
  // ＯＫ, which closes only after the entries are checked and stored.
  cmdCancel->hide();
}

// Does not return before the dialog is closed. Events are handled meanwhile, and between them the
// loop sleeps instead of spinning.
void frmOption::RunFirstRun() {
  frmOption* dialog = Open();
  dialog->FillFirstRun();
  dialog->show();
  // The dialog may be deleted while events are processed, so the loop keeps a number to ask about
  // and does not touch the dialog through its pointer.
  const auto handle = reinterpret_cast<intptr_t>(dialog);
  while (IsFormOpen(handle)) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

bool frmOption::ValidateOptions() {
  const OptionEntries entries{chkUseProxy->isChecked(), U8(txtProxyAddress->text()),
                              U8(txtProxyPort->text()), U8(txtReloadTime->text()),
                              chkUseWav->isChecked(),   U8(txtWavFile->text())};
  const std::optional<EntryFault> fault = FindEntryFault(entries);
  // The quiet hours are checked last, once the other entries are in order, so the user gets one
  // message at a time.
  if (!fault) return ValidateQuietHours();
  ShowMessage(fault->message, MessageStyle::kStop);
  // Indexed by the number of fault->field, so the boxes must stand in the order of that
  // enumeration's values.
  QLineEdit* boxes[] = {txtProxyAddress, txtProxyPort, txtReloadTime, txtWavFile};
  boxes[static_cast<int>(fault->field)]->setFocus();
  return false;
}

void frmOption::MarkFirstFault() {
  if (ValidateOptions()) return;
  // ValidateOptions has put the focus on the box at fault; selecting its text lets the user type
  // over it.
  if (auto* box = qobject_cast<QLineEdit*>(focusWidget())) box->selectAll();
}

// Returns what RunUserCommand reports, on which cmdOK_Click decides whether to close. The steps
// run in order, and one that throws skips those after it while the earlier ones stay done.
bool frmOption::SaveOptions() {
  return RunUserCommand([this] {
    InStep(Tr(kOptionDataErrorText), [this] {
      // Taken before Options changes, so that KeepProxySignIn is told which proxy was named until
      // now as well as the new sign-in.
      const std::string formerProxy = NamedProxyTarget();
      Options.startMinimized = chkStartMinimize->isChecked();
      Options.useProxy = chkUseProxy->isChecked();
      Options.useWav = chkUseWav->isChecked();
      Options.proxyAddress = TrimmedText(txtProxyAddress);
      Options.proxyPort = TrimmedText(txtProxyPort);
      Options.reloadTime = TrimmedText(txtReloadTime);
      Options.wavFile = TrimmedText(txtWavFile);
      // The running program gets the new interval right away, without waiting for the next start.
      CurrentPlatform().SetPollInterval(ReloadIntervalMilliseconds(Options.reloadTime));
      CurrentPlatform().ResetPollTicks();
      WriteOptions(Options);
      // Never in the option record: the user name beside the sign-ins, the password in the
      // desktop's secret store.
      KeepProxySignIn(formerProxy, {U8(txtProxyUser->text()), U8(txtProxyPassword->text())});
      // Touched only when the box differs from the actual state, so saving other options does not
      // rewrite the autostart entry.
      if (chkStartAtLogin->isChecked() != IsAutostartOn()) {
        SetAutostart(chkStartAtLogin->isChecked(), ProgramPath());
      }
      SaveLanguage();
      SavePopupSettings();
    });
  });
}

void frmOption::SaveLanguage() {
  const LanguageChoice choice = kLanguageChoices[cmbLanguage->currentIndex()];
  if (choice == ReadLanguageChoice()) return;
  WriteLanguageChoice(choice);
  // Asked after the choice was written. If the user changes from following a Japanese system to
  // Japanese itself, the choice is stored, but the language stays the same and no message is
  // needed.
  if (UsersLanguage() == SpokenLanguage()) return;
  ShowMessage(U8(tr("表示する言語は次に起動した時から切り替わります。")),
              MessageStyle::kInformation);
}

bool frmOption::Apply() {
  // ＯＫ or 更新 can be triggered while the address box still has the focus and its editing has not
  // ended, so the sign-in is split off here as well, before the address is checked and stored.
  TakeSignInFromProxyAddress();
  BusyPointerOn();
  const bool applied = ValidateOptions() && SaveOptions();
  BusyPointerOff();
  return applied;
}

void frmOption::cmdOK_Click() {
  if (!Apply()) return;
  // Cleared only after a successful save; after a failure the dialog stays open, and on the first
  // run it still refuses to close.
  unloadCancel_ = false;
  close();
}

// There is nothing to undo: unsaved edits exist only in the controls. What 更新 has already stored
// stays stored.
void frmOption::cmdCancel_Click() {
  unloadCancel_ = false;
  close();
}

bool frmOption::eventFilter(QObject* watched, QEvent* event) {
  // Goes through closeEvent like the frame's close button, so Escape cannot end a dialog that must
  // not close yet.
  if (PreviewedKey(this, watched, event) == Qt::Key_Escape) close();
  return QWidget::eventFilter(watched, event);
}

void frmOption::closeEvent(QCloseEvent* event) {
  // Applies to every close(), so cmdOK_Click and cmdCancel_Click have to clear the flag before
  // they call it.
  if (unloadCancel_) {
    event->ignore();
  } else {
    event->accept();
  }
}

}  // namespace tdw
