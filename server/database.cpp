#include "database.h"

#include "schema.h"
#include "seed.h"
#include "sqlstatement.h"
#include "transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>

#include <atomic>

namespace server {

namespace {

std::atomic<quint64> nextDatabaseId{1};
std::atomic<quint64> nextThreadSerial{1};

// The connections one thread has opened, by database; removed when the thread ends.
class ThreadConnections
{
public:
    ~ThreadConnections()
    {
        for (const QString &name : std::as_const(names))
            QSqlDatabase::removeDatabase(name);
    }

    const quint64 serial = nextThreadSerial++;
    QHash<quint64, QString> names;
};

thread_local ThreadConnections threadConnections;

Dialect dialectOf(const QString &driver)
{
    if (driver == QLatin1String("QSQLITE"))
        return Dialect::Sqlite;
    if (driver == QLatin1String("QPSQL"))
        return Dialect::Postgres;
    raiseStorageError(QStringLiteral("The database driver %1 is not supported (use QSQLITE or QPSQL)").arg(driver));
}

} // namespace

DatabaseSettings DatabaseSettings::sqlite(const QString &path)
{
    DatabaseSettings settings;
    settings.databaseName = path;
    settings.demoTemplateFolder = QFileInfo(path).absoluteDir().filePath(settings.demoTemplateFolder);
    return settings;
}

Database::Database(DatabaseSettings settings)
    : m_settings(std::move(settings)), m_dialect(dialectOf(m_settings.driver)), m_id(nextDatabaseId++)
{
}

Database::~Database()
{
    QMutexLocker locker(&m_namesLock);
    for (const QString &name : std::as_const(m_connectionNames))
        QSqlDatabase::removeDatabase(name);
}

std::shared_ptr<Database> Database::connect(const DatabaseSettings &settings)
{
    auto database = std::make_shared<Database>(settings);
    database->connection();
    return database;
}

std::shared_ptr<Database> Database::open(const DatabaseSettings &settings)
{
    auto database = connect(settings);
    Transaction transaction(*database, Transaction::Mode::Write);
    const int found = Schema::upgrade(transaction, Schema::latestVersion());
    if (found == 0)
        seedDatabase(transaction, settings.demoTemplateFolder);
    transaction.commit();
    return database;
}

QSqlDatabase Database::connection() const
{
    QString &name = threadConnections.names[m_id];
    if (!name.isEmpty()) {
        QSqlDatabase existing = QSqlDatabase::database(name, false);
        if (existing.isOpen())
            return existing;
        QSqlDatabase::removeDatabase(name);
    }
    name = QStringLiteral("projectserver-%1-%2").arg(m_id).arg(threadConnections.serial);
    QSqlDatabase opened = openConnection(name);
    QMutexLocker locker(&m_namesLock);
    m_connectionNames.append(name);
    return opened;
}

QSqlDatabase Database::openConnection(const QString &name) const
{
    QString failure;
    {
        QSqlDatabase connection = QSqlDatabase::addDatabase(m_settings.driver, name);
        connection.setDatabaseName(m_settings.databaseName);
        connection.setHostName(m_settings.hostName);
        connection.setPort(m_settings.port);
        connection.setUserName(m_settings.userName);
        connection.setPassword(m_settings.password);
        if (m_dialect == Dialect::Sqlite)
            connection.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs));
        if (connection.open()) {
            configure(connection);
            return connection;
        }
        failure = connection.lastError().text();
    }
    QSqlDatabase::removeDatabase(name);
    raiseStorageError(QStringLiteral("The project database %1 cannot be opened: %2")
                          .arg(m_settings.databaseName, failure));
}

void Database::configure(const QSqlDatabase &connection) const
{
    if (m_dialect != Dialect::Sqlite)
        return;
    Statement journal(connection, QStringLiteral("PRAGMA journal_mode = WAL"));
    journal.exec();
    if (!journal.next() || journal.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        raiseStorageError(QStringLiteral("The project database %1 cannot use write-ahead logging")
                              .arg(m_settings.databaseName));
    for (const QString &pragma : {QStringLiteral("PRAGMA foreign_keys = ON"), QStringLiteral("PRAGMA synchronous = NORMAL"),
                                  QStringLiteral("PRAGMA busy_timeout = %1").arg(busyTimeoutMs)})
        Statement::run(connection, pragma);
}

} // namespace server
