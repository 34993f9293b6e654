/*
 * Turns the arguments of "serve" into settings, runs the RPC endpoint on the database and answers
 * an exit status. Command line and configuration file share one path: parseOptions puts both
 * through applyOption, the file first. Wrong settings travel as CommandError and end in status 2,
 * other failures in status 1. The stop signals have to be blocked before another thread starts,
 * since StopOnSignal takes them with sigwait on a thread of its own and stops the endpoint from
 * there.
 */
#include "servecommand.h"

#include "automation/automationerror.h"
#include "commanderror.h"
#include "configfile.h"
#include "databaseoption.h"
#include "server/rpc/rpcendpoint.h"
#include "servicenotice.h"

#include <atomic>
#include <iostream>
#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <thread>

namespace pdmserver {

namespace {

struct ServeOptions
{
    QString databaseLocation;
    server::EndpointSettings endpoint;
    server::RpcSettings rpc;
};

// Both bounds are allowed values. Text that is empty, no number or too large for 64 bits fails the
// conversion and gets the same message as a number out of range. Callers that narrow the result to
// int rely on the upper bound to fit one.
qint64 wholeNumber(const QString &option, const QString &text, qint64 lowest, qint64 highest)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < lowest || value > highest)
        throw CommandError{QStringLiteral("%1 takes a whole number from %2 to %3, not \"%4\"")
                               .arg(option)
                               .arg(lowest)
                               .arg(highest)
                               .arg(text)};
    return value;
}

// The answer converts implicitly from seconds, so "30" becomes 30000 ms; 0 and more than an hour
// are refused.
std::chrono::milliseconds seconds(const QString &option, const QString &text)
{
    return std::chrono::seconds(wholeNumber(option, text, 1, 3600));
}

void parseListen(const QString &text, server::EndpointSettings &endpoint)
{
    // The last colon parts host and port, since an IPv6 host has colons of its own: "[::1]:8765"
    // gives "[::1]" and 8765, and the brackets then come off to leave "::1". A missing colon (-1)
    // and an empty host (0) are both refused.
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon <= 0)
        throw CommandError{QStringLiteral("--listen takes HOST:PORT, not \"%1\"").arg(text)};
    QString host = text.left(colon);
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    endpoint.host = host;
    endpoint.port = int(wholeNumber(QStringLiteral("--listen"), text.mid(colon + 1), 0, 65535));
}

bool flag(const QString &option, const QString &value)
{
    if (value == u"true")
        return true;
    if (value == u"false")
        return false;
    throw CommandError{QStringLiteral("%1 takes true or false, not \"%2\"").arg(option, value.left(64))};
}

// Applies one option with its value (a flag's is "true" or "false"); false when there is no
// such option.
bool applyOption(const QString &option, const QString &value, ServeOptions &options)
{
    // An unknown name answers false and leaves the message to the caller, which calls it a key or
    // an option; a bad value throws from the parsing helper before its field is assigned.
    if (option == u"--allow-plain-http")
        options.endpoint.allowPlainHttp = flag(option, value);
    else if (option == u"--listen")
        parseListen(value, options.endpoint);
    else if (option == u"--db")
        options.databaseLocation = value;
    else if (option == u"--cert")
        options.endpoint.certificateFile = value;
    else if (option == u"--key")
        options.endpoint.keyFile = value;
    else if (option == u"--session-timeout")
        options.rpc.idleLimit = std::chrono::seconds(wholeNumber(option, value, 1, 365 * 24 * 3600));
    else if (option == u"--failed-login-delay")
        options.rpc.failedLoginDelay = std::chrono::milliseconds(wholeNumber(option, value, 0, 60000));
    else if (option == u"--login-attempts-per-address")
        options.rpc.loginAttemptsPerAddress = int(wholeNumber(option, value, 1, 1000000));
    else if (option == u"--threads")
        options.endpoint.limits.callThreads = int(wholeNumber(option, value, 1, 256));
    else if (option == u"--max-connections")
        options.endpoint.limits.connections = int(wholeNumber(option, value, 1, 1000000));
    else if (option == u"--connections-per-address")
        options.endpoint.limits.connectionsPerAddress = int(wholeNumber(option, value, 1, 1000000));
    else if (option == u"--idle-timeout")
        options.endpoint.limits.idleTimeout = seconds(option, value);
    else if (option == u"--header-timeout")
        options.endpoint.limits.headerTimeout = seconds(option, value);
    else if (option == u"--body-timeout")
        options.endpoint.limits.bodyTimeout = seconds(option, value);
    else
        return false;
    return true;
}

// Each key of the file is an option's name without "--", under the same rules.
void applyConfigFile(const QString &path, ServeOptions &options)
{
    QList<ConfigEntry> entries;
    try {
        entries = readConfigFile(path);
    } catch (const ConfigError &wrong) {
        throw CommandError{wrong.text};
    }
    for (const ConfigEntry &entry : entries) {
        // The catch below also takes the unknown-key error thrown in this block, so a bad name and
        // a bad value both come out with the file and line of the entry.
        try {
            const QString option = QStringLiteral("--") + entry.key;
            // A file cannot name a further file: "config" is refused like an unknown key.
            if (option == u"--config" || !applyOption(option, entry.value, options))
                throw CommandError{QStringLiteral("unknown key \"%1\"").arg(entry.key.left(64))};
        } catch (const CommandError &wrong) {
            throw CommandError{configErrorAt(path, entry.line, wrong.text)};
        }
    }
}

// The options of --config FILE first, then those of the command line, so that a flag overrides
// the file.
ServeOptions parseOptions(const QStringList &arguments)
{
    // Nothing is applied while the arguments are read, since --config may stand after the options
    // that override it. The order is kept, so the last of a repeated option wins.
    QList<std::pair<QString, QString>> given;
    QString configPath;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &option = arguments.at(i);
        if (option == u"--allow-plain-http") {
            // The one option without a value gets "true" here, so that applyOption can treat it
            // like its line in the file.
            given.append({option, QStringLiteral("true")});
            continue;
        }
        if (i + 1 >= arguments.size())
            throw CommandError{QStringLiteral("%1 needs a value").arg(option)};
        const QString value = arguments.at(++i);
        if (option != u"--config")
            given.append({option, value});
        else if (configPath.isEmpty())
            configPath = value;
        else
            throw CommandError{QStringLiteral("--config is given more than once")};
    }
    ServeOptions options;
    // Set before either source is applied, so that both can replace it.
    options.endpoint.port = 8765;
    if (!configPath.isEmpty())
        applyConfigFile(configPath, options);
    for (const auto &[option, value] : given)
        if (!applyOption(option, value, options))
            throw CommandError{QStringLiteral("unknown option \"%1\"").arg(option)};
    // Checked only now because the file may have supplied the location.
    if (options.databaseLocation.isEmpty())
        throw CommandError{QStringLiteral("the database is missing (--db LOCATION)")};
    return options;
}

// The endpoint on the database; settings it refuses (error 5: TLS files, plain HTTP, an address
// in use) are the configuration's to mend.
std::unique_ptr<server::RpcEndpoint> listen(std::shared_ptr<server::Database> database,
                                            const ServeOptions &options)
{
    try {
        return std::make_unique<server::RpcEndpoint>(std::move(database), options.rpc, options.endpoint);
    } catch (const automation::AutomationError &refused) {
        // Only error 5 becomes a CommandError and so exit status 2; another number goes on
        // unchanged and ends in status 1.
        if (refused.number() != automation::error::InvalidProcedureCall)
            throw;
        throw CommandError{refused.description()};
    }
}

// A notice that does not reach the service manager is said, for the unit will wait in vain.
void notify(const QByteArray &state)
{
    if (const QString failure = notifyServiceManager(state); !failure.isEmpty())
        std::cerr << "pdm-server serve: " << failure.toStdString() << std::endl;
}

// Waits for SIGTERM or SIGINT (blocked in every thread), tells the service manager that the
// server stops, and then stops the endpoint.
class StopOnSignal
{
public:
    explicit StopOnSignal(server::RpcEndpoint &endpoint)
        : m_waiter([this, &endpoint] {
              int received = 0;
              sigwait(&m_signals, &received);
              // True when the destructor ended the wait: nothing is announced and the endpoint is
              // not stopped from here.
              if (m_finished)
                  return;
              notify("STOPPING=1");
              endpoint.stop();
          })
    {}
    ~StopOnSignal()
    {
        // Set before the signal is sent, so that the woken thread sees it. SIGTERM is blocked in
        // the waiter, so one sent before it reaches sigwait stays pending and is not lost.
        m_finished = true;
        pthread_kill(m_waiter.native_handle(), SIGTERM);
        m_waiter.join();
    }
    StopOnSignal(const StopOnSignal &) = delete;
    StopOnSignal &operator=(const StopOnSignal &) = delete;

    // Threads inherit the mask of the thread that starts them, so a call before the first one
    // covers those started later. Calling it again changes nothing and answers the same set for
    // sigwait.
    static sigset_t blockStopSignals()
    {
        sigset_t signals;
        sigemptyset(&signals);
        sigaddset(&signals, SIGTERM);
        sigaddset(&signals, SIGINT);
        pthread_sigmask(SIG_BLOCK, &signals, nullptr);
        return signals;
    }

private:
    sigset_t m_signals = blockStopSignals();
    std::atomic<bool> m_finished = false;
    // Declared last, for members are initialised in this order: the thread reads m_signals and
    // m_finished as soon as it starts.
    std::thread m_waiter;
};

} // namespace

QString serveUsage()
{
    return QStringLiteral(
        "  serve --db LOCATION [--listen HOST:PORT] [--cert FILE --key FILE] [--allow-plain-http]\n"
        "        [--session-timeout SECONDS] [--failed-login-delay MS] [--login-attempts-per-address N]\n"
        "        [--threads N]\n"
        "        [--max-connections N] [--connections-per-address N]\n"
        "        [--idle-timeout SECONDS] [--header-timeout SECONDS] [--body-timeout SECONDS]\n"
        "        [--config FILE]                 the same options as \"key = value\" lines\n");
}

int runServe(const QStringList &arguments)
{
    // A stop signal that comes while the database is being opened stays pending until StopOnSignal
    // waits for it.
    StopOnSignal::blockStopSignals();
    // Blocks of a mebibyte and more (request bodies, what they are read into) are mapped apart and
    // go back to the system when freed, rather than staying with the thread that used them.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    ServeOptions options;
    try {
        options = parseOptions(arguments);
    } catch (const CommandError &wrong) {
        std::cerr << "pdm-server serve: " << wrong.text.toStdString() << '\n' << serveUsage().toStdString();
        return 2;
    }
    try {
        const auto endpoint = listen(openExistingDatabase(databaseOption(options.databaseLocation)), options);
        // Declared after the endpoint and so destroyed before it: the waiting thread refers to the
        // endpoint and is joined while that still exists.
        StopOnSignal stopper(*endpoint);
        const QString scheme = endpoint->secure() ? QStringLiteral("https") : QStringLiteral("http");
        const QString host = options.endpoint.host.contains(u':') ? u'[' + options.endpoint.host + u']'
                                                                  : options.endpoint.host;
        // The port is asked of the endpoint, as the option may have been 0.
        const QString address = QStringLiteral("%1://%2:%3").arg(scheme, host).arg(endpoint->port());
        std::cout << "pdm-server: serving on " << address.toStdString() << std::endl;
        notify("READY=1\nSTATUS=serving on " + address.toUtf8());
        if (!endpoint->run()) {
            std::cerr << "pdm-server serve: the server stopped with a failure\n";
            return 1;
        }
        std::cout << "pdm-server: stopped" << std::endl;
        return 0;
    } catch (const CommandError &wrong) {
        std::cerr << "pdm-server serve: " << wrong.text.toStdString() << '\n';
        return 2;
    } catch (const automation::AutomationError &failure) {
        std::cerr << "pdm-server serve: " << failure.description().toStdString() << '\n';
        return 1;
    }
}

} // namespace pdmserver
