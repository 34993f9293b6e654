#pragma once

#include "dialect.h"

#include <QList>
#include <QMutex>
#include <QSqlDatabase>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

namespace server {

class PreparedStatements;
class Storage;
class WriterQueue;

// How long a writer waits for the write lock: in this process's queue of writers, and in
// SQLite's busy handler for the writers of other processes.
inline constexpr std::chrono::milliseconds writeLockWait{5000};

// Where the database is: a QtSql driver ("QSQLITE" or "QPSQL") and its connection values. For
// SQLite, databaseName is the file path; for PostgreSQL hostName may be a Unix socket folder, and
// connectionOptions are the location's other libpq keywords and values (sslmode, application_name,
// ...), none of them a password. demoTemplateFolder is where the demo projects of a new
// database find their template workbooks: for a server database the relative "PDM导出", for an
// SQLite file the absolute folder "PDM导出" beside it. writeWait is how long a writer of this
// process waits for its turn before the write fails as a lock that stays taken does (on
// PostgreSQL, for a row lock). A readOnly database is only read: an SQLite file opened read-only,
// its journal left as it is; a PostgreSQL connection whose transactions are read-only.
struct DatabaseSettings
{
    QString driver = QStringLiteral("QSQLITE");
    QString databaseName;
    QString hostName;
    int port = -1;
    QString userName;
    QString password;
    QList<std::pair<QString, QString>> connectionOptions;
    QString demoTemplateFolder = QStringLiteral("PDM导出");
    std::chrono::milliseconds writeWait = writeLockWait;
    bool readOnly = false;

    static DatabaseSettings sqlite(const QString &path);
    // Where the database is, for messages: the file path, or the PostgreSQL URI (which never holds
    // the password), which databaseAt reads back into the same settings.
    QString location() const;
};

// A schema migration Database::open is about to run: from and to which version, and where the
// copy of an SQLite file made before it is kept (empty on PostgreSQL, whose administrator backs
// the database up with pg_dump).
struct SchemaMigration
{
    int from = 0;
    int to = 0;
    QString copy;
};
using MigrationNotice = std::function<void(const SchemaMigration &)>;

// One project database, used from any number of threads: every thread that asks gets its own
// connection (QtSql connections cannot be shared across threads), opened on first use and
// closed when the thread ends or the Database goes, whichever comes first. What differs between
// SQLite and PostgreSQL is its Storage (storage.h), chosen from the settings' driver when the
// Database is made: SQLite connections run in WAL mode with foreign keys on and wait up to
// busyTimeoutMs for a lock; PostgreSQL ones wait up to writeWait for a row lock. Each connection
// keeps the statements it has prepared for the next use of the same text.
class Database
{
public:
    static constexpr int busyTimeoutMs = int(writeLockWait.count());

    // Connects and brings the schema up to date; a new database is created with the seed data.
    // Before an SQLite file of an older schema is migrated, it is copied (sqlitebackup.h) to
    // beforeMigrationCopy, and `notice` (when given) hears of the migration. Raises when the
    // database cannot be opened or copied, or its schema is newer than this program's.
    static std::shared_ptr<Database> open(const DatabaseSettings &settings,
                                          const MigrationNotice &notice = {});
    // Connects without touching the schema (for migrations run by hand).
    static std::shared_ptr<Database> connect(const DatabaseSettings &settings);

    explicit Database(DatabaseSettings settings);
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // The calling thread's connection, opened on first use; raises when it cannot be opened.
    QSqlDatabase connection() const;
    // What differs between the databases, for the database of the settings.
    const Storage &storage() const { return *m_storage; }
    const DatabaseSettings &settings() const { return m_settings; }
    // The queue this process's writers take their turns in, on SQLite, where one writer at a time
    // holds the file's write lock; none on PostgreSQL, whose row locks let writers of different
    // rows run side by side. Every write on SQLite takes a turn (WriteTurn) or runs in a write
    // Transaction, which takes one.
    WriterQueue *writers() const { return m_writers.get(); }
    // The statements kept prepared on the connection, when the calling thread opened it through
    // a Database; nullptr for any other connection.
    static PreparedStatements *preparedStatements(const QSqlDatabase &connection);
    // The database library's own handle of an open connection that the calling thread opened
    // through a Database (Storage::nativeHandle says of which type); raises a storage error for
    // any other connection, and for one that has been closed.
    static void *nativeHandle(const QSqlDatabase &connection);

private:
    QSqlDatabase openConnection(const QString &name) const;

    DatabaseSettings m_settings;
    std::unique_ptr<Storage> m_storage;
    quint64 m_id;
    std::unique_ptr<WriterQueue> m_writers;
    mutable QMutex m_namesLock;
    mutable QStringList m_connectionNames;
};

} // namespace server
