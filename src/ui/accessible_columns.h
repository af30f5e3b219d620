// Lists whose lines are rows of fields, laid out in a fixed-pitch font under labels that head
// their columns (the site list, a history's list), told to assistive technologies as tables: a
// screen reader reads each field of a line under its column's head, not the whole line as one
// run of text. The list keeps drawing its lines as it always did. User-interface thread only.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QListView;

namespace tdw {

// The text of the field in `column` of line `row`.
using FieldText = std::function<QString(int row, int column)>;

// From now on the accessible interface of `list` is a table whose columns are headed by `heads`
// and whose cells are `field` of each line of the list's model, for as long as the list lives.
void ExposeColumns(QListView* list, const QStringList& heads, FieldText field);

}  // namespace tdw
