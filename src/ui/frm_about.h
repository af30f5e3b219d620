// The version window: product name and version; its picture opens the maker's home page. At
// most one exists; it deletes itself when closed.
#pragma once

#include <QCoreApplication>
#include <QWidget>

class QLabel;

namespace tdw {

class frmAbout : public QWidget {
  Q_DECLARE_TR_FUNCTIONS(frmAbout)

 public:
  // The open window, or a new one.
  static frmAbout* Open();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  frmAbout();
  void picTDW_Click();

  QLabel* lblProductWithVer = nullptr;
  QLabel* picTDW = nullptr;
};

}  // namespace tdw
