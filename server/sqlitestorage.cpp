/*
 * Carries out the storage operations on SQLite: connection set-up, schema wording, transaction
 * starts, and access to projects, field rows and sessions. Set-up runs in order: the library is
 * prepared and the options are built before opening, then the opened connection is configured and
 * its native handle fetched. Project and row calls are handed to helper functions, while the
 * session lookup runs here on a kept statement. No state is held between calls; what persists
 * lives with the connection.
 */
#include "sqlitestorage.h"

#include "database.h"
#include "fieldrowchanges.h"
#include "sqlitelibrary.h"
#include "sqliteprojects.h"
#include "sqliterows.h"
#include "sqlitestatement.h"
#include "sqlstatement.h"

#include <QSqlDriver>

#include <sqlite3.h>

// sqlite3 is an incomplete type here, and Qt's meta-type system accepts a pointer to one only when
// it is declared opaque. The QVariant conversion in nativeHandle depends on this.
Q_DECLARE_OPAQUE_POINTER(sqlite3 *)
Q_DECLARE_METATYPE(sqlite3 *)

namespace server {

namespace {

// Kept statements are found by the address of their text, so this must stay one constant array
// that outlives every connection using it.
constexpr char sessionLookup[] =
    "SELECT user_id, last_seen FROM sessions WHERE token_hash = ? AND last_seen >= ?";

} // namespace

QString SqliteStorage::connectOptions(const DatabaseSettings &settings) const
{
    const QString busy = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(Database::busyTimeoutMs);
    return settings.readOnly ? busy + QStringLiteral(";QSQLITE_OPEN_READONLY") : busy;
}

QString SqliteStorage::driverMissing() const
{
    return QStringLiteral("the SQLite driver of Qt is not installed (apt-get install libqt6sql6-sqlite)");
}

void SqliteStorage::beforeOpening() const
{
    prepareSqliteLibrary();
}

void SqliteStorage::configure(const QSqlDatabase &connection, const DatabaseSettings &settings) const
{
    // A read-only file keeps its journal; its busy time-out comes with the connect options.
    if (settings.readOnly)
        return;
    Statement journal(connection, QStringLiteral("PRAGMA journal_mode = WAL"));
    journal.exec();
    if (!journal.next() ||
        journal.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        raiseStorageError(QStringLiteral("The project database %1 cannot use write-ahead logging")
                              .arg(settings.databaseName));
    // Foreign key enforcement, the synchronous level and the busy time-out belong to the
    // connection, not the file, so each new writable connection sets them again. With WAL, NORMAL
    // keeps the database consistent after a power loss, though the latest commits may be lost.
    for (const QString &pragma :
         {QStringLiteral("PRAGMA foreign_keys = ON"), QStringLiteral("PRAGMA synchronous = NORMAL"),
          QStringLiteral("PRAGMA busy_timeout = %1").arg(Database::busyTimeoutMs)})
        Statement::run(connection, pragma);
}

void *SqliteStorage::nativeHandle(const QSqlDatabase &connection) const
{
    // The QSQLITE driver hands out its sqlite3 connection as a QVariant of that pointer type.
    sqlite3 *native = connection.driver() ? connection.driver()->handle().value<sqlite3 *>() : nullptr;
    // The pointer is null when there is no driver, and also when the driver's handle is of another
    // type.
    if (!native)
        raiseStorageError(QStringLiteral("The project database's connection is not open"));
    return native;
}

QString SqliteStorage::schemaStatement(QString statement) const
{
    statement.replace(QLatin1String("{rowStorage}"), QString());
    // AUTOINCREMENT keeps the id of a deleted row from being given to a later one.
    statement.replace(QLatin1String("{identity}"), QLatin1String("INTEGER PRIMARY KEY AUTOINCREMENT"));
    return statement.replace(QLatin1String("{uniqueName}"), QLatin1String("UNIQUE (name)"));
}

QString SqliteStorage::foreignKeysQuery() const
{
    return QStringLiteral("SELECT tables.name, keys.\"table\" FROM sqlite_master AS tables,"
                          " pragma_foreign_key_list(tables.name) AS keys WHERE tables.type = 'table'");
}

QString SqliteStorage::beginTransaction(bool write) const
{
    // Plain BEGIN takes no lock until the first statement needs one.
    return write ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");
}

QList<ProjectRecord> SqliteStorage::projects(const QSqlDatabase &connection, qint32 id) const
{
    return sqliteprojects::list(connection, id);
}

qint32 SqliteStorage::insertProject(const QSqlDatabase &connection, const ProjectRecord &project) const
{
    return sqliteprojects::insert(connection, project);
}

void SqliteStorage::updateProject(const QSqlDatabase &connection, const ProjectRecord &project) const
{
    sqliteprojects::update(connection, project);
}

std::optional<qint32> SqliteStorage::projectNamed(const QSqlDatabase &connection, const QString &name) const
{
    return sqliteprojects::nameHolder(connection, name);
}

QStringList SqliteStorage::fieldRows(const QSqlDatabase &connection, qint32 projectId) const
{
    return sqliterows::read(connection, projectId);
}

void SqliteStorage::replaceFieldRows(const QSqlDatabase &connection, qint32 projectId,
                                     const QStringList &rowTexts) const
{
    // The comparison holds only while no other writer can change the rows between this read and
    // the write, which the caller's write transaction ensures.
    const QStringList stored = sqliterows::read(connection, projectId);
    sqliterows::write(connection, projectId, changedFieldRows(stored, rowTexts));
    // With five stored rows and three new texts, this receives 3 and 5, so rows 4 and 5 are the
    // surplus.
    removeFieldRowsPast(connection, projectId, rowTexts.size(), stored.size());
}

std::optional<FoundSession> SqliteStorage::findSession(const QSqlDatabase &connection,
                                                       QByteArrayView tokenHash,
                                                       const QByteArray &cutoff) const
{
    const KeptSqliteStatement lookup(connection, sessionLookup, "The session lookup");
    // Neither value is copied; both belong to the caller and outlive the lookup, whose destructor
    // clears the bindings.
    lookup->bind(1, tokenHash);
    lookup->bind(2, QByteArrayView(cutoff));
    if (!lookup->step())
        return std::nullopt;
    // The time is copied because the view into SQLite's memory ends when the lookup is reset on
    // return. That reset also ends the read, as the statement is not stepped to its end.
    return FoundSession{lookup->integer(0), lookup->utf8(1).toByteArray()};
}

} // namespace server
