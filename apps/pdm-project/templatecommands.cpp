#include "templatecommands.h"

#include "automation/automationerror.h"
#include "platform/MMTS.h"
#include "templates/columnchoices.h"
#include "templates/templatereader.h"

#include <iostream>

namespace pdmproject {

namespace {

// Prints the lines the read gives; a failure is told as the window tells it, in the user's
// language.
template <typename Read> int printLines(Read read)
{
    QStringList lines;
    try {
        lines = read();
    } catch (const automation::AutomationError &failure) {
        std::cerr << "pdm-project: "
                  << R2OZAVurevuv::MMTS::LoadLocalString(failure.description()).toStdString() << '\n';
        return 1;
    }
    for (const QString &line : lines)
        std::cout << line.toStdString() << '\n';
    std::cout << std::flush;
    return 0;
}

} // namespace

int runSheets(const QStringList &arguments)
{
    return printLines([&] { return templates::sheetNames(arguments.at(0)); });
}

int runColumns(const QStringList &arguments)
{
    return printLines(
        [&] { return templates::columnChoices(templates::headerNames(arguments.at(0), arguments.at(1))); });
}

} // namespace pdmproject
