// The site list window's list (lstSite): one line per site in a fixed-pitch font, single
// selection. Every line takes the size of one line, and a changed line is only drawn again: the
// list is laid out when lines come or go, never because a text changed, so that a run that
// refreshes the lines of thousands of sites costs what drawing the visible ones costs (a list
// that measured every line again at each change spent most of a first poll in text layout). A
// line wider than the list is cut at its edge. User-interface thread only.
#pragma once

#include <QListView>

namespace tdw {

class SiteListView : public QListView {
 public:
  explicit SiteListView(QWidget* parent);

 protected:
  void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                   const QList<int>& roles) override;
};

}  // namespace tdw
