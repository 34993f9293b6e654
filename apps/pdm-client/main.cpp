#include "component.h"
#include "host/hostlogin.h"
#include "host/hostoptions.h"

#include "automation/automationerror.h"
#include "automation/conversions.h"
#include "automation/registry.h"
#include "automation/standardclasses.h"
#include "suite/procedurelog.h"
#include "suite/suiteclasses.h"

#include <QApplication>

#include <iostream>
#include <memory>

namespace {

// The client's own options, taken out of the arguments before the login options are read:
// "--select [ID]" picks a project instead of browsing, "--log FILE" writes the procedure log.
struct ClientOptions
{
    bool select = false;
    qint32 currentId = 0;
    QString logFile;
};

std::optional<ClientOptions> takeClientOptions(QStringList &arguments, QString *problem)
{
    ClientOptions options;
    for (qsizetype i = 0; i < arguments.size();) {
        const QString argument = arguments.at(i);
        if (argument == u"--select") {
            options.select = true;
            arguments.removeAt(i);
            if (i < arguments.size() && !arguments.at(i).startsWith(u'-')) {
                bool ok = false;
                options.currentId = arguments.at(i).toInt(&ok);
                if (!ok) {
                    *problem = QStringLiteral("--select takes a project id, not \"%1\"").arg(arguments.at(i));
                    return std::nullopt;
                }
                arguments.removeAt(i);
            }
        } else if (argument == u"--log") {
            arguments.removeAt(i);
            if (i >= arguments.size()) {
                *problem = QStringLiteral("--log needs a file name");
                return std::nullopt;
            }
            options.logFile = arguments.takeAt(i);
        } else {
            ++i;
        }
    }
    return options;
}

QString usage()
{
    return QStringLiteral("usage: pdm-client [options]\n"
                          "  --select [ID]      pick a project (ID preselected) and print its id\n"
                          "  --log FILE         write the procedure log to FILE\n")
           + host::hostOptionsUsage();
}

} // namespace

// The suite host: logs in, then opens the project-maintenance window.
int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    automation::registerStandardClasses();
    suite::registerSuiteClasses();
    R2OZAVurevuv::registerComponentClasses();

    QStringList arguments = application.arguments().mid(1);
    if (arguments.contains(QStringLiteral("--help"))) {
        std::cout << usage().toStdString();
        return 0;
    }
    QString problem;
    const auto clientOptions = takeClientOptions(arguments, &problem);
    const auto hostOptions = clientOptions ? host::parseHostOptions(arguments, &problem) : std::nullopt;
    if (!hostOptions) {
        std::cerr << "pdm-client: " << problem.toStdString() << "\n" << usage().toStdString();
        return 2;
    }
    if (!clientOptions->logFile.isEmpty() && !suite::ProcedureLogSink::instance().open(clientOptions->logFile)) {
        std::cerr << "pdm-client: cannot write the procedure log to " << clientOptions->logFile.toStdString() << "\n";
        return 2;
    }

    try {
        const host::HostLogin login(*hostOptions);
        const automation::ObjectPtr main = automation::CreateObject(QStringLiteral("R2OZAVurevuv.CMain"));
        if (clientOptions->select) {
            const qint32 chosen =
                automation::CLng(main->call(QStringLiteral("SelectProject"), {clientOptions->currentId}));
            std::cout << chosen << std::endl;
        } else {
            main->call(QStringLiteral("Show"));
        }
    } catch (const automation::AutomationError &failure) {
        std::cerr << "pdm-client: " << failure.description().toStdString() << " (" << failure.number() << ")\n";
        return 1;
    }
    return 0;
}
