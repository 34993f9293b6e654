#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

namespace automationhost {

// A JSON value as compact UTF-8, as Qt's writer gives it inside an object or a list.
QByteArray jsonBytes(const QJsonValue &value);
// The same as text, for error descriptions.
QString jsonText(const QJsonValue &value);

} // namespace automationhost
