#include "hostoptions.h"

#include "server/embeddedserver.h"

namespace host {

std::optional<HostOptions> parseHostOptions(const QStringList &arguments, QString *problem)
{
    HostOptions options{server::EmbeddedServer::defaultPath()};
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == u"--embedded") {
            if (i + 1 < arguments.size() && !arguments.at(i + 1).startsWith(u'-'))
                options.databasePath = arguments.at(++i);
            continue;
        }
        *problem = QStringLiteral("unknown option \"%1\"").arg(argument);
        return std::nullopt;
    }
    return options;
}

QString hostOptionsUsage()
{
    return QStringLiteral("  --embedded [PATH]  the project server in process on PATH (default %1)\n")
        .arg(server::EmbeddedServer::defaultPath());
}

} // namespace host
