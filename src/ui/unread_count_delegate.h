// Draws each site's unread count (client/arrivals.h) in a column of its own, right of the site
// list's line, whose text stays as it is: line i is site i's. Nothing is drawn for a site without
// unread postings. User-interface thread only.
#pragma once

#include <QStyledItemDelegate>

namespace tdw {

class UnreadCountDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

  // Where the count stands within a line's rect `line`, for the list's font: right of the line's
  // text, room for five digits.
  static QRect CountField(const QRect& line, const QFont& font);
  // The text of a count: up to four digits, "9999+" beyond.
  static QString CountText(int count);
};

}  // namespace tdw
