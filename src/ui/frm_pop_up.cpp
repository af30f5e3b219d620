#include "ui/frm_pop_up.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/desktop_target.h"
#include "core/globals.h"
#include "core/messages.h"
#include "ui/controls.h"
#include "ui/frm_history.h"
#include "ui/key_preview.h"
#include "ui/qt_text.h"
#include "ui/text_box.h"
#include "ui/twips.h"
#include "ui/window_design.h"

namespace tdw {

frmPopUp::frmPopUp(PopupOpening opening) {
  const bool announced = opening == PopupOpening::kAnnounced;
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
  Place(new QLabel(tr("ﾒｯｾｰｼﾞ"), frame), "Label5", TwipRect(120, 1350, 960, 255));
  txtBody = Place(new QPlainTextEdit(frame), "txtBody", TwipRect(1080, 1320, 5880, 1440));
  txtBody->setReadOnly(true);
  txtBody->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  txtBody->setToolTip(tr("ポップアップ情報の本文です"));

  lblSiteIndex = Place(new QLabel(this), "lblSiteIndex", QRect());
  lblSiteIndex->hide();
  // In the free room right of 履歴, which opens the history the rest went to.
  lblMore = Place(new QLabel(this), "lblMore", TwipRect(5040, 3120, 2160, 255));
  lblMore->setToolTip(tr("ウィンドウを開かずに履歴に入れた新着情報の件数です"));
  lblMore->hide();

  setTabOrder(cmdOK, cmdHistory);
  setTabOrder(cmdHistory, txtSiteName);
  setTabOrder(txtSiteName, txtSubject);
  setTabOrder(txtSubject, txtURL);
  setTabOrder(txtURL, cmdView);
  setTabOrder(cmdView, txtBody);
  cmdOK->setFocus();

  connect(cmdOK, &QPushButton::clicked, this, &QWidget::close);
  connect(cmdView, &QPushButton::clicked, this, &frmPopUp::cmdView_Click);
  connect(cmdHistory, &QPushButton::clicked, this, &frmPopUp::cmdHistory_Click);
}

void frmPopUp::Fill(const PopupInfo& record, int32_t site, int32_t moreArrived) {
  txtBody->setPlainText(Q(record.Body));
  if (site >= 0 && static_cast<size_t>(site) < SiteTable.size()) {
    txtSiteName->setText(Q(SiteTable[static_cast<size_t>(site)].name));
  }
  txtSubject->setText(Q(record.Subject));
  lblSiteIndex->setText(QString::number(site));
  const bool hasAddress = !record.SendURL.empty() || !record.SendFile.empty();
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
  txtSiteName->setCursorPosition(0);
  txtSubject->setCursorPosition(0);
  txtURL->setCursorPosition(0);
  lblMore->setText(MoreArrivedText(moreArrived));
  lblMore->setVisible(moreArrived > 0);
}

void frmPopUp::cmdView_Click() { OpenOnDesktop(U8(txtURL->text()), addressUse_); }

void frmPopUp::cmdHistory_Click() {
  RunUserCommand([this] { ShowHistory(lblSiteIndex->text().toInt()); });
}

bool frmPopUp::eventFilter(QObject* watched, QEvent* event) {
  if (PreviewedKey(this, watched, event) == Qt::Key_Escape) close();
  return QWidget::eventFilter(watched, event);
}

void ShowPopup(const PopupInfo& record, int32_t site, int32_t moreArrived,
               PopupOpening opening) {
  auto* window = new frmPopUp(opening);
  window->Fill(record, site, moreArrived);
  window->show();
  if (opening == PopupOpening::kByUser) window->activateWindow();
}

QString MoreArrivedText(int32_t moreArrived) {
  return frmPopUp::tr("ほかに %n 件の新着", nullptr, moreArrived);
}

}  // namespace tdw
