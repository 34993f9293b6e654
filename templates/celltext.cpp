#include "celltext.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace templates {

namespace {

constexpr qint64 SecondsPerDay = 86400;
// 9999-12-31, the last day a workbook can show.
constexpr double LastSerialDay = 2958465;
// Integers up to 2^53 are exact in a double.
constexpr double LargestExactInteger = 9007199254740992.0;

QDate serialDate(qint64 day, bool from1904)
{
    if (from1904)
        return QDate(1904, 1, 1).addDays(day);
    // Day 60 of the 1900 system is 29 February 1900, a day that never was; later days are one
    // ahead of the calendar.
    return day < 60 ? QDate(1899, 12, 31).addDays(day) : QDate(1899, 12, 30).addDays(day);
}

} // namespace

QString numberText(double value)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) <= LargestExactInteger)
        return QString::number(qint64(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString valueText(double value, ValueKind kind, bool from1904)
{
    if (kind == ValueKind::Number || !std::isfinite(value) || value < 0 || value >= LastSerialDay + 1)
        return numberText(value);
    const qint64 seconds = std::llround(value * SecondsPerDay);
    const QDate date = serialDate(seconds / SecondsPerDay, from1904);
    const QTime time = QTime(0, 0).addSecs(int(seconds % SecondsPerDay));
    switch (kind) {
    case ValueKind::Date:
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    case ValueKind::Time:
        return time.toString(QStringLiteral("HH:mm:ss"));
    default:
        return date.toString(QStringLiteral("yyyy-MM-dd")) + u' ' + time.toString(QStringLiteral("HH:mm:ss"));
    }
}

} // namespace templates
