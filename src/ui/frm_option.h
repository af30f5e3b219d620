// The options dialog: proxy (with its sign-in, and which proxy is in use), poll interval, arrival
// sound, start in the tray, start at login, the language of the user interface, and how and when
// popups announce (their mode, the quiet hours, full screen). At most one exists; it deletes
// itself when closed. In first-run mode it can only be left by a successful ＯＫ.
// User-interface thread only.
#pragma once

#include <QCoreApplication>
#include <QWidget>

#include <optional>

#include "core/records.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tdw {

class frmOption : public QWidget {
  Q_DECLARE_TR_FUNCTIONS(frmOption)

 public:
  // The open dialog, or a new one.
  static frmOption* Open();

  ~frmOption() override;

  // Opens the dialog for a first run, filled with the first-run values, and returns when it has
  // closed, that is when the options were saved; window events run meanwhile.
  static void RunFirstRun();

  // While true, Esc and the title-bar close box cannot close the dialog.
  void LetUnLoadCancel(bool value) { unloadCancel_ = value; }

  // The check boxes and texts from OptionSet, with the enabling that goes with them, the
  // start-at-login box from the autostart entry and the language from the user's choice.
  void FillFromOptions();

  // Checks the entries in order; the first fault is shown and its box gets the focus.
  bool ValidateOptions();
  // ValidateOptions, the faulty box's text selected, so that what is typed replaces it: for
  // stored options the program keeps although one of them no longer holds.
  void MarkFirstFault();
  // Copies the entries into OptionSet, restarts the poll period and writes the option store;
  // then writes or removes the autostart entry when the start-at-login box was changed, keeps
  // a new choice of language, which the next start of the program speaks, and the popup settings,
  // which act at once.
  bool SaveOptions();
  bool Apply();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  frmOption();
  void BuildControls();
  void BuildProxySignInControls();
  void EnableProxyBoxes(bool enabled);
  // The proxy the entries as they stand have the program use, told as the user changes them.
  void UpdateProxyInUse();
  // A user and password written into the proxy's address move into the sign-in boxes.
  void TakeSignInFromProxyAddress();
  // The sign-in kept for the proxy the options name.
  void FillProxySignIn();
  void FillFirstRun();
  void FillLanguage();
  void SaveLanguage();
  void BuildPopupControls(int top);
  void FillPopupSettings();
  // The quiet hours entered, or nullopt when a time is not one or both are the same.
  std::optional<QuietHours> EnteredQuietHours() const;
  bool ValidateQuietHours();
  // Keeps the popup settings, when changed, in their file and in PopupOptions.
  void SavePopupSettings();
  void chkQuietHours_Click();
  void chkUseProxy_Click();
  void chkUseWav_Click();
  void cmdOK_Click();
  void cmdCancel_Click();

  QCheckBox* chkUseProxy = nullptr;
  QLineEdit* txtProxyAddress = nullptr;
  QLineEdit* txtProxyPort = nullptr;
  QLineEdit* txtProxyUser = nullptr;
  QLineEdit* txtProxyPassword = nullptr;
  QLabel* lblProxyInUse = nullptr;
  QLineEdit* txtReloadTime = nullptr;
  QCheckBox* chkUseWav = nullptr;
  QLineEdit* txtWavFile = nullptr;
  QCheckBox* chkStartMinimize = nullptr;
  QCheckBox* chkStartAtLogin = nullptr;
  QComboBox* cmbLanguage = nullptr;
  QComboBox* cmbPopupMode = nullptr;
  QCheckBox* chkQuietHours = nullptr;
  QLineEdit* txtQuietFrom = nullptr;
  QLineEdit* txtQuietTo = nullptr;
  QCheckBox* chkHoldFullScreen = nullptr;
  QLabel* lblFullScreenUnknown = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdCancel = nullptr;
  QPushButton* cmdUpdate = nullptr;

  bool unloadCancel_ = false;
};

}  // namespace tdw
