/*
 * Runs the server executable as a child process and builds the network tests' fixture on top of
 * it. SetUp creates a database, fills it with the executable's own administration commands and
 * only then starts the server, whose port is read from its output. From there login turns a token
 * into a property string, and call sends that string along with each invocation through a client
 * made for that one call. Addresses are built from the port, so they are of use only after start
 * has succeeded.
 */
#include "serverprocess.h"

#include "automation/dictionary.h"
#include "automation/recordset.h"

#include <QRegularExpression>

const QString NetworkTest::alicePassword = QStringLiteral("alice-pw");
const QString NetworkTest::bobPassword = QStringLiteral("bob-pw");

void ServerProcess::start(const QString &databaseLocation, const QStringList &options)
{
    // Ends a server from an earlier start and puts m_port back to 0, without which the loop below
    // would stop at once and keep the old port.
    kill();
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    m_process->start(QStringLiteral(PDM_SERVER_EXECUTABLE),
                     QStringList{QStringLiteral("serve"), QStringLiteral("--db"), databaseLocation,
                                 QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0")} +
                         options);
    ASSERT_TRUE(m_process->waitForStarted(10000));
    const QRegularExpression serving(QStringLiteral("serving on https?://[^\\s]+:(\\d+)"));
    // Collects the output over the rounds, so that the pattern is tried on everything read so far
    // and not just on the last piece.
    QByteArray seen;
    for (int attempt = 0; attempt < 100 && m_port == 0; ++attempt) {
        // Buffered lines are looked for first, because waitForReadyRead waits for new data and
        // would time out on a line that has already arrived.
        if (!m_process->canReadLine() && !m_process->waitForReadyRead(100))
            continue;
        seen += m_process->readLine();
        const auto match = serving.match(QString::fromUtf8(seen));
        if (match.hasMatch())
            m_port = match.captured(1).toInt();
    }
    ASSERT_GT(m_port, 0) << seen.toStdString() << m_process->readAllStandardError().toStdString();
}

void ServerProcess::kill()
{
    // Without a process there is nothing to do, so start, terminate and the destructor can call
    // this at any time.
    if (!m_process)
        return;
    m_process->kill();
    // The child has to be gone before its QProcess is destroyed, and before a new server opens the
    // same database.
    m_process->waitForFinished(10000);
    m_process.reset();
    m_port = 0;
}

int ServerProcess::terminate(int waitMs)
{
    // Needs a started server, as m_process is used unchecked. The exit code is read before kill()
    // destroys the process object.
    m_process->terminate();
    const bool ended = m_process->waitForFinished(waitMs);
    const int code = ended ? m_process->exitCode() : -1;
    kill();
    return code;
}

int runAdmin(const QStringList &arguments, const QByteArray &input, QByteArray *output)
{
    QProcess admin;
    admin.start(QStringLiteral(PDM_SERVER_EXECUTABLE), arguments);
    if (!admin.waitForStarted(10000))
        return -1;
    admin.write(input);
    // Gives the command an end of input, so one that reads to the end does not wait until the
    // timeout.
    admin.closeWriteChannel();
    if (!admin.waitForFinished(30000))
        return -1;
    // Standard output comes first and standard error after it, whatever order they were written
    // in. When -1 is answered, `output` is left as it was.
    if (output)
        *output = admin.readAllStandardOutput() + admin.readAllStandardError();
    return admin.exitCode();
}

void NetworkTest::SetUp()
{
    m_database = std::make_unique<TestDatabase>(backend());
    // A failed ASSERT leaves only the function it stands in; the wrapper makes SetUp stop too, so
    // no server starts on a half-filled database.
    ASSERT_NO_FATAL_FAILURE(prepareDatabase(databaseLocation()));
    server.start(databaseLocation(), serveOptions());
}

void NetworkTest::prepareDatabase(const QString &db)
{
    ASSERT_EQ(runAdmin({QStringLiteral("init"), QStringLiteral("--db"), db}), 0);
    // The password goes in as a line on standard input, not as an argument. Alice gets no grant
    // below, which the rights test relies on.
    ASSERT_EQ(runAdmin({QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("alice"),
                        QStringLiteral("--db"), db},
                       alicePassword.toUtf8() + '\n'),
              0);
    ASSERT_EQ(runAdmin({QStringLiteral("user"), QStringLiteral("add"), QStringLiteral("bob"),
                        QStringLiteral("--db"), db},
                       bobPassword.toUtf8() + '\n'),
              0);
    ASSERT_EQ(runAdmin({QStringLiteral("grant"), QStringLiteral("bob"), QStringLiteral("0x430000"),
                        QStringLiteral("--db"), db}),
              0);
}

std::shared_ptr<suite::RpcClient> NetworkTest::newClient(const ServerProcess *through) const
{
    suite::RpcClientSettings settings;
    // The address is copied here, so a client made before a restart keeps the old port.
    settings.address = (through ? *through : server).address();
    settings.connectTimeout = std::chrono::milliseconds(2000);
    settings.readTimeout = std::chrono::milliseconds(10000);
    return std::make_shared<suite::RpcClient>(settings);
}

QString NetworkTest::login(const QString &user, const QString &password, const ServerProcess *through) const
{
    const automation::Variant session = call(projectserver::SessionClass, projectserver::session::Login,
                                             {user, password, QStringLiteral("test-machine")}, {}, through);
    const QString token =
        session.objectAs<automation::Dictionary>()->value(projectserver::session::Token).string();
    // For bob and the token ab12 this gives "Language=chs;UserName=bob;Session={ab12}". Both
    // values go in with one arg call, so a "%2" inside the user name would not be replaced.
    return QStringLiteral("Language=chs;UserName=%1;Session={%2}").arg(user, token);
}

automation::Variant NetworkTest::call(const QString &progId, const QString &member,
                                      automation::Arguments args, const QString &login,
                                      const ServerProcess *through) const
{
    suite::RemoteObject object(newClient(through), progId, progId, login);
    return object.invoke(member, automation::CallKind::Method, args);
}

int NetworkTest::projectCount(const QString &login) const
{
    const automation::Variant list = callProject(projectserver::project::GetProjectList, {login, qint32(0)});
    return int(list.objectAs<automation::Recordset>()->records().size());
}

automation::Variant NetworkTest::LoginObject::take(const automation::Variant &object) const
{
    // Only the object varies, so two takes of one object differ just in the session and the server
    // they come through.
    return test->call(
        projectserver::SessionClass, projectserver::session::TaskExec,
        {qint32(25), QStringLiteral("JH0901"), QStringLiteral("pc"), qint16(3), qint32(0), qint32(0), object},
        login, through);
}

automation::Variant NetworkTest::LoginObject::release(qint32 taskId) const
{
    return test->call(projectserver::SessionClass, projectserver::session::CommitTask, {taskId}, login,
                      through);
}
