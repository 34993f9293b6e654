#pragma once

#include "variant.h"

namespace automation {

// The Basic conversion functions. Numeric text is read with "." as the decimal point and may
// carry "&H" (hexadecimal) or "&O" (octal) prefixes. Objects convert through their default
// member. Null raises 94 "Invalid use of Null" (CStr included), text that is no number 13
// "Type mismatch", a value outside the target's range 6 "Overflow". Empty converts to 0,
// False or "". Boolean True is -1.

// Rounds half to even: 2.5 -> 2, 3.5 -> 4, -2.5 -> -2.
qint32 CLng(const Variant &value);
qint16 CInt(const Variant &value);
// 0 is False and any other number True; "True" and "False" in any case, or numeric text.
bool CBool(const Variant &value);
double CDbl(const Variant &value);
float CSng(const Variant &value);
// Doubles with up to 15 significant digits, Singles with 7 (0.1 + 0.2 gives "0.3");
// Booleans as "True" and "False"; dates as "yyyy-MM-dd", "hh:mm:ss" or both.
QString CStr(const Variant &value);
// Dates from date text ("yyyy-MM-dd", "yyyy/M/d", with an optional time) or from a number of
// days since 1899-12-30.
QDateTime CDate(const Variant &value);
// The number at the start of the text, blanks anywhere ignored; 0 when there is none.
double Val(const QString &text);

// Conversions between dates and their serial number (days since 1899-12-30, time as fraction).
double dateToSerial(const QDateTime &date);
QDateTime serialToDate(double serial);

// The value behind a variant: for an object its default member's value, otherwise itself.
// Nothing raises 91.
Variant valueOf(const Variant &value);

} // namespace automation
