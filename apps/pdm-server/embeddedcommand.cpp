/*
 * Serves one host process over a socket it has inherited. Options are checked first, and their
 * errors go to standard error with status 2, as there may be no usable socket yet. From then on
 * the socket carries the outcome: a failure to open the database is sent as a frame, and success
 * sends the session before any call is served.
 */
#include "embeddedcommand.h"

#include "automation/automationerror.h"
#include "commanderror.h"
#include "contract/rpcframes.h"
#include "server/embeddedserver.h"
#include "server/rpc/framedserver.h"

#include <iostream>
#include <optional>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pdmserver {

namespace {

struct EmbeddedOptions
{
    QString databasePath;
    // Stays -1 until --socket is read, which is how the final check knows the option was left out;
    // 0 is a valid descriptor.
    int socket = -1;
};

EmbeddedOptions parseOptions(const QStringList &arguments)
{
    EmbeddedOptions options;
    // Options are read in pairs of name and value. If one is repeated, the later value wins.
    for (qsizetype i = 0; i < arguments.size(); i += 2) {
        const QString &option = arguments.at(i);
        if (i + 1 >= arguments.size())
            throw CommandError{QStringLiteral("%1 needs a value").arg(option)};
        const QString &value = arguments.at(i + 1);
        if (option == u"--db") {
            options.databasePath = value;
        } else if (option == u"--socket") {
            bool isNumber = false;
            options.socket = value.toInt(&isNumber);
            // The struct keyword is required, because the function stat hides the type of the same
            // name.
            struct stat status
            {
            };
            // The number is tried with fstat before use, so a closed descriptor or one of a plain
            // file is refused here rather than failing at the first frame.
            if (!isNumber || options.socket < 0 || fstat(options.socket, &status) != 0 ||
                !S_ISSOCK(status.st_mode))
                throw CommandError{
                    QStringLiteral("--socket takes the number of an open socket, not \"%1\"").arg(value)};
        } else {
            throw CommandError{QStringLiteral("unknown option \"%1\"").arg(option)};
        }
    }
    if (options.databasePath.isEmpty() || options.socket < 0)
        throw CommandError{QStringLiteral("usage: pdm-server %1").arg(embeddedUsage().trimmed())};
    return options;
}

} // namespace

QString embeddedUsage()
{
    return QStringLiteral(
        "  embedded --db FILE --socket FD         the embedded server of the host program that starts it\n");
}

int runEmbedded(const QStringList &arguments)
{
    EmbeddedOptions options;
    try {
        options = parseOptions(arguments);
    } catch (const CommandError &usage) {
        std::cerr << "pdm-server embedded: " << usage.text.toStdString() << '\n';
        return 2;
    }
    // Ctrl+C in a terminal reaches the host and this process alike: the host ends first, and its
    // closed socket ends this process after its session.
    signal(SIGINT, SIG_IGN);
    // Writing to a socket the host has closed would otherwise kill the process by signal. Ignored,
    // the write fails with an error and the code below can return normally.
    signal(SIGPIPE, SIG_IGN);
    // Optional so that it can be built inside the try and still outlive it. Being declared before
    // the dispatcher, it is destroyed after it, so the database stays available as long as calls
    // are answered.
    std::optional<server::EmbeddedServer> embedded;
    try {
        // The session is held by this process and the host: it ends when either is found gone.
        embedded.emplace(options.databasePath, QStringList{server::sessionprocess::currentKey(),
                                                           server::sessionprocess::keyOf(getppid())});
    } catch (const automation::AutomationError &failure) {
        projectserver::frames::writeFrame(options.socket, server::RpcDispatcher::failureAnswer(failure));
        return 1;
    }
    constexpr std::chrono::seconds noIdleLimit{0};
    server::RpcDispatcher dispatcher(embedded->database(), server::RpcSettings{noIdleLimit});
    // The host expects the session as the first frame, so this must precede serveFramed. If it
    // cannot be written there is nobody to serve.
    if (projectserver::frames::writeFrame(
            options.socket, server::RpcDispatcher::sessionAnswer(embedded->session(), noIdleLimit)) !=
        projectserver::frames::Outcome::Done)
        return 1;
    server::serveFramed(options.socket, dispatcher);
    return 0;
}

} // namespace pdmserver
