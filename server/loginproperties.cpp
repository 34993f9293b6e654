#include "loginproperties.h"

#include "contract/projectserver.h"

#include "automation/automationerror.h"

namespace server {

namespace {

// The text before the first delimiter; the rest (after it) stays in text. Views into the
// string, so that reading the entries before the one asked for allocates nothing.
QStringView takeUntil(QStringView &text, QChar delimiter)
{
    const qsizetype at = text.indexOf(delimiter);
    const QStringView head = at < 0 ? text : text.left(at);
    text = at < 0 ? QStringView() : text.mid(at + 1);
    return head;
}

QStringView takeValue(QStringView &text)
{
    text = text.trimmed();
    if (!text.startsWith(u'{'))
        return takeUntil(text, u';').trimmed();
    text = text.mid(1);
    const QStringView value = takeUntil(text, u'}');
    takeUntil(text, u';');
    return value.trimmed();
}

} // namespace

QString loginPropertyValue(const QString &properties, const QString &name)
{
    QStringView text(properties);
    while (!text.isEmpty()) {
        const QStringView entryName = takeUntil(text, u'=').trimmed();
        const QStringView value = takeValue(text);
        if (!entryName.isEmpty() && entryName.compare(name, Qt::CaseInsensitive) == 0)
            return value.toString();
    }
    return {};
}

QString loginPropertyEntry(const QString &name, const QString &value)
{
    // Reading skips blanks before a value, so a "{" after them opens braces as well.
    const bool braced = value.contains(u';') || QStringView(value).trimmed().startsWith(u'{');
    if (braced && value.contains(u'}'))
        throw automation::AutomationError(
            automation::error::InvalidProcedureCall,
            QStringLiteral("The login property %1 cannot hold a value with both "
                           "\";\" (or a leading \"{\") and \"}\"")
                .arg(name));
    return braced ? name + QStringLiteral("={") + value + u'}' : name + u'=' + value;
}

QString loginPropertyString(const QString &language, const QString &userName, qint32 userId,
                            const QString &token)
{
    namespace login = projectserver::login;
    return loginPropertyEntry(login::Language, language) + u';' +
           loginPropertyEntry(login::UserName, userName) + u';' +
           loginPropertyEntry(login::UserID, QString::number(userId)) + u';' + login::Session +
           QStringLiteral("={") + token + u'}';
}

} // namespace server
