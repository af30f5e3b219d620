/*
 * Builds and runs the dialog that adds a subscribed site or edits one. An opener makes it through
 * NewDialog, fills it with FillToAdd or FillFrom, then shows it. OK and Update both go through
 * Apply, a chain of checks and steps that stops at the first failure and otherwise ends in
 * SaveSite and a rebuilt list line. Form gathers the controls into the SiteForm that the checks
 * and the save work on. Apply can wait on the network while window events go on, so applying_ and
 * discarded_ keep the dialog alive until it returns.
 */
#include "ui/frm_site.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include "client/built_in_site.h"
#include "client/feed_finder.h"
#include "client/other_windows.h"
#include "client/poll_scheduler.h"
#include "client/sign_ins.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/platform.h"
#include "core/text.h"
#include "net/web_address.h"
#include "ui/controls.h"
#include "ui/key_preview.h"
#include "ui/qt_platform.h"
#include "ui/qt_text.h"
#include "ui/site_settings_page.h"
#include "ui/site_status_page.h"
#include "ui/text_box.h"
#include "ui/twips.h"
#include "ui/window_design.h"

namespace tdw {

namespace {

// Goes null by itself when the dialog is deleted. A dialog still waiting in Apply gives up this
// place to the next one opened.
QPointer<frmSite> openDialog;

// The sign-in row below the plugin box, which moves the rows after it down.
constexpr int kSignInRow = 360;
// The designed controls stand on the first of the dialog's pages, at their designed places; the
// pages' tabs and frame take this much more room.
constexpr int kTabBar = 420;
constexpr int kPageFrame = 240;
// The margin around the pages.
constexpr int kPagesMargin = 60;

QCheckBox* CheckBox(QWidget* parent, const char* name, const QString& text, const QString& tip,
                    QRect place) {
  auto* box = Place(new QCheckBox(text, parent), name, place);
  box->setToolTip(tip);
  return box;
}

frmSite* NewDialog(QWidget* siteList, int32_t site, const QString& title) {
  if (openDialog) {
    // Discarded unsaved; one that waits on the network goes once the wait is over.
    if (openDialog->Applying()) {
      // closeEvent hides a dialog whose Apply is running and marks it discarded; deleting it here
      // would destroy it with Apply still on the call stack.
      openDialog->close();
    } else {
      delete openDialog.data();
    }
  }
  auto* dialog = new frmSite();
  openDialog = dialog;
  dialog->SiteRecNumber(site);
  dialog->move(BesideCorner(siteList->pos()));
  dialog->setWindowTitle(title);
  return dialog;
}

}  // namespace

frmSite::frmSite() {
  SetUpWindow(
      this, {.name = "frmSite",
             .title = tr("Tidewell Client - サイト情報"),
             .frame = kDialogFrame,
             // One row taller than designed, for the sign-in boxes, and the pages' tabs.
             .size = TwipSize(4680 + kPageFrame, 2790 + kSignInRow + kTabBar + 2 * kPagesMargin)});
  BuildControls();
  InstallKeyPreview(this);
}

frmSite::~frmSite() {
  // QWidget's destructor hides the window, which ends the editing of a focused address box after
  // this class's part of the object is gone: its handler must not run then.
  txtSiteURL->disconnect(this);
}

void frmSite::BuildControls() {
  // The designed controls end at the buttons' top.
  tabSite =
      Place(new QTabWidget(this), "tabSite",
            TwipRect(kPagesMargin, kPagesMargin, 4560 + kPageFrame, 2280 + kSignInRow + kTabBar));
  auto* page = Named(new QWidget(tabSite), "pagSite");
  settingsPage_ = new SiteSettingsPage(tabSite);
  statusPage_ = new SiteStatusPage(tabSite);
  tabSite->addTab(page, tr("サイト"));
  tabSite->addTab(settingsPage_, tr("通知"));
  tabSite->addTab(statusPage_, tr("受信状況"));
  BuildSitePage(page);
  BindLabels(this, {{"lblSiteName", "txtSiteName"},
                    {"lblSiteURL", "txtSiteURL"},
                    {"lblPlugin", "txtPlugin"},
                    {"lblUser", "txtUser"},
                    {"lblPassword", "txtPassword"}});
  tabSite->setAccessibleName(tr("サイト情報"));
  for (int i = 0; i < tabSite->count(); ++i) {
    tabSite->widget(i)->setAccessibleName(tabSite->tabText(i));
  }
  // Comes to 2280 + 360 + 420 + 120 = 3180. The pages reach from 60 to 3120, one more margin
  // follows, and the buttons end at 3555, inside the window's height of 3690.
  const int buttonsTop = 2280 + kSignInRow + kTabBar + 2 * kPagesMargin;
  cmdOK = Place(new QPushButton(tr("ＯＫ"), this), "cmdOK", TwipRect(120, buttonsTop, 1335, 375));
  cmdCancel =
      Place(new QPushButton(tr("ｷｬﾝｾﾙ"), this), "cmdCancel", TwipRect(1680, buttonsTop, 1335, 375));
  cmdUpdate =
      Place(new QPushButton(tr("更新"), this), "cmdUpdate", TwipRect(3240, buttonsTop, 1335, 375));
  // Sets the starting state by hand, since stateChanged is connected below and reports later
  // changes only.
  chkRMFlag_Click();

  connect(chkRMFlag, &QCheckBox::stateChanged, this, [this] { chkRMFlag_Click(); });
  // Once the address is typed or pasted, a password in it leaves the box where it shows, and the
  // sign-in boxes follow it to its origin.
  connect(txtSiteURL, &QLineEdit::editingFinished, this, [this] { SignInFollowsAddress(); });
  // A failed Apply leaves the dialog open for the user to mend. Update runs the same Apply without
  // closing, so Apply must also work again after a new site was saved.
  connect(cmdOK, &QPushButton::clicked, this, [this] {
    if (Apply()) close();
  });
  connect(cmdUpdate, &QPushButton::clicked, this, [this] { Apply(); });
  connect(cmdCancel, &QPushButton::clicked, this, [this] { close(); });
}

void frmSite::BuildSitePage(QWidget* page) {
  QWidget* const parent = page;
  chkRMFlag = CheckBox(parent, "chkRMFlag", tr("ポップアップ情報の新着確認を行わない"),
                       tr("ここをチェックすると、一時的に自動巡回からはずされます"),
                       TwipRect(120, 120, 4455, 255));
  lblSiteName = Place(new QLabel(tr("ｻｲﾄ名"), parent), "lblSiteName", TwipRect(120, 525, 735, 255));
  txtSiteName = TextBox(parent, "txtSiteName", TwipRect(960, 480, 3615, 300),
                        tr("サイト名が表示されます。一時的に変更することも可能ですが、"
                           "ポップアップ情報を取得した際に戻ります"));
  lblSiteURL = Place(new QLabel(tr("ｱﾄﾞﾚｽ"), parent), "lblSiteURL", TwipRect(120, 885, 735, 255));
  txtSiteURL = TextBox(parent, "txtSiteURL", TwipRect(960, 840, 3615, 300),
                       tr("ポップアップ情報ファイルのアドレスを指定します"));
  lblPlugin = Place(new QLabel(tr("Plugin"), parent), "lblPlugin", TwipRect(120, 1245, 735, 255));
  txtPlugin = TextBox(parent, "txtPlugin", TwipRect(960, 1200, 3615, 300));
  txtPlugin->setReadOnly(true);
  SetBoxBackground(txtPlugin, ButtonFace(txtPlugin));
  lblUser = Place(new QLabel(tr("ﾕｰｻﾞｰ"), parent), "lblUser", TwipRect(120, 1605, 735, 255));
  txtUser = TextBox(parent, "txtUser", TwipRect(960, 1560, 1335, 300),
                    tr("サインインが必要なサイトのユーザー名を指定します"));
  lblPassword =
      Place(new QLabel(tr("ﾊﾟｽﾜｰﾄﾞ"), parent), "lblPassword", TwipRect(2400, 1605, 840, 255));
  txtPassword = TextBox(parent, "txtPassword", TwipRect(3240, 1560, 1335, 300),
                        tr("パスワードはデスクトップのパスワード保管庫に保存されます"));
  txtPassword->setEchoMode(QLineEdit::Password);
  chkUseProxy = CheckBox(parent, "chkUseProxy", tr("ここのｻｲﾄにはﾌﾟﾛｷｼを使用しない"),
                         tr("チェックするとプロキシを経由しないで接続します"),
                         TwipRect(120, 1605 + kSignInRow, 4455, 255));
  chkReloadURL = CheckBox(parent, "chkReloadURL", tr("URLが変更された時は自動的に更新する"),
                          tr("対象のサイトのＵＲＬの変更情報を受信した際に、"
                             "自動的に対象先のＵＲＬの更新をかけます"),
                          TwipRect(120, 1920 + kSignInRow, 4455, 255));
  // Carries the entry's lastModified from FillFrom to Form, unseen by the user; for a new site it
  // stays empty.
  txtLastUpdate = TextBox(parent, "txtLastUpdate", TwipRect(0, 0, 0, 0));
  txtLastUpdate->hide();
  // A box's background colour fills it to its edges, under the rounded corners of its border.
  for (QLineEdit* box : {txtSiteName, txtSiteURL, txtPlugin, txtLastUpdate, txtUser, txtPassword}) {
    box->setAutoFillBackground(true);
  }
}

// A ticked box locks name, address, sign-in, URL following and proxy. For the built-in site with
// the box unticked, the proxy box opens and the others stay locked.
void frmSite::chkRMFlag_Click() {
  const bool excluded = chkRMFlag->isChecked();
  const bool editable = !excluded && !builtIn_;
  for (QWidget* control : {static_cast<QWidget*>(txtSiteName), static_cast<QWidget*>(txtSiteURL),
                           static_cast<QWidget*>(chkReloadURL), static_cast<QWidget*>(txtUser),
                           static_cast<QWidget*>(txtPassword)}) {
    control->setEnabled(editable);
  }
  chkUseProxy->setEnabled(!excluded);
  const QColor background = editable ? QColor(Qt::white) : ButtonFace(this);
  for (QLineEdit* box : {txtSiteName, txtSiteURL, txtUser, txtPassword}) {
    SetBoxBackground(box, background);
  }
}

// isHidden tells that the box itself was hidden, not that its page or window is out of sight, so
// the answer holds on the other tabs too. It stays true after the site is saved; code that means a
// site not yet saved also tests added_.
bool frmSite::AddMode() const { return txtSiteName->isHidden(); }

SiteForm frmSite::Form() const {
  SiteForm form;
  // Once added, the site is saved again under the name it has, like an edited one: a second
  // temporary name would leave the files of the first behind.
  form.addMode = AddMode() && !added_;
  // The name box is hidden while adding, so after the save the name comes from the table. at() is
  // reached only once added_ is set.
  form.name =
      added_ ? SiteTable.at(static_cast<size_t>(siteRecNumber_)).name : U8(txtSiteName->text());
  form.address = U8(txtSiteURL->text());
  form.lastModified = U8(txtLastUpdate->text());
  form.pluginName = U8(txtPlugin->text());
  form.announcedName = announcedName_;
  form.urlFollow = chkReloadURL->isChecked();
  form.excluded = chkRMFlag->isChecked();
  form.noProxy = chkUseProxy->isChecked();
  form.settings = settingsPage_->Read(settings_);
  return form;
}

bool frmSite::ValidateSite() {
  switch (tdw::ValidateSite(Form(), siteRecNumber_)) {
    case SiteFormField::kNone: return true;
    case SiteFormField::kName: txtSiteName->setFocus(); return false;
    case SiteFormField::kAddress: txtSiteURL->setFocus(); return false;
    case SiteFormField::kAlertRule:
      // The alert rule is on another page, which must come to the front before its box can take
      // the focus.
      tabSite->setCurrentWidget(settingsPage_);
      settingsPage_->FocusAlertText();
      return false;
  }
  return false;
}

bool frmSite::AddressCanBeAsked() {
  if (tdw::AddressCanBeAsked(Form(), siteRecNumber_)) return true;
  txtSiteURL->setFocus();
  return false;
}

bool frmSite::AddressIsNew() const {
  // Decided without the table, where a site not yet added has no entry of its own to compare with.
  if (AddMode() && !added_) return true;
  return !SameWebAddress(U8(txtSiteURL->text()),
                         SiteTable.at(static_cast<size_t>(siteRecNumber_)).address);
}

bool frmSite::FindFeedOfAddress() {
  // A plugin reads its site's documents itself.
  if (!txtPlugin->text().isEmpty() || !AddressIsNew()) return true;
  // Drops the title found by an earlier Apply, which may belong to another address.
  announcedName_.clear();
  const std::string typed = U8(txtSiteURL->text());
  const FeedFinding finding = FindFeed(typed, chkUseProxy->isChecked());
  // Window events ran during the search, so the dialog may have been closed. Returning false
  // breaks Apply's chain before SaveSite.
  if (discarded_) return false;
  switch (finding.kind) {
    case FeedFindingKind::kAsGiven: return KeepFailingSite(typed, finding.failure);
    case FeedFindingKind::kNoFeedLinked:
      ShowMessage(NoFeedLinkedText(typed), MessageStyle::kExclamation);
      txtSiteURL->setFocus();
      return false;
    case FeedFindingKind::kFeed: break;
  }
  if (!KeepFailingSite(finding.address, finding.failure)) return false;
  if (AddMode() && !added_) announcedName_ = finding.title;
  // A feed found at the typed address, once that is normalised, leaves the box as typed; a feed
  // linked from a typed page replaces it.
  if (finding.address == NormalizeSiteURL(typed)) return true;
  txtSiteURL->setText(Q(finding.address));
  // The feed's address may be one that is subscribed already.
  return ValidateSite();
}

// A new site whose address fails now would fail at every poll: the user decides at once.
bool frmSite::KeepFailingSite(const std::string& address, const std::string& failure) {
  // An edited site, or a new one that an earlier Update has saved, goes on without the question.
  if (failure.empty() || !AddMode() || added_) return true;
  if (ShowMessage(KeepFailingSiteText(address, failure), MessageStyle::kYesNo) ==
      MessageAnswer::kYes) {
    return true;
  }
  txtSiteURL->setFocus();
  return false;
}

void frmSite::SignInFollowsAddress() {
  const std::optional<WebAddress> address = ParseWebAddress(U8(txtSiteURL->text()));
  const std::string origin = address ? address->Origin() : "";
  if (address && (!address->user.empty() || !address->password.empty())) {
    txtUser->setText(Q(address->user));
    txtPassword->setText(Q(address->password));
    txtSiteURL->setText(Q(address->Url()));
    signInOrigin_ = origin;
    return;
  }
  // A change within the same origin, such as another path, leaves the boxes alone. Two addresses
  // that cannot be parsed count as the same origin, "".
  if (origin == signInOrigin_) return;
  // setText clears a QLineEdit's modified flag, so a sign-in that FillSignIn loaded or that came
  // out of the address does not count as typed. It gives way when the origin changes.
  if (txtUser->isModified() || txtPassword->isModified()) {
    signInOrigin_ = origin;  // typed for this address
    return;
  }
  FillSignIn(U8(txtSiteURL->text()));
}

bool frmSite::KeepSignInOfAddress() {
  if (builtIn_) return true;
  const std::optional<WebAddress> address = ParseWebAddress(U8(txtSiteURL->text()));
  if (!address) return true;  // an address that is never asked needs no sign-in
  const SignIn signIn{U8(txtUser->text()), U8(txtPassword->text())};
  return RunUserCommand([&] { KeepSignIn(SignInKind::kSite, address->Origin(), signIn); });
}

void frmSite::FillSignIn(const std::string& address) {
  const std::optional<WebAddress> parsed = ParseWebAddress(address);
  // Noted even when no sign-in is kept there, so SignInFollowsAddress does not load the boxes
  // again while the origin stays the same. An address that cannot be parsed empties both boxes.
  signInOrigin_ = parsed ? parsed->Origin() : "";
  const SignIn signIn = parsed ? KeptSignIn(SignInKind::kSite, signInOrigin_) : SignIn{};
  txtUser->setText(Q(signIn.user));
  txtPassword->setText(Q(signIn.password));
}

// Every other window closes but the dialog itself, which goes on adding the site.
bool frmSite::CloseOtherWindowsToAdd() {
  // The lambda lists the windows again when it runs, rather than holding pointers from before the
  // question, when some may since have gone.
  return AgreeToCloseWindows(kCloseWindowsToAdd, static_cast<int32_t>(OtherWindows(this).size()),
                             [this] {
                               for (QWidget* window : OtherWindows(this)) window->close();
                             });
}

bool frmSite::SaveSite() {
  SiteForm form = Form();
  if (form.addMode && !CloseOtherWindowsToAdd()) return false;
  const bool saved = SaveSiteEntry(form, siteRecNumber_);
  // The next Form() hands settings_ to the settings page's Read, so it must be what was just
  // stored, not what the dialog opened with.
  if (saved) settings_ = form.settings;
  if (AddMode()) {
    added_ = added_ || saved;
  } else if (U8(txtSiteName->text()) != form.name) {
    // form.name began as this box's text, so a difference means the save changed the name; the box
    // then follows.
    txtSiteName->setText(Q(form.name));
  }
  return saved;
}

bool frmSite::Apply() {
  // OK or Update can be clicked again during the wait; that call returns here and leaves applying_
  // to the first.
  if (applying_) return false;
  applying_ = true;
  // A feed link pasted from a web page is the address inside it.
  if (const std::optional<std::string> address = FeedLinkAddress(U8(txtSiteURL->text()))) {
    txtSiteURL->setText(Q(*address));
  }
  // The setText above emits no editingFinished, so the sign-in boxes are brought to the address
  // here, before they are stored under its origin.
  SignInFollowsAddress();
  BusyPointerOn();
  // The checks come before FindFeedOfAddress, which goes to the network. The sign-in is kept under
  // the origin of the typed address before the search may put another address in the box. The list
  // line comes last, after the entry is saved.
  const bool applied = ValidateSite() && AddressCanBeAsked() && KeepSignInOfAddress() &&
                       FindFeedOfAddress() && SaveSite() && RebuildSiteLine(siteRecNumber_);
  BusyPointerOff();
  // Must be cleared before close(), or closeEvent would hide the dialog again instead of closing
  // it. The false result then keeps the OK handler from closing a second time.
  applying_ = false;
  if (discarded_) {
    close();
    return false;
  }
  return applied;
}

void frmSite::closeEvent(QCloseEvent* event) {
  // Apply goes on using the members when its wait ends, so the dialog is hidden, not closed; Apply
  // closes it afterwards.
  if (applying_) {
    discarded_ = true;
    hide();
    event->ignore();
    return;
  }
  QWidget::closeEvent(event);
}

bool frmSite::eventFilter(QObject* watched, QEvent* event) {
  if (PreviewedKey(this, watched, event) == Qt::Key_Escape) {
    close();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void frmSite::FillToAdd(const std::string& address) {
  txtSiteURL->setText(Q(address));
  SignInFollowsAddress();
  // Hiding the name box is what makes AddMode true.
  txtSiteName->hide();
  lblSiteName->hide();
  chkReloadURL->setChecked(true);
}

void frmSite::FillFrom(const SiteEntry& entry, bool builtIn) {
  // Set first, because a change of chkRMFlag below runs chkRMFlag_Click, which reads it.
  builtIn_ = builtIn;
  txtSiteName->setText(Q(entry.name));
  txtSiteURL->setText(Q(entry.address));
  chkReloadURL->setChecked(entry.urlFollow);
  chkRMFlag->setChecked(entry.excluded);
  chkUseProxy->setChecked(entry.noProxy);
  txtLastUpdate->setText(Q(entry.lastModified));
  txtPlugin->setText(Q(entry.pluginName));
  FillSignIn(entry.address);
  settings_ = SiteSettingsOf(entry.address);
  settingsPage_->Fill(settings_);
  statusPage_->Fill(entry.address, IntervalSecondsOf(settings_));
  // setChecked signals only a change. For a site that is not excluded the box stays unticked, so
  // without this call builtIn_ would not reach the controls.
  chkRMFlag_Click();
}

frmSite* OpenSiteDialogToAdd(QWidget* siteList, const std::string& address) {
  // A new site gets the index just past the last line: with three lines, 0 to 2, it is 3.
  frmSite* dialog =
      NewDialog(siteList, CurrentPlatform().SiteLineCount(), frmSite::tr("ｻｲﾄの追加"));
  dialog->FillToAdd(address);
  dialog->show();
  return dialog;
}

frmSite* OpenSiteDialogToEdit(QWidget* siteList, int32_t site) {
  frmSite* dialog = NewDialog(siteList, site, frmSite::tr("ｻｲﾄの修正"));
  // `site` must be an index in SiteTable: at() throws for anything else, -1 for no selection
  // included.
  dialog->FillFrom(SiteTable.at(static_cast<size_t>(site)), site == kBuiltInSite);
  dialog->show();
  return dialog;
}

}  // namespace tdw
