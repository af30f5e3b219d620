#include "ui/unread_count_delegate.h"

#include <QApplication>
#include <QPainter>

#include "client/arrivals.h"
#include "ui/site_marks.h"
#include "ui/twips.h"

namespace tdw {

namespace {

// The columns of a site's line (client/site_list_line.h): name, address, date and mark with the
// blanks between them.
constexpr int kLineColumns = 20 + 1 + 16 + 1 + 10 + 1 + 2;
constexpr int kMostShown = 9999;
constexpr int kFieldDigits = 5;
// Between the line's text and the count, in half-width characters.
constexpr int kGapCharacters = 1;

}  // namespace

QRect UnreadCountDelegate::CountField(const QRect& line, const QFont& font) {
  const QFontMetrics metrics(font);
  const int column = metrics.horizontalAdvance(QLatin1Char('0'));
  // The item's text starts after the style's margin and the line's status mark, as
  // QStyledItemDelegate lays it out.
  const int margin = QApplication::style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
  const int left =
      line.left() + margin + Px(kSiteMarkTwips) + column * (kLineColumns + kGapCharacters);
  return {left, line.top(), column * kFieldDigits, line.height()};
}

QString UnreadCountDelegate::CountText(int count) {
  return count > kMostShown ? QString::number(kMostShown) + QLatin1Char('+')
                            : QString::number(count);
}

void UnreadCountDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  QStyledItemDelegate::paint(painter, option, index);
  const int count = UnreadCount(index.row());
  if (count <= 0) return;
  const bool selected = (option.state & QStyle::State_Selected) != 0;
  painter->save();
  painter->setFont(option.font);
  painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
  painter->drawText(CountField(option.rect, option.font), Qt::AlignRight | Qt::AlignVCenter,
                    CountText(count));
  painter->restore();
}

}  // namespace tdw
