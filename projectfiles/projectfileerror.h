#pragma once

#include "automation/automationerror.h"
#include "automation/variant.h"

namespace projectfiles {

// The source the errors of project files name.
inline constexpr auto errorSource = "ProjectFile";

// Why a project could not be exported or imported. The description is the Chinese text with its
// arguments put in; a caller that shows it in the user's language translates text() (the
// translation key) and puts arguments() into the translation's %1, %2 ... in order.
class ProjectFileError : public automation::AutomationError
{
public:
    explicit ProjectFileError(QString text, QList<automation::Variant> arguments = {},
                              qint32 number = automation::error::GenericFailure);

    const QString &text() const { return m_text; }
    const QList<automation::Variant> &arguments() const { return m_arguments; }

private:
    QString m_text;
    QList<automation::Variant> m_arguments;
};

} // namespace projectfiles
