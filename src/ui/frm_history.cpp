/*
 * Lists one site's stored postings, shows the one that is current and deletes on request.
 * FillHistoryList puts what ReadHistoryLines returns into both the list widget and lines_, so a
 * row number leads to its HistoryLine. ShowRecord and the deletions hand those lines back to the
 * store functions, and when these answer that the store no longer matches, the window reads its
 * lines anew instead of acting on old ones. filling_ keeps the window's own changes to its
 * controls from being taken for the user's. ShowHistory makes and fills a window before showing
 * it; later changes arrive through HistoryChanged.
 */
#include "ui/frm_history.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>

#include "client/arrivals.h"
#include "client/notice_texts.h"
#include "core/desktop_target.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/platform.h"
#include "core/text.h"
#include "storage/message_store.h"
#include "ui/accessible_columns.h"
#include "ui/controls.h"
#include "ui/key_preview.h"
#include "ui/qt_text.h"
#include "ui/text_box.h"
#include "ui/twips.h"
#include "ui/window_design.h"

namespace tdw {

namespace {

// QT_TRANSLATE_NOOP only marks these texts for translation; tr() looks them up where they are
// shown. The context given here must stay the class name, or tr() would not find the translations.
constexpr const char* kSelectLineText =
    QT_TRANSLATE_NOOP("frmHistory", "リストから１件選択してください。");
constexpr const char* kConfirmDeleteText =
    QT_TRANSLATE_NOOP("frmHistory", "ポップアップ情報を削除してよろしいですか?");
constexpr const char* kConfirmDeleteAllText =
    QT_TRANSLATE_NOOP("frmHistory", "全件削除が選択されています。本当によろしいですか?");
constexpr const char* kEmptyListText = QT_TRANSLATE_NOOP("frmHistory", "リストに値がありません。");
constexpr const char* kStoreChangedText = QT_TRANSLATE_NOOP(
    "frmHistory", "履歴が更新されたため、削除しませんでした。もう一度選択してください。");

// The history windows in the order they were opened; the next one opens beside the last of them
// that is still open.
std::vector<QPointer<frmHistory>> openedInOrder;

// A QPointer turns null when its window is deleted, so those entries are dropped first. A closed
// window may still await deletion, hence the test for visibility, from the newest entry back.
frmHistory* LastOpenedStillOpen() {
  std::erase_if(openedInOrder, [](const QPointer<frmHistory>& w) { return w.isNull(); });
  for (auto it = openedInOrder.rbegin(); it != openedInOrder.rend(); ++it) {
    if ((*it)->isVisible()) return it->data();
  }
  return nullptr;
}

// Beside the window opened last, so that neither hides the other; where that would leave the
// screen, at the screen's top left corner.
QPoint BesideLastOpened(const QWidget& last, const QWidget& next) {
  const QPoint corner = BesideCorner(last.pos());
  const QRect screen = last.screen()->availableGeometry();
  // The whole frame has to fit into the part of the screen that panels leave free; a window that
  // would stick out on one side goes to the corner.
  return screen.contains(QRect(corner, next.frameSize())) ? corner : screen.topLeft();
}

// The body as the window shows it: its lines, each ended by a line break.
QString BodyText(const std::string& body) {
  QString text;
  for (const std::string& line : SplitLines(body)) text += Q(line) + "\n";
  return text;
}

}  // namespace

frmHistory::frmHistory() {
  SetUpWindow(this, {.name = "frmHistory",
                     .title = tr("Tidewell Client - 履歴"),
                     .frame = kDialogFrame,
                     .size = TwipSize(7275, 5250)});
  BuildControls();
  InstallKeyPreview(this);
}

void frmHistory::BuildControls() {
  Frame1 = Place(new QGroupBox(tr("ｻｲﾄ"), this), "Frame1", TwipRect(120, 60, 7035, 720));
  // A child of Frame1, so its position counts from the frame's corner, not the window's.
  cmbSiteName = Place(new QComboBox(Frame1), "cmbSiteName", TwipRect(120, 300, 6795, 330));
  lstHeader = Place(new QListWidget(this), "lstHeader", TwipRect(120, 900, 7035, 1680));
  // Several lines can be selected for deletion, while the posting shown follows the current row.
  lstHeader->setSelectionMode(QAbstractItemView::ExtendedSelection);

  lblURL = Place(new QLabel(tr("URL"), this), "lblURL", TwipRect(120, 2700, 600, 300));
  txtURL = TextBox(this, "txtURL", TwipRect(780, 2700, 5340, 300));
  MakeReadOnlyField(txtURL);
  cmdView = Place(new QPushButton(tr("表示"), this), "cmdView", TwipRect(6240, 2640, 915, 375));

  txtBody = Place(new QPlainTextEdit(this), "txtBody", TwipRect(120, 3120, 7035, 1440));
  txtBody->setReadOnly(true);
  txtBody->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  cmdClose = Place(new QPushButton(tr("閉じる"), this), "cmdClose", TwipRect(120, 4680, 1215, 405));
  cmdDelete =
      Place(new QPushButton(tr("削除"), this), "cmdDelete", TwipRect(4620, 4680, 1215, 405));
  cmdAllDel =
      Place(new QPushButton(tr("全て削除"), this), "cmdAllDel", TwipRect(5940, 4680, 1215, 405));

  // For screen readers: the combo is named by its frame, the list's lines are read as a table.
  cmbSiteName->setAccessibleName(Frame1->title());
  BindLabels(this, {{"lblURL", "txtURL"}});
  lstHeader->setAccessibleName(tr("履歴"));
  // While FillHistoryList works, the list and lines_ can differ in length; a row without a line
  // then reads as empty text instead of reaching past the end.
  ExposeColumns(lstHeader, {tr("日時"), tr("ｻﾌﾞｼﾞｪｸﾄ")}, [this](int row, int column) {
    if (row < 0 || static_cast<size_t>(row) >= lines_.size()) return QString();
    const HistoryLine& line = lines_[static_cast<size_t>(row)];
    return Q(column == 0 ? line.dateTime : line.subject);
  });
  txtBody->setAccessibleName(tr("ﾒｯｾｰｼﾞ"));

  connect(cmbSiteName, &QComboBox::currentIndexChanged, this, [this] { cmbSiteName_Click(); });
  connect(lstHeader, &QListWidget::itemSelectionChanged, this, [this] {
    if (!filling_) ShowRecord();
  });
  connect(cmdView, &QPushButton::clicked, this, [this] { cmdView_Click(); });
  connect(cmdDelete, &QPushButton::clicked, this, [this] { DeleteSelected(); });
  connect(cmdAllDel, &QPushButton::clicked, this, [this] { DeleteAll(); });
  connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
}

// The combo holds SiteTable's entries in their order, so its index is also the site's index there;
// it is -1 when nothing is chosen.
int32_t frmHistory::ChosenSite() const { return cmbSiteName->currentIndex(); }

void frmHistory::PrepareFor(int32_t site) {
  FillSiteCombo();
  FillHistoryList(site);
  // Set after the two calls above, because both end by setting filling_ to false. Without it,
  // choosing the site would count as the user's choice.
  filling_ = true;
  cmbSiteName->setCurrentIndex(site);
  filling_ = false;
  lblURL->hide();
  txtURL->hide();
  cmdView->hide();
  txtBody->clear();
}

// Keeps the choice by position, not by name, since names may have changed. If the last of five
// sites (index 4) was chosen and three remain, index 2 is chosen; with no sites left the result is
// -1, no choice.
void frmHistory::FillSiteCombo() {
  const int chosen = cmbSiteName->currentIndex();
  filling_ = true;
  cmbSiteName->clear();
  for (const SiteEntry& entry : SiteTable) cmbSiteName->addItem(Q(entry.name));
  cmbSiteName->setCurrentIndex(std::min(chosen, cmbSiteName->count() - 1));
  filling_ = false;
}

void frmHistory::FillHistoryList(int32_t site) {
  // Read before anything is cleared, so that a read that throws leaves the old list and lines_
  // matching each other.
  std::vector<HistoryLine> lines = ReadHistoryLines(site);
  filling_ = true;
  lstHeader->clear();
  for (const HistoryLine& line : lines) lstHeader->addItem(Q(line.header));
  lines_ = std::move(lines);
  filling_ = false;
}

void frmHistory::ShowAddressRow(const QString& caption, bool shown) {
  lblURL->setText(caption);
  lblURL->setVisible(shown);
  txtURL->setVisible(shown);
  cmdView->setVisible(shown);
}

void frmHistory::ClearRecordShown() {
  txtBody->clear();
  txtURL->clear();
  ShowAddressRow("", false);
}

void frmHistory::RefreshLines() {
  FillSiteCombo();
  // ChosenSite is asked after the combo was filled, which may have moved the choice; the
  // comparison is then with the lines of the site now chosen.
  if (ReadHistoryLines(ChosenSite()) == lines_) return;
  FillHistoryList(ChosenSite());
  ClearRecordShown();
}

void frmHistory::Refresh() {
  RunUserCommand([this] { RefreshLines(); });
}

void frmHistory::HistoryChanged(int32_t site) {
  // Another site's change needs no work here: its lines are read when the user switches to it.
  if (site != kEverySite && site != ChosenSite()) return;
  if (refreshDue_) return;
  refreshDue_ = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before the refresh, so that a change reported while it runs queues another one. With
    // this window as the timer's context, Qt drops the call if the window is deleted first.
    refreshDue_ = false;
    Refresh();
  });
}

void frmHistory::ShowRecord() {
  RunUserCommand([this] {
    txtBody->clear();
    // The current row, even when several lines are selected; -1 when there is none.
    const int row = lstHeader->currentRow();
    if (row < 0 || static_cast<size_t>(row) >= lines_.size()) return;
    const std::optional<PopupInfo> found = ReadHistoryRecord(ChosenSite(), lines_[row]);
    if (!found) {
      RefreshLines();  // the line no longer stands for what the store holds there
      return;
    }
    const PopupInfo record = ShownRecord(*found);
    // A sent file shows as in the popup window, where an address sent as well comes first.
    const bool fileOnly = record.Kind == PostingKind::kSendFile && record.SendURL.empty();
    switch (record.Kind) {
      case PostingKind::kPlain: ShowAddressRow("", false); break;
      case PostingKind::kSendURL: ShowAddressRow(tr("URL"), true); break;
      case PostingKind::kSendFile: ShowAddressRow(fileOnly ? tr("ﾌｧｲﾙ") : tr("URL"), true); break;
      default: ShowAddressRow("", false); break;  // notices send nothing
    }
    txtURL->setText(Q(fileOnly ? record.SendFile : record.SendURL));
    txtURL->setCursorPosition(0);  // a long address shows its start, as in the popup window
    // Must change together with txtURL: cmdView_Click passes on the text with this value and looks
    // at nothing else.
    addressUse_ = fileOnly ? DesktopUse::kSentFile : DesktopUse::kWebAddress;
    txtBody->setPlainText(BodyText(record.Body));
    // Its body is before the user's eyes: the posting has been seen.
    MarkArrivalsRead(SiteTable.at(static_cast<size_t>(ChosenSite())).name, {PostingDigest(record)});
  });
}

// The lines come first, so that the list behind the message is already the one to choose from.
void frmHistory::RefreshAndAskAgain() {
  RefreshLines();
  ShowMessage(U8(tr(kStoreChangedText)), MessageStyle::kExclamation);
}

void frmHistory::DeleteSelected() {
  // Switched outside the command: the returns below leave only the lambda, so BusyPointerOff still
  // follows them.
  BusyPointerOn();
  RunUserCommand([this] {
    std::vector<size_t> chosen;
    for (int i = 0; i < lstHeader->count(); ++i) {
      if (lstHeader->item(i)->isSelected()) chosen.push_back(static_cast<size_t>(i));
    }
    if (chosen.empty()) {
      ShowMessage(U8(tr(kSelectLineText)), MessageStyle::kExclamation);
      return;
    }
    // What the user chose from: the question lets the event loop, and a poll, run.
    const int32_t site = ChosenSite();
    // If rows 0 and 2 are chosen and a new posting arrives during the question, a refreshed list
    // would hold them at 1 and 3. The copy keeps the row numbers paired with the lines they were
    // picked from.
    const std::vector<HistoryLine> shown = lines_;
    if (ShowMessage(U8(tr(kConfirmDeleteText)), MessageStyle::kYesNo) != MessageAnswer::kYes)
      return;
    if (DeleteHistoryLines(site, shown, chosen) == HistoryDeletion::kStoreChanged) {
      RefreshAndAskAgain();
      return;
    }
    RefreshLines();
  });
  BusyPointerOff();
}

void frmHistory::DeleteAll() {
  if (lstHeader->count() == 0) {
    ShowMessage(U8(tr(kEmptyListText)), MessageStyle::kStop);
    return;
  }
  BusyPointerOn();
  RunUserCommand([this] {
    const int32_t site = ChosenSite();
    // Copied before the first of the two questions, so that both answers apply to the list the
    // user saw when asking.
    const std::vector<HistoryLine> shown = lines_;
    if (ShowMessage(U8(tr(kConfirmDeleteText)), MessageStyle::kYesNo) != MessageAnswer::kYes)
      return;
    if (ShowMessage(U8(tr(kConfirmDeleteAllText)), MessageStyle::kYesNo) != MessageAnswer::kYes)
      return;
    if (DeleteAllHistory(site, shown) == HistoryDeletion::kStoreChanged) {
      RefreshAndAskAgain();
      return;
    }
    RefreshLines();
  });
  BusyPointerOff();
}

void frmHistory::cmbSiteName_Click() {
  // The signal also comes when the window itself fills the combo or sets its index, which must not
  // read the list a second time.
  if (filling_ || !isVisible()) return;
  RunUserCommand([this] { FillHistoryList(ChosenSite()); });
}

void frmHistory::cmdView_Click() { OpenOnDesktop(U8(txtURL->text()), addressUse_); }

// Delete counts only while the list has the focus, so that pressing it in another control does not
// start a deletion.
void frmHistory::Form_KeyDown(int key) {
  if (key == Qt::Key_Escape) {
    close();
  } else if (key == Qt::Key_Delete && lstHeader->hasFocus() && lstHeader->currentRow() >= 0) {
    DeleteSelected();
  }
}

bool frmHistory::eventFilter(QObject* watched, QEvent* event) {
  // Zero means there is no key to handle. Keys other than Escape go on to their control after
  // Form_KeyDown has seen them.
  if (const int key = PreviewedKey(this, watched, event)) {
    Form_KeyDown(key);
    if (key == Qt::Key_Escape) return true;  // the window is closed
  }
  return QWidget::eventFilter(watched, event);
}

frmHistory* ShowHistory(int32_t site) {
  // Owned here until everything has succeeded, so an exception on the way deletes the window. The
  // last open one is looked up before this one is recorded, or it could find itself.
  auto window = std::make_unique<frmHistory>();
  window->PrepareFor(site);
  if (const frmHistory* last = LastOpenedStillOpen()) {
    window->move(BesideLastOpened(*last, *window));
  }
  window->show();
  openedInOrder.emplace_back(window.get());
  return window.release();
}

// Asks Qt instead of openedInOrder, so the order is not that of opening. Hidden windows are left
// out, as a closed one may still exist.
std::vector<frmHistory*> OpenHistoryWindows() {
  std::vector<frmHistory*> windows;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* history = dynamic_cast<frmHistory*>(widget);
    if (history != nullptr && history->isVisible()) windows.push_back(history);
  }
  return windows;
}

}  // namespace tdw
