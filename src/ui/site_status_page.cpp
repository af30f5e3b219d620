/*
 * Shows one site's fetch status as wrapped text above its fetch log, both read afresh at each
 * Fill. The page keeps no copy of the address or the status, so what it shows stays as it was
 * until Fill is called again.
 */
#include "ui/site_status_page.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>

#include <vector>

#include "client/fetch_log.h"
#include "client/site_status.h"
#include "ui/controls.h"
#include "ui/qt_text.h"
#include "ui/twips.h"

namespace tdw {

SiteStatusPage::SiteStatusPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pagSiteStatus"));
  lblStatus = Place(new QLabel(this), "lblStatus", TwipRect(120, 60, 4335, 1260));
  lblStatus->setWordWrap(true);
  lblStatus->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
  txtFetchLog = Place(new QPlainTextEdit(this), "txtFetchLog", TwipRect(120, 1380, 4335, 1260));
  txtFetchLog->setReadOnly(true);
  txtFetchLog->setAccessibleName(tr("受信の記録"));
  txtFetchLog->setLineWrapMode(QPlainTextEdit::NoWrap);
  txtFetchLog->setToolTip(tr("このサイトの受信の記録です (新しいものが下)"));
  // An empty address stands for no site: the label describes a default status and the log stays
  // empty.
  Fill("", 0);
}

void SiteStatusPage::Fill(const std::string& address, int64_t intervalSeconds) {
  // Without an address neither the stored status nor the log is looked up.
  const SiteStatus status = address.empty() ? SiteStatus{} : StatusIn(ReadSiteStatus(), address);
  lblStatus->setText(Q(StatusDescription(status, intervalSeconds)));
  const std::vector<std::string> lines =
      address.empty() ? std::vector<std::string>{} : FetchLogOf(address);
  QString log;
  for (const std::string& line : lines) log += Q(line) + QLatin1Char('\n');
  txtFetchLog->setPlainText(log);
  // Scrolls to the newest line; this has to follow setPlainText, since the bar's maximum depends
  // on the new text.
  txtFetchLog->verticalScrollBar()->setValue(txtFetchLog->verticalScrollBar()->maximum());
}

}  // namespace tdw
