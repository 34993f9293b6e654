/*
 * Opens the project database and gives each thread a connection of its own. The connections sit in
 * a thread-local map keyed by the database's id: connection() fills an entry on first use, and the
 * end of the thread or of the Database clears it. A list of names behind a mutex lets the Database
 * also remove connections that other threads opened. The static functions find what is kept for a
 * connection by its name, in the calling thread's map only.
 */
#include "database.h"

#include "schema.h"
#include "seed.h"
#include "sqlitebackup.h"
#include "sqlstatement.h"
#include "storage.h"
#include "transaction.h"
#include "writerqueue.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QUrl>

#include <atomic>
#include <unordered_map>

namespace server {

namespace {

// Ids are counted up and not taken from addresses, so an entry left in some thread's map by a
// destroyed Database cannot be mistaken for one of a later Database.
std::atomic<quint64> nextDatabaseId{1};
std::atomic<quint64> nextThreadSerial{1};

// A connection one thread has opened, the statements prepared on it and the database library's
// own handle of it (Storage::nativeHandle).
struct ThreadConnection
{
    QString name;
    PreparedStatements statements;
    void *native = nullptr;

    // The kept statements go first: they belong to the connection.
    void remove()
    {
        statements.clear();
        native = nullptr;
        QSqlDatabase::removeDatabase(name);
    }
};

// The connections one thread has opened, by database; removed when the thread ends. The map keeps
// every entry in place while others come, as the statements of one may be in use meanwhile.
class ThreadConnections
{
public:
    ~ThreadConnections()
    {
        for (auto &[id, connection] : connections)
            connection.remove();
    }

    // Together with the database id this makes the connection name unique in the process, as QtSql
    // keeps all connections in one list by name.
    const quint64 serial = nextThreadSerial++;
    std::unordered_map<quint64, ThreadConnection> connections;
};

thread_local ThreadConnections threadConnections;

ThreadConnection *threadConnectionOf(const QSqlDatabase &connection)
{
    const QString name = connection.connectionName();
    for (auto &[id, own] : threadConnections.connections) {
        if (own.name == name)
            return &own;
    }
    return nullptr;
}

// The read transaction ends on return, so it is no longer open when open() copies the file and
// starts its write transaction.
int storedVersion(const Database &database)
{
    const Transaction transaction(database, Transaction::Mode::Read);
    return Schema::version(transaction);
}

} // namespace

DatabaseSettings DatabaseSettings::sqlite(const QString &path)
{
    DatabaseSettings settings;
    settings.databaseName = path;
    // For "/data/p.db" this gives "/data/PDM导出"; a relative path is resolved against the working
    // directory at this moment.
    settings.demoTemplateFolder = QFileInfo(path).absoluteDir().filePath(settings.demoTemplateFolder);
    return settings;
}

QString DatabaseSettings::location() const
{
    if (dialectOf(driver) == Dialect::Sqlite)
        return databaseName;
    const auto encoded = [](const QString &value) {
        return QString::fromLatin1(QUrl::toPercentEncoding(value, "/"));
    };
    // A socket folder (or a list of hosts) has no place in a URI's authority: it goes in the query.
    const bool hostInQuery = hostName.contains(u'/') || hostName.contains(u',');
    QStringList query;
    if (hostInQuery)
        query.append(QStringLiteral("host=") + encoded(hostName));
    for (const auto &[keyword, value] : connectionOptions)
        query.append(keyword + u'=' + encoded(value));
    const QString user =
        userName.isEmpty() ? QString() : QString::fromLatin1(QUrl::toPercentEncoding(userName)) + u'@';
    QString host = hostInQuery ? QString() : hostName;
    // An IPv6 address needs brackets, or its colons would run into the port: "::1" with port 5432
    // becomes "[::1]:5432".
    if (host.contains(u':'))
        host = u'[' + host + u']';
    const QString at = port < 0 ? host : QStringLiteral("%1:%2").arg(host).arg(port);
    const QString options = query.isEmpty() ? QString() : u'?' + query.join(u'&');
    return QStringLiteral("postgresql://%1%2/%3%4")
        .arg(user, at, QString::fromLatin1(QUrl::toPercentEncoding(databaseName)), options);
}

// The members are initialised in the order the header declares them: the storage reads m_settings,
// and the writer queue asks the storage, so that order must stay.
Database::Database(DatabaseSettings settings)
    : m_settings(std::move(settings)), m_storage(storageFor(dialectOf(m_settings.driver))),
      m_id(nextDatabaseId++),
      m_writers(m_storage->writersTakeTurns() ? std::make_unique<WriterQueue>() : nullptr)
{}

Database::~Database()
{
    // Other threads' kept statements stop working with their connections and go when those threads end.
    auto &connections = threadConnections.connections;
    // This thread's statements go before the loop below removes the connection they belong to.
    // Erasing the entry is enough here, since its name is in the list too.
    if (const auto own = connections.find(m_id); own != connections.end()) {
        own->second.statements.clear();
        connections.erase(own);
    }
    QMutexLocker locker(&m_namesLock);
    for (const QString &name : std::as_const(m_connectionNames))
        QSqlDatabase::removeDatabase(name);
}

std::shared_ptr<Database> Database::connect(const DatabaseSettings &settings)
{
    auto database = std::make_shared<Database>(settings);
    // Opening a connection at once makes a wrong location fail here and not at the first query.
    database->connection();
    return database;
}

std::shared_ptr<Database> Database::open(const DatabaseSettings &settings, const MigrationNotice &notice)
{
    auto database = connect(settings);
    // Version 0 means a new database, which has nothing worth copying. The copy is made before the
    // write transaction begins, and the notice is given before the migration runs.
    if (const int found = storedVersion(*database); found > 0 && found < Schema::latestVersion()) {
        SchemaMigration migration{found, Schema::latestVersion(), {}};
        if (dialectOf(settings.driver) == Dialect::Sqlite) {
            migration.copy = beforeMigrationCopy(settings.databaseName, found);
            backUpSqliteDatabase(settings.databaseName, migration.copy, true);
        }
        if (notice)
            notice(migration);
    }
    // Schema and seed data are committed together, so a new database is not left with tables but
    // no seed data.
    Transaction transaction(*database, Transaction::Mode::Write);
    const int found = Schema::upgrade(transaction, Schema::latestVersion());
    if (found == 0)
        seedDatabase(transaction, settings.demoTemplateFolder);
    transaction.commit();
    return database;
}

QSqlDatabase Database::connection() const
{
    // The first use creates an empty entry. If opening raises, the name stays in the entry; the
    // next call then finds no open connection under it, removes it and tries again.
    ThreadConnection &own = threadConnections.connections[m_id];
    if (!own.name.isEmpty()) {
        QSqlDatabase existing = QSqlDatabase::database(own.name, false);
        if (existing.isOpen())
            return existing;
        own.remove();
    }
    own.name = QStringLiteral("projectserver-%1-%2").arg(m_id).arg(threadConnections.serial);
    QSqlDatabase opened = openConnection(own.name);
    own.native = m_storage->nativeHandle(opened);
    // Threads opening their first connections at the same time all append to this one list.
    QMutexLocker locker(&m_namesLock);
    m_connectionNames.append(own.name);
    return opened;
}

PreparedStatements *Database::preparedStatements(const QSqlDatabase &connection)
{
    ThreadConnection *own = threadConnectionOf(connection);
    return own ? &own->statements : nullptr;
}

void *Database::nativeHandle(const QSqlDatabase &connection)
{
    // The handle dies with its connection, so the pointer kept for a closed one must not be given
    // out.
    const ThreadConnection *own = connection.isOpen() ? threadConnectionOf(connection) : nullptr;
    if (!own || !own->native)
        raiseStorageError(QStringLiteral("The project database's connection is not open"));
    return own->native;
}

QSqlDatabase Database::openConnection(const QString &name) const
{
    m_storage->beforeOpening();
    // An empty failure means nothing has gone wrong so far; a missing driver skips the attempt and
    // goes straight to the error below.
    QString failure =
        QSqlDatabase::isDriverAvailable(m_settings.driver) ? QString() : m_storage->driverMissing();
    if (failure.isEmpty()) {
        QSqlDatabase connection = QSqlDatabase::addDatabase(m_settings.driver, name);
        connection.setDatabaseName(m_settings.databaseName);
        connection.setHostName(m_settings.hostName);
        connection.setPort(m_settings.port);
        connection.setUserName(m_settings.userName);
        connection.setPassword(m_settings.password);
        // QtSql takes these values only when the connection opens, so all of them are set before
        // open().
        connection.setConnectOptions(m_storage->connectOptions(m_settings));
        if (connection.open()) {
            m_storage->configure(connection, m_settings);
            return connection;
        }
        failure = connection.lastError().text();
    }
    // The connection object above has left its scope by now; removeDatabase expects that no copy
    // of it is still in use.
    QSqlDatabase::removeDatabase(name);
    raiseStorageError(
        QStringLiteral("The project database %1 cannot be opened: %2").arg(m_settings.location(), failure));
}

} // namespace server
