#include "storedtime.h"

#include <QDateTime>

#include <iterator>

namespace server {

namespace {

// The first and last times of the years written digit by digit.
constexpr qint64 firstFastTime = -30610224000000;
constexpr qint64 lastFastTime = 253402300799999;
constexpr qint64 msecsPerDay = 86400000;

} // namespace

QByteArray storedTimeAt(qint64 msecsSinceEpoch)
{
    if (msecsSinceEpoch < firstFastTime || msecsSinceEpoch > lastFastTime)
        return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::UTC)
            .toString(Qt::ISODateWithMs)
            .toLatin1();
    const qint64 days =
        (msecsSinceEpoch >= 0 ? msecsSinceEpoch : msecsSinceEpoch - (msecsPerDay - 1)) / msecsPerDay;
    const qint64 inDay = msecsSinceEpoch - days * msecsPerDay;
    // The proleptic Gregorian date of the day, in eras of 400 years from 0000-03-01.
    const qint64 shifted = days + 719468;
    const qint64 era = (shifted >= 0 ? shifted : shifted - 146096) / 146097;
    const qint64 dayOfEra = shifted - era * 146097;
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 monthFromMarch = (5 * dayOfYear + 2) / 153;
    const qint64 month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
    const qint64 year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    const qint64 day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
    char text[] = "0000-00-00T00:00:00.000Z";
    const auto put = [&text](qsizetype at, qint64 value, int digits) {
        for (qsizetype i = at + digits - 1; i >= at; --i, value /= 10)
            text[i] = char('0' + value % 10);
    };
    put(0, year, 4);
    put(5, month, 2);
    put(8, day, 2);
    put(11, inDay / 3600000, 2);
    put(14, inDay / 60000 % 60, 2);
    put(17, inDay / 1000 % 60, 2);
    put(20, inDay % 1000, 3);
    return QByteArray(text, qsizetype(std::size(text)) - 1);
}

} // namespace server
