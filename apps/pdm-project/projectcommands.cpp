#include "projectcommands.h"

#include "automation/textformatter.h"
#include "host/hostlogin.h"
#include "host/hostoptions.h"
#include "platform/MMTS.h"
#include "projectfiles/projecttransfer.h"

#include <iostream>

namespace pdmproject {

namespace {

using R2OZAVurevuv::MMTS::LoadLocalString;

// The text in the user's language with the arguments put in; the Chinese text when the
// translation cannot be formatted.
QString localized(const QString &text, const QList<automation::Variant> &arguments)
{
    try {
        return R2OZAVurevuv::MMTS::FormatLocalString(text, arguments);
    } catch (const automation::AutomationError &) {
        return automation::formatText(text, arguments);
    }
}

void tell(const QString &line)
{
    std::cerr << "pdm-project: " << line.toStdString() << '\n';
}

// Logs in as the host options ask and runs the work with the login property string. A failure
// is told in the user's language and ends with exit code 1; options that cannot be read with 2.
template <typename Work> int withLogin(const QStringList &options, Work work)
{
    QString problem;
    const auto hostOptions = host::parseHostOptions(options, &problem);
    if (!hostOptions) {
        tell(problem);
        std::cerr << host::hostOptionsUsage().toStdString();
        return 2;
    }
    try {
        const host::HostLogin login(*hostOptions);
        work(R2OZAVurevuv::MMTS::GetPropsString());
        return 0;
    } catch (const projectfiles::ProjectFileError &failure) {
        tell(localized(failure.text(), failure.arguments()));
    } catch (const automation::AutomationError &failure) {
        tell(LoadLocalString(failure.description()));
    }
    return 1;
}

} // namespace

int runExport(const QStringList &arguments)
{
    bool isNumber = false;
    const qint32 id = arguments.at(0).toInt(&isNumber);
    if (!isNumber) {
        tell(QStringLiteral("export takes a project id, not \"%1\"").arg(arguments.at(0)));
        return 2;
    }
    return withLogin(arguments.mid(2),
                     [&](const QString &login) { projectfiles::exportProject(login, id, arguments.at(1)); });
}

int runImport(const QStringList &arguments)
{
    return withLogin(arguments.mid(1), [&](const QString &login) {
        const projectfiles::ImportResult result = projectfiles::importProject(login, arguments.at(0));
        for (const QString &key : result.unknownKeys)
            tell(localized(QStringLiteral("导入字段%1在本数据库中不存在，该行未导入。"), {key}));
        std::cout << result.id << std::endl;
    });
}

} // namespace pdmproject
