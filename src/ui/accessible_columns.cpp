#include "ui/accessible_columns.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QItemSelectionModel>
#include <QListView>
#include <QPointer>

#include <utility>

namespace tdw {

namespace {

struct Columns {
  QStringList heads;
  FieldText field;
};

// The lists that ExposeColumns was called on; an entry goes with its list.
QHash<const QObject*, Columns>& ExposedLists() {
  static QHash<const QObject*, Columns> lists;
  return lists;
}

class ColumnsTable;

// A field of a line (row >= 0), or the head of a column (row -1).
class ColumnCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  ColumnCell(const ColumnsTable* table, int row, int column)
      : table_(table), row_(row), column_(column) {}

  bool isValid() const override;
  QObject* object() const override { return nullptr; }
  QWindow* window() const override;
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override;
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override;
  QAccessible::Role role() const override {
    return row_ < 0 ? QAccessible::ColumnHeader : QAccessible::Cell;
  }
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::TableCellInterface
               ? static_cast<QAccessibleTableCellInterface*>(this)
               : nullptr;
  }

  bool isSelected() const override;
  QList<QAccessibleInterface*> columnHeaderCells() const override;
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return column_; }
  int rowIndex() const override { return row_; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override;

 private:
  const ColumnsTable* table_;
  int row_;
  int column_;
};

// The children are ordered so that child r is the first field of line r: the list tells of the
// line that takes the focus by its row, and the user hears that line's first field. The other
// columns' fields follow column by column, then the column heads.
class ColumnsTable : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  ColumnsTable(QListView* list, Columns columns)
      : QAccessibleWidget(list, QAccessible::Table), list_(list), columns_(std::move(columns)) {
    Watch();
  }
  ~ColumnsTable() override { Forget(); }

  QListView* List() const { return list_; }
  QString Field(int row, int column) const { return columns_.field(row, column); }
  QString Head(int column) const { return columns_.heads.value(column); }
  bool RowSelected(int row) const {
    return list_->selectionModel() != nullptr &&
           list_->selectionModel()->isRowSelected(row, list_->rootIndex());
  }
  // A screen reader's selecting or unselecting a row, as the list's own selection; false for a
  // row the list does not have.
  bool ChangeRowSelection(int row, QItemSelectionModel::SelectionFlag change) {
    const QModelIndex index = list_->model()->index(row, 0, list_->rootIndex());
    if (!index.isValid() || list_->selectionModel() == nullptr) return false;
    list_->selectionModel()->select(index, change);
    return true;
  }

  int childCount() const override { return (rowCount() + 1) * columnCount(); }
  QAccessibleInterface* child(int index) const override {
    const int rows = rowCount();
    const int columns = columnCount();
    if (index < 0 || index >= childCount() || rows < 0) return nullptr;
    if (index >= rows * columns) return Cell(-1, index - rows * columns);
    return Cell(index % std::max(rows, 1), index / std::max(rows, 1));
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const QAccessibleTableCellInterface* cell =
        const_cast<QAccessibleInterface*>(child)->tableCellInterface();
    if (cell == nullptr || child->parent() != this) return -1;
    const int rows = rowCount();
    if (cell->rowIndex() < 0) return rows * columnCount() + cell->columnIndex();
    return cell->columnIndex() * rows + cell->rowIndex();
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint point = list_->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = list_->indexAt(point);
    return index.isValid() ? Cell(index.row(), 0) : nullptr;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return nullptr;
    return Cell(row, column);
  }
  int selectedCellCount() const override { return selectedRowCount() * columnCount(); }
  QList<QAccessibleInterface*> selectedCells() const override {
    QList<QAccessibleInterface*> cells;
    for (const int row : selectedRows()) {
      for (int column = 0; column < columnCount(); ++column) cells.append(Cell(row, column));
    }
    return cells;
  }
  QString columnDescription(int column) const override { return Head(column); }
  QString rowDescription(int) const override { return {}; }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return static_cast<int>(selectedRows().size()); }
  int columnCount() const override { return static_cast<int>(columns_.heads.size()); }
  int rowCount() const override {
    Watch();
    return list_->model()->rowCount(list_->rootIndex());
  }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override {
    QList<int> rows;
    for (int row = 0; row < rowCount(); ++row) {
      if (RowSelected(row)) rows.append(row);
    }
    return rows;
  }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int row) const override { return RowSelected(row); }
  bool selectRow(int row) override { return ChangeRowSelection(row, QItemSelectionModel::Select); }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int row) override {
    return ChangeRowSelection(row, QItemSelectionModel::Deselect);
  }
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent*) override { Forget(); }

 private:
  // Forgets the cells whenever the lines come, go or move, also after the list was given another
  // model. The connections end with this interface, which Qt deletes when the list is destroyed,
  // before the list's model goes (and tells of its last change).
  void Watch() const {
    QAbstractItemModel* model = list_->model();
    if (model == watched_) return;
    if (watched_) QObject::disconnect(watched_, nullptr, &connections_, nullptr);
    Forget();
    watched_ = model;
    const auto forget = [this] { Forget(); };
    QObject::connect(model, &QAbstractItemModel::modelReset, &connections_, forget);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, &connections_, forget);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, &connections_, forget);
    QObject::connect(model, &QAbstractItemModel::rowsMoved, &connections_, forget);
  }

  // The cells are made when asked for and kept, registered, until the lines change.
  QAccessibleInterface* Cell(int row, int column) const {
    const QPair<int, int> key(row, column);
    if (const auto found = cells_.constFind(key); found != cells_.cend()) {
      return QAccessible::accessibleInterface(*found);
    }
    auto* cell = new ColumnCell(this, row, column);
    cells_.insert(key, QAccessible::registerAccessibleInterface(cell));
    return cell;
  }
  void Forget() const {
    for (const QAccessible::Id id : std::as_const(cells_))
      QAccessible::deleteAccessibleInterface(id);
    cells_.clear();
  }

  mutable QObject connections_;
  mutable QPointer<QAbstractItemModel> watched_;
  QPointer<QListView> list_;
  Columns columns_;
  mutable QHash<QPair<int, int>, QAccessible::Id> cells_;
};

bool ColumnCell::isValid() const {
  return table_->List() != nullptr && column_ < table_->columnCount() && row_ < table_->rowCount();
}

QWindow* ColumnCell::window() const { return table_->window(); }

QAccessibleInterface* ColumnCell::parent() const { return const_cast<ColumnsTable*>(table_); }

QAccessibleInterface* ColumnCell::table() const { return parent(); }

QString ColumnCell::text(QAccessible::Text t) const {
  if (t != QAccessible::Name) return {};
  return row_ < 0 ? table_->Head(column_) : table_->Field(row_, column_);
}

QRect ColumnCell::rect() const {
  QListView* list = table_->List();
  if (list == nullptr) return {};
  if (row_ < 0) return table_->rect();
  const QRect line = list->visualRect(list->model()->index(row_, 0, list->rootIndex()));
  return QRect(list->viewport()->mapToGlobal(line.topLeft()), line.size());
}

QAccessible::State ColumnCell::state() const {
  QAccessible::State state;
  if (row_ < 0) return state;
  state.selectable = true;
  state.selected = isSelected();
  return state;
}

bool ColumnCell::isSelected() const { return row_ >= 0 && table_->RowSelected(row_); }

QList<QAccessibleInterface*> ColumnCell::columnHeaderCells() const {
  if (row_ < 0) return {};
  return {table_->child(table_->rowCount() * table_->columnCount() + column_)};
}

QAccessibleInterface* ColumnsFactory(const QString&, QObject* object) {
  const auto found = ExposedLists().constFind(object);
  // A list being destroyed is a list no more by the time its last widgets are asked for.
  auto* list = qobject_cast<QListView*>(object);
  if (found == ExposedLists().cend() || list == nullptr) return nullptr;
  return new ColumnsTable(list, *found);
}

}  // namespace

void ExposeColumns(QListView* list, const QStringList& heads, FieldText field) {
  static const bool installed = [] {
    QAccessible::installFactory(ColumnsFactory);
    return true;
  }();
  (void)installed;
  ExposedLists().insert(list, Columns{heads, std::move(field)});
  QObject::connect(list, &QObject::destroyed, [list] { ExposedLists().remove(list); });
  // An interface Qt made for the list before (while accessibility was on, the list's first lines
  // made one) goes, so that the next one asked for is the table.
  QAccessibleInterface* existing = QAccessible::queryAccessibleInterface(list);
  if (existing != nullptr && dynamic_cast<ColumnsTable*>(existing) == nullptr) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
  }
}

}  // namespace tdw
