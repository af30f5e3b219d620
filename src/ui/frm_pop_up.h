// The notice window for one received posting or notice. Any number may be open; each deletes
// itself when closed. Closed by the user (ＯＫ, Esc, the close box), its posting counts as read
// (client/arrivals.h); closed by the program (a site added or removed), it does not.
// User-interface thread only.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

#include "core/desktop_target.h"
#include "core/records.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace tdw {

// How a popup window comes: announcing a posting, while the user works in another program, or
// opened by the user, who wants to read it.
enum class PopupOpening {
  kAnnounced,  // shown without activation: the keyboard stays where it is until the user clicks
  kByUser,     // activated like any window the user opens
};

class frmPopUp : public QWidget {
  Q_DECLARE_TR_FUNCTIONS(frmPopUp)

 public:
  explicit frmPopUp(PopupOpening opening);

  // Fills the fields from a posting of site number `site` (its SiteTable index). With `unshown`
  // (the digests of postings the run stored without a window), a line beside 履歴 tells how many
  // they are and opens the arrivals window on them.
  void Fill(const PopupInfo& record, int32_t site, const std::vector<uint64_t>& unshown);
  // Fills the window with what arrived while announcements were held; 履歴 runs `openArrivals`.
  void FillSummary(const QString& text, std::function<void()> openArrivals);
  // Adds postings to those the line beside 履歴 tells of.
  void TellOfMore(const std::vector<uint64_t>& postings);

  bool Announced() const { return announced_; }
  // Counts the windows in the order they opened.
  uint64_t OpenedAs() const { return openedAs_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  // The body fills the frame below the address row, or below the enclosure's row as well.
  void PlaceBody(bool belowEnclosure);
  void cmdView_Click();
  void cmdEnclosure_Click();
  void cmdHistory_Click();
  void cmdMore_Click();
  // Closes the window as the user's doing: its posting has been seen.
  void CloseSeen();

  QLineEdit* txtSiteName = nullptr;
  QLineEdit* txtSubject = nullptr;
  QLabel* lblURL = nullptr;
  QLineEdit* txtURL = nullptr;
  QPushButton* cmdView = nullptr;
  QLabel* lblEnclosure = nullptr;
  QLineEdit* txtEnclosure = nullptr;
  QLabel* lblEnclosureInfo = nullptr;
  QPushButton* cmdEnclosure = nullptr;
  QLabel* lblBody = nullptr;
  QPlainTextEdit* txtBody = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdHistory = nullptr;
  QLabel* lblSiteIndex = nullptr;
  QPushButton* cmdMore = nullptr;

  DesktopUse addressUse_ = DesktopUse::kWebAddress;  // what txtURL holds
  uint64_t digest_ = 0;                              // of the posting shown (ArrivalDigestOf)
  std::vector<uint64_t> unshown_;                    // what cmdMore tells of
  bool closedByUser_ = false;
  std::function<void()> openArrivals_;  // 履歴 of a summary
  bool announced_ = true;               // PopupOpening::kAnnounced
  uint64_t openedAs_ = 0;
};

// Opens a new popup window for the posting and returns at once.
void ShowPopup(const PopupInfo& record, int32_t site, const std::vector<uint64_t>& unshown = {},
               PopupOpening opening = PopupOpening::kAnnounced);

// Opens the popup window of the summary of what arrived while announcements were held, shown like
// an announcement, and returns at once.
void ShowSummaryPopup(const QString& text, std::function<void()> openArrivals);

// What a popup window says about the postings of the run that got none.
QString MoreArrivedText(int32_t moreArrived);

// The popup windows open now that announcements opened (PopupOpening::kAnnounced).
int32_t OpenAnnouncementWindows();
// Adds postings to the line of the newest of them; false when none is open.
bool TellOfMoreArrivals(const std::vector<uint64_t>& postings);

}  // namespace tdw
