// The main window: the list of subscribed sites, the popup option, the buttons of the resident
// program, the site menu and the tray menu, and the program's two timers. Created once, hidden
// and shown but never destroyed while the program runs. User-interface thread only.
#pragma once

#include <QCoreApplication>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/platform.h"

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QString;
class QTimer;

namespace tdw {

class KeyState;
class SiteListModel;
class SiteListView;
class TrayIcon;

class frmSiteList : public QWidget {
  Q_DECLARE_TR_FUNCTIONS(frmSiteList)

 public:
  frmSiteList();
  ~frmSiteList() override;

  // The tick counter of the poll timer.
  void LETSec(int16_t ticks) { ticks_ = ticks; }
  int16_t Ticks() const { return ticks_; }
  // The poll timer's interval; 0 stops it.
  void SetPollInterval(int32_t milliseconds);

  // The lines of lstSite, one per site; an index without a line is ignored.
  void AppendSiteLine(const QString& text);
  void ReplaceSiteLines(const std::vector<SiteLine>& lines);
  void RemoveSiteLine(int32_t index);
  int32_t SiteLineCount() const;
  void ClearSiteLines();
  // The mark before line `index` and its tool tip; an index without a line is ignored.
  void ShowSiteStatus(int32_t index, SiteMark mark, const QString& tip);

  // Ticks chkPopupDialog or clears it; the option is not written.
  void SetPopupOption(bool popup);

  // The unread counts changed: the list's counts and the tray's tip and icon are brought up to
  // date at the next turn of the event loop, once, however many changes came.
  void UnreadChanged();

  // Adds the program's icon to the tray (TrayTipText) and removes it.
  void AddTrayIcon();
  void RemoveTrayIcon();
  bool HasTrayIcon() const { return tray_ != nullptr; }
  TrayIcon* Tray() const { return tray_.get(); }

  // Removes the tray icon and ends the process at once; nothing is written.
  void EndProgram();
  // How the process ends; tests replace it.
  std::function<void()> endProcess;

  // The handlers that the tray and the tests reach.
  void mnuSiteList_Click();
  void mnuReloadALL_Click();
  void mnuArrivals_Click();
  void OpenOptionDialog();
  void OpenVersionWindow();
  void timKeyCheck_Timer();
  void timLoadNews_Timer();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildControls();
  // The text of a line's field (name, address, date, polled), as screen readers read it.
  QString SiteField(int row, int column) const;
  void BuildSiteMenu();
  void BuildTrayMenu();
  void Form_KeyDown(int key);
  void lstSite_MouseUp(Qt::MouseButton button);
  void chkPopupDialog_Click();
  void cmdEnd_Click();

  // The index of the selected line, -1 when none is.
  int32_t SelectedSite() const;
  // The site commands, one per item of the site menu.
  void mnuSiteReload_Click();
  void mnuViewHistory_Click();
  void mnuViewArrivals_Click();
  void mnuViewHomePage_Click();
  void mnuSendMail_Click();
  void mnuSiteAdd_Click();
  void mnuSiteEdit_Click();
  void mnuSiteRm_Click();

  SiteListModel* lines_ = nullptr;
  SiteListView* lstSite = nullptr;
  QCheckBox* chkPopupDialog = nullptr;
  QMenu* mnuSite = nullptr;
  QMenu* mnuTaskRight = nullptr;
  QTimer* timKeyCheck = nullptr;
  QTimer* timLoadNews = nullptr;
  QAction* mnuSiteReload = nullptr;
  QAction* mnuViewHistory = nullptr;
  QAction* mnuViewArrivals = nullptr;
  QAction* mnuViewHomePage = nullptr;
  QAction* mnuSendMail = nullptr;
  QAction* mnuSiteAdd = nullptr;
  QAction* mnuSiteEdit = nullptr;
  QAction* mnuSiteRm = nullptr;

  int16_t ticks_ = 0;
  bool unreadDue_ = false;         // the counts wait for the next turn of the event loop
  bool firstPeriodEnded_ = false;  // the first poll of all sites has come
  std::unique_ptr<KeyState> keys_;
  std::unique_ptr<TrayIcon> tray_;
};

}  // namespace tdw
