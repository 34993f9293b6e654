#pragma once

#include "projectrecord.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QStringList>

#include <memory>
#include <optional>

namespace server {

enum class Dialect;
struct DatabaseSettings;

// A session as its lookup finds it: its user, and when it was last seen, as stored.
struct FoundSession
{
    qint32 userId = 0;
    QByteArray lastSeen;
};

// Everything that differs between the databases the server runs on, and nothing else: one
// implementation per database (SqliteStorage, PostgresStorage), chosen once when a Database is
// made (storageFor) and used for every connection of it. The stores above it and every Statement
// are the same on both. Each operation works on the connection it is given, inside the caller's
// transaction when there is one; failures raise storage errors (sqlstatement.h), a lost
// connection as LostConnection (lostconnection.h).
//
// SQLite: one file, one writer at a time holding the file's write lock, so writers of this
// process take turns (WriterQueue) and a write transaction takes the lock when it begins; no row
// or name locks are needed. Hot paths (projects, field rows, the session lookup) run through
// SQLite's own interface in UTF-8 with their statements kept prepared, as QtSql's binding costs
// several times the work and passes text as UTF-16, which SQLite's conversion changes for a few
// characters (sqlitestatement.h).
//
// PostgreSQL (10 or later, for identity columns and the hash exclusion constraint; the version is
// not checked): many writers at once, each locking the rows it changes, the project name's lock
// taken before a project row is written, bounded waits for a lock (the settings' writeWait). The
// field rows and a project's update go through libpq with binary values (libpqstatement.h), as
// QtSql's driver writes every bound value into the statement's text for the server to parse back.
class Storage
{
public:
    virtual ~Storage() = default;

    // Connection set-up.
    // The driver's connect options for a new connection to the settings' database (a read-only
    // one when the settings ask).
    virtual QString connectOptions(const DatabaseSettings &settings) const = 0;
    // What to tell when Qt's driver for this database is not installed, naming its package.
    virtual QString driverMissing() const = 0;
    // Called before each connection is opened (SQLite's library is set up for many threads).
    virtual void beforeOpening() const = 0;
    // Sets up a connection just opened: on SQLite write-ahead logging (left as the file has it on
    // a read-only connection), foreign keys and the busy time-out; on PostgreSQL the settings'
    // writeWait as the bound on waiting for a lock, and read-only transactions for a readOnly
    // database. Raises when a setting is refused.
    virtual void configure(const QSqlDatabase &connection, const DatabaseSettings &settings) const = 0;
    // The database library's own handle of a connection just opened (sqlite3, or libpq's PGconn),
    // kept beside it by the Database for the implementation's direct paths; raises when the
    // driver has none.
    virtual void *nativeHandle(const QSqlDatabase &connection) const = 0;
    // True when this process's writers must take turns (SQLite's single writer).
    virtual bool writersTakeTurns() const = 0;

    // Schema.
    // A schema statement with "{identity}" (a generated key column), "{uniqueName}" (the unique
    // project name) and "{rowStorage}" (after the field rows' table: how its pages are filled)
    // written out. On PostgreSQL every TEXT column compares and sorts by code point (collation
    // "C"), as SQLite's do, whatever the database's own collation.
    virtual QString schemaStatement(QString statement) const = 0;
    // The query answering every foreign key among the database's tables as rows of (table,
    // table it references).
    virtual QString foreignKeysQuery() const = 0;
    // Makes every generated key column go on past the highest key its table holds, after rows
    // were written with their own keys (SQLite's counters follow the keys written already).
    virtual void restartGeneratedKeys(const QSqlDatabase &connection) const = 0;

    // Transactions and locks.
    // The statement that begins a transaction. A read sees one snapshot from its first statement
    // to its end. A write on SQLite takes the file's write lock at once, so that two writers wait
    // for each other instead of failing to upgrade a read lock; on PostgreSQL it locks only what
    // it writes, and rows it reads before changing them through lockedForUpdate.
    virtual QString beginTransaction(bool write) const = 0;
    // The clause that ends a SELECT of rows the transaction is about to change, so that no other
    // writer changes them meanwhile: a row lock on PostgreSQL, nothing on SQLite.
    virtual QString lockedForUpdate() const = 0;
    // Keeps other writers off a whole table until the transaction ends, for the rare writes that
    // decide from all of a table's rows what to write (readers go on).
    virtual void lockTable(const QSqlDatabase &connection, const QString &table) const = 0;
    // Makes writers of one project name take turns until the transaction ends, taken before a
    // project row is written with that name. On PostgreSQL two transactions inserting one name
    // under the unique name's exclusion constraint would each wait for the other's row and one
    // fail as a deadlock, not as a duplicate; in turns, the later one finds the name taken.
    virtual void lockProjectName(const QSqlDatabase &connection, const QString &name) const = 0;

    // Projects and their field rows. Texts pass exactly, a leading U+FEFF and U+FFFE, U+FFFF
    // included; one holding U+0000 is refused.
    // The project with that id (when above 0), otherwise all projects, ordered by id.
    virtual QList<ProjectRecord> projects(const QSqlDatabase &connection, qint32 id) const = 0;
    // Inserts the project (its id unused) and answers the new id; raises for a name another
    // project holds.
    virtual qint32 insertProject(const QSqlDatabase &connection, const ProjectRecord &project) const = 0;
    // Writes the project's values over those of the project of its id; raises for a name another
    // project holds.
    virtual void updateProject(const QSqlDatabase &connection, const ProjectRecord &project) const = 0;
    // The id of the project of exactly that name, or nothing.
    virtual std::optional<qint32> projectNamed(const QSqlDatabase &connection, const QString &name) const = 0;
    // The stored texts of the project's field rows, in ordinal order.
    virtual QStringList fieldRows(const QSqlDatabase &connection, qint32 projectId) const = 0;
    // Makes the texts the project's rows 1..n inside the caller's write transaction, its project
    // row already locked: writes only those that differ from the stored ones (reading the stored
    // rows in one pass costs less than offering each to an upsert, and most saves change few)
    // and removes the stored rows past n.
    virtual void replaceFieldRows(const QSqlDatabase &connection, qint32 projectId,
                                  const QStringList &rowTexts) const = 0;

    // Sessions.
    // The session of that token hash last seen at or after the cutoff (any, for an empty one),
    // read on its own, outside a transaction.
    virtual std::optional<FoundSession> findSession(const QSqlDatabase &connection, QByteArrayView tokenHash,
                                                    const QByteArray &cutoff) const = 0;
};

// The storage of the dialect, made once for a Database.
std::unique_ptr<Storage> storageFor(Dialect dialect);

} // namespace server
