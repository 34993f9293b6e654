/*
 * Looks for the help and version options with a throwaway Qt parser that knows only these two. A
 * hit is answered on standard output and turned into exit code 0; without one the result is empty
 * and the caller goes on with its own parsing.
 */
#include "standardoptions.h"

#include <QCommandLineParser>

#include <iostream>

namespace commandline {

std::string versionLine(const char *program)
{
    return std::string(program) + ' ' + PDM_VERSION;
}

std::optional<int> answerHelpOrVersion(const QStringList &arguments, const char *program,
                                       const std::function<void(std::ostream &)> &printUsage)
{
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringLiteral("version"));
    QCommandLineParser parser;
    // In Qt's default mode "-host" would be read as the short options h, o, s and t, and so be
    // answered with the help.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions({help, version});
    // The program's own options are unknown here: the parse fails on them, and they are left to it.
    parser.parse(QStringList{QString::fromLatin1(program)} + arguments);
    // Tested first, so help wins when both options are given.
    if (parser.isSet(help)) {
        printUsage(std::cout);
        std::cout << "  -h, --help               prints this text\n"
                     "  --version                prints the program's name and version\n";
        return 0;
    }
    if (parser.isSet(version)) {
        std::cout << versionLine(program) << '\n';
        return 0;
    }
    return std::nullopt;
}

} // namespace commandline
