/*
 * Places a row's cells into a list by column, counting their characters as they come, and gives
 * the empty cells of a header row names made from their positions.
 */
#include "rowtexts.h"

#include "templateerror.h"

namespace templates {

void placeCell(QStringList &row, qsizetype column, QString text)
{
    if (text.isEmpty())
        return;
    // With two cells in the row and column 4, two empty texts go in first and the text becomes the
    // fifth.
    while (row.size() < column)
        row.append(QString());
    if (row.size() == column)
        row.append(std::move(text));
    else
        row[column] = std::move(text);
}

void RowBuilder::place(qsizetype column, QString text)
{
    m_length += text.size();
    if (m_length > maxRowTextLength)
        raise(Problem::RowTooLarge);
    placeCell(m_cells, column, std::move(text));
}

QStringList RowBuilder::take()
{
    m_length = 0;
    return std::exchange(m_cells, QStringList());
}

QStringList columnNames(QStringList cells)
{
    for (qsizetype column = 0; column < cells.size(); ++column) {
        if (cells[column].isEmpty())
            cells[column] = QStringLiteral("F%1").arg(column + 1);
    }
    return cells;
}

} // namespace templates
