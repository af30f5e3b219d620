// The lines of the site list window's list (lstSite) as a list model: line i is site i's, with
// its text, the mark of its fetch status (ui/site_marks.h) and that status as its tool tip. The
// window owns it and changes it only through the platform's site list calls; user-interface
// thread only.
#pragma once

#include <QAbstractListModel>
#include <QString>

#include <cstdint>
#include <vector>

#include "core/platform.h"

namespace tdw {

class SiteListModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  void Append(const QString& text);
  // Each line takes its new text; views hear of each run of neighbouring lines once. An index
  // without a line is passed over.
  void Replace(const std::vector<SiteLine>& lines);
  // Line `index`'s mark and tool tip; an index without a line is passed over.
  void ShowStatus(int32_t index, SiteMark mark, const QString& tip);
  // An index without a line is passed over.
  void Remove(int32_t index);
  void Clear();

 private:
  struct Line {
    QString text;
    SiteMark mark = SiteMark::kNone;
    QString tip;
  };

  bool HasLine(int32_t index) const { return index >= 0 && index < rowCount(); }

  std::vector<Line> lines_;
};

}  // namespace tdw
