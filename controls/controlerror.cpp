/*
 * Builds the exception that carries a control's error number, description and ready-made what()
 * text. Throwing code can pass just the number to standard, which looks the description up.
 */
#include "controlerror.h"

namespace controls {

// m_description must stay declared before m_what: the text is built from the member, because the
// parameter has been moved from by then. Number 380 gives "380: Invalid property value".
ControlError::ControlError(qint32 number, QString description)
    : m_number(number), m_description(std::move(description)),
      m_what(QStringLiteral("%1: %2").arg(number).arg(m_description).toUtf8())
{}

ControlError ControlError::standard(qint32 number)
{
    return ControlError(number, standardDescription(number));
}

QString ControlError::standardDescription(qint32 number)
{
    switch (number) {
    case error::InvalidPropertyValue:
        return QStringLiteral("Invalid property value");
    case error::InvalidPropertyArrayIndex:
        return QStringLiteral("Invalid property array index");
    case error::CancelSelected:
        return QStringLiteral("Cancel was selected.");
    case error::IndexOutOfBounds:
        return QStringLiteral("Index out of bounds");
    case error::ElementNotFound:
        return QStringLiteral("Element not found");
    case error::KeyNotUnique:
        return QStringLiteral("Key is not unique in collection");
    case error::InvalidKey:
        return QStringLiteral("Invalid key");
    case error::ImageListNotInitialized:
        return QStringLiteral("ImageList must be initialized before it can be used");
    default:
        return QStringLiteral("Control error %1").arg(number);
    }
}

const char *ControlError::what() const noexcept
{
    // The pointer stays valid while this object lives unchanged, as the bytes are a member and not
    // a temporary.
    return m_what.constData();
}

} // namespace controls
