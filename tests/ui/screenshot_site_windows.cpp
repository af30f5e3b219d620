#include "screenshot_site_windows.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

#include <string>

#include "core/globals.h"
#include "storage/message_store.h"
#include "storage/record_store.h"
#include "ui/frm_history.h"
#include "ui/frm_site.h"
#include "ui/frm_site_list.h"

namespace tdw::screenshot {

namespace {

constexpr int32_t kShopSite = 1;

// A data folder for the program's run, holding the shop's message history; made once.
void KeepShopHistory(const Samples& samples) {
  static QTemporaryDir folder;
  static bool kept = false;
  if (kept) return;
  kept = true;
  DataDir = QDir(folder.path()).filePath("dat/").toStdString();
  QDir().mkpath(QString::fromStdString(DataDir));
  CreateStoreFile(MessageFileName(kMessageArchiveTemplate, kShopSite));
  CreateStoreFile(MessageFileName(kMessageHeaderTemplate, kShopSite));
  int32_t n = 0;
  for (const PopupInfo& posting : samples.history) WriteMessage(posting, n++, kShopSite);
}

}  // namespace

QWidget* HistoryWindow(const Samples& samples) {
  KeepShopHistory(samples);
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
