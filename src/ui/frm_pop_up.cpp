/*
 * Builds, fills and shows the notice windows, and finds those still open. ShowPopup and
 * ShowSummaryPopup make a window, fill it and show it without keeping a pointer; the announcement
 * functions at the end find the windows again among the application's top-level widgets. Filling
 * comes before showing, because it sets the rows, the site index and the digest that the buttons
 * and the close handling use later. A close by the user goes through closeEvent, which marks the
 * posting read by its site's name and digest.
 */
#include "ui/frm_pop_up.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <utility>

#include "client/arrivals.h"
#include "client/notice_texts.h"
#include "core/desktop_target.h"
#include "core/enclosure.h"
#include "core/globals.h"
#include "core/messages.h"
#include "ui/controls.h"
#include "ui/frm_arrivals.h"
#include "ui/frm_history.h"
#include "ui/key_preview.h"
#include "ui/qt_text.h"
#include "ui/text_box.h"
#include "ui/twips.h"
#include "ui/window_design.h"

namespace tdw {

frmPopUp::frmPopUp(PopupOpening opening) {
  // Shared by all windows and raised before use, so the first window gets 1. Windows opened by the
  // user count too: the numbers of announcements can have gaps but still rise in order of opening.
  static uint64_t opened = 0;
  openedAs_ = ++opened;
  const bool announced = opening == PopupOpening::kAnnounced;
  announced_ = announced;
  SetUpWindow(this, {.name = "frmPopUp",
                     .title = tr("Tidewell Client - 新着情報"),
                     .frame = announced ? kPopupFrame : kMinimizableFrame,
                     .size = TwipSize(7320, 3570)});
  // An announcement never takes the keyboard from the program the user is typing in: shown
  // without activation (on X11 with the user time 0, which tells the window manager not to focus
  // it), it gets the focus only when clicked, and then ＯＫ has it.
  setAttribute(Qt::WA_ShowWithoutActivating, announced);
  BuildControls();
  InstallKeyPreview(this);
}

void frmPopUp::BuildControls() {
  // ＯＫ comes first in the tab order, so it has the focus when the window opens.
  cmdOK = Place(new QPushButton(tr("ＯＫ"), this), "cmdOK", TwipRect(2400, 3060, 1215, 375));
  // Outside a QDialog a push button has this off and answers Space only; with it on, Enter presses
  // the focused ＯＫ as well.
  cmdOK->setAutoDefault(true);
  cmdHistory =
      Place(new QPushButton(tr("履歴"), this), "cmdHistory", TwipRect(3720, 3060, 1215, 375));

  auto* frame =
      Place(new QGroupBox(tr("ポップアップ情報"), this), "Frame1", TwipRect(120, 60, 7080, 2880));
  Place(new QLabel(tr("ｻｲﾄ名"), frame), "Label1(0)", TwipRect(120, 330, 960, 255));
  txtSiteName =
      TextBox(frame, "txtSiteName", TwipRect(1080, 300, 5880, 285), tr("対象サイトの名称です"));
  Place(new QLabel(tr("ｻﾌﾞｼﾞｪｸﾄ"), frame), "Label3", TwipRect(120, 660, 960, 255));
  txtSubject = TextBox(frame, "txtSubject", TwipRect(1080, 630, 5880, 285),
                       tr("ポップアップ情報のタイトルです"));
  lblURL = Place(new QLabel(tr("URL"), frame), "lblURL", TwipRect(120, 990, 960, 255));
  txtURL =
      TextBox(frame, "txtURL", TwipRect(1080, 960, 4920, 285), tr("このＵＲＬが送信されています"));
  for (QLineEdit* field : {txtSiteName, txtSubject, txtURL}) MakeReadOnlyField(field);
  cmdView = Place(new QPushButton(tr("表示"), frame), "cmdView", TwipRect(6120, 930, 840, 345));
  // A feed's enclosure takes a row of its own under the address, which the body gives up.
  lblEnclosure =
      Place(new QLabel(tr("添付"), frame), "lblEnclosure", TwipRect(120, 1320, 960, 255));
  txtEnclosure = TextBox(frame, "txtEnclosure", TwipRect(1080, 1290, 3000, 285),
                         tr("この投稿に添付されたファイルです"));
  MakeReadOnlyField(txtEnclosure);
  lblEnclosureInfo = Place(new QLabel(frame), "lblEnclosureInfo", TwipRect(4140, 1320, 1920, 255));
  lblEnclosureInfo->setToolTip(tr("添付ファイルの種類と大きさです"));
  // Set off from the address before it, which is often cut.
  lblEnclosureInfo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  cmdEnclosure =
      Place(new QPushButton(tr("開く"), frame), "cmdEnclosure", TwipRect(6120, 1260, 840, 345));
  // Label and box are made with empty rectangles; PlaceBody gives them their place, here and again
  // in Fill once it is known whether an enclosure row shows.
  lblBody = Place(new QLabel(tr("ﾒｯｾｰｼﾞ"), frame), "Label5", QRect());
  txtBody = Place(new QPlainTextEdit(frame), "txtBody", QRect());
  PlaceBody(false);
  txtBody->setReadOnly(true);
  txtBody->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtBody->setToolTip(tr("ポップアップ情報の本文です"));

  // Never shown: it stores the site index as text, which cmdHistory_Click and closeEvent read
  // back. Before Fill it is empty, which toInt reads as 0, an index like any other, so Fill has to
  // come first.
  lblSiteIndex = Place(new QLabel(this), "lblSiteIndex", QRect());
  lblSiteIndex->hide();
  // In the free room right of 履歴; a link to the postings it counts, whichever sites they are of.
  cmdMore = Place(new QPushButton(this), "cmdMore", TwipRect(4980, 3060, 2280, 375));
  cmdMore->setFlat(true);
  cmdMore->setCursor(Qt::PointingHandCursor);
  cmdMore->setStyleSheet(
      QStringLiteral("QPushButton { text-align: left; color: palette(link); "
                     "text-decoration: underline; }"));
  cmdMore->setToolTip(tr("ウィンドウを開かずに受信した新着を新着一覧に表示します"));
  cmdMore->hide();

  // The pairs repeat the names given to the controls above; a control renamed there has to be
  // renamed here too.
  BindLabels(frame, {{"Label1(0)", "txtSiteName"},
                     {"Label3", "txtSubject"},
                     {"lblURL", "txtURL"},
                     {"lblEnclosure", "txtEnclosure"},
                     {"Label5", "txtBody"}});
  // Each call puts its second widget after its first, so the chain runs from front to back. It is
  // needed because cmdMore was created after the controls of the frame but comes before them.
  setTabOrder(cmdOK, cmdHistory);
  setTabOrder(cmdHistory, cmdMore);
  setTabOrder(cmdMore, txtSiteName);
  setTabOrder(txtSiteName, txtSubject);
  setTabOrder(txtSubject, txtURL);
  setTabOrder(txtURL, cmdView);
  setTabOrder(cmdView, txtEnclosure);
  setTabOrder(txtEnclosure, cmdEnclosure);
  setTabOrder(cmdEnclosure, txtBody);
  cmdOK->setFocus();

  // Connected to CloseSeen, not to close(), which closeEvent would take for the program's own
  // closing.
  connect(cmdOK, &QPushButton::clicked, this, &frmPopUp::CloseSeen);
  connect(cmdView, &QPushButton::clicked, this, &frmPopUp::cmdView_Click);
  connect(cmdEnclosure, &QPushButton::clicked, this, &frmPopUp::cmdEnclosure_Click);
  connect(cmdHistory, &QPushButton::clicked, this, &frmPopUp::cmdHistory_Click);
  connect(cmdMore, &QPushButton::clicked, this, &frmPopUp::cmdMore_Click);
}

// The lower edge stays at 2760 twips and only the top moves: the box is 1440 high without the
// enclosure row (2760 - 1320) and 1110 with it (2760 - 1650). The label sits 30 lower than the
// box, as in the other rows.
void frmPopUp::PlaceBody(bool belowEnclosure) {
  const int top = belowEnclosure ? 1650 : 1320;
  lblBody->setGeometry(TwipRect(120, top + 30, 960, 255));
  txtBody->setGeometry(TwipRect(1080, top, 5880, 2760 - top));
}

void frmPopUp::Fill(const PopupInfo& stored, int32_t site, const std::vector<uint64_t>& unshown) {
  const PopupInfo record = ShownRecord(stored);
  txtBody->setPlainText(Q(record.Body));
  // An index outside the table, such as the -1 of a summary, leaves the name box as it was.
  if (site >= 0 && static_cast<size_t>(site) < SiteTable.size()) {
    txtSiteName->setText(Q(SiteTable[static_cast<size_t>(site)].name));
  }
  txtSubject->setText(Q(record.Subject));
  lblSiteIndex->setText(QString::number(site));
  const std::optional<Enclosure> enclosure = KeptEnclosure(record);
  // A feed's enclosure shows on its own row only, never as a sent file as well.
  const bool hasAddress = !record.SendURL.empty() || (!record.SendFile.empty() && !enclosure);
  // With both a URL and a file, the URL wins. addressUse_ is set along with the text, so that
  // cmdView_Click opens it as the right kind. A file that comes with an enclosure is still written
  // here, but its row stays hidden.
  if (!record.SendURL.empty()) {
    lblURL->setText(tr("URL"));
    txtURL->setText(Q(record.SendURL));
    addressUse_ = DesktopUse::kWebAddress;
  } else if (!record.SendFile.empty()) {
    lblURL->setText(tr("ﾌｧｲﾙ"));
    txtURL->setText(Q(record.SendFile));
    addressUse_ = DesktopUse::kSentFile;
  }
  lblURL->setVisible(hasAddress);
  txtURL->setVisible(hasAddress);
  cmdView->setVisible(hasAddress);
  if (enclosure) {
    txtEnclosure->setText(Q(enclosure->address));
    lblEnclosureInfo->setText(Q(EnclosureCaption(*enclosure)));
  }
  for (QWidget* control : std::initializer_list<QWidget*>{lblEnclosure, txtEnclosure,
                                                          lblEnclosureInfo, cmdEnclosure}) {
    control->setVisible(enclosure.has_value());
  }
  PlaceBody(enclosure.has_value());
  // setText leaves the cursor at the end, which would show the tail of a long text; position 0
  // shows its beginning.
  txtEnclosure->setCursorPosition(0);
  txtSiteName->setCursorPosition(0);
  txtSubject->setCursorPosition(0);
  txtURL->setCursorPosition(0);
  // Taken from the posting as passed in, not from the ShownRecord form on display; closeEvent
  // hands this digest to MarkArrivalsRead.
  digest_ = ArrivalDigestOf(stored);
  // TellOfMore appends, so a refilled window has to drop its earlier postings first.
  unshown_.clear();
  TellOfMore(unshown);
}

// The count is of the whole list, not of this call: 2 postings from Fill and 3 added later read as
// 5. Duplicates are not removed, and an empty list hides the line.
void frmPopUp::TellOfMore(const std::vector<uint64_t>& postings) {
  unshown_.insert(unshown_.end(), postings.begin(), postings.end());
  cmdMore->setText(MoreArrivedText(static_cast<int32_t>(unshown_.size())));
  cmdMore->setVisible(!unshown_.empty());
}

// Shows the text as a made-up posting with site -1. That index makes closeEvent return before it
// marks anything read, since the digest here belongs to no stored posting.
void frmPopUp::FillSummary(const QString& text, std::function<void()> openArrivals) {
  PopupInfo summary;
  summary.Subject = U8(tr("通知を控えていた間の新着"));
  summary.Body = U8(text);
  Fill(summary, -1, {});
  txtSiteName->setText(Q(kProductName));
  openArrivals_ = std::move(openArrivals);
}

void frmPopUp::cmdView_Click() { OpenOnDesktop(U8(txtURL->text()), addressUse_); }

void frmPopUp::cmdEnclosure_Click() {
  OpenOnDesktop(U8(txtEnclosure->text()), DesktopUse::kWebAddress);
}

// openArrivals_ is set only by FillSummary, whose window has no site that ShowHistory could be
// asked for.
void frmPopUp::cmdHistory_Click() {
  if (openArrivals_) {
    openArrivals_();
    return;
  }
  RunUserCommand([this] { ShowHistory(lblSiteIndex->text().toInt()); });
}

void frmPopUp::cmdMore_Click() { ShowArrivals(unshown_); }

void frmPopUp::CloseSeen() {
  // Has to be set before close(), which runs closeEvent before it returns.
  closedByUser_ = true;
  close();
}

void frmPopUp::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // The close box is the desktop's event; the program closes its windows itself.
  if (!closedByUser_ && !event->spontaneous()) return;
  const int32_t site = lblSiteIndex->text().toInt();
  if (site < 0 || static_cast<size_t>(site) >= SiteTable.size()) return;
  const std::string name = SiteTable[static_cast<size_t>(site)].name;
  // The lambda refers to the local name, so it relies on RunUserCommand running it before
  // returning.
  RunUserCommand([&] { MarkArrivalsRead(name, {digest_}); });
}

bool frmPopUp::eventFilter(QObject* watched, QEvent* event) {
  // Esc closes the window as ＯＫ does; the event then still goes to the base filter, so the key is
  // not swallowed here.
  if (PreviewedKey(this, watched, event) == Qt::Key_Escape) CloseSeen();
  return QWidget::eventFilter(watched, event);
}

void ShowPopup(const PopupInfo& record, int32_t site, const std::vector<uint64_t>& unshown,
               PopupOpening opening) {
  auto* window = new frmPopUp(opening);
  window->Fill(record, site, unshown);
  window->show();
  // Comes after show(), as only a visible window can be activated.
  if (opening == PopupOpening::kByUser) window->activateWindow();
}

void ShowSummaryPopup(const QString& text, std::function<void()> openArrivals) {
  auto* window = new frmPopUp(PopupOpening::kAnnounced);
  window->FillSummary(text, std::move(openArrivals));
  window->show();
}

QString MoreArrivedText(int32_t moreArrived) {
  // tr puts the number in place of %n, so 3 gives "ほかに 3 件の新着", and lets a translation choose its
  // plural form. Called through frmPopUp, it looks the text up in that class's context.
  return frmPopUp::tr("ほかに %n 件の新着", nullptr, moreArrived);
}

namespace {

std::vector<frmPopUp*> OpenAnnouncements() {
  std::vector<frmPopUp*> windows;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* popup = dynamic_cast<frmPopUp*>(widget);
    // The cast gives null for other kinds of window. The visibility test leaves out popups that
    // are closed but whose objects still exist.
    if (popup != nullptr && popup->isVisible() && popup->Announced()) windows.push_back(popup);
  }
  return windows;
}

}  // namespace

int32_t OpenAnnouncementWindows() { return static_cast<int32_t>(OpenAnnouncements().size()); }

bool TellOfMoreArrivals(const std::vector<uint64_t>& postings) {
  const std::vector<frmPopUp*> windows = OpenAnnouncements();
  // Also guards the line below, where max_element on an empty list would give end(), which must
  // not be dereferenced.
  if (windows.empty()) return false;
  // Qt promises no order for its top-level widgets, so the newest is found by number: of 4, 9 and
  // 7 it is 9.
  frmPopUp* newest = *std::max_element(windows.begin(), windows.end(), [](auto* a, auto* b) {
    return a->OpenedAs() < b->OpenedAs();
  });
  newest->TellOfMore(postings);
  return true;
}

}  // namespace tdw
