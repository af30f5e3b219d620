/*
 * Holds the list's lines in one vector and tells the attached views of each change through the
 * model's signals. Row numbers are the vector's indices, so removing a line moves the later ones
 * down by one. The calls that take an index test it with HasLine, which counts the lines through
 * rowCount.
 */
#include "ui/site_list_model.h"

#include <algorithm>

#include "ui/qt_text.h"
#include "ui/site_marks.h"

namespace tdw {

int SiteListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant SiteListModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return {};
  const Line& line = lines_[static_cast<size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole: return line.text;
    // Every line bears an icon of one size, an empty one for no mark, so that the fields stay
    // under their heads.
    case Qt::DecorationRole: return SiteMarkIcon(line.mark);
    case Qt::ToolTipRole: return line.tip.isEmpty() ? QVariant() : QVariant(line.tip);
    default: return {};
  }
}

void SiteListModel::Append(const QString& text) {
  const int row = rowCount();
  // Announced before the vector grows: with three lines, the new row is 3.
  beginInsertRows(QModelIndex(), row, row);
  lines_.push_back({text, SiteMark::kNone, QString()});
  endInsertRows();
}

void SiteListModel::Replace(const std::vector<SiteLine>& lines) {
  std::vector<int> changed;
  for (const SiteLine& line : lines) {
    if (!HasLine(line.index)) continue;
    lines_[static_cast<size_t>(line.index)].text = Q(line.text);
    changed.push_back(line.index);
  }
  std::sort(changed.begin(), changed.end());
  // One signal goes out for each run of neighbours. Indices 7, 3, 4, 4 sort to 3, 4, 4, 7 and give
  // rows 3 to 4, then row 7; the `+ 1` with `<=` lets duplicates stay within a run.
  for (size_t first = 0; first < changed.size();) {
    size_t last = first;
    while (last + 1 < changed.size() && changed[last + 1] <= changed[last] + 1) ++last;
    emit dataChanged(index(changed[first]), index(changed[last]), {Qt::DisplayRole});
    first = last + 1;
  }
}

void SiteListModel::ShowStatus(int32_t index, SiteMark mark, const QString& tip) {
  if (!HasLine(index)) return;
  Line& line = lines_[static_cast<size_t>(index)];
  line.mark = mark;
  line.tip = tip;
  // The parameter hides the method index(), hence `this->`.
  emit dataChanged(this->index(index), this->index(index), {Qt::DecorationRole, Qt::ToolTipRole});
}

void SiteListModel::Remove(int32_t index) {
  if (!HasLine(index)) return;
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
