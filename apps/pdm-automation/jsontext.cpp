#include "jsontext.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace automationhost {

QString jsonText(const QJsonValue &value)
{
    const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(text.mid(1, text.size() - 2));
}

} // namespace automationhost
