#pragma once

#include <QSqlDatabase>
#include <QString>

namespace server {

struct DatabaseSettings;

// The SQL dialects the server speaks. Statements are written to run on both; what must differ
// between them is decided here and nowhere else: the schema's column types and unique name, how
// a transaction begins and keeps other writers off what it changes, and how a new connection is
// set up.
enum class Dialect
{
    Sqlite,
    Postgres
};

// The dialect of a QtSql driver ("QSQLITE" or "QPSQL"); raises a storage error for any other.
Dialect dialectOf(const QString &driver);

// A schema statement with "{identity}" (a generated key column), "{uniqueName}" (the unique
// project name) and "{rowStorage}" (after the field rows' table: how its pages are filled)
// written out for the dialect. On PostgreSQL every TEXT column compares and sorts
// by code point (collation "C"), as SQLite's do, whatever the database's own collation.
QString schemaInDialect(QString statement, Dialect dialect);

// The statement that begins a transaction. A read sees one snapshot from its first statement to
// its end. A write on SQLite takes the file's write lock at once, so that two writers wait for
// each other instead of failing to upgrade a read lock; on PostgreSQL it locks only what it
// writes, and rows it reads before changing them through lockedForUpdate.
QString beginTransaction(Dialect dialect, bool write);

// The clause that ends a SELECT of rows the transaction is about to change, so that no other
// writer changes them meanwhile: a row lock on PostgreSQL; nothing on SQLite, whose writer holds
// the whole file.
QString lockedForUpdate(Dialect dialect);

// The statement (one parameter: the name) that makes writers of one project name take turns until
// the transaction ends, taken before a project row is written with that name. On PostgreSQL two
// transactions inserting one name under the unique name's exclusion constraint each wait for the
// other's row and one of them fails as a deadlock, not as a duplicate; in turns, the later one
// finds the name taken. None on SQLite, whose writer holds the whole file.
QString nameLock(Dialect dialect);

// The statement that keeps other writers off a whole table until the transaction ends, for the
// rare writes that decide from all of a table's rows what to write (readers go on); none on
// SQLite, whose writer holds the whole file.
QString tableLock(Dialect dialect, const QString &table);

// The query answering every foreign key among the database's tables as rows of (table, table it
// references).
QString foreignKeysQuery(Dialect dialect);

// The statement that makes every generated key column (schemaInDialect's "{identity}") go on
// past the highest key its table holds, after rows were written with their own keys; none on
// SQLite, whose counters follow the keys written.
QString restartGeneratedKeys(Dialect dialect);

// The driver's connect options for a new connection (a read-only one on SQLite, as readOnly asks).
QString connectOptions(Dialect dialect, bool readOnly);

// Sets up a connection just opened: on SQLite write-ahead logging (left as the file has it on a
// read-only connection), foreign keys and the busy time-out; on PostgreSQL, which must be version
// 15 or later, the same bound (the settings' writeWait) on waiting for a row lock, and read-only
// transactions for a readOnly database. Raises when a setting is refused or the server is older.
void configureConnection(const QSqlDatabase &connection, const DatabaseSettings &settings, Dialect dialect);

} // namespace server
