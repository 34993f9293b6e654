#pragma once

#include <QString>

#include <exception>

namespace automation {

// An automation error as callers of late-bound objects see it: a signed 32-bit number
// (0x80004005 reads as -2147467259), a description, the source that raised it and an
// optional help reference. Every failure of the automation layer is thrown as one.
class AutomationError : public std::exception
{
public:
    explicit AutomationError(qint32 number, QString description = {}, QString source = {},
                             QString helpFile = {}, qint32 helpContext = 0);

    // The error with the given runtime number and its usual English description
    // (5, 6, 7, 9, 11, 13, 91, 94, 424, 429, 438, 450, and the recordset errors 3001, 3021, 3265,
    // 3704, 3705).
    static AutomationError runtime(qint32 number, const QString &source = {});
    static QString standardDescription(qint32 number);

    qint32 number() const { return m_number; }
    const QString &description() const { return m_description; }
    const QString &source() const { return m_source; }
    const QString &helpFile() const { return m_helpFile; }
    qint32 helpContext() const { return m_helpContext; }

    const char *what() const noexcept override;

private:
    qint32 m_number;
    QString m_description;
    QString m_source;
    QString m_helpFile;
    qint32 m_helpContext;
    QByteArray m_what;
};

// What an error description quotes of a text that a caller sent: its first 64 characters, so that
// a long text cannot make every answer long.
QString quotedText(const QString &sent);

// Runtime error numbers used across the project.
namespace error {
constexpr qint32 InvalidProcedureCall = 5;
constexpr qint32 Overflow = 6;
constexpr qint32 OutOfMemory = 7;
constexpr qint32 SubscriptOutOfRange = 9;
constexpr qint32 DivisionByZero = 11;
constexpr qint32 TypeMismatch = 13;
constexpr qint32 ObjectVariableNotSet = 91;
constexpr qint32 InvalidUseOfNull = 94;
constexpr qint32 ObjectRequired = 424;
constexpr qint32 CannotCreateObject = 429;
constexpr qint32 MemberNotFound = 438;
constexpr qint32 WrongArgumentCount = 450;
constexpr qint32 InvalidArgument = 3001;
constexpr qint32 NoCurrentRecord = 3021;
constexpr qint32 ItemNotFound = 3265;
constexpr qint32 ObjectClosed = 3704;
constexpr qint32 ObjectOpen = 3705;
constexpr qint32 GenericFailure = -2147467259; // 0x80004005
} // namespace error

} // namespace automation
