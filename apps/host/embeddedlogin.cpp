/*
 * Starts the project server as a process on a local database file, takes the login from its first
 * frame and then provides the demo template workbooks. That frame already carries the session, so
 * no user name or password is sent. The process object passes to the RPC client, which the login
 * shares and keeps.
 */
#include "embeddedlogin.h"

#include "server/database.h"
#include "server/seed.h"
#include "suite/resourcefolders.h"
#include "suite/serverprocess.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace host {

namespace {

// The first frame may take a while: a new database is created and seeded before it.
constexpr std::chrono::milliseconds serverTimeout{60000};

} // namespace

QString EmbeddedLogin::serverProgram()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/pdm-server");
    if (QFileInfo(beside).isExecutable())
        return beside;
    return QStringLiteral(PDM_BUILD_SERVER_PROGRAM);
}

// Made absolute, so that the server's process gets a path that does not depend on a working
// directory.
EmbeddedLogin::EmbeddedLogin(const QString &path) : m_path(QFileInfo(path).absoluteFilePath())
{
    auto process = std::make_unique<suite::ServerProcess>(
        serverProgram(), QStringList{QStringLiteral("embedded"), QStringLiteral("--db"), m_path}, m_path,
        serverTimeout);
    // The id and the greeting must be read before the process moves into the client: `process` is
    // null afterwards.
    m_serverProcess = process->processId();
    const QByteArray greeting = process->greeting();
    const auto client = std::make_shared<suite::RpcClient>(std::move(process));
    m_login = std::make_unique<RemoteLogin>(client, client->readResult(greeting));

    const server::DemoTemplateCopy copy = server::provideDemoTemplates(
        suite::ResourceFolders::templates(), server::DatabaseSettings::sqlite(m_path).demoTemplateFolder);
    for (const QString &problem : copy.problems)
        qWarning().noquote() << "The demo projects lack a template workbook:" << problem;
}

EmbeddedLogin::~EmbeddedLogin() = default;

} // namespace host
