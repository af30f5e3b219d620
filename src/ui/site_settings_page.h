// The site dialog's second page: what the user sets for one site beyond its specified record
// (client/site_settings.h): its own poll interval, its sound, how its postings are announced and
// its alert rule. The page holds the boxes; the dialog reads and fills them. User-interface thread
// only.
#pragma once

#include <QCoreApplication>
#include <QWidget>

#include "client/site_settings.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace tdw {

class SiteSettingsPage : public QWidget {
  Q_DECLARE_TR_FUNCTIONS(frmSite)

 public:
  explicit SiteSettingsPage(QWidget* parent);

  void Fill(const SiteSettings& settings);
  // The boxes as settings; what the page does not show (the name's owner) comes from `base`.
  SiteSettings Read(const SiteSettings& base) const;

  // Brings the alert text box forward, for a rule that was refused.
  void FocusAlertText();

 private:
  void EnableBoxes();

  QLabel* lblInterval = nullptr;
  QSpinBox* txtInterval = nullptr;
  QLabel* lblSound = nullptr;
  QComboBox* cmbSound = nullptr;
  QLineEdit* txtSoundFile = nullptr;
  QLabel* lblAnnounce = nullptr;
  QComboBox* cmbAnnounce = nullptr;
  QLabel* lblAlert = nullptr;
  QComboBox* cmbAlertMode = nullptr;
  QLineEdit* txtAlert = nullptr;
  QCheckBox* chkAlertRegex = nullptr;
  QCheckBox* chkAlertStore = nullptr;
};

}  // namespace tdw
