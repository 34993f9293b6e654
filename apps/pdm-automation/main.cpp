/*
 * Runs the host as a filter from standard input to standard output. Classes are registered first,
 * then the options are read and the login is made, and only then does one AutomationSession answer
 * the lines in order. Errors before the loop go to standard error, so standard output carries
 * nothing but answers once the loop runs. Exit code 2 means wrong options and 1 a failed login.
 */
#include "automationsession.h"
#include "commandline/standardoptions.h"
#include "component.h"
#include "host/hostlogin.h"
#include "host/hostoptions.h"

#include "automation/automationerror.h"
#include "automation/standardclasses.h"
#include "suite/suiteclasses.h"

#include <QCoreApplication>

#include <iostream>
#include <memory>
#include <string>

// Logs in (the embedded default, or a remote server with --server), then answers the requests on standard
// input, one line each, until the input ends.
int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    automation::registerStandardClasses();
    suite::registerSuiteClasses();
    R2OZAVurevuv::registerComponentClasses();

    QStringList arguments = application.arguments().mid(1);
    if (const auto answered =
            commandline::answerHelpOrVersion(arguments, "pdm-automation", [](std::ostream &out) {
                out << "usage: pdm-automation [options]\n" << host::hostOptionsUsage().toStdString();
            }))
        return *answered;
    QString problem;
    const auto options = host::parseHostOptions(arguments, &problem);
    if (!options) {
        std::cerr << "pdm-automation: " << problem.toStdString() << "\n"
                  << host::hostOptionsUsage().toStdString();
        return 2;
    }

    // Declared outside the try block and before the session, so the login lasts through the loop
    // and the session with its stored objects is destroyed first.
    std::unique_ptr<host::HostLogin> login;
    try {
        login = std::make_unique<host::HostLogin>(*options);
    } catch (const automation::AutomationError &failure) {
        std::cerr << "pdm-automation: " << failure.description().toStdString() << "\n";
        return 1;
    }

    automationhost::AutomationSession session;
    std::string line;
    while (std::getline(std::cin, line)) {
        const QByteArray answer = session.handleLine(QByteArray::fromStdString(line));
        std::cout.write(answer.constData(), answer.size());
        // The flush sends each answer at once; a client that waits for it before its next request
        // would otherwise hang on a buffered line.
        std::cout << '\n' << std::flush;
    }
    return 0;
}
