/*
 * Picks the command named by the first argument from a table and runs it with the arguments that
 * follow. The same table feeds the usage text and the check of the argument count, so the commands
 * themselves can read their leading arguments without testing for them. Wrong usage ends with exit
 * code 2 after the usage text on standard error.
 */
#include "automation/standardclasses.h"
#include "checkarguments.h"
#include "checkcommand.h"
#include "commandline/standardoptions.h"
#include "host/hostoptions.h"
#include "matchcommand.h"
#include "projectcommands.h"
#include "suite/suiteclasses.h"
#include "templatecommands.h"

#include <QCoreApplication>

#include <iostream>

namespace {

struct Command
{
    const char *name;
    const char *arguments;
    const char *summary;
    // The exact number of arguments, or the least number when logsIn is set.
    qsizetype argumentCount;
    // The host options may follow the arguments: the command logs in.
    bool logsIn;
    int (*run)(const QStringList &arguments);
};

// A command added here is found by main and listed in the usage without further code; its
// argumentCount must cover each argument its function reads unasked.
const Command commands[] = {
    {"sheets", "FILE", "the sheet names of a template workbook, one a line", 1, false, pdmproject::runSheets},
    {"columns", "FILE SHEET", "the PDM data columns the sheet's first row offers, one a line", 2, false,
     pdmproject::runColumns},
    {"export", "ID FILE", "writes project ID to the project file FILE", 2, true, pdmproject::runExport},
    {"import", "FILE", "saves the project of FILE as a new project and prints its id", 1, true,
     pdmproject::runImport},
    {"check", "ID FILE", "checks every row of the export FILE against project ID", 2, true,
     pdmproject::runCheck},
    {"match", "FILE", "ranks the stored projects by how many of their mapped columns FILE has", 1, true,
     pdmproject::runMatch},
};

void printUsage(std::ostream &out)
{
    out << "usage: pdm-project COMMAND ARGUMENTS\n";
    for (const Command &command : commands) {
        const std::string call = std::string(command.name) + ' ' + command.arguments;
        // Pads the call to 22 characters so that the summaries line up: "sheets FILE" has 11 and
        // gets 11 spaces. A call of 22 or more still gets one space.
        out << "  " << call << std::string(call.size() < 22 ? 22 - call.size() : 1, ' ') << command.summary
            << '\n';
    }
    out << pdmproject::checkOptionsUsage().toStdString();
    out << pdmproject::matchOptionsUsage().toStdString();
    out << "export, import, check and match log in as the options after their arguments ask:\n"
        << host::hostOptionsUsage().toStdString();
    out << "Errors are told in the language of PDM_LANGUAGE (\"en\", \"chs\", ...), else of the locale.\n";
}

int usageError(const std::string &problem)
{
    std::cerr << "pdm-project: " << problem << '\n';
    printUsage(std::cerr);
    return 2;
}

} // namespace

// Tools for people who prepare PDM import templates and move projects between databases: the
// template commands read files only and need no login; export, import, check and match log in.
int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    automation::registerStandardClasses();
    suite::registerSuiteClasses();

    const QStringList arguments = application.arguments().mid(1);
    // Help and version come before the test for an empty command line and need no command.
    if (const auto answered = commandline::answerHelpOrVersion(arguments, "pdm-project", printUsage))
        return *answered;
    if (arguments.isEmpty())
        return usageError("no command");
    for (const Command &command : commands) {
        if (arguments.first() != QLatin1String(command.name))
            continue;
        const qsizetype given = arguments.size() - 1;
        // "export 5 FILE" followed by host options passes, as more than two arguments are allowed
        // there, while "sheets FILE extra" is refused.
        if (command.logsIn ? given < command.argumentCount : given != command.argumentCount)
            return usageError(std::string(command.name) + " takes " + command.arguments);
        return command.run(arguments.mid(1));
    }
    return usageError("unknown command \"" + arguments.first().toStdString() + "\"");
}
