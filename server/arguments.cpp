/*
 * Converts and checks the arguments of server methods, so that a bad one is reported with a
 * description naming it instead of a bare conversion error. `what` names the argument in that text
 * and `source` goes into the error as its source.
 */
#include "arguments.h"

#include "automation/automationerror.h"
#include "automation/conversions.h"

namespace server {

void raiseWrongArgument(const QString &source, const QString &description)
{
    throw automation::AutomationError(automation::error::InvalidProcedureCall, description, source);
}

qint32 longArgument(const automation::Variant &value, const QString &what, const QString &source)
{
    // Objects and Null skip the conversion and go straight to the error at the end. A failed CLng
    // is swallowed and ends there too, so both cases give the same message. raiseWrongArgument
    // always throws, which is why no return follows it.
    if (!value.isObject() && !value.isNull()) {
        try {
            return automation::CLng(value);
        } catch (const automation::AutomationError &) {
        }
    }
    raiseWrongArgument(source,
                       QStringLiteral("%1 must be a whole number; the %2 given does not convert to one")
                           .arg(what, value.typeName()));
}

QString textArgument(const automation::Variant &value, const QString &what, const QString &source)
{
    if (value.isObject() || value.isNull())
        raiseWrongArgument(source, QStringLiteral("%1 must be text, not %2").arg(what, value.typeName()));
    return automation::CStr(value);
}

void checkStoredText(const QString &text, const QString &what, const QString &source)
{
    // A text of exactly MaxStoredTextLength passes. The size counts UTF-16 code units, so a
    // character outside the basic plane counts as two.
    if (text.size() > MaxStoredTextLength)
        raiseWrongArgument(source, QStringLiteral("%1 has at most %2 characters, not %3")
                                       .arg(what)
                                       .arg(MaxStoredTextLength)
                                       .arg(text.size()));
}

// The length is measured after conversion, so a number is judged by its text.
QString storedTextArgument(const automation::Variant &value, const QString &what, const QString &source)
{
    QString text = textArgument(value, what, source);
    checkStoredText(text, what, source);
    return text;
}

QString loginArgument(const automation::Arguments &args, const QString &source)
{
    // The login must be the first argument, and the list must not be empty.
    return textArgument(args.at(0), QStringLiteral("The login property string"), source);
}

} // namespace server
