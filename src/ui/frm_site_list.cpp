/*
 * Runs the program's main window: the list of sites with its menu, the tray icon with its own, and
 * the timer that sets off polling. Clicks and keys on the list reach eventFilter, which opens the
 * site menu or hands the key to Form_KeyDown; the handlers then act on the row from SelectedSite,
 * which doubles as the SiteTable index. Closing or minimising just hides the window, and the
 * program goes on until EndProgram.
 */
#include "ui/frm_site_list.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>

#include "client/arrivals.h"
#include "client/poll_scheduler.h"
#include "client/site_commands.h"
#include "core/globals.h"
#include "core/messages.h"
#include "storage/option_store.h"
#include "ui/accessible_columns.h"
#include "ui/controls.h"
#include "ui/frm_about.h"
#include "ui/frm_arrivals.h"
#include "ui/frm_history.h"
#include "ui/frm_option.h"
#include "ui/frm_site.h"
#include "ui/key_preview.h"
#include "ui/key_state.h"
#include "ui/poll_interval.h"
#include "ui/qt_text.h"
#include "ui/site_list_model.h"
#include "ui/site_list_view.h"
#include "ui/site_marks.h"
#include "ui/tray_icon.h"
#include "ui/twips.h"
#include "ui/unread_count_delegate.h"
#include "ui/window_design.h"
#include "ui/window_fonts.h"

namespace tdw {

namespace {

// Ticks of timLoadNews from one full poll to the next. With a tick of 1000 ms that is 60 x 1000
// ms, one minute.
constexpr int kTicksPerPoll = 60;

QPushButton* Button(QWidget* parent, const char* name, const QString& text, QRect place) {
  return Place(new QPushButton(text, parent), name, place);
}

QLabel* Label(QWidget* parent, const char* name, const QString& text, QRect place) {
  return Place(new QLabel(text, parent), name, place);
}

QAction* Item(QMenu* menu, const char* name, const QString& caption) {
  return Named(menu->addAction(caption), name);
}

}  // namespace

// std::_Exit runs no destructors or atexit handlers, so whatever must happen before the end
// belongs in EndProgram, ahead of its endProcess call. timLoadNews is made here but not started;
// SetPollInterval does that.
frmSiteList::frmSiteList()
    : endProcess([] { std::_Exit(0); }), keys_(std::make_unique<KeyState>()) {
  SetUpWindow(this, {.name = "frmSiteList",
                     .title = tr("Tidewell Client - サイト一覧"),
                     .frame = kMinimizableFrame,
                     .size = TwipSize(5925, 3645),
                     .deleteOnClose = false});
  BuildControls();
  BuildSiteMenu();
  BuildTrayMenu();
  InstallKeyPreview(this);
  // An item view gets its mouse events on the viewport, not on the view itself, so eventFilter
  // would miss clicks on the list without this.
  lstSite->viewport()->installEventFilter(this);

  timKeyCheck = Named(new QTimer(this), "timKeyCheck");
  connect(timKeyCheck, &QTimer::timeout, this, &frmSiteList::timKeyCheck_Timer);
  timKeyCheck->start(100);
  timLoadNews = Named(new QTimer(this), "timLoadNews");
  connect(timLoadNews, &QTimer::timeout, this, &frmSiteList::timLoadNews_Timer);
}

frmSiteList::~frmSiteList() = default;

void frmSiteList::BuildControls() {
  // The heads stand over the fields, past the status marks.
  const int mark = kSiteMarkTwips;
  Label(this, "Label1", tr("サイト名"), TwipRect(120 + mark, 120, 1455, 255));
  Label(this, "Label2", tr("アドレス"), TwipRect(2040 + mark, 120, 1215, 255));
  Label(this, "Label3", tr("最終更新日"), TwipRect(3600 + mark, 120, 1095, 255));
  Label(this, "Label4", tr("有効"), TwipRect(4560 + mark, 120, 495, 255));

  lines_ = new SiteListModel(this);
  lines_->Append(QStringLiteral("lstSite"));  // the design's sample line; start-up clears it
  // Wider than the line, for the unread counts in a column of their own.
  lstSite = Place(new SiteListView(this), "lstSite", TwipRect(120, 360, 5700, 2220));
  lstSite->setFont(SiteListFont());
  lstSite->setIconSize(SiteMarkSize());
  lstSite->setItemDelegate(new UnreadCountDelegate(lstSite));
  // The column head stands over the counts.
  const QRect counts = UnreadCountDelegate::CountField(QRect(), lstSite->font());
  // This rectangle gives the label its top and height; the zero left and width are replaced by
  // setGeometry with the place of the count field.
  auto* label5 = Label(this, "Label5", tr("未読"), TwipRect(0, 120, 0, 255));
  label5->setGeometry(lstSite->x() + lstSite->frameWidth() + counts.left(), label5->y(),
                      counts.width(), label5->height());
  label5->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label5->setToolTip(tr("まだ読んでいない新着の数です"));
  lstSite->setToolTip(tr("サイトの一覧です"));
  lstSite->setModel(lines_);
  lstSite->setAccessibleName(tr("サイト一覧"));
  // The order of these heads must match the cases in SiteField, which gets their numbers, 0 to 4.
  ExposeColumns(lstSite, {tr("サイト名"), tr("アドレス"), tr("最終更新日"), tr("有効"), tr("未読")},
                [this](int row, int column) { return SiteField(row, column); });

  chkPopupDialog =
      Named(new QCheckBox(tr("ポップアップ情報を取得したらポップアップして表示する"), this),
            "chkPopupDialog");
  chkPopupDialog->setGeometry(TwipRect(240, 2760, 4695, 255));
  chkPopupDialog->setToolTip(
      tr("ポップアップ表示を停止します　ただし通信異常の説明は表示されます"));
  // clicked is not emitted by setChecked, so SetPopupOption can show the stored option without
  // writing it back.
  connect(chkPopupDialog, &QCheckBox::clicked, this, &frmSiteList::chkPopupDialog_Click);

  auto* cmdEnd = Button(this, "cmdEnd", tr("常駐解除"), TwipRect(120, 3240, 1095, 300));
  auto* cmdTasktray = Button(this, "cmdTasktray", tr("閉じる"), TwipRect(1320, 3240, 1095, 300));
  auto* cmdOption = Button(this, "cmdOption", tr("ｵﾌﾟｼｮﾝ"), TwipRect(2640, 3240, 1095, 300));
  auto* cmdAbout = Button(this, "cmdAbout", tr("ﾊﾞｰｼﾞｮﾝ情報"), TwipRect(3840, 3240, 1335, 300));
  connect(cmdEnd, &QPushButton::clicked, this, &frmSiteList::cmdEnd_Click);
  // Leads to closeEvent, so the button hides the window and the program stays in the tray.
  connect(cmdTasktray, &QPushButton::clicked, this, &QWidget::close);
  connect(cmdOption, &QPushButton::clicked, this, &frmSiteList::OpenOptionDialog);
  connect(cmdAbout, &QPushButton::clicked, this, &frmSiteList::OpenVersionWindow);
}

// The actions are kept in members because lstSite_MouseUp switches some off while no site is
// selected, and Form_KeyDown asks whether mnuSiteRm is enabled.
void frmSiteList::BuildSiteMenu() {
  mnuSite = Named(new QMenu(tr("ｻｲﾄ情報(&S)"), this), "mnuSite");
  mnuSiteReload = Item(mnuSite, "mnuSiteReload", tr("新着情報受信(&L)"));
  mnuSite->addSeparator();
  mnuViewHistory = Item(mnuSite, "mnuViewHistory", tr("履歴(&H)"));
  mnuViewArrivals = Item(mnuSite, "mnuViewArrivals", tr("新着一覧(&N)"));
  mnuViewHomePage = Item(mnuSite, "mnuViewHomePage", tr("ﾎｰﾑﾍﾟｰｼﾞ(P)"));
  mnuSendMail = Item(mnuSite, "mnuSendMail", tr("ｻｲﾄ管理者にﾒｰﾙを送信(&S)"));
  mnuSite->addSeparator();
  mnuSiteAdd = Item(mnuSite, "mnuSiteAdd", tr("ｻｲﾄの追加(&A)"));
  mnuSiteEdit = Item(mnuSite, "mnuSiteEdit", tr("ｻｲﾄの修正(&R)"));
  mnuSiteRm = Item(mnuSite, "mnuSiteRm", tr("ｻｲﾄの削除(&D)"));

  connect(mnuSiteReload, &QAction::triggered, this, &frmSiteList::mnuSiteReload_Click);
  connect(mnuViewHistory, &QAction::triggered, this, &frmSiteList::mnuViewHistory_Click);
  connect(mnuViewArrivals, &QAction::triggered, this, &frmSiteList::mnuViewArrivals_Click);
  connect(mnuViewHomePage, &QAction::triggered, this, &frmSiteList::mnuViewHomePage_Click);
  connect(mnuSendMail, &QAction::triggered, this, &frmSiteList::mnuSendMail_Click);
  connect(mnuSiteAdd, &QAction::triggered, this, &frmSiteList::mnuSiteAdd_Click);
  connect(mnuSiteEdit, &QAction::triggered, this, &frmSiteList::mnuSiteEdit_Click);
  connect(mnuSiteRm, &QAction::triggered, this, &frmSiteList::mnuSiteRm_Click);
}

void frmSiteList::BuildTrayMenu() {
  mnuTaskRight = Named(new QMenu(tr("ﾀｽｸﾄﾚｲ右ｸﾘｯｸ(&R)"), this), "mnuTaskRight");
  connect(Item(mnuTaskRight, "mnuSiteList", tr("ｻｲﾄﾘｽﾄ表示(&L)")), &QAction::triggered, this,
          &frmSiteList::mnuSiteList_Click);
  connect(Item(mnuTaskRight, "mnuArrivals", tr("新着一覧(&N)")), &QAction::triggered, this,
          &frmSiteList::mnuArrivals_Click);
  connect(Item(mnuTaskRight, "mnuReloadALL", tr("全てのｻｲﾄの新着受信(&R)")), &QAction::triggered,
          this, &frmSiteList::mnuReloadALL_Click);
  connect(Item(mnuTaskRight, "mnuOption", tr("ｵﾌﾟｼｮﾝ設定(&O)")), &QAction::triggered, this,
          &frmSiteList::OpenOptionDialog);
  connect(Item(mnuTaskRight, "mnuVersion", tr("ﾊﾞｰｼﾞｮﾝ情報(&V)")), &QAction::triggered, this,
          &frmSiteList::OpenVersionWindow);
  connect(Item(mnuTaskRight, "mnuEnd2", tr("終了(&X)")), &QAction::triggered, this,
          &frmSiteList::EndProgram);
}

// The whole name and address, which the line cuts to fit its columns; the date and the mark as
// the line shows them (it ends with the date, a blank and the mark).
QString frmSiteList::SiteField(int row, int column) const {
  // A row without a SiteTable entry gives an empty text. The sample line from BuildControls, for
  // one, is put into the model alone.
  if (row < 0 || static_cast<size_t>(row) >= SiteTable.size()) return {};
  const SiteEntry& site = SiteTable[static_cast<size_t>(row)];
  const QString line = lstSite->model()->index(row, 0).data().toString();
  switch (column) {
    case 0: return Q(site.name);
    case 1: return Q(site.address);
    case 2: {
      // The 11 covers a date field of 10 and the blank after it. A line of 60 characters with a
      // mark starts the date at 60 - 1 - 11 = 48; without the mark it is 59 long, and 59 - 11 is
      // 48 again. trimmed drops the padding of a shorter date.
      const qsizetype markLength = line.endsWith(u'○') || line.endsWith(u'×') ? 1 : 0;
      return line.mid(line.size() - markLength - 11, 10).trimmed();
    }
    // The column tells whether the site is active, the reverse of excluded.
    case 3: return site.excluded ? tr("いいえ") : tr("はい");
    default: return QString::number(UnreadCount(row));
  }
}

void frmSiteList::SetPollInterval(int32_t milliseconds) {
  // A Qt timer of interval 0 would fire continuously; for this program 0 means stopped.
  if (milliseconds <= 0) {
    timLoadNews->stop();
  } else {
    // A positive tick from the environment replaces the given one, but cannot start a timer that
    // is to be stopped. ticks_ keeps its count: after 30 ticks, 30 more are needed, now at the new
    // length.
    const int32_t shortenedTick = PollTickFromEnvironment();
    timLoadNews->start(shortenedTick > 0 ? shortenedTick : milliseconds);
  }
}

void frmSiteList::AppendSiteLine(const QString& text) { lines_->Append(text); }

void frmSiteList::ShowSiteStatus(int32_t index, SiteMark mark, const QString& tip) {
  lines_->ShowStatus(index, mark, tip);
}

void frmSiteList::ReplaceSiteLines(const std::vector<SiteLine>& lines) { lines_->Replace(lines); }

void frmSiteList::RemoveSiteLine(int32_t index) { lines_->Remove(index); }

int32_t frmSiteList::SiteLineCount() const { return lines_->rowCount(); }

void frmSiteList::ClearSiteLines() { lines_->Clear(); }

void frmSiteList::SetPopupOption(bool popup) { chkPopupDialog->setChecked(popup); }

void frmSiteList::UnreadChanged() {
  // Several changes in a row lead to one repaint: the first queues it and the rest return here.
  // The flag is cleared before the repaint, so a later change queues another.
  if (unreadDue_) return;
  unreadDue_ = true;
  QTimer::singleShot(0, this, [this] {
    unreadDue_ = false;
    lstSite->viewport()->update();
    if (tray_) tray_->ShowUnread(UnreadTotal());
  });
}

void frmSiteList::AddTrayIcon() {
  tray_ = std::make_unique<TrayIcon>(*this, mnuTaskRight);
  tray_->Add();
  // Shown at once, since UnreadChanged skips the tray while there is no icon.
  tray_->ShowUnread(UnreadTotal());
}

void frmSiteList::RemoveTrayIcon() {
  if (tray_) tray_->Remove();
  // Leaves tray_ null, so a second call does nothing and UnreadChanged stops updating the icon.
  tray_.reset();
}

void frmSiteList::EndProgram() {
  // The process ends at once: no poll tick that falls due and no queued click may start
  // anything while the icon's removal goes out.
  timLoadNews->stop();
  timKeyCheck->stop();
  RemoveTrayIcon();
  // Lets the removal reach the desktop before the process goes.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  endProcess();
}

void frmSiteList::cmdEnd_Click() {
  hide();
  EndProgram();
}

void frmSiteList::mnuSiteList_Click() { show(); }

void frmSiteList::mnuArrivals_Click() { ShowArrivals(); }

void frmSiteList::mnuReloadALL_Click() {
  BusyPointerOn();
  // ticks_ is not reset here, so the count towards the next timed poll goes on.
  PollAllSites(RunOrigin::kUser);
  BusyPointerOff();
}

void frmSiteList::OpenOptionDialog() {
  frmOption* dialog = frmOption::Open();
  dialog->move(BesideCorner(pos()));
  dialog->FillFromOptions();
  dialog->show();
}

void frmSiteList::OpenVersionWindow() {
  frmAbout* window = frmAbout::Open();
  window->move(BesideCorner(pos()));
  window->show();
}

void frmSiteList::chkPopupDialog_Click() {
  RunUserCommand([this] {
    // Set in memory before the write, so the choice holds for the running program even if
    // WriteOptions fails.
    Options.popupDialog = chkPopupDialog->isChecked();
    WriteOptions(Options);
  });
}

void frmSiteList::timKeyCheck_Timer() { SelectAllWhileCtrlAHeld(*keys_); }

void frmSiteList::timLoadNews_Timer() {
  // Ticks 1 to 59 return early and the 60th polls all sites. In the first period the early ticks
  // do nothing; from the second on they call PollDueSites.
  ++ticks_;
  if (ticks_ < kTicksPerPoll) {
    // The sites of their own interval are looked at every tick, once the first period is over.
    if (firstPeriodEnded_) PollDueSites();
    return;
  }
  // Reset before the poll: a tick delivered while PollAllSites runs would otherwise count 61 and
  // start another full poll.
  ticks_ = 0;
  firstPeriodEnded_ = true;
  PollAllSites(RunOrigin::kTimer);
  // Reads the option again as each period ends, so a changed reloadTime takes hold here at the
  // latest. An interval of 0 stops the timer.
  SetPollInterval(ReloadIntervalMilliseconds(Options.reloadTime));
}

bool frmSiteList::eventFilter(QObject* watched, QEvent* event) {
  const bool onList = watched == lstSite->viewport();
  const QEvent::Type type = event->type();
  if (onList && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) &&
      static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) {
    // Only the left button selects a line: the site menu works on the selected line, not on the
    // line under a right click.
    return true;
  }
  // A right release opens the menu although its press was swallowed above. Releases and keys are
  // not swallowed, so the view or the focused control still gets them afterwards.
  if (onList && type == QEvent::MouseButtonRelease) {
    lstSite_MouseUp(static_cast<QMouseEvent*>(event)->button());
  } else if (const int key = PreviewedKey(this, watched, event)) {
    Form_KeyDown(key);
  }
  return QWidget::eventFilter(watched, event);
}

void frmSiteList::Form_KeyDown(int key) {
  if (key == Qt::Key_Escape) {
    close();
  } else if (key == Qt::Key_Space && lstSite->hasFocus()) {
    // The space bar stands in for a left click; the menu still opens at the mouse pointer, not
    // beside the line.
    lstSite_MouseUp(Qt::LeftButton);
  } else if (key == Qt::Key_Delete && lstSite->hasFocus() && SelectedSite() >= 0) {
    // Obeys the same switch as the menu item, so Delete does nothing while removal is disabled.
    if (mnuSiteRm->isEnabled()) mnuSiteRm_Click();
  }
}

void frmSiteList::lstSite_MouseUp(Qt::MouseButton button) {
  // Other buttons do nothing.
  if (button != Qt::LeftButton && button != Qt::RightButton) return;
  const bool selected = SelectedSite() >= 0;
  // These six act on the selected site. mnuViewArrivals and mnuSiteAdd are left out because they
  // work without one.
  const QList<QAction*> needSelection = {mnuSiteReload,  mnuViewHomePage, mnuSendMail,
                                         mnuViewHistory, mnuSiteEdit,     mnuSiteRm};
  QList<bool> wasEnabled;
  for (QAction* item : needSelection) {
    // Remembered so that an item that was already disabled before the menu opened is not switched
    // on afterwards.
    wasEnabled.append(item->isEnabled());
    if (!selected) item->setEnabled(false);
  }
  mnuSite->exec(QCursor::pos());
  // exec returns once the menu has closed. The items must not stay off after that, as the Delete
  // key asks mnuSiteRm about its state with the menu closed.
  for (qsizetype i = 0; i < needSelection.size(); ++i) needSelection[i]->setEnabled(wasEnabled[i]);
}

void frmSiteList::closeEvent(QCloseEvent* event) {
  // Every request to close the window only hides it.
  event->ignore();
  hide();
}

void frmSiteList::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The hiding is queued, so it runs after this state change has been handled, not in the middle
  // of it. Clearing the minimised flag lets the plain show() in mnuSiteList_Click bring back an
  // open window.
  if (event->type() == QEvent::WindowStateChange && isMinimized()) {
    // Minimising hides the window; the tray icon brings it back in the normal state.
    QTimer::singleShot(0, this, [this] {
      setWindowState(windowState() & ~Qt::WindowMinimized);
      hide();
    });
  }
}

// Gives -1 when nothing is selected. Callers use the row as the SiteTable index, so the lines must
// stay in the table's order.
int32_t frmSiteList::SelectedSite() const {
  const QModelIndexList selected = lstSite->selectionModel()->selectedIndexes();
  return selected.isEmpty() ? -1 : selected.front().row();
}

void frmSiteList::mnuSiteReload_Click() { ReloadSite(SelectedSite()); }

void frmSiteList::mnuViewHistory_Click() {
  const int32_t site = SelectedSite();
  RunUserCommand([site] { ShowHistory(site); });
}

void frmSiteList::mnuViewArrivals_Click() {
  frmArrivals* window = ShowArrivals();
  const int32_t site = SelectedSite();
  // This menu item works without a selection: the arrivals window then opens without going to a
  // site. The test for -1 comes first because the cast would turn it into a huge index.
  if (site >= 0 && static_cast<size_t>(site) < SiteTable.size()) {
    window->GoToSite(SiteTable[static_cast<size_t>(site)].name);
  }
}

void frmSiteList::mnuViewHomePage_Click() { OpenHomePage(SelectedSite()); }
void frmSiteList::mnuSendMail_Click() { SendMailToAdmin(SelectedSite()); }
void frmSiteList::mnuSiteAdd_Click() { OpenSiteDialogToAdd(this); }
// Needs a selected site, as the opener throws on -1; lstSite_MouseUp disables the item when there
// is none.
void frmSiteList::mnuSiteEdit_Click() { OpenSiteDialogToEdit(this, SelectedSite()); }

void frmSiteList::mnuSiteRm_Click() {
  // The line count shows whether RemoveSite removed the site: from 5 lines to 4 it did, while 5
  // and still 5 means that it stayed.
  const int32_t lines = SiteLineCount();
  RemoveSite(SelectedSite());
  // The list would select the removed line's neighbour; a site that stays keeps its selection.
  if (SiteLineCount() < lines) lstSite->clearSelection();
}

}  // namespace tdw
