#pragma once

#include "automation/variant.h"

namespace server {

// Checks of the arguments of server calls. A wrong argument raises error 5 "Invalid procedure
// call or argument" with a description naming the argument and what is wrong with it, and the
// given source (the ProgID of the class called).

[[noreturn]] void raiseWrongArgument(const QString &source, const QString &description);

// The longest text a session keeps of what its caller sent (user name, machine, function id,
// locked object), in UTF-16 code units.
inline constexpr qsizetype MaxStoredTextLength = 128;
// Raises error 5 naming `what` when the text is longer than MaxStoredTextLength.
void checkStoredText(const QString &text, const QString &what, const QString &source);

// A 32-bit whole number: a number or numeric text, rounded as CLng rounds. Null, objects and
// text that is no number are refused.
qint32 longArgument(const automation::Variant &value, const QString &what, const QString &source);

// Text: any value that is no object and not Null, converted as CStr converts.
QString textArgument(const automation::Variant &value, const QString &what, const QString &source);
// Text as textArgument takes it, at most MaxStoredTextLength long.
QString storedTextArgument(const automation::Variant &value, const QString &what, const QString &source);
// The login property string, the first argument of every call.
QString loginArgument(const automation::Arguments &args, const QString &source);

} // namespace server
