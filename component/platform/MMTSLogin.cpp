/*
 * Reads login data from the shared property store by process id and takes the property string
 * apart. GetPropsValue fetches the string once, then alternates ReadPropName and ReadPropValue,
 * each cutting its part off the front of the same text through SplitFirst, so the two must be
 * called in that order.
 */
#include "MMTS.h"

#include "automation/automationerror.h"
#include "automation/basicstrings.h"
#include "automation/conversions.h"
#include "automation/registry.h"

#include <QCoreApplication>

namespace R2OZAVurevuv::MMTS {

using namespace automation;

Variant GetConnectionProperty(const QString &sName)
{
    try {
        const qint32 lProcessID = qint32(QCoreApplication::applicationPid());
        const ObjectPtr objProps = CreateObject(QStringLiteral("PropsMgr.ShareProps"));
        const QString getProperty = QStringLiteral("GetProperty");
        Arguments args{lProcessID, sName};
        objProps->invoke(getProperty, CallKind::Method, args);
        // The store is asked twice: once for the kind of value it holds, once for the value.
        args = {lProcessID, sName};
        return objProps->invoke(getProperty, CallKind::Method, args);
    } catch (const AutomationError &failure) {
        // Number, description and help data are carried over, so a handler further up still sees
        // the original error; only the source grows.
        throw AutomationError(failure.number(), failure.description(),
                              QStringLiteral("D2UdurIvu.MMTS.GetConnectionProperty\r\n") + failure.source(),
                              failure.helpFile(), failure.helpContext());
    }
}

QString GetPropsString()
{
    return CStr(GetConnectionProperty(QStringLiteral("PropsString")));
}

ObjectPtr GetLoginObject()
{
    return GetConnectionProperty(QStringLiteral("RBLogin")).object();
}

// "a=1;b=2" split at "=" answers "a" and leaves "1;b=2". Without a delimiter the whole text is
// consumed, which lets the loop in GetPropsValue run out.
QString SplitFirst(QString &sText, const QString &sDelimiter) noexcept
{
    const qsizetype at = sDelimiter.isEmpty() ? -1 : sText.indexOf(sDelimiter);
    if (at < 0) {
        QString whole = sText;
        sText.clear();
        return whole;
    }
    QString first = sText.left(at);
    sText = sText.mid(at + sDelimiter.size());
    return first;
}

QString ReadPropName(QString &sText)
{
    return Trim(SplitFirst(sText, QStringLiteral("=")));
}

QString ReadPropValue(QString &sText)
{
    sText = Trim(sText);
    if (!sText.startsWith(u'{'))
        return Trim(SplitFirst(sText, QStringLiteral(";")));
    sText = sText.mid(1);
    const QString sValue = SplitFirst(sText, QStringLiteral("}"));
    // Drops whatever stands between the closing brace and the next ";", so "{a;b};C=1" answers
    // "a;b" and leaves "C=1".
    SplitFirst(sText, QStringLiteral(";"));
    return Trim(sValue);
}

QString GetPropsValue(const QString &sName) noexcept
{
    QString sText;
    try {
        sText = GetPropsString();
    } catch (const std::exception &) {
        sText.clear();
    }
    const QString sWanted = sName.toUpper();
    QString sValue;
    for (;;) {
        const QString sPropName = ReadPropName(sText);
        sValue = ReadPropValue(sText);
        // An exhausted text yields an empty name, which ends the search with the empty value read
        // beside it.
        if (sPropName.toUpper() == sWanted || sPropName.isEmpty())
            break;
    }
    return sValue;
}

} // namespace R2OZAVurevuv::MMTS
