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

PopupInfo Posting(const char* dateTime, const char* subject, const char* body,
                  const char* sendURL = "") {
  PopupInfo posting;
  posting.UpdateDateTime = dateTime;
  posting.Subject = subject;
  posting.Body = body;
  posting.SendURL = sendURL;
  posting.Kind = posting.SendURL.empty() ? PostingKind::kPlain : PostingKind::kSendURL;
  return posting;
}

// A data folder for the program's run, holding the shop's message history; made once.
void KeepShopHistory() {
  static QTemporaryDir folder;
  static bool kept = false;
  if (kept) return;
  kept = true;
  DataDir = QDir(folder.path()).filePath("dat/").toStdString();
  QDir().mkpath(QString::fromStdString(DataDir));
  CreateStoreFile(MessageFileName(kMessageArchiveTemplate, kShopSite));
  CreateStoreFile(MessageFileName(kMessageHeaderTemplate, kShopSite));
  const PopupInfo postings[] = {
      Posting("2026/11/02 10:00:00", "冬物セールのご案内",
              "冬物衣料を全品二割引でご提供いたします。\r\n"),
      Posting("2026/12/01 09:30:00", "臨時休業のお知らせ",
              "12月5日は棚卸しのため臨時休業いたします。\r\n"),
      Posting("2026/12/19 18:00:00", "年末年始の営業時間のお知らせ",
              "いつも海辺の雑貨店をご利用いただきありがとうございます。\r\n"
              "12月30日から1月3日まではお休みをいただきます。\r\n"
              "ご注文は通常どおり承ります。～よいお年を～\r\n",
              "http://shop.example/news/2026-12.html"),
  };
  int32_t n = 0;
  for (const PopupInfo& posting : postings) WriteMessage(posting, n++, kShopSite);
}

}  // namespace

QWidget* HistoryWindow(QtPlatform&) {
  KeepShopHistory();
  frmHistory* window = ShowHistory(kShopSite);
  window->findChild<QListWidget*>(QStringLiteral("lstHeader"))->setCurrentRow(0);
  return window;
}

QWidget* SiteDialogToAdd(QtPlatform& platform) {
  frmSite* dialog = OpenSiteDialogToAdd(&platform.SiteList());
  dialog->findChild<QLineEdit*>(QStringLiteral("txtSiteURL"))
      ->setText("http://bakery.example/popup/info.txt");
  return dialog;
}

QWidget* SiteDialogToEdit(QtPlatform& platform) {
  return OpenSiteDialogToEdit(&platform.SiteList(), kShopSite);
}

}  // namespace tdw::screenshot
