/*
 * Formats the description in the base initialiser, which runs before text and arguments are moved
 * into the members.
 */
#include "projectfileerror.h"

#include "automation/textformatter.h"

namespace projectfiles {

ProjectFileError::ProjectFileError(QString text, QList<automation::Variant> arguments, qint32 number)
    : AutomationError(number, automation::formatText(text, arguments), QString::fromLatin1(errorSource)),
      m_text(std::move(text)), m_arguments(std::move(arguments))
{}

} // namespace projectfiles
