#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace controls {

// A failure of a control as the window's procedures see it: a number and a description, with
// the numbers the window's error handling tests for (see `error` below). The window turns it
// into its own error type where a procedure passes errors on.
class ControlError : public std::exception
{
public:
    ControlError(qint32 number, QString description);

    // The error with the given number and its standard description; a number without one gets
    // the description "Control error <number>".
    static ControlError standard(qint32 number);
    static QString standardDescription(qint32 number);

    qint32 number() const { return m_number; }
    const QString &description() const { return m_description; }

    const char *what() const noexcept override;

private:
    qint32 m_number;
    QString m_description;
    QByteArray m_what;
};

namespace error {
constexpr qint32 InvalidPropertyValue = 380;      // "Invalid property value"
constexpr qint32 InvalidPropertyArrayIndex = 381; // "Invalid property array index"
constexpr qint32 CancelSelected = 32755;          // "Cancel was selected."
constexpr qint32 IndexOutOfBounds = 35600;        // "Index out of bounds"
constexpr qint32 ElementNotFound = 35601;         // "Element not found"
constexpr qint32 KeyNotUnique = 35602;            // "Key is not unique in collection"
constexpr qint32 InvalidKey = 35603;              // "Invalid key"
constexpr qint32 ImageListNotInitialized = 35613; // "ImageList must be initialized before it can be used"
} // namespace error

} // namespace controls
