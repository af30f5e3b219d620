#include "ui/site_list_view.h"

namespace tdw {

SiteListView::SiteListView(QWidget* parent) : QListView(parent) {
  setUniformItemSizes(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void SiteListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                               const QList<int>& roles) {
  // Items of uniform size all take the size of the last line: only its text can change a size.
  // QListView's own handling lays the whole list out again for any change; past it, the changed
  // lines are only drawn again.
  if (model() != nullptr && bottomRight.row() == model()->rowCount(rootIndex()) - 1) {
    QListView::dataChanged(topLeft, bottomRight, roles);
  } else {
    // NOLINTNEXTLINE(bugprone-parent-virtual-call): passing QListView's by is the point
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
  }
}

}  // namespace tdw
