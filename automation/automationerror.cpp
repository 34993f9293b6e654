/*
 * Builds the errors that the automation layer throws and supplies the standard text for known
 * numbers. The runtime factory looks its description up by number and goes through the same
 * constructor as an error with a text of its own, so both carry a ready-made message for what().
 */
#include "automationerror.h"

namespace automation {

AutomationError::AutomationError(qint32 number, QString description, QString source, QString helpFile,
                                 qint32 helpContext)
    : m_number(number), m_description(std::move(description)), m_source(std::move(source)),
      m_helpFile(std::move(helpFile)), m_helpContext(helpContext)
{
    // Made from the members, since the parameters have been moved from by now. Number 13 with its
    // standard text gives "Type mismatch (13)". Keeping the bytes in the object lets what() hand
    // out a pointer without allocating.
    m_what = QStringLiteral("%1 (%2)").arg(m_description).arg(m_number).toUtf8();
}

QString quotedText(const QString &sent)
{
    // Text of exactly 64 characters is returned whole; 65 become the first 64 and an ellipsis. The
    // size counts UTF-16 units.
    constexpr qsizetype longest = 64;
    return sent.size() <= longest ? sent : sent.left(longest) + QStringLiteral("…");
}

AutomationError AutomationError::runtime(qint32 number, const QString &source)
{
    // The help file stays empty and the help context 0.
    return AutomationError(number, standardDescription(number), source);
}

QString AutomationError::standardDescription(qint32 number)
{
    switch (number) {
    case error::InvalidProcedureCall:
        return QStringLiteral("Invalid procedure call or argument");
    case error::Overflow:
        return QStringLiteral("Overflow");
    case error::OutOfMemory:
        return QStringLiteral("Out of memory");
    case error::SubscriptOutOfRange:
        return QStringLiteral("Subscript out of range");
    case error::DivisionByZero:
        return QStringLiteral("Division by zero");
    case error::TypeMismatch:
        return QStringLiteral("Type mismatch");
    case error::ObjectVariableNotSet:
        return QStringLiteral("Object variable or With block variable not set");
    case error::InvalidUseOfNull:
        return QStringLiteral("Invalid use of Null");
    case error::ObjectRequired:
        return QStringLiteral("Object required");
    case error::CannotCreateObject:
        return QStringLiteral("ActiveX component can't create object");
    case error::MemberNotFound:
        return QStringLiteral("Object doesn't support this property or method");
    case error::WrongArgumentCount:
        return QStringLiteral("Wrong number of arguments or invalid property assignment");
    case error::InvalidArgument:
        return QStringLiteral("Arguments are of the wrong type, are out of acceptable range, or are in "
                              "conflict with one another.");
    case error::NoCurrentRecord:
        return QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                              "Requested operation requires a current record.");
    case error::ItemNotFound:
        return QStringLiteral("Item cannot be found in the collection corresponding to the requested "
                              "name or ordinal.");
    case error::ObjectClosed:
        return QStringLiteral("Operation is not allowed when the object is closed.");
    case error::ObjectOpen:
        return QStringLiteral("Operation is not allowed when the object is open.");
    case error::GenericFailure:
        return QStringLiteral("Unspecified error");
    default:
        // An unlisted number still gets a text, so runtime() can be called with any number.
        return QStringLiteral("Application-defined or object-defined error");
    }
}

const char *AutomationError::what() const noexcept
{
    // The pointer is into m_what and holds only as long as this error object does.
    return m_what.constData();
}

} // namespace automation
