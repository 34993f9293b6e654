/*
 * Decides whether a cell's number is shown as a plain number, a date, a time or both. Built-in
 * formats are looked up by index, while written-out codes are scanned once from left to right. The
 * scan gathers two flags, date and time, and combines them at the end. Neither way keeps anything
 * between calls.
 */
#include "numberformat.h"

namespace templates {

namespace {

// The length of the "AM/PM" or "A/P" that `code` starts with, in any case; 0 when none.
qsizetype clockMarkerLength(QStringView code)
{
    for (const QStringView marker : {QStringView(u"am/pm"), QStringView(u"a/p")}) {
        if (code.startsWith(marker, Qt::CaseInsensitive))
            return marker.size();
    }
    return 0;
}

} // namespace

// An index without a case gives Number: 14 is a date, 22 a date with a time, 2 a number.
ValueKind builtInFormatKind(quint16 formatIndex)
{
    switch (formatIndex) {
    case 14:
    case 15:
    case 16:
    case 17:
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 36:
    case 50:
    case 51:
    case 52:
    case 53:
    case 54:
    case 57:
    case 58:
        return ValueKind::Date;
    case 18:
    case 19:
    case 20:
    case 21:
    case 32:
    case 33:
    case 34:
    case 35:
    case 45:
    case 46:
    case 47:
    case 55:
    case 56:
        return ValueKind::Time;
    case 22:
        return ValueKind::DateTime;
    default:
        return ValueKind::Number;
    }
}

ValueKind formatCodeKind(QStringView code)
{
    bool date = false;
    bool time = false;
    // A run of "m" is minutes right after hours or right before seconds, months otherwise.
    bool afterHours = false;
    bool pendingMonth = false;
    // Decides a run of "m" that is still open. In "mm:ss" the "s" settles it as minutes, in
    // "mm-dd" the "d" settles it as months. Does nothing when no run is open.
    const auto settleMonth = [&](bool minutes) {
        if (pendingMonth)
            (minutes ? time : date) = true;
        pendingMonth = false;
    };
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i].toLower();
        if (c == u';')
            break;
        if (c == u'"') {
            i = code.indexOf(u'"', i + 1);
            if (i < 0)
                break;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            // These three take the next character as their operand, so it must not be read as a
            // date or time letter.
            ++i;
        } else if (c == u'[') {
            const qsizetype end = code.indexOf(u']', i + 1);
            if (end < 0)
                break;
            // Elapsed time, "[h]:mm"; colours and conditions say nothing about the kind.
            const QChar first = end > i + 1 ? code[i + 1].toLower() : QChar();
            if (first == u'h' || first == u'm' || first == u's') {
                time = true;
                afterHours = first == u'h';
            }
            i = end;
        } else if (const qsizetype marker = clockMarkerLength(code.sliced(i)); marker > 0) {
            settleMonth(false);
            time = true;
            // The loop's own step adds the last one. Left to the branches below, the "m" of the
            // marker would count as a month.
            i += marker - 1;
        } else if (c == u'y' || c == u'd') {
            settleMonth(false);
            date = true;
            afterHours = false;
        } else if (c == u'h') {
            settleMonth(false);
            time = true;
            afterHours = true;
        } else if (c == u's') {
            settleMonth(true);
            time = true;
            afterHours = false;
        } else if (c == u'm') {
            // The whole run counts once. Taken letter by letter, the second "m" of "h:mm" would no
            // longer follow the hours and would turn the time into a date with a time.
            while (i + 1 < code.size() && code[i + 1].toLower() == u'm')
                ++i;
            settleMonth(false);
            if (afterHours)
                time = true;
            else
                pendingMonth = true;
            afterHours = false;
        }
    }
    // A run still open at the end, as in "yyyy-mm", has no seconds after it and is months.
    settleMonth(false);
    if (date && time)
        return ValueKind::DateTime;
    if (date)
        return ValueKind::Date;
    return time ? ValueKind::Time : ValueKind::Number;
}

} // namespace templates
