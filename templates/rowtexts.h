#pragma once

#include <QList>
#include <QStringList>

// How every template format turns a row's cells into texts by column.
namespace templates {

// The most characters the texts of one row may come to (Problem::RowTooLarge past it): more than
// 256 columns of Excel's longest cell text.
inline constexpr qsizetype maxRowTextLength = qsizetype(1) << 23;

// The most characters the rows of a preview may come to together (Problem::PartTooLarge past it).
inline constexpr qsizetype maxPreviewTextLength = qsizetype(64) << 20;

// Puts `text` at 0-based `column` of `row`, widening the row with empty texts; an empty text
// leaves the row as it is, so that a row ends at its last cell with a text.
void placeCell(QStringList &row, qsizetype column, QString text);
// A row's cells placed as placeCell places them, their texts counted: raises
// Problem::RowTooLarge when they come to more than maxRowTextLength characters.
class RowBuilder
{
public:
    void place(qsizetype column, QString text);
    // The row so far; the builder starts a new one.
    QStringList take();

private:
    QStringList m_cells;
    qsizetype m_length = 0;
};
// The column names of a first row's texts: an empty text named "F" + its 1-based column number.
QStringList columnNames(QStringList cells);

} // namespace templates
