// The site list and a history's list as the tables assistive technologies are given.
#include "ui/accessible_columns.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QListView>
#include <QStringListModel>

#include "client/site_list_line.h"
#include "core/globals.h"
#include "qt_app_test.h"
#include "ui/frm_site_list.h"

namespace tdw::test {
namespace {

// Reads list widgets through Qt's accessibility interface, the way a screen reader would, and
// checks that each line appears as a table row with separate fields and column heads. The first
// test uses the real site list, whose rows must match both SiteTable and the lines shown. The
// second calls ExposeColumns on a bare list to check that the table follows whichever model the
// list has at the time.
class AccessibleColumnsTest : public QtAppTest {};

// A cell outside the table gives "(none)", so that it cannot be mistaken for an existing cell with
// empty text, such as the date of a site without one.
QString Cell(QAccessibleTableInterface* table, int row, int column) {
  QAccessibleInterface* cell = table->cellAt(row, column);
  return cell == nullptr ? QStringLiteral("(none)") : cell->text(QAccessible::Name);
}

TEST_F(AccessibleColumnsTest, TheSiteListIsATableOfWholeFieldsUnderTheColumnHeads) {
  // A name longer than its column: the line cuts it, the table gives it whole.
  SiteTable = {SiteEntry{"とても長い名前のサイトの名前です", "long.example/a/very/long/path.txt",
                         false, true, false, "", ""},
               SiteEntry{"Excluded", "x.example/p.txt", false, true, true, "", ""}};
  qt.ClearSiteLines();
  // The lines are added in the order of SiteTable, because row k of the table combines line k with
  // site k. The line gets a date with its time, but the table's field shows only the date.
  qt.AppendSiteLine(SiteListLine(SiteTable[0], "2026/12/19 09:30:00"));
  qt.AppendSiteLine(SiteListLine(SiteTable[1], ""));
  auto* list = qt.SiteList().findChild<QListView*>(QStringLiteral("lstSite"));
  SelectLine(list, 1);

  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(list);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::Table);
  EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("サイト一覧"));
  QAccessibleTableInterface* table = accessible->tableInterface();
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->columnCount(), 5);
  EXPECT_EQ(table->rowCount(), 2);
  const QStringList heads = {"サイト名", "アドレス", "最終更新日", "有効", "未読"};
  for (int column = 0; column < 5; ++column) {
    EXPECT_EQ(table->columnDescription(column), heads[column]);
    // Asks a cell for its heads as well as the table for its column descriptions, since assistive
    // technologies may use either way.
    const QList<QAccessibleInterface*> head =
        table->cellAt(0, column)->tableCellInterface()->columnHeaderCells();
    ASSERT_EQ(head.size(), 1);
    EXPECT_EQ(head[0]->text(QAccessible::Name), heads[column]);
  }
  EXPECT_EQ(Cell(table, 0, 0), QStringLiteral("とても長い名前のサイトの名前です"));
  EXPECT_EQ(Cell(table, 0, 1), QStringLiteral("long.example/a/very/long/path.txt"));
  EXPECT_EQ(Cell(table, 0, 2), QStringLiteral("2026/12/19"));
  EXPECT_EQ(Cell(table, 0, 3), QStringLiteral("はい"));
  EXPECT_EQ(Cell(table, 1, 2), QString());
  EXPECT_EQ(Cell(table, 1, 3), QStringLiteral("いいえ"));
  EXPECT_EQ(Cell(table, 1, 4), QStringLiteral("0"));
  EXPECT_EQ(Cell(table, 2, 0), QStringLiteral("(none)"));
  EXPECT_EQ(table->selectedRows(), QList<int>{1});

  // The list tells of the focused line by its row: that child is the line's first field.
  QAccessibleInterface* focused = accessible->child(1);
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(focused->tableCellInterface()->rowIndex(), 1);
  EXPECT_EQ(focused->tableCellInterface()->columnIndex(), 0);
  // Children are numbered down the columns: column times row count plus row. Row 1, column 3 of
  // two rows is 3 * 2 + 1 = 7, and child 1 above is row 1, column 0.
  EXPECT_EQ(accessible->indexOfChild(table->cellAt(1, 3)), 7);
  EXPECT_EQ(accessible->childCount(), 15);  // ten fields and five heads

  // A site removed, with its line, is no longer there.
  SiteTable.erase(SiteTable.begin());
  // The site and its line are removed together, as the rows depend on both. The table pointer from
  // before the removal is used again and must report the new state.
  qt.RemoveSiteLine(0);
  EXPECT_EQ(table->rowCount(), 1);
  EXPECT_EQ(Cell(table, 0, 0), QStringLiteral("Excluded"));
}

TEST_F(AccessibleColumnsTest, AListGivenItsModelLaterIsReadFromThatModel) {
  QListView list;
  // The function asks the list for its model on each call instead of keeping one, so it also works
  // for a model set later. Section 1 of "c d" is "d".
  ExposeColumns(&list, {"first", "second"}, [&list](int row, int column) {
    return list.model()->index(row, 0).data().toString().section(u' ', column, column);
  });
  // This query comes before setModel on purpose: an interface already made for a list without a
  // model must not stay tied to that state.
  ASSERT_NE(QAccessible::queryAccessibleInterface(&list)->tableInterface(), nullptr);
  QStringListModel lines({"a b", "c d"});
  list.setModel(&lines);
  QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(&list)->tableInterface();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->rowCount(), 2);
  EXPECT_EQ(Cell(table, 1, 1), QStringLiteral("d"));
  // The model's content is replaced while the table interface is held, so row count and texts have
  // to be read afresh.
  lines.setStringList({"e f"});
  EXPECT_EQ(table->rowCount(), 1);
  EXPECT_EQ(Cell(table, 0, 0), QStringLiteral("e"));
}

}  // namespace
}  // namespace tdw::test
