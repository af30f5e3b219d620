#include "ui/site_list_model.h"

#include <algorithm>

#include "ui/qt_text.h"

namespace tdw {

int SiteListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant SiteListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
  return lines_[static_cast<size_t>(index.row())];
}

void SiteListModel::Append(const QString& text) {
  const int row = rowCount();
  beginInsertRows(QModelIndex(), row, row);
  lines_.push_back(text);
  endInsertRows();
}

void SiteListModel::Replace(const std::vector<SiteLine>& lines) {
  std::vector<int> changed;
  for (const SiteLine& line : lines) {
    if (line.index < 0 || line.index >= rowCount()) continue;
    lines_[static_cast<size_t>(line.index)] = Q(line.text);
    changed.push_back(line.index);
  }
  std::sort(changed.begin(), changed.end());
  for (size_t first = 0; first < changed.size();) {
    size_t last = first;
    while (last + 1 < changed.size() && changed[last + 1] <= changed[last] + 1) ++last;
    emit dataChanged(index(changed[first]), index(changed[last]), {Qt::DisplayRole});
    first = last + 1;
  }
}

void SiteListModel::Remove(int32_t index) {
  if (index < 0 || index >= rowCount()) return;
  beginRemoveRows(QModelIndex(), index, index);
  lines_.erase(lines_.begin() + index);
  endRemoveRows();
}

void SiteListModel::Clear() {
  beginResetModel();
  lines_.clear();
  endResetModel();
}

}  // namespace tdw
