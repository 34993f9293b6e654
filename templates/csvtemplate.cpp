/*
 * Presents a CSV file as a workbook of one sheet. Each call builds its own CsvText, which starts
 * again at the beginning of the file, so no state is kept between calls. Rows are pulled one
 * record at a time, and those before the first row asked for are parsed and dropped.
 */
#include "csvtemplate.h"

#include "automation/csvreader.h"
#include "csvtext.h"
#include "rowtexts.h"
#include "templateerror.h"

#include <QFileInfo>

namespace templates::csv {

namespace {

using automation::CsvReader;
using automation::CsvRecord;

QString sheetName(const QFile &file)
{
    // Only the last suffix goes: "budget.2024.csv" gives "budget.2024".
    return QFileInfo(file.fileName()).completeBaseName();
}

QStringList rowOf(CsvRecord &record)
{
    QStringList row;
    for (qsizetype column = 0; column < record.fields.size(); ++column)
        placeCell(row, column, std::move(record.fields[column]));
    return row;
}

} // namespace

QStringList sheetNames(QFile &file)
{
    // Not used further: constructing it decodes the first piece, which raises for binary data or
    // an unsupported encoding.
    const CsvText text(file);
    return {sheetName(file)};
}

bool readRows(QFile &file, const QString &sheet, int firstRow, int lastRow, const RowVisitor &visit,
              const RowReadLimits &)
{
    if (sheet != sheetName(file))
        raise(Problem::NoSuchSheet);
    if (lastRow < firstRow)
        return true;
    const qint64 fileSize = file.size();
    CsvText text(file);
    CsvReader reader = text.records();
    CsvRecord record;
    for (int row = 0; row <= lastRow; ++row) {
        switch (reader.next(record)) {
        case CsvReader::Status::Record:
            if (row >= firstRow) {
                QStringList cells = rowOf(record);
                // Skipped lines still advance `row`, so the numbers given to `visit` have gaps.
                // The file position moves by whole pieces and runs ahead of the row.
                if (!cells.isEmpty() && !visit({row, std::move(cells)}, {file.pos(), fileSize}))
                    return false;
            }
            break;
        case CsvReader::Status::End:
            return true;
        case CsvReader::Status::UnclosedQuote:
            raise(Problem::UnclosedQuote);
        case CsvReader::Status::RecordTooLong:
        case CsvReader::Status::TooManyFields:
            raise(Problem::RowTooLarge);
        }
    }
    return true;
}

} // namespace templates::csv
