#include "celltext.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <charconv>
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

// The shortest text that reads back as the finite `value`, written as QString::number(value, 'g',
// QLocale::FloatingPointShortest) writes it: with an exponent ("1.5e+20", "1e-05") only where that
// is shorter than the plain form ("0.001", "169864818427456600000"). Several times faster, which
// a preview of many numbers notices.
QString shortestText(double value)
{
    // "-d.dddddddddddddddde-308": at most 17 digits, a sign, a point and a 5-character exponent.
    char scientific[32];
    const auto written =
        std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific);
    const char *at = scientific;
    const bool negative = *at == '-';
    if (negative)
        ++at;
    char digits[20];
    int count = 0;
    for (; *at != 'e'; ++at) {
        if (*at != '.')
            digits[count++] = *at;
    }
    int exponent = 0;
    std::from_chars(at + (at[1] == '+' ? 2 : 1), written.ptr, exponent);
    const int magnitude = std::abs(exponent);

    const int scientificLength = count + (count > 1 ? 1 : 0) + 2 + (magnitude >= 100 ? 3 : 2);
    const int plainLength =
        exponent < 0 ? count + 1 - exponent : std::max(count, exponent + 1) + (exponent + 1 < count ? 1 : 0);
    // The plain form of a double has at most 17 digits and 323 zeros around them.
    char text[400];
    char *out = text;
    if (negative)
        *out++ = '-';
    const auto put = [&](const char *from, int length) { out = std::copy_n(from, length, out); };
    if (scientificLength < plainLength) {
        put(digits, 1);
        if (count > 1) {
            *out++ = '.';
            put(digits + 1, count - 1);
        }
        *out++ = 'e';
        *out++ = exponent < 0 ? '-' : '+';
        if (magnitude < 10)
            *out++ = '0';
        out = std::to_chars(out, text + sizeof text, magnitude).ptr;
    } else if (exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, -exponent - 1, '0');
        put(digits, count);
    } else if (exponent + 1 >= count) {
        put(digits, count);
        out = std::fill_n(out, exponent + 1 - count, '0');
    } else {
        put(digits, exponent + 1);
        *out++ = '.';
        put(digits + exponent + 1, count - exponent - 1);
    }
    return QString::fromLatin1(text, out - text);
}

} // namespace

QString numberText(double value)
{
    if (!std::isfinite(value))
        return QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (value == std::trunc(value) && std::fabs(value) <= LargestExactInteger)
        return QString::number(qint64(value));
    return shortestText(value);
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
