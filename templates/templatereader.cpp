#include "templatereader.h"

#include "rowtexts.h"
#include "templateformat.h"

#include <algorithm>

namespace templates {

namespace {

// The texts of rows `firstRow` to `lastRow` (0-based), one list per row up to the last one with
// a text, a row without one empty before it.
QList<QStringList> rowTexts(const QString &path, const QString &sheet, int firstRow, int lastRow)
{
    return readTemplate(path, [&](const TemplateFormat &format, QFile &file) {
        QList<QStringList> rows;
        qsizetype textLength = 0;
        format.readRows(file, sheet, firstRow, lastRow,
                        [&](const TemplateRow &row, const ReadProgress &) {
                            for (const QString &cell : row.cells)
                                textLength += cell.size();
                            if (textLength > maxPreviewTextLength)
                                raise(Problem::PartTooLarge);
                            rows.resize(row.index - firstRow);
                            rows.append(row.cells);
                            return true;
                        },
                        {});
        return rows;
    });
}

} // namespace

QStringList sheetNames(const QString &path)
{
    return readTemplate(path,
                        [](const TemplateFormat &format, QFile &file) { return format.sheetNames(file); });
}

QStringList headerNames(const QString &path, const QString &sheet)
{
    const QList<QStringList> rows = rowTexts(path, sheet, 0, 0);
    return rows.isEmpty() ? QStringList() : columnNames(rows.first());
}

QList<QStringList> dataRows(const QString &path, const QString &sheet, int maxRows)
{
    return rowTexts(path, sheet, 1, std::clamp(maxRows, 0, maxPreviewRows));
}

} // namespace templates
