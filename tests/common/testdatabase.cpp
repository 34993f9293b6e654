#include "testdatabase.h"

#include "server/databaselocation.h"
#include "server/sqlstatement.h"

#include <QCoreApplication>
#include <QFile>
#include <QUrl>

#include <atomic>
#include <stdexcept>

namespace {

std::atomic<int> nextDatabase{1};

// The URL of the test cluster's own database, through which test databases are made.
QString clusterUrl()
{
    QFile file(QStringLiteral(PDM_TEST_POSTGRES_URL_FILE));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            "there is no PostgreSQL cluster for the tests: " + file.fileName().toStdString() +
            " cannot be read (ctest starts the cluster in its test postgres-cluster-start)");
    return QString::fromUtf8(file.readAll()).trimmed();
}

QString quotedName(const QString &name)
{
    return u'"' + name + u'"';
}

} // namespace

std::string nameOf(server::Dialect dialect)
{
    return dialect == server::Dialect::Sqlite ? "Sqlite" : "Postgres";
}

TestDatabase::TestDatabase(server::Dialect dialect)
{
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder for the test database");
    if (dialect == server::Dialect::Sqlite) {
        m_location = m_dir.filePath(QStringLiteral("projects.sqlite"));
        return;
    }
    QUrl url(clusterUrl());
    m_cluster = server::Database::connect(server::databaseAt(url.toString()));
    m_serverName =
        QStringLiteral("pdm_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(nextDatabase++);
    // A database left by an earlier process of the same id goes first.
    server::Statement::run(
        m_cluster->connection(),
        QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quotedName(m_serverName)));
    // Sorting by an ICU locale, as many a database does, so that the schema shows it sorts by code
    // point on its own.
    server::Statement::run(
        m_cluster->connection(),
        QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 LOCALE_PROVIDER icu ICU_LOCALE 'en-US'")
            .arg(quotedName(m_serverName)));
    url.setPath(u'/' + m_serverName);
    m_location = url.toString();
}

TestDatabase::~TestDatabase()
{
    if (!m_cluster)
        return;
    // Connections still open on it (a killed server's, another object's) are ended.
    try {
        server::Statement::run(
            m_cluster->connection(),
            QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quotedName(m_serverName)));
    } catch (const std::exception &failure) {
        ADD_FAILURE() << "the test database " << m_serverName.toStdString()
                      << " was not dropped: " << failure.what();
    }
}

server::DatabaseSettings TestDatabase::settings() const
{
    return server::databaseAt(m_location);
}
