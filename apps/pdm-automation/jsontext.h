#pragma once

#include <QJsonValue>
#include <QString>

namespace automationhost {

// A JSON value as compact text, for error descriptions.
QString jsonText(const QJsonValue &value);

} // namespace automationhost
