/*
 * Fills a temporary data folder with the sample postings and opens the history, the arrivals and
 * the site dialog on it. The functions work on the program's globals, SiteTable above all, which
 * must already hold the sample sites: the shop is looked up at index 1, and at() throws on a
 * shorter table. Settings, sign-ins and statuses are stored before the dialog that shows them
 * opens, and they stay for later shots. Controls are found by object name, so the names here must
 * match the windows' own.
 */
#include "screenshot_site_windows.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <optional>
#include <string>

#include "client/arrivals.h"
#include "client/fetch_log.h"
#include "client/site_settings.h"
#include "client/site_status.h"
#include "core/globals.h"
#include "net/web_address.h"
#include "storage/message_store.h"
#include "storage/record_store.h"
#include "ui/frm_arrivals.h"
#include "ui/frm_history.h"
#include "ui/frm_site.h"
#include "ui/frm_site_list.h"

namespace tdw::screenshot {

namespace {

constexpr int32_t kShopSite = 1;

// The number of entries already in the site's header file is the position to write at, so with two
// stored the next goes to position 2, after them.
void Append(const PopupInfo& posting, int32_t site) {
  WriteMessage(posting, EntryCount(MessageFileName(kMessageHeaderTemplate, site)), site);
}

}  // namespace

// Works only on the first call. The folder is static because later windows still read from it;
// QTemporaryDir removes it when it is destroyed at exit.
void KeepSampleHistories(const Samples& samples) {
  static QTemporaryDir folder;
  static bool kept = false;
  if (kept) return;
  kept = true;
  DataDir = QDir(folder.path()).filePath("dat/").toStdString();
  QDir().mkpath(QString::fromStdString(DataDir));
  // The fetch log goes beside it, never into the state folder of whoever takes the shots.
  qputenv("XDG_STATE_HOME", QDir(folder.path()).filePath("state").toLocal8Bit());
  for (int32_t site = 0; site < static_cast<int32_t>(SiteTable.size()); ++site) {
    CreateStoreFile(MessageFileName(kMessageArchiveTemplate, site));
    CreateStoreFile(MessageFileName(kMessageHeaderTemplate, site));
  }
  // The shop's sample history, its newest posting last: it arrives again below, newer still.
  for (size_t n = 0; n + 1 < samples.history.size(); ++n) Append(samples.history[n], kShopSite);
  // The shop ends with six messages, two from its history and four arrivals; sites 2 and 3 get
  // four each, and site 0 stays empty.
  for (const SampleArrival& arrival : samples.arrivals) {
    Append(arrival.posting, arrival.site);
    NoteArrival(arrival.site, StoredMessage(arrival.posting));
    if (arrival.read) {
      // Read marks go by the site's name and the posting's digest, not by the site's number.
      MarkArrivalsRead(SiteTable.at(static_cast<size_t>(arrival.site)).name,
                       {ArrivalDigestOf(arrival.posting)});
    }
  }
}

// After the full list's shot, 16 sites are cut back to 4; the minimum keeps a shorter table from
// being padded with empty sites.
QWidget* ArrivalsWindow(const Samples& samples) {
  KeepSampleHistories(samples);
  // The shot of a site list longer than its window leaves copies of the sample sites behind, which
  // would list each site's arrivals again.
  SiteTable.resize(std::min(SiteTable.size(), samples.sites.size()));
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

// The shop with a sign-in, its password shown as dots.
QWidget* SiteDialogToEdit(QtPlatform& platform) {
  const std::optional<WebAddress> shop =
      ParseWebAddress(SiteTable.at(static_cast<size_t>(kShopSite)).address);
  // The key is the word "site", a space and the origin of the parsed address. If the address does
  // not parse, the dialog opens without this sign-in.
  if (shop) SignIns["site " + shop->Origin()] = {"shopkeeper", "s3cret-pass"};
  return OpenSiteDialogToEdit(&platform.SiteList(), kShopSite);
}

QWidget* SiteDialogSettings(QtPlatform& platform, const Samples& samples) {
  KeepSampleHistories(samples);
  const std::string address = SiteTable.at(kShopSite).address;
  SiteSettings settings;
  settings.intervalMinutes = 15;
  settings.sound = SiteSound::kNone;
  settings.alert.mode = AlertMode::kOnlyMatching;
  settings.alert.text = samples.alertWords;
  KeepSiteSettings(address, settings);
  frmSite* dialog = OpenSiteDialogToEdit(&platform.SiteList(), kShopSite);
  dialog->findChild<QTabWidget*>(QStringLiteral("tabSite"))->setCurrentIndex(1);
  return dialog;
}

QWidget* SiteDialogStatus(QtPlatform& platform, const Samples& samples) {
  KeepSampleHistories(samples);
  const std::string address = SiteTable.at(kShopSite).address;
  // Four answers of the shop's server: news, then three times an expired certificate.
  const int64_t start = 1797000000;
  CheckEntry row;
  row.address = address;
  row.outcome = FetchOutcome::kDocument;
  row.askedAt = start;
  RecordRunStatus({{row, 2}});
  AppendFetchLog({{address, samples.loggedNews}}, start);
  row.outcome = FetchOutcome::kUnreachable;
  row.failure = ResponseFailure::kCertificateExpired;
  // The runs are recorded one by one in rising time, at start + 900, + 1800 and + 2700, each with
  // the same time in the status and in the log.
  for (int64_t run = 1; run <= 3; ++run) {
    row.askedAt = start + run * 900;
    RecordRunStatus({{row, 0}});
    AppendFetchLog({{address, FailureText(FetchAnswer::kUnreachable, 0, row.failure, "")}},
                   row.askedAt);
  }
  frmSite* dialog = OpenSiteDialogToEdit(&platform.SiteList(), kShopSite);
  dialog->findChild<QTabWidget*>(QStringLiteral("tabSite"))->setCurrentIndex(2);
  return dialog;
}

}  // namespace tdw::screenshot
