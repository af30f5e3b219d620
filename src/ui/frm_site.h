// The site dialog: adds a subscribed site or changes one, identified by its SiteTable index. At
// most one exists; the openers below discard an open one, unsaved. Deleted when closed.
// User-interface thread only.
#pragma once

#include <QWidget>

#include <cstdint>

#include "client/site_form.h"
#include "core/records.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tdw {

class frmSite : public QWidget {
 public:
  frmSite();

  // The index of the site being edited or added (write-only).
  void SiteRecNumber(int32_t site) { siteRecNumber_ = site; }

  // The boxes as the openers set them before showing the dialog: empty for a new site, with the
  // name hidden and URL following ticked; or the values of the site to edit. The built-in site's
  // name, address and address following stay the maker's: only its two other boxes can change.
  void FillToAdd();
  void FillFrom(const SiteEntry& entry, bool builtIn);

  // Checks and saves the boxes and rebuilds the site's list line; false when something failed.
  bool Apply();

 protected:
  // Sees the keys of every control first (key preview).
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void chkRMFlag_Click();
  bool AddMode() const;
  SiteForm Form() const;
  bool ValidateSite();
  bool SaveSite();
  // The question before adding; false when the user keeps the other windows.
  bool CloseOtherWindowsToAdd();

  QCheckBox* chkRMFlag = nullptr;
  QLabel* lblSiteName = nullptr;
  QLineEdit* txtSiteName = nullptr;
  QLabel* lblSiteURL = nullptr;
  QLineEdit* txtSiteURL = nullptr;
  QLabel* lblPlugin = nullptr;
  QLineEdit* txtPlugin = nullptr;
  QCheckBox* chkUseProxy = nullptr;
  QCheckBox* chkReloadURL = nullptr;
  QLineEdit* txtLastUpdate = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;
  QPushButton* cmdUpdate = nullptr;

  int32_t siteRecNumber_ = 0;
  bool builtIn_ = false;
  bool added_ = false;  // an add-mode dialog has saved its site
};

// The site menu's openers, placing the new dialog beside `siteList` and showing it non-modally.
frmSite* OpenSiteDialogToAdd(QWidget* siteList);
frmSite* OpenSiteDialogToEdit(QWidget* siteList, int32_t site);

}  // namespace tdw
