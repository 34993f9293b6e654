#include "csvtemplate.h"

#include "csvtext.h"
#include "rowtexts.h"
#include "templateerror.h"

#include "automation/csvreader.h"

#include <QFileInfo>

namespace templates::csv {

namespace {

using automation::CsvReader;
using automation::CsvRecord;

QString sheetName(const QFile &file)
{
    return QFileInfo(file.fileName()).completeBaseName();
}

// The fields of the first `count` lines of the sheet's text, blank lines as empty rows; fewer at
// the end of the text.
QList<QStringList> leadingRows(QFile &file, const QString &sheet, qsizetype count)
{
    if (sheet != sheetName(file))
        raise(Problem::NoSuchSheet);
    CsvText text(file);
    CsvReader reader = text.records();
    QList<QStringList> rows;
    CsvRecord record;
    while (rows.size() < count) {
        switch (reader.next(record)) {
        case CsvReader::Status::Record: {
            QStringList &row = rows.emplace_back();
            for (qsizetype column = 0; column < record.fields.size(); ++column)
                placeCell(row, column, std::move(record.fields[column]));
            break;
        }
        case CsvReader::Status::End:
            return rows;
        case CsvReader::Status::UnclosedQuote:
            raise(Problem::UnclosedQuote);
        case CsvReader::Status::RecordTooLong:
        case CsvReader::Status::TooManyFields:
            raise(Problem::RowTooLarge);
        }
    }
    return rows;
}

} // namespace

QStringList sheetNames(QFile &file)
{
    CsvText text(file);
    return {sheetName(file)};
}

QStringList headerNames(QFile &file, const QString &sheet)
{
    const QList<QStringList> rows = leadingRows(file, sheet, 1);
    return rows.isEmpty() ? QStringList() : columnNames(rows.first());
}

QList<QStringList> dataRows(QFile &file, const QString &sheet, int maxRows)
{
    QList<QStringList> rows = leadingRows(file, sheet, qsizetype(maxRows) + 1);
    if (!rows.isEmpty())
        rows.removeFirst();
    dropTrailingEmptyRows(rows);
    return rows;
}

} // namespace templates::csv
