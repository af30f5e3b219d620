#include "screenshot_site_windows.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

#include <string>

#include "client/arrivals.h"
#include "core/globals.h"
#include "storage/message_store.h"
#include "storage/record_store.h"
#include "ui/frm_arrivals.h"
#include "ui/frm_history.h"
#include "ui/frm_site.h"
#include "ui/frm_site_list.h"

namespace tdw::screenshot {

namespace {

constexpr int32_t kShopSite = 1;

void Append(const PopupInfo& posting, int32_t site) {
  WriteMessage(posting, EntryCount(MessageFileName(kMessageHeaderTemplate, site)), site);
}

}  // namespace

void KeepSampleHistories(const Samples& samples) {
  static QTemporaryDir folder;
  static bool kept = false;
  if (kept) return;
  kept = true;
  DataDir = QDir(folder.path()).filePath("dat/").toStdString();
  QDir().mkpath(QString::fromStdString(DataDir));
  for (int32_t site = 0; site < static_cast<int32_t>(SiteTable.size()); ++site) {
    CreateStoreFile(MessageFileName(kMessageArchiveTemplate, site));
    CreateStoreFile(MessageFileName(kMessageHeaderTemplate, site));
  }
  // The shop's sample history, its newest posting last: it arrives again below, newer still.
  for (size_t n = 0; n + 1 < samples.history.size(); ++n) Append(samples.history[n], kShopSite);
  for (const SampleArrival& arrival : samples.arrivals) {
    Append(arrival.posting, arrival.site);
    NoteArrival(arrival.site, StoredMessage(arrival.posting));
    if (arrival.read) {
      MarkArrivalsRead(SiteTable.at(static_cast<size_t>(arrival.site)).name,
                       {ArrivalDigestOf(arrival.posting)});
    }
  }
}

QWidget* ArrivalsWindow(const Samples& samples) {
  KeepSampleHistories(samples);
  return ShowArrivals();
}

QWidget* HistoryWindow(const Samples& samples) {
  KeepSampleHistories(samples);
  frmHistory* window = ShowHistory(kShopSite);
  window->findChild<QListWidget*>(QStringLiteral("lstHeader"))->setCurrentRow(0);
  return window;
}

QWidget* SiteDialogToAdd(QtPlatform& platform, const Samples& samples) {
  frmSite* dialog = OpenSiteDialogToAdd(&platform.SiteList());
  dialog->findChild<QLineEdit*>(QStringLiteral("txtSiteURL"))->setText(samples.typedAddress);
  return dialog;
}

QWidget* SiteDialogToEdit(QtPlatform& platform) {
  return OpenSiteDialogToEdit(&platform.SiteList(), kShopSite);
}

}  // namespace tdw::screenshot
