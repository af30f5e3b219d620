// The site dialog's third page: the site's fetch status in full (client/site_status.h) and what
// the fetch log holds of it (client/fetch_log.h). Read-only; filled when the dialog opens on a
// site. User-interface thread only.
#pragma once

#include <QCoreApplication>
#include <QWidget>

#include <string>

class QLabel;
class QPlainTextEdit;

namespace tdw {

class SiteStatusPage : public QWidget {
  Q_DECLARE_TR_FUNCTIONS(frmSite)

 public:
  explicit SiteStatusPage(QWidget* parent);

  // The status and the log of the site with this address, polled every `intervalSeconds`.
  void Fill(const std::string& address, int64_t intervalSeconds);

 private:
  QLabel* lblStatus = nullptr;
  QPlainTextEdit* txtFetchLog = nullptr;
};

}  // namespace tdw
