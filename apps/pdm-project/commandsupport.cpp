/*
 * Gives the commands that log in a common way to translate text, to report a problem and to run
 * their work inside a login. Failures thrown by the login or by the work both end as one line on
 * standard error and an exit code.
 */
#include "commandsupport.h"

#include "automation/textformatter.h"
#include "host/hostlogin.h"
#include "platform/MMTS.h"
#include "projectfiles/projectfileerror.h"

#include <iostream>

namespace pdmproject {

QString localized(const QString &text, const QList<automation::Variant> &arguments)
{
    try {
        return R2OZAVurevuv::MMTS::FormatLocalString(text, arguments);
    } catch (const automation::AutomationError &) {
        // Formats the untranslated text, so a faulty translation never hides the message itself.
        return automation::formatText(text, arguments);
    }
}

void tell(const QString &line)
{
    std::cerr << "pdm-project: " << line.toStdString() << '\n';
}

int withLogin(const QStringList &options, const std::function<int(const QString &login)> &work)
{
    QString problem;
    const auto hostOptions = host::parseHostOptions(options, &problem);
    if (!hostOptions) {
        tell(problem);
        std::cerr << host::hostOptionsUsage().toStdString();
        return 2;
    }
    try {
        // The login object lives until the work has returned, and is gone before a failure is
        // told.
        const host::HostLogin login(*hostOptions);
        return work(R2OZAVurevuv::MMTS::GetPropsString());
    } catch (const projectfiles::ProjectFileError &failure) {
        tell(localized(failure.text(), failure.arguments()));
    } catch (const automation::AutomationError &failure) {
        tell(R2OZAVurevuv::MMTS::LoadLocalString(failure.description()));
    }
    return 1;
}

} // namespace pdmproject
