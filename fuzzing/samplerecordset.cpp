/*
 * Builds a small recordset with fixed contents and lists the keys of the records its view shows.
 * Each call to sampleRecordset starts from a new recordset, so a filter or sort set on one does
 * not carry over to the next. viewOf relies on FKey being the first field, and it moves the
 * current record as it walks.
 */
#include "samplerecordset.h"

#include "automation/conversions.h"

namespace fuzzing {

using automation::Recordset;
using automation::Variant;
using Type = Recordset::FieldType;

std::shared_ptr<Recordset> sampleRecordset()
{
    const auto recordset = Recordset::create();
    recordset->appendField(QStringLiteral("FKey"), qint32(Type::Integer));
    recordset->appendField(QStringLiteral("FNumber"), qint32(Type::VarWChar), 50);
    recordset->appendField(QStringLiteral("FName"), qint32(Type::WChar), 100);
    recordset->appendField(QStringLiteral("FTypeID"), qint32(Type::SmallInt));
    recordset->appendField(QStringLiteral("FPrice"), qint32(Type::Double));
    recordset->appendField(QStringLiteral("FQty"), qint32(Type::Single));
    recordset->appendField(QStringLiteral("FCost"), qint32(Type::Currency));
    recordset->appendField(QStringLiteral("FDate"), qint32(Type::Date));
    recordset->appendField(QStringLiteral("Item Code"), qint32(Type::VarChar), 20);
    recordset->appendField(QStringLiteral("FActive"), qint32(Type::Boolean));
    recordset->appendField(QStringLiteral("FAny"), qint32(Type::Variant));
    recordset->open();
    const Variant null = Variant::null();
    // A fixed day in UTC keeps the dates independent of the machine's time zone.
    const QDateTime day(QDate(2024, 1, 10), QTime(0, 0), Qt::UTC);
    // Values stand in the order of the appendField calls, eleven to a record. Among them are edges
    // of the types: -32768 and 32767 for SmallInt, 5e-324 as the smallest positive double, and a
    // date at noon beside the same day at midnight.
    const QList<QList<Variant>> records = {
        {0, "A1", "Bolt", 210, 1.5, 0.1f, 2.5, day, "x-1", true, qint32(5)},
        {1, "a1", "bolt large", 210, -0.0, 1e30f, 0, day.addDays(22), "x-2", false, "five"},
        {2, "B1", "O'Malley nut", 220, null, null, -1e6, day.addSecs(43200), "y-1", true, 2.5},
        {3, "ZH", QStringLiteral("Wäscher 中文"), -32768, -0.5, -0.0f, null, null, null, false, null},
        {4, "", null, 32767, 1e300, 3.25f, 1e12, day.addYears(-100), "3", null, Variant()},
        {5, "C3", "Bolt", 210, 10.0, 2.0f, 7.5, day, "", true, day},
        {6, "c3", "", 0, 5e-324, 0.0f, 0.0001, day.addDays(-1), "x-1", false, true},
    };
    for (const QList<Variant> &record : records)
        recordset->appendRecord(record);
    return recordset;
}

std::vector<qint32> viewOf(Recordset &recordset)
{
    std::vector<qint32> keys;
    // An empty view returns before moveFirst(), so no move is tried without a record.
    if (recordset.recordCount() == 0)
        return keys;
    for (recordset.moveFirst(); !recordset.eof(); recordset.moveNext())
        keys.push_back(automation::CLng(recordset.value(qsizetype(0))));
    return keys;
}

} // namespace fuzzing
