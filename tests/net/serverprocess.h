#pragma once

#include "testsupport.h"

#include "suite/remoteobject.h"
#include "suite/rpcclient.h"

#include "contract/projectserver.h"

#include <QProcess>
#include <QTemporaryDir>

#include <memory>

// The real pdm-server as a child process on 127.0.0.1 with a port the system chooses, on a
// database in a temporary directory.
class ServerProcess
{
public:
    ~ServerProcess() { kill(); }

    // Starts "serve" and waits (bounded) for the line naming the port.
    void start(const QString &databasePath, const QStringList &options = {});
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
// passwords "alice-pw" and "bob-pw", served by a pdm-server.
class NetworkTest : public ::testing::Test
{
protected:
    void SetUp() override;

    QString databasePath() const { return m_dir.filePath(QStringLiteral("projects.sqlite")); }
    QStringList serveOptions() const
    {
        return {QStringLiteral("--failed-login-delay"), QStringLiteral("20"), QStringLiteral("--session-timeout"),
                QString::number(sessionTimeout())};
    }
    virtual int sessionTimeout() const { return 600; }

    std::shared_ptr<suite::RpcClient> newClient() const;
    // Logs in and answers the login property string.
    QString login(const QString &user, const QString &password) const;
    automation::Variant call(const QString &progId, const QString &member, automation::Arguments args,
                             const QString &login = {}) const;
    automation::Variant callProject(const QString &member, automation::Arguments args) const
    {
        return call(projectserver::ProjectProgId, member, std::move(args));
    }
    int projectCount(const QString &login) const;

    static const QString alicePassword;
    static const QString bobPassword;

    ServerProcess server;

private:
    QTemporaryDir m_dir;
};
