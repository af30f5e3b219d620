// The history window: the kept postings of one site, newest first, with the body and sent
// address of the one clicked, switching between sites and deleting postings. Created anew for
// every use and deleted when closed; it shows the site's history as the store holds it now,
// whichever part of the program changed it. User-interface thread only.
#pragma once

#include <QCoreApplication>
#include <QWidget>

#include <cstdint>
#include <vector>

#include "client/history_commands.h"
#include "core/desktop_target.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace tdw {

class frmHistory : public QWidget {
  Q_DECLARE_TR_FUNCTIONS(frmHistory)

 public:
  frmHistory();

  // Fills the window, not yet shown, for `site`: every site in the combo with that one chosen,
  // its postings in the list, and no posting shown.
  void PrepareFor(int32_t site);

  void FillSiteCombo();
  // Fills lstHeader with the lines of the site's readable records, newest first.
  void FillHistoryList(int32_t site);
  // Shows the body and address of the focused line.
  void ShowRecord();
  void DeleteSelected();
  void DeleteAll();

  // `site`'s history (kEverySite: any site's history or name) may have changed: the window brings
  // itself up to date at the next turn of the event loop, once, however many changes came.
  void HistoryChanged(int32_t site);

 protected:
  // Sees the keys of every control first (key preview).
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void Form_KeyDown(int key);
  void cmbSiteName_Click();
  void cmdView_Click();
  void ShowAddressRow(const QString& caption, bool shown);
  void ClearRecordShown();
  // The site names and the lines as the stores hold them now; a list that is still right keeps
  // its selection and the posting shown. Refresh shows its own failures.
  void RefreshLines();
  void Refresh();
  // After the store changed under a deletion the user asked for: the lines anew, and the request
  // to choose again.
  void RefreshAndAskAgain();
  int32_t ChosenSite() const;

  QGroupBox* Frame1 = nullptr;
  QComboBox* cmbSiteName = nullptr;
  QListWidget* lstHeader = nullptr;
  QLabel* lblURL = nullptr;
  QLineEdit* txtURL = nullptr;
  QPushButton* cmdView = nullptr;
  QPlainTextEdit* txtBody = nullptr;
  QPushButton* cmdClose = nullptr;
  QPushButton* cmdDelete = nullptr;
  QPushButton* cmdAllDel = nullptr;

  std::vector<HistoryLine> lines_;  // line i of lstHeader stands for lines_[i]
  bool filling_ = false;            // the controls are being changed by the window itself
  bool refreshDue_ = false;         // a refresh waits for the next turn of the event loop
  DesktopUse addressUse_ = DesktopUse::kWebAddress;  // what txtURL holds
};

// Opens a new history window on `site`, shown non-modally, offset from the last opened history
// window that is still open. Failures pass up to the caller, and then no window stays. Returns
// the window, which deletes itself when closed.
frmHistory* ShowHistory(int32_t site);

// The history windows that are open.
std::vector<frmHistory*> OpenHistoryWindows();

}  // namespace tdw
