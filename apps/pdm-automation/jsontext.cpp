/*
 * Writes a single JSON value as text. QJsonDocument takes only an object or a list at its top, so
 * the value is wrapped in a list and the brackets are cut off: 5 becomes [5], then 5.
 */
#include "jsontext.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace automationhost {

QByteArray jsonBytes(const QJsonValue &value)
{
    const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return text.mid(1, text.size() - 2);
}

QString jsonText(const QJsonValue &value)
{
    return QString::fromUtf8(jsonBytes(value));
}

} // namespace automationhost
