/*
 * Runs the export and the import of a project inside a login. Arguments past the command's own go
 * to withLogin as host options, and failures thrown by the work get their exit code there.
 */
#include "projectcommands.h"

#include "commandsupport.h"
#include "projectfiles/projecttransfer.h"

#include <iostream>

namespace pdmproject {

int runExport(const QStringList &arguments)
{
    bool isNumber = false;
    const qint32 id = arguments.at(0).toInt(&isNumber);
    if (!isNumber) {
        tell(QStringLiteral("export takes a project id, not \"%1\"").arg(arguments.at(0)));
        return 2;
    }
    return withLogin(arguments.mid(2), [&](const QString &login) {
        projectfiles::exportProject(login, id, arguments.at(1));
        return 0;
    });
}

int runImport(const QStringList &arguments)
{
    return withLogin(arguments.mid(1), [&](const QString &login) {
        const projectfiles::ImportResult result = projectfiles::importProject(login, arguments.at(0));
        // The project is already saved here, so unknown keys are only warnings and the exit code
        // stays 0.
        for (const QString &key : result.unknownKeys)
            tell(localized(QStringLiteral("导入字段%1在本数据库中不存在，该行未导入。"), {key}));
        std::cout << result.id << std::endl;
        return 0;
    });
}

} // namespace pdmproject
