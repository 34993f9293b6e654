#pragma once

#include <QString>

#include <exception>

namespace R2OZAVurevuv {

// What a caught error says of itself: the number, source and description of an automation or
// control error; any other failure has number 0, no source and its own text.
struct ErrorInfo
{
    qint32 number = 0;
    QString source;
    QString description;
};

ErrorInfo errorInfo(const std::exception &failure);

} // namespace R2OZAVurevuv
