#pragma once

#include "automation/recordset.h"

#include <QDateTime>

// Values the typed JSON tests send.

inline QDateTime utcDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                         int ms = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), Qt::UTC);
}

// Four materials with a text, a Long, a Double (one of them -0) and a Date (one Null) each.
inline std::shared_ptr<automation::Recordset> materials()
{
    using automation::Recordset;
    const auto recordset = Recordset::create();
    recordset->appendField(QStringLiteral("FNumber"), qint32(Recordset::FieldType::VarWChar), 50);
    recordset->appendField(QStringLiteral("FQty"), qint32(Recordset::FieldType::Integer), 0);
    recordset->appendField(QStringLiteral("FPrice"), qint32(Recordset::FieldType::Double), 0);
    recordset->appendField(QStringLiteral("FDate"), qint32(Recordset::FieldType::Date), 0);
    recordset->open();
    recordset->appendRecord({"M-01", qint32(5), 0.1, utcDate(2024, 1, 2)});
    recordset->appendRecord({"M-02", qint32(1), 2.5, automation::Variant::null()});
    recordset->appendRecord({"M-03", qint32(9), -0.0, utcDate(2024, 1, 3, 8, 0, 0, 250)});
    recordset->appendRecord({"M-04", qint32(7), 1e-9, utcDate(2023, 12, 31)});
    return recordset;
}
