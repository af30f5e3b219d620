// The site dialog: adds a subscribed site or changes one, identified by its SiteTable index. At
// most one exists; the openers below discard an open one, unsaved. Deleted when closed.
// User-interface thread only.
#pragma once

#include <QCoreApplication>
#include <QWidget>

#include <cstdint>
#include <string>

#include "client/site_form.h"
#include "core/records.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tdw {

class SiteSettingsPage;
class SiteStatusPage;

class frmSite : public QWidget {
  Q_DECLARE_TR_FUNCTIONS(frmSite)

 public:
  frmSite();
  ~frmSite() override;

  // The index of the site being edited or added (write-only).
  void SiteRecNumber(int32_t site) { siteRecNumber_ = site; }

  // The boxes as the openers set them before showing the dialog: empty for a new site, with the
  // name hidden and URL following ticked; or the values of the site to edit. The built-in site's
  // name, address and address following stay the maker's: only its two other boxes can change.
  void FillToAdd(const std::string& address = "");
  void FillFrom(const SiteEntry& entry, bool builtIn);

  // Checks the boxes, finds the feed behind a new address, saves the boxes and rebuilds the site's
  // list line; false when something failed. While it waits on the network window events go on: a
  // second Apply is refused, and a close hides the dialog, which then closes unsaved.
  bool Apply();

  // True while Apply runs.
  bool Applying() const { return applying_; }

 protected:
  // Sees the keys of every control first (key preview).
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  // The first page: the designed controls.
  void BuildSitePage(QWidget* page);
  void chkRMFlag_Click();
  bool AddMode() const;
  SiteForm Form() const;
  bool ValidateSite();
  // False, after its message, for a new address that could never be asked.
  bool AddressCanBeAsked();
  // A new address that serves a feed, or names a page that links one, is taken as the feed's
  // address (and, for a new site, its name); false when it is a page without feeds, or when a new
  // site's address (or the feed its page links) fails and the user would rather mend it.
  bool FindFeedOfAddress();
  // True when `failure` is none, the site is not new, or the user keeps the new site all the same.
  bool KeepFailingSite(const std::string& address, const std::string& failure);
  bool AddressIsNew() const;
  // The sign-in boxes hold the sign-in of the address's origin: a user and password pasted into
  // the address move into them; an address moved to another origin brings that origin's kept
  // sign-in (none, when it has none) unless the user has typed into the boxes. So a sign-in never
  // goes to another origin than its own unasked, and a new site at a signed-in origin keeps it.
  void SignInFollowsAddress();
  // Keeps the sign-in boxes for the origin of the address; false when that failed.
  bool KeepSignInOfAddress();
  void FillSignIn(const std::string& address);
  bool SaveSite();
  // The question before adding; false when the user keeps the other windows.
  bool CloseOtherWindowsToAdd();

  QTabWidget* tabSite = nullptr;
  SiteSettingsPage* settingsPage_ = nullptr;
  SiteStatusPage* statusPage_ = nullptr;
  QCheckBox* chkRMFlag = nullptr;
  QLabel* lblSiteName = nullptr;
  QLineEdit* txtSiteName = nullptr;
  QLabel* lblSiteURL = nullptr;
  QLineEdit* txtSiteURL = nullptr;
  QLabel* lblPlugin = nullptr;
  QLineEdit* txtPlugin = nullptr;
  QLabel* lblUser = nullptr;
  QLineEdit* txtUser = nullptr;
  QLabel* lblPassword = nullptr;
  QLineEdit* txtPassword = nullptr;
  QCheckBox* chkUseProxy = nullptr;
  QCheckBox* chkReloadURL = nullptr;
  QLineEdit* txtLastUpdate = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;
  QPushButton* cmdUpdate = nullptr;

  int32_t siteRecNumber_ = 0;
  bool builtIn_ = false;
  bool added_ = false;  // an add-mode dialog has saved its site
  bool applying_ = false;
  bool discarded_ = false;     // closed while Apply waited: it closes unsaved when the wait ends
  std::string announcedName_;  // the found feed's title, the name a new site takes
  std::string signInOrigin_;   // the origin whose sign-in the boxes were given; "" for none
  SiteSettings settings_;      // the site's settings as stored when the dialog opened
};

// The site menu's openers, placing the new dialog beside `siteList` and showing it non-modally.
// A new site's address box may come filled (a feed link handed to the program).
frmSite* OpenSiteDialogToAdd(QWidget* siteList, const std::string& address = "");
frmSite* OpenSiteDialogToEdit(QWidget* siteList, int32_t site);

}  // namespace tdw
