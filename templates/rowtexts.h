#pragma once

#include <QList>
#include <QStringList>

// How every template format turns a row's cells into texts by column.
namespace templates {

// Puts `text` at 0-based `column` of `row`, widening the row with empty texts; an empty text
// leaves the row as it is, so that a row ends at its last cell with a text.
void placeCell(QStringList &row, qsizetype column, QString text);
// The column names of a first row's texts: an empty text named "F" + its 1-based column number.
QStringList columnNames(QStringList cells);
// Drops the empty rows at the end of a preview: the rows end at the last one with a cell.
void dropTrailingEmptyRows(QList<QStringList> &rows);

} // namespace templates
