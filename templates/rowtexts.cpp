#include "rowtexts.h"

namespace templates {

void placeCell(QStringList &row, qsizetype column, QString text)
{
    if (text.isEmpty())
        return;
    while (row.size() < column)
        row.append(QString());
    if (row.size() == column)
        row.append(std::move(text));
    else
        row[column] = std::move(text);
}

QStringList columnNames(QStringList cells)
{
    for (qsizetype column = 0; column < cells.size(); ++column) {
        if (cells[column].isEmpty())
            cells[column] = QStringLiteral("F%1").arg(column + 1);
    }
    return cells;
}

void dropTrailingEmptyRows(QList<QStringList> &rows)
{
    while (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
}

} // namespace templates
