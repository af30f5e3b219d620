#include "ui/frm_history.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <memory>
#include <numeric>

#include "client/history_commands.h"
#include "core/globals.h"
#include "core/messages.h"
#include "core/platform.h"
#include "core/text.h"
#include "ui/controls.h"
#include "ui/key_preview.h"
#include "ui/qt_text.h"
#include "ui/text_box.h"
#include "ui/twips.h"
#include "ui/window_design.h"

namespace tdw {

namespace {

constexpr const char* kSelectLineText = "リストから１件選択してください。";
constexpr const char* kConfirmDeleteText = "ポップアップ情報を削除してよろしいですか?";
constexpr const char* kConfirmDeleteAllText = "全件削除が選択されています。本当によろしいですか?";
constexpr const char* kEmptyListText = "リストに値がありません。";

// The body as the window shows it: its lines, each ended by a line break.
QString BodyText(const std::string& body) {
  QString text;
  for (const std::string& line : SplitLines(body)) text += Q(line) + "\n";
  return text;
}

}  // namespace

frmHistory::frmHistory() {
  SetUpWindow(this, {.name = "frmHistory",
                     .title = "Tidewell Client - 履歴",
                     .frame = kDialogFrame,
                     .size = TwipSize(7275, 5250)});
  BuildControls();
  InstallKeyPreview(this);
}

void frmHistory::BuildControls() {
  Frame1 = Place(new QGroupBox("ｻｲﾄ", this), "Frame1", TwipRect(120, 60, 7035, 720));
  cmbSiteName = Place(new QComboBox(Frame1), "cmbSiteName", TwipRect(120, 300, 6795, 330));
  lstHeader = Place(new QListWidget(this), "lstHeader", TwipRect(120, 900, 7035, 1680));
  lstHeader->setSelectionMode(QAbstractItemView::ExtendedSelection);

  lblURL = Place(new QLabel("URL", this), "lblURL", TwipRect(120, 2700, 600, 300));
  txtURL = TextBox(this, "txtURL", TwipRect(780, 2700, 5340, 300));
  MakeReadOnlyField(txtURL);
  cmdView = Place(new QPushButton("表示", this), "cmdView", TwipRect(6240, 2640, 915, 375));

  txtBody = Place(new QPlainTextEdit(this), "txtBody", TwipRect(120, 3120, 7035, 1440));
  txtBody->setReadOnly(true);
  txtBody->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  cmdClose = Place(new QPushButton("閉じる", this), "cmdClose", TwipRect(120, 4680, 1215, 405));
  cmdDelete = Place(new QPushButton("削除", this), "cmdDelete", TwipRect(4620, 4680, 1215, 405));
  cmdAllDel =
      Place(new QPushButton("全て削除", this), "cmdAllDel", TwipRect(5940, 4680, 1215, 405));

  connect(cmbSiteName, &QComboBox::currentIndexChanged, this, [this] { cmbSiteName_Click(); });
  connect(lstHeader, &QListWidget::itemSelectionChanged, this, [this] {
    if (!filling_) ShowRecord();
  });
  connect(cmdView, &QPushButton::clicked, this, [this] { cmdView_Click(); });
  connect(cmdDelete, &QPushButton::clicked, this, [this] { DeleteSelected(); });
  connect(cmdAllDel, &QPushButton::clicked, this, [this] { DeleteAll(); });
  connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
}

int32_t frmHistory::ChosenSite() const { return cmbSiteName->currentIndex(); }

void frmHistory::PrepareFor(int32_t site) {
  FillSiteCombo();
  FillHistoryList(site);
  cmbSiteName->setCurrentIndex(site);  // not visible yet: no second fill
  lblURL->hide();
  txtURL->hide();
  cmdView->hide();
  txtBody->clear();
}

void frmHistory::FillSiteCombo() {
  cmbSiteName->clear();
  for (const SiteEntry& entry : SiteTable) cmbSiteName->addItem(Q(entry.name));
}

void frmHistory::FillHistoryList(int32_t site) {
  const std::vector<std::string> lines = HistoryHeaderLines(site);
  filling_ = true;
  for (const std::string& line : lines) lstHeader->addItem(Q(line));
  filling_ = false;
}

void frmHistory::ShowAddressRow(const QString& caption, bool shown) {
  lblURL->setText(caption);
  lblURL->setVisible(shown);
  txtURL->setVisible(shown);
  cmdView->setVisible(shown);
}

void frmHistory::ShowRecord() {
  RunUserCommand([this] {
    txtBody->clear();
    PopupInfo record;
    if (ReadHistoryLine(record, lstHeader->count(), lstHeader->currentRow(), ChosenSite()) != 0) {
      return;
    }
    // A sent file shows as in the popup window, where an address sent as well comes first.
    const bool fileOnly = record.Kind == kKindSendFile && record.SendURL.empty();
    switch (record.Kind) {
      case kKindPlain: ShowAddressRow("", false); break;
      case kKindSendURL: ShowAddressRow("URL", true); break;
      case kKindSendFile: ShowAddressRow(fileOnly ? "ﾌｧｲﾙ" : "URL", true); break;
      default: ShowAddressRow("", false); break;  // notices send nothing
    }
    txtURL->setText(Q(fileOnly ? record.SendFile : record.SendURL));
    txtBody->setPlainText(BodyText(record.Body));
  });
}

void frmHistory::RemoveLines(const std::vector<int32_t>& lines) {
  std::vector<int32_t> sorted = lines;
  std::sort(sorted.rbegin(), sorted.rend());
  filling_ = true;
  for (const int32_t line : sorted) delete lstHeader->takeItem(line);
  filling_ = false;
}

void frmHistory::DeleteSelected() {
  BusyPointerOn();
  RunUserCommand([this] {
    std::vector<int32_t> selected;
    for (int32_t i = 0; i < lstHeader->count(); ++i) {
      if (lstHeader->item(i)->isSelected()) selected.push_back(i);
    }
    if (selected.empty()) {
      ShowMessage(kSelectLineText, kStyleExclamation);
    } else if (ShowMessage(kConfirmDeleteText, kStyleYesNo) == kAnswerYes) {
      std::vector<int32_t> deleted;
      try {
        DeleteHistoryLines(ChosenSite(), lstHeader->count(), selected, deleted);
      } catch (...) {
        RemoveLines(deleted);  // the list keeps one line per live record
        throw;
      }
      RemoveLines(deleted);
      txtBody->clear();
    }
    RefreshSiteLineFromHistory(ChosenSite(), lstHeader->count());
  });
  BusyPointerOff();
}

void frmHistory::DeleteAll() {
  if (lstHeader->count() == 0) {
    ShowMessage(kEmptyListText, kStyleStop);
    return;
  }
  BusyPointerOn();
  RunUserCommand([this] {
    if (ShowMessage(kConfirmDeleteText, kStyleYesNo) != kAnswerYes) return;
    if (ShowMessage(kConfirmDeleteAllText, kStyleYesNo) != kAnswerYes) return;
    const int32_t count = lstHeader->count();
    int32_t deleted = 0;
    try {
      DeleteAllHistory(ChosenSite(), count, deleted);
    } catch (...) {
      std::vector<int32_t> oldest(static_cast<size_t>(deleted));  // the bottom lines went first
      std::iota(oldest.begin(), oldest.end(), count - deleted);
      RemoveLines(oldest);
      throw;
    }
    filling_ = true;
    lstHeader->clear();
    filling_ = false;
    txtBody->clear();
  });
  BusyPointerOff();
}

void frmHistory::cmbSiteName_Click() {
  if (!isVisible()) return;
  RunUserCommand([this] {
    filling_ = true;
    lstHeader->clear();
    filling_ = false;
    FillHistoryList(ChosenSite());
  });
}

void frmHistory::cmdView_Click() { CurrentPlatform().ShellOpen(U8(txtURL->text())); }

void frmHistory::Form_KeyDown(int key) {
  if (key == Qt::Key_Escape) {
    close();
  } else if (key == Qt::Key_Delete && lstHeader->hasFocus() && lstHeader->currentRow() >= 0) {
    DeleteSelected();
  }
}

bool frmHistory::eventFilter(QObject* watched, QEvent* event) {
  if (const int key = PreviewedKey(this, watched, event)) {
    Form_KeyDown(key);
    if (key == Qt::Key_Escape) return true;  // the window is closed
  }
  return QWidget::eventFilter(watched, event);
}

frmHistory* ShowHistory(int32_t site) {
  auto window = std::make_unique<frmHistory>();
  window->PrepareFor(site);
  window->show();
  return window.release();
}

}  // namespace tdw
