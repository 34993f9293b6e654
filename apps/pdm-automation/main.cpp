#include "automationsession.h"
#include "component.h"

#include "automation/standardclasses.h"
#include "suite/suiteclasses.h"

#include <QCoreApplication>

#include <iostream>
#include <string>

// Answers the requests on standard input, one line each, until the input ends.
int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    automation::registerStandardClasses();
    suite::registerSuiteClasses();
    R2OZAVurevuv::registerComponentClasses();

    automationhost::AutomationSession session;
    std::string line;
    while (std::getline(std::cin, line)) {
        const QByteArray answer = session.handleLine(QByteArray::fromStdString(line));
        std::cout.write(answer.constData(), answer.size());
        std::cout << '\n' << std::flush;
    }
    return 0;
}
