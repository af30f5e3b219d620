// The history window: the kept postings of one site, newest first, with the body and sent
// address of the one clicked, switching between sites and deleting postings. Created anew for
// every use and deleted when closed. User-interface thread only.
#pragma once

#include <QWidget>

#include <cstdint>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace tdw {

class frmHistory : public QWidget {
 public:
  frmHistory();

  // Fills the window, not yet shown, for `site`: every site in the combo with that one chosen,
  // its postings in the list, and no posting shown.
  void PrepareFor(int32_t site);

  void FillSiteCombo();
  // Appends the header lines of the site's readable records to lstHeader, newest first.
  void FillHistoryList(int32_t site);
  // Shows the body and address of the focused line.
  void ShowRecord();
  void DeleteSelected();
  void DeleteAll();

 protected:
  // Sees the keys of every control first (key preview).
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void Form_KeyDown(int key);
  void cmbSiteName_Click();
  void cmdView_Click();
  void ShowAddressRow(const QString& caption, bool shown);
  void RemoveLines(const std::vector<int32_t>& lines);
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

  bool filling_ = false;  // the list is being changed by the window itself
};

// Opens a new history window on `site`, shown non-modally. Failures pass up to the caller, and
// then no window stays. Returns the window, which deletes itself when closed.
frmHistory* ShowHistory(int32_t site);

}  // namespace tdw
