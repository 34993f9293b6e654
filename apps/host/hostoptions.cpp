/*
 * Reads the arguments in one pass into `HostOptions`, then checks which of them may stand
 * together. The combinations are checked after the loop, so the order of the options does not
 * matter. The first error found ends the parse with its message in `problem`. The usage text is
 * kept by hand beside the parser, so a new option has to be added to both functions.
 */
#include "hostoptions.h"

#include "server/embeddedserver.h"

namespace host {

std::optional<HostOptions> parseHostOptions(const QStringList &arguments, QString *problem, UserOption user)
{
    HostOptions options{server::EmbeddedServer::defaultPath(), {}, {}, {}};
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == u"--embedded") {
            options.embeddedGiven = true;
            // The path is optional, so an argument that starts with "-" is taken as the next
            // option: "--embedded --ca-cert f" keeps the default path. A file whose name starts
            // with "-" has to be given as "./-name".
            if (i + 1 < arguments.size() && !arguments.at(i + 1).startsWith(u'-'))
                options.databasePath = arguments.at(++i);
            continue;
        }
        // The options with a required value share the code below; the pointer says which field
        // receives it. An option given twice keeps the last value.
        QString *target = argument == u"--server"    ? &options.serverAddress
                          : argument == u"--user"    ? &options.userName
                          : argument == u"--ca-cert" ? &options.caCertificateFile
                                                     : nullptr;
        if (!target) {
            *problem = QStringLiteral("unknown option \"%1\"").arg(argument);
            return std::nullopt;
        }
        // Empty values are refused because an empty field means "not given" later on. A leading
        // "-" is allowed here, unlike for the path: "--user --server" makes "--server" the user
        // name.
        if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty()) {
            *problem = QStringLiteral("%1 needs a value").arg(argument);
            return std::nullopt;
        }
        *target = arguments.at(++i);
    }
    if (options.embeddedGiven && options.remote()) {
        *problem = QStringLiteral("--embedded and --server exclude each other");
        return std::nullopt;
    }
    if (user == UserOption::Optional && !options.userName.isEmpty() && !options.remote()) {
        *problem = QStringLiteral("--user needs --server");
        return std::nullopt;
    }
    // Compares two booleans: "--server" alone gives true against false and "--user" alone false
    // against true, both refused. Both options or neither pass.
    if (user == UserOption::Required && options.remote() != !options.userName.isEmpty()) {
        *problem = QStringLiteral("--server and --user go together");
        return std::nullopt;
    }
    return options;
}

QString hostOptionsUsage(UserOption user)
{
    const QString remote =
        user == UserOption::Required
            ? QStringLiteral(
                  "  --server URL --user NAME a remote project server (http://HOST:PORT or https://...);\n"
                  "                           the password from PDM_PASSWORD or the first line of stdin\n")
            : QStringLiteral(
                  "  --server URL             a remote project server (http://HOST:PORT or https://...)\n"
                  "  --user NAME              the user there; the login dialog asks for the user and\n"
                  "                           the password unless NAME and PDM_PASSWORD are given\n");
    return QStringLiteral(
               "  --embedded [PATH]        the embedded project server on the file PATH (default %1)\n")
               .arg(server::EmbeddedServer::defaultPath()) +
           remote + QStringLiteral("  --ca-cert FILE           certificate authorities to trust for https\n");
}

} // namespace host
