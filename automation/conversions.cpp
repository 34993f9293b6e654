/*
 * Converts variants to numbers, text, truth values and dates by Basic's rules. A conversion first
 * reduces an object to its default member with valueOf; the numeric ones then meet in toNumber,
 * which works in double, and the integer ones round and check the range afterwards. Dates pass to
 * and from numbers as days since a fixed epoch, with the clock reading kept in UTC so that no
 * local time change shifts it. Failures are thrown as AutomationError through raise; Val reads a
 * leading number instead of requiring the whole text to be one.
 */
#include "conversions.h"

#include "automationerror.h"
#include "object.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace automation {

namespace {

// Day 0 of the serial numbers, so 1900-01-01 is 2. A date on this day also stands for a time
// without a date in formatDate and dateFromText.
const QDate serialEpoch(1899, 12, 30);
constexpr qint64 msPerDay = 24LL * 60 * 60 * 1000;

[[noreturn]] void raise(qint32 number)
{
    throw AutomationError::runtime(number);
}

// Reads "&H1F" / "&O17" prefixed integers; false when the text has no such prefix.
bool parseRadixText(const QString &text, double &result)
{
    if (text.size() < 3 || text.at(0) != u'&')
        return false;
    const QChar prefix = text.at(1).toUpper();
    const int base = prefix == u'H' ? 16 : prefix == u'O' ? 8 : 0;
    if (base == 0)
        return false;
    bool ok = false;
    const qulonglong raw = text.mid(2).toULongLong(&ok, base);
    if (!ok)
        raise(error::TypeMismatch);
    // Hexadecimal and octal literals up to 32 bits read as signed Longs, as in Basic.
    if (raw <= 0xFFFF && text.size() - 2 <= (base == 16 ? 4 : 6))
        result = double(qint16(quint16(raw)));
    else if (raw <= 0xFFFFFFFFULL)
        result = double(qint32(quint32(raw)));
    else
        raise(error::Overflow);
    return true;
}

double numberFromText(const QString &text)
{
    const QString trimmed = text.trimmed();
    double result = 0;
    if (parseRadixText(trimmed, result))
        return result;
    bool ok = false;
    result = trimmed.toDouble(&ok);
    if (!ok || trimmed.isEmpty())
        raise(error::TypeMismatch);
    return result;
}

double toNumber(const Variant &input)
{
    const Variant value = valueOf(input);
    switch (value.type()) {
    case Variant::Type::Empty:
        return 0;
    case Variant::Type::Null:
        raise(error::InvalidUseOfNull);
    case Variant::Type::Boolean:
        return value.boolean() ? -1 : 0;
    case Variant::Type::Integer:
        return value.integer();
    case Variant::Type::Long:
        return value.longValue();
    case Variant::Type::Single:
        return value.single();
    case Variant::Type::Double:
        return value.doubleValue();
    case Variant::Type::Date:
        return dateToSerial(value.date());
    case Variant::Type::String:
        return numberFromText(value.string());
    // Reached when the default member is itself an object, since valueOf goes only one level down.
    case Variant::Type::Object:
        break;
    }
    raise(error::TypeMismatch);
}

double roundHalfToEven(double number)
{
    const double rounded = std::round(number);
    // Only an exact half takes this way, by rounding half of the number and doubling it: 2.5 gives
    // 1.25, 1, then 2; 3.5 gives 1.75, 2, then 4.
    if (std::fabs(number - std::trunc(number)) == 0.5)
        return 2.0 * std::round(number / 2.0);
    return rounded;
}

template <class Integer> Integer toRoundedInteger(const Variant &value)
{
    const double rounded = roundHalfToEven(toNumber(value));
    // The range is checked on the rounded number and before the cast, which is undefined outside
    // it. For qint16, 32767.4 becomes 32767 and passes, while 32767.5 becomes 32768 and overflows.
    // The limits are exact in a double for 16 and 32 bits; a 64-bit type would need another check.
    if (!std::isfinite(rounded) || rounded < double(std::numeric_limits<Integer>::min()) ||
        rounded > double(std::numeric_limits<Integer>::max()))
        raise(error::Overflow);
    return Integer(rounded);
}

QString formatFloating(double number, int significantDigits)
{
    // Taken apart so that negative zero does not print as "-0".
    if (number == 0)
        return QStringLiteral("0");
    char buffer[64];
    // %G drops trailing zeros and changes to an exponent when the number has more whole digits
    // than asked for: with 15 digits, 1e15 prints as "1E+15".
    std::snprintf(buffer, sizeof buffer, "%.*G", significantDigits, number);
    return QString::fromLatin1(buffer);
}

QString formatDate(const QDateTime &date)
{
    const bool hasTime = date.time() != QTime(0, 0);
    // Asked before the midnight test, so serial 0 prints as "00:00:00" and 0.5 as "12:00:00",
    // without the epoch's date.
    if (date.date() == serialEpoch)
        return date.time().toString(QStringLiteral("HH:mm:ss"));
    if (!hasTime)
        return date.date().toString(QStringLiteral("yyyy-MM-dd"));
    return date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime dateFromText(const QString &text)
{
    const QString trimmed = text.trimmed();
    static const QStringList formats = {
        QStringLiteral("yyyy-MM-dd HH:mm:ss"),
        QStringLiteral("yyyy-MM-dd HH:mm"),
        QStringLiteral("yyyy-MM-dd"),
        QStringLiteral("yyyy/M/d H:mm:ss"),
        QStringLiteral("yyyy/M/d H:mm"),
        QStringLiteral("yyyy/M/d"),
        QStringLiteral("HH:mm:ss"),
        QStringLiteral("H:mm"),
    };
    for (const QString &format : formats) {
        QDateTime parsed = QDateTime::fromString(trimmed, format);
        if (parsed.isValid()) {
            // A format without a year leaves Qt's default date in place; the epoch replaces it, so
            // "12:00" has the serial number 0.5.
            if (!format.contains(u'y'))
                parsed.setDate(serialEpoch);
            // Relabels the clock reading as UTC without shifting it, to agree with serialToDate.
            parsed.setTimeSpec(Qt::UTC);
            return parsed;
        }
    }
    QDateTime iso = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (!iso.isValid())
        raise(error::TypeMismatch);
    iso.setTimeSpec(Qt::UTC);
    return iso;
}

} // namespace

Variant valueOf(const Variant &value)
{
    if (!value.isObject())
        return value;
    const ObjectPtr object = value.object();
    if (!object)
        raise(error::ObjectVariableNotSet);
    // The empty name asks for the default member.
    return object->get(QString());
}

qint32 CLng(const Variant &value)
{
    return toRoundedInteger<qint32>(value);
}

qint16 CInt(const Variant &value)
{
    return toRoundedInteger<qint16>(value);
}

bool CBool(const Variant &input)
{
    const Variant value = valueOf(input);
    if (value.isString()) {
        const QString text = value.string().trimmed();
        // The two words are settled here because toNumber would refuse them as text. Other text
        // has to be numeric: "0" is False, "-2" True, and "yes" raises a type mismatch.
        if (text.compare(u"True", Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(u"False", Qt::CaseInsensitive) == 0)
            return false;
    }
    return toNumber(value) != 0;
}

double CDbl(const Variant &value)
{
    return toNumber(value);
}

float CSng(const Variant &value)
{
    const double number = toNumber(value);
    // Only finite numbers are checked; an infinity or NaN passes into the float as it is.
    if (std::isfinite(number) && std::fabs(number) > double(std::numeric_limits<float>::max()))
        raise(error::Overflow);
    return float(number);
}

QString CStr(const Variant &input)
{
    const Variant value = valueOf(input);
    switch (value.type()) {
    case Variant::Type::Empty:
        return {};
    case Variant::Type::Null:
        raise(error::InvalidUseOfNull);
    case Variant::Type::Boolean:
        return value.boolean() ? QStringLiteral("True") : QStringLiteral("False");
    case Variant::Type::Integer:
        return QString::number(value.integer());
    case Variant::Type::Long:
        return QString::number(value.longValue());
    case Variant::Type::Single:
        return formatFloating(value.single(), 7);
    case Variant::Type::Double:
        return formatFloating(value.doubleValue(), 15);
    case Variant::Type::Date:
        return formatDate(value.date());
    case Variant::Type::String:
        return value.string();
    case Variant::Type::Object:
        break;
    }
    raise(error::TypeMismatch);
}

QDateTime CDate(const Variant &input)
{
    const Variant value = valueOf(input);
    switch (value.type()) {
    case Variant::Type::Null:
        raise(error::InvalidUseOfNull);
    case Variant::Type::Date:
        return value.date();
    case Variant::Type::String:
        return dateFromText(value.string());
    default:
        // Empty counts as 0 and gives the epoch at midnight; Boolean True counts as -1 and gives
        // the day before.
        return serialToDate(toNumber(value));
    }
}

double Val(const QString &text)
{
    QString digits;
    // Blanks go first, so "1 2 3" reads as 123.
    for (const QChar c : text) {
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r')
            continue;
        digits.append(c);
    }
    if (digits.startsWith(u'&') && digits.size() > 1) {
        const QChar kind = digits.at(1).toUpper();
        const QString allowed = kind == u'H'   ? QStringLiteral("0123456789ABCDEFabcdef")
                                : kind == u'O' ? QStringLiteral("01234567")
                                               : QString();
        qsizetype end = 2;
        while (end < digits.size() && allowed.contains(digits.at(end)))
            ++end;
        double result = 0;
        // Only the valid digits are handed on, so "&HFFzz" reads as 255, and a prefix without
        // digits gives 0. A number beyond 32 bits still raises, as parseRadixText does.
        return end > 2 && parseRadixText(digits.left(end), result) ? result : 0;
    }
    // The longest prefix of the form [sign] digits [. digits] [E|D [sign] digits].
    auto digitsFrom = [&](qsizetype from) {
        qsizetype at = from;
        while (at < digits.size() && digits.at(at).isDigit() && digits.at(at).unicode() < 128)
            ++at;
        return at;
    };
    qsizetype at = 0;
    if (at < digits.size() && (digits.at(at) == u'+' || digits.at(at) == u'-'))
        ++at;
    qsizetype afterInteger = digitsFrom(at);
    bool any = afterInteger > at;
    at = afterInteger;
    if (at < digits.size() && digits.at(at) == u'.') {
        const qsizetype afterFraction = digitsFrom(at + 1);
        any = any || afterFraction > at + 1;
        at = afterFraction;
    }
    // A sign or point alone is no number, while ".5" is one through its fraction.
    if (!any)
        return 0;
    qsizetype end = at;
    if (at < digits.size() && (digits.at(at).toUpper() == u'E' || digits.at(at).toUpper() == u'D')) {
        qsizetype exponent = at + 1;
        if (exponent < digits.size() && (digits.at(exponent) == u'+' || digits.at(exponent) == u'-'))
            ++exponent;
        const qsizetype afterExponent = digitsFrom(exponent);
        if (afterExponent > exponent) {
            digits[at] = u'E';
            end = afterExponent;
        }
    }
    return digits.left(end).toDouble();
}

double dateToSerial(const QDateTime &date)
{
    const qint64 days = serialEpoch.daysTo(date.date());
    const double fraction = double(date.time().msecsSinceStartOfDay()) / double(msPerDay);
    // Before the epoch the fraction still counts forward from midnight, as in Basic.
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

QDateTime serialToDate(double serial)
{
    // Checked before the cast to qint64, which needs a finite number in range.
    if (!std::isfinite(serial) || std::fabs(serial) > 2958465.0)
        raise(error::Overflow);
    const double wholeDays = std::trunc(serial);
    // The fraction's size is added forward from midnight, the reverse of dateToSerial: -1.25 is
    // 1899-12-29 at 06:00. Rounding up to a full day is carried into the next date by addMSecs.
    const qint64 ms = qRound64(std::fabs(serial - wholeDays) * double(msPerDay));
    QDateTime result(serialEpoch.addDays(qint64(wholeDays)), QTime(0, 0), Qt::UTC);
    return result.addMSecs(ms);
}

} // namespace automation
