/*
 * Checks how pdm-server serve starts and stops as a service manager sees it. One test gives it
 * settings it cannot start with and compares the exit code and the reason on the first line. The
 * other starts it with NOTIFY_SOCKET set, receives its notices through a NotifySocket and follows
 * it from ready to stopped. There the socket has to be bound before the process starts, and the
 * ready notice has to be read before the stop is requested, since the notices are taken in the
 * order they arrive.
 */
#include "serveprocess.h"
#include "silentport.h"

#include "server/database.h"
#include "server/schema.h"
#include "server/sqlstatement.h"

#include <QProcessEnvironment>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

namespace {

// The socket of a service manager: a Unix datagram socket bound to the name NOTIFY_SOCKET gives,
// a path or "@" and an abstract name.
class NotifySocket
{
public:
    // Creates the socket and binds it to the name; callers ask bound() whether both worked.
    explicit NotifySocket(const QByteArray &name) : m_socket(socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0))
    {
        // Zeroed first, because the copy below brings no terminating zero, and a path needs one.
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
        const bool abstract = name.startsWith('@');
        // Linux marks an abstract name by a zero as its first byte; "@" is merely the way to write
        // it in the environment.
        if (abstract)
            address.sun_path[0] = '\0';
        // A path is counted with its terminating zero, an abstract name without, since there a
        // further zero would be part of the name. Both "@ab" and "/a" thus come to 3 bytes after
        // the offset.
        const auto length =
            socklen_t(offsetof(sockaddr_un, sun_path) + std::size_t(name.size()) + (abstract ? 0 : 1));
        m_bound = m_socket >= 0 && bind(m_socket, reinterpret_cast<sockaddr *>(&address), length) == 0;
    }
    ~NotifySocket()
    {
        if (m_socket >= 0)
            close(m_socket);
    }
    // A copy would close the same descriptor a second time.
    NotifySocket(const NotifySocket &) = delete;
    NotifySocket &operator=(const NotifySocket &) = delete;

    bool bound() const { return m_bound; }

    // The lines of the next notice, none when no notice came within the wait.
    QList<QByteArray> next(int waitMs) const
    {
        // Waits at most waitMs milliseconds. A timeout gives 0 and an error -1, and both count as
        // no notice.
        pollfd ready{m_socket, POLLIN, 0};
        if (poll(&ready, 1, waitMs) != 1)
            return {};
        char notice[4096];
        // A datagram socket hands over one whole message per call, so lines sent together arrive
        // together and a later notice stays queued for the next call.
        const ssize_t size = recv(m_socket, notice, sizeof notice, 0);
        return size > 0 ? QByteArray(notice, size).split('\n') : QList<QByteArray>{};
    }

private:
    int m_socket;
    bool m_bound = false;
};

using ServeLifecycleTest = ServeProcessTest;

struct ConfigurationError
{
    const char *what;
    QStringList arguments;
    // The line serve says it with, after "pdm-server serve: ".
    QString line;
    // Only a wrong command line or option is followed by the usage.
    bool withUsage;
};

// Every setting that serving cannot start with ends serve with exit code 2, so that the unit
// does not start it again, and one line that names the reason.
TEST_F(ServeLifecycleTest, ConfigurationErrorsExitWithTwoNamingTheReason)
{
    // One valid database serves all cases, so that each fails for the reason it is meant to show.
    const QString database = newDatabase();
    const QString newer = path(QStringLiteral("newer.sqlite"));
    ASSERT_TRUE(QFile::copy(database, newer));
    {
        // Raises the version in the copy to one above the latest this build knows. The block
        // closes the connection before serve opens the file.
        const auto opened = server::Database::connect(server::DatabaseSettings::sqlite(newer));
        server::Statement::run(opened->connection(), QStringLiteral("UPDATE schema_version SET version = %1")
                                                         .arg(server::Schema::latestVersion() + 1));
    }
    // A file that can be read but holds no PEM data. It stands in as the readable half where the
    // other file is missing, and as both halves where the contents themselves are refused.
    const QString notPem = path(QStringLiteral("not-pem.txt"));
    QFile text(notPem);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a certificate\n");
    // Closed here so that the text is on disk before serve reads it.
    text.close();
    const QString missing = path(QStringLiteral("missing.pem"));
    // Lives until the end of the test, because its port has to stay in use while the cases run.
    const SilentPort taken;
    ASSERT_GT(taken.port(), 0);
    const QString takenAddress = QStringLiteral("127.0.0.1:%1").arg(taken.port());

    // Arguments that would work by themselves; the cases built on them add just the faulty option.
    const QStringList db = {QStringLiteral("--db"), database, QStringLiteral("--listen"),
                            QStringLiteral("127.0.0.1:0")};
    const QList<ConfigurationError> cases = {
        {"an unknown option", db + QStringList{QStringLiteral("--bogus"), QStringLiteral("1")},
         QStringLiteral("unknown option \"--bogus\""), true},
        {"a bad value", db + QStringList{QStringLiteral("--threads"), QStringLiteral("0")},
         QStringLiteral("--threads takes a whole number from 1 to 256, not \"0\""), true},
        {"a missing certificate",
         db + QStringList{QStringLiteral("--cert"), missing, QStringLiteral("--key"), notPem},
         QStringLiteral("The certificate file \"%1\" cannot be read").arg(missing), false},
        {"a missing key",
         db + QStringList{QStringLiteral("--cert"), notPem, QStringLiteral("--key"), missing},
         QStringLiteral("The key file \"%1\" cannot be read").arg(missing), false},
        {"a certificate without its key", db + QStringList{QStringLiteral("--cert"), notPem},
         QStringLiteral("TLS needs both a certificate and a private key"), false},
        {"files that are no certificate and key",
         db + QStringList{QStringLiteral("--cert"), notPem, QStringLiteral("--key"), notPem},
         QStringLiteral("The certificate \"%1\" and key \"%1\" do not make a valid TLS setup").arg(notPem),
         false},
        {"plain HTTP on a public address",
         {QStringLiteral("--db"), database, QStringLiteral("--listen"), QStringLiteral("0.0.0.0:0")},
         QStringLiteral(
             "Plain HTTP is served on loopback addresses only; give a certificate and key for 0.0.0.0, or "
             "allow plain HTTP explicitly with --allow-plain-http"),
         false},
        {"an address in use",
         {QStringLiteral("--db"), database, QStringLiteral("--listen"), takenAddress},
         QStringLiteral("The server cannot listen on %1: address in use").arg(takenAddress),
         false},
        {"a schema newer than the program's",
         {QStringLiteral("--db"), newer, QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")},
         QStringLiteral(
             "the database %1 has schema version %2, newer than the %3 this program knows; use a newer "
             "pdm-server")
             .arg(newer)
             .arg(server::Schema::latestVersion() + 1)
             .arg(server::Schema::latestVersion()),
         false},
    };
    for (const ConfigurationError &c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew for each case, so that a code from the case before cannot pass for this one.
        int exitCode = -1;
        const QString errors = refusal(c.arguments, &exitCode);
        EXPECT_EQ(exitCode, 2) << errors.toStdString();
        EXPECT_EQ(errors.section(u'\n', 0, 0), QStringLiteral("pdm-server serve: ") + c.line);
        // The reason alone ends with one line break; more than one means that the usage text
        // follows.
        EXPECT_EQ(errors.count(u'\n') > 1, c.withUsage) << errors.toStdString();
    }
}

// Under a unit of Type=notify: READY=1 once serve listens on its database, STOPPING=1 when a
// SIGTERM stops it, to a socket named by a path or by an abstract name.
TEST_F(ServeLifecycleTest, TellsTheServiceManagerWhenItIsReadyAndWhenItStops)
{
    const QString database = newDatabase();
    // Abstract names are not tied to a folder, so the process id keeps test runs side by side from
    // taking the same one.
    const QList<QByteArray> names = {
        path(QStringLiteral("notify.socket")).toUtf8(),
        "@pdm-server-test-" + QByteArray::number(getpid()),
    };
    for (const QByteArray &name : names) {
        SCOPED_TRACE(name.toStdString());
        // Bound before serve starts, so that no notice can be sent to a socket that is not there
        // yet.
        const NotifySocket manager(name);
        ASSERT_TRUE(manager.bound());
        QProcess serve;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("NOTIFY_SOCKET"), QString::fromUtf8(name));
        serve.setProcessEnvironment(environment);
        serve.start(QStringLiteral(PDM_SERVER_EXECUTABLE),
                    {QStringLiteral("serve"), QStringLiteral("--db"), database, QStringLiteral("--listen"),
                     QStringLiteral("127.0.0.1:0")});
        ASSERT_TRUE(serve.waitForStarted(10000));

        // Up to 30 seconds, since the notice comes once the server has opened its database and is
        // listening.
        const QList<QByteArray> ready = manager.next(30000);
        EXPECT_TRUE(ready.contains("READY=1")) << serve.readAllStandardError().toStdString();
        // The wait reports new output only. A line that had already arrived lets it fail, and
        // canReadLine() then finds that line.
        ASSERT_TRUE(serve.waitForReadyRead(10000) || serve.canReadLine());
        const QByteArray serving = serve.readLine().trimmed();
        ASSERT_TRUE(serving.startsWith("pdm-server: serving on ")) << serving.toStdString();
        // Skips the 12 characters of "pdm-server: ", so the status has to repeat the rest of the
        // printed line, from "serving on" with the address.
        EXPECT_TRUE(ready.contains("STATUS=" + serving.mid(12))) << serving.toStdString();

        // Sends SIGTERM, the signal a service manager stops a unit with.
        serve.terminate();
        // Compares the whole notice, so it must consist of this one line and be the first to
        // arrive after the ready notice.
        EXPECT_EQ(manager.next(30000), QList<QByteArray>{"STOPPING=1"});
        EXPECT_TRUE(serve.waitForFinished(10000));
        // A requested stop is a normal end, so the code must be 0.
        EXPECT_EQ(serve.exitCode(), 0) << serve.readAllStandardError().toStdString();
    }
}

} // namespace
