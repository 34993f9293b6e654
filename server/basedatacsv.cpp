/*
 * Turns CSV text into base-data entries, or raises at the first thing wrong with it, so a caller
 * gets the whole list or nothing. readBaseDataCsv reads the bytes and hands them to
 * parseBaseDataCsv, which splits all records first, takes the first one as the header and then
 * checks each later row against it. Every refusal goes through refuse, whose name argument (the
 * path, for a file) opens the message.
 */
#include "basedatacsv.h"

#include "automation/automationerror.h"
#include "automation/csvreader.h"
#include "contract/projectserver.h"

#include <QFile>
#include <QSet>

namespace server {

namespace {

const QString classIdColumn = QStringLiteral("FTypeID");
const QString itemClassColumn = QStringLiteral("FItemClassID");

[[noreturn]] void refuse(const QString &name, const QString &description)
{
    throw automation::AutomationError(automation::error::InvalidProcedureCall,
                                      QStringLiteral("%1: %2").arg(name, description),
                                      QStringLiteral("W2MPDMProject.BaseData"));
}

using automation::CsvReader;
using automation::CsvRecord;

// Collects records until the reader reports its end. The three failure cases need no break,
// because refuse does not return.
QList<CsvRecord> splitRecords(const QString &text, const QString &name)
{
    QList<CsvRecord> records;
    CsvReader reader = automation::csvReaderOf(text, u',');
    CsvRecord record;
    for (;;) {
        switch (reader.next(record)) {
        case CsvReader::Status::Record:
            // Records without fields are dropped here, so the header is the first record that has
            // any, and the row loop need not expect empty ones.
            if (!record.fields.isEmpty())
                records.append(std::move(record));
            continue;
        case CsvReader::Status::End:
            return records;
        case CsvReader::Status::UnclosedQuote:
            refuse(name, QStringLiteral("line %1: a quoted field is not closed").arg(record.line));
        case CsvReader::Status::RecordTooLong:
            refuse(name, QStringLiteral("line %1: the record is longer than %2 characters")
                             .arg(record.line)
                             .arg(CsvReader::Limits{}.maxRecordLength));
        case CsvReader::Status::TooManyFields:
            refuse(name, QStringLiteral("line %1: the record has more than %2 fields")
                             .arg(record.line)
                             .arg(CsvReader::Limits{}.maxFields));
        }
    }
}

} // namespace

QList<BaseDataEntry> parseBaseDataCsv(const QByteArray &content, BaseDataKind kind, const QString &name)
{
    QByteArray bytes = content;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QList<CsvRecord> records = splitRecords(QString::fromUtf8(bytes), name);
    if (records.isEmpty())
        refuse(name, QStringLiteral("the file is empty; it needs a header row naming FNumber and FName"));

    const QStringList header = [&] {
        QStringList names;
        for (const QString &column : records.first().fields)
            names.append(column.trimmed());
        return names;
    }();
    // A kind without classes gets the submessage column name here, but the header check below
    // refuses that column for it, so classAt is 0 or more only for kinds with classes.
    const QString classColumn = kind == BaseDataKind::Item ? itemClassColumn : classIdColumn;
    // The match is exact and case-sensitive on the trimmed names: " FNumber " is found, "fnumber"
    // is not. The columns may stand in any order.
    const qsizetype numberAt = header.indexOf(projectserver::basedata::FNumber);
    const qsizetype nameAt = header.indexOf(projectserver::basedata::FName);
    const qsizetype classAt = header.indexOf(classColumn);
    if (numberAt < 0 || nameAt < 0)
        refuse(name, QStringLiteral("the header row must name the columns FNumber and FName"));
    for (const QString &column : header) {
        const bool known = column == projectserver::basedata::FNumber ||
                           column == projectserver::basedata::FName ||
                           (column == classColumn && BaseDataStore::hasClasses(kind));
        if (!known)
            refuse(name, QStringLiteral(
                             "the header names the column \"%1\", which this kind of base data does not have")
                             .arg(column));
    }

    QList<BaseDataEntry> entries;
    QSet<QString> seen;
    for (qsizetype r = 1; r < records.size(); ++r) {
        const CsvRecord &record = records.at(r);
        // The positions found in the header are used as indexes into each row, so a row of another
        // length must be refused before the first at().
        if (record.fields.size() != header.size())
            refuse(name, QStringLiteral("line %1 has %2 fields, the header %3")
                             .arg(record.line)
                             .arg(record.fields.size())
                             .arg(header.size()));
        BaseDataEntry entry;
        entry.number = record.fields.at(numberAt).trimmed();
        entry.name = record.fields.at(nameAt).trimmed();
        // Only the number is required; an empty name is accepted. The test follows trimming, so a
        // number of blanks counts as empty.
        if (entry.number.isEmpty())
            refuse(name, QStringLiteral("line %1 has no FNumber").arg(record.line));
        if (classAt >= 0) {
            bool whole = false;
            // toInt also fails on empty text and on values outside 32 bits, so a class column that
            // is present must be filled in every row. Without the column classId keeps its 0.
            entry.classId = record.fields.at(classAt).trimmed().toInt(&whole);
            if (!whole)
                refuse(name, QStringLiteral("line %1: %2 \"%3\" is no whole number")
                                 .arg(record.line)
                                 .arg(classColumn, record.fields.at(classAt)));
        }
        // The line break keeps class and number apart: class 1 with number "23" and class 12 with
        // number "3" would both give "123" without it. The same number in two classes is therefore
        // no repeat.
        const QString key = QString::number(entry.classId) + u'\n' + entry.number;
        if (seen.contains(key))
            refuse(name,
                   QStringLiteral("line %1 repeats the number \"%2\"").arg(record.line).arg(entry.number));
        seen.insert(key);
        entries.append(entry);
    }
    // A file with just a header row gives an empty list, and BaseDataStore::replace with that list
    // leaves the kind without entries.
    return entries;
}

QList<BaseDataEntry> readBaseDataCsv(const QString &path, BaseDataKind kind)
{
    // The path serves as the name in all later messages; the file closes when this object goes out
    // of scope.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuse(path, QStringLiteral("the file cannot be read (%1)").arg(file.errorString()));
    return parseBaseDataCsv(file.readAll(), kind, path);
}

} // namespace server
