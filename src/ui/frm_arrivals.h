// The arrivals window: every posting the runs stored that the unread state still keeps
// (client/arrivals.h), grouped by site, the site with the newest arrival first and each site's
// newest first, the unread ones in bold. A posting opens in a popup window; it is marked read
// when opened, with Space or 既読にする, or with the rest by 全て既読. A popup window's
// "ほかに N 件の新着" opens it on exactly the postings it tells of. At most one exists; it deletes
// itself when closed and shows the state as it is now, whatever changed it. User-interface
// thread only.
#pragma once

#include <QCoreApplication>
#include <QWidget>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "client/arrivals.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tdw {

class frmArrivals : public QWidget {
  Q_DECLARE_TR_FUNCTIONS(frmArrivals)

 public:
  // The open window, or nullptr.
  static frmArrivals* IfOpen();

  // `site`'s arrivals or history (kEverySite: any site's) may have changed: the window brings
  // itself up to date at the next turn of the event loop, once, however many changes came.
  void ArrivalsChanged(int32_t site);

  // Lists only the postings with these digests (every one when empty).
  void ShowOnly(const std::vector<uint64_t>& digests);
  // Makes the first posting of the site named `siteName` the current line, when it lists one.
  void GoToSite(const std::string& siteName);

  // The commands of the buttons and keys, on the current line and the selected ones.
  void OpenCurrent();
  void MarkSelectedRead();
  void MarkAllRead();
  void OpenHistoryOfCurrent();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend frmArrivals* ShowArrivals(const std::vector<uint64_t>&);
  frmArrivals();

  void BuildControls();
  void Form_KeyDown(int key);
  // Reads again what changed, then lists it, keeping the current and the selected lines.
  void Refresh();
  void Fill();
  void ShowSummary(int32_t listed, int32_t unread);
  // The posting a line stands for; nullptr for a site's line.
  const ArrivalPosting* PostingOf(const QTreeWidgetItem* item) const;
  void MarkRead(const std::vector<const ArrivalPosting*>& postings);

  QLabel* lblSummary = nullptr;
  QPushButton* cmdShowAll = nullptr;
  QTreeWidget* tvwArrivals = nullptr;
  QPushButton* cmdOpen = nullptr;
  QPushButton* cmdMarkRead = nullptr;
  QPushButton* cmdMarkAllRead = nullptr;
  QPushButton* cmdHistory = nullptr;
  QPushButton* cmdClose = nullptr;

  std::map<std::string, std::vector<ArrivalPosting>> postings_;  // by site name, as last read
  std::set<std::string> stale_;                                  // site names to read again
  bool allStale_ = true;
  bool refreshDue_ = false;
  std::optional<std::unordered_set<uint64_t>> only_;  // the digests listed; every one when none
};

// Shows the arrivals window, made when none is open, brought to the front: on the postings with
// these digests, or on every posting when none is given. Returns the window.
frmArrivals* ShowArrivals(const std::vector<uint64_t>& only = {});

}  // namespace tdw
