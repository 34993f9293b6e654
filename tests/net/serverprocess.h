#pragma once

#include "testdatabase.h"
#include "testsupport.h"

#include "suite/remoteobject.h"
#include "suite/rpcclient.h"

#include "contract/projectserver.h"

#include <QProcess>

#include <memory>

// The real pdm-server as a child process on 127.0.0.1 with a port the system chooses.
class ServerProcess
{
public:
    ~ServerProcess() { kill(); }

    // Starts "serve" on the database (what --db takes) and waits (bounded) for the line naming the
    // port.
    void start(const QString &databaseLocation, const QStringList &options = {});
    // SIGKILL, no clean-up.
    void kill();
    // SIGTERM and wait (at most `waitMs`) for the exit; answers the exit code, or -1 when the
    // server was still running and had to be killed.
    int terminate(int waitMs = 10000);
    QString address() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    int port() const { return m_port; }

private:
    std::unique_ptr<QProcess> m_process;
    int m_port = 0;
};

// Runs one administration command and answers its exit code; `input` goes to standard input.
int runAdmin(const QStringList &arguments, const QByteArray &input = {}, QByteArray *output = nullptr);

// A database with the seed data and the users alice (no rights) and bob (all project rights),
// passwords "alice-pw" and "bob-pw", served by a pdm-server. The database is an SQLite file
// unless the suite answers another backend(), as the suites about storage do through
// OnEveryBackend (testdatabase.h).
class NetworkTest : public ::testing::Test
{
protected:
    void SetUp() override;

    // Creates the database (what --db takes) with the seed data, alice and bob.
    static void prepareDatabase(const QString &db);
    virtual server::Dialect backend() const { return server::Dialect::Sqlite; }
    // What --db takes: the SQLite file or the PostgreSQL URL.
    QString databaseLocation() const { return m_database->location(); }
    // A file of the test's own, beside the database.
    QString filePath(const QString &name) const { return m_database->filePath(name); }
    QStringList serveOptions() const
    {
        return {QStringLiteral("--failed-login-delay"), QStringLiteral("20"),
                QStringLiteral("--session-timeout"), QString::number(sessionTimeout())};
    }
    virtual int sessionTimeout() const { return 600; }

    // A client of `through`, by default the test's server.
    std::shared_ptr<suite::RpcClient> newClient(const ServerProcess *through = nullptr) const;
    // Logs in and answers the login property string.
    QString login(const QString &user, const QString &password, const ServerProcess *through = nullptr) const;
    automation::Variant call(const QString &progId, const QString &member, automation::Arguments args,
                             const QString &login = {}, const ServerProcess *through = nullptr) const;
    automation::Variant callProject(const QString &member, automation::Arguments args) const
    {
        return call(projectserver::ProjectProgId, member, std::move(args));
    }
    int projectCount(const QString &login) const;

    // The login object of a session: taskexec on the project lock, CommitTask.
    struct LoginObject
    {
        const NetworkTest *test;
        QString login;
        const ServerProcess *through;

        automation::Variant take(const automation::Variant &object) const;
        automation::Variant release(qint32 taskId) const;
    };
    LoginObject loginObject(const QString &login, const ServerProcess *through = nullptr) const
    {
        return {this, login, through};
    }

    static const QString alicePassword;
    static const QString bobPassword;

private:
    // Goes after the servers below, whose connections it ends otherwise.
    std::unique_ptr<TestDatabase> m_database;

protected:
    ServerProcess server;
};

// The suite of network cases about storage, each on every backend (instantiated in
// twoservers_test.cpp).
using StorageTest = OnEveryBackend<NetworkTest>;
