/*
 * Copies an SQLite project file into another database within one write transaction, while a read
 * transaction holds the source. moveDatabase drives the helpers in a fixed order: bring the target
 * to the source's schema version, compare the table sets, copy in reference order, count both
 * sides, and only then run the remaining migrations and commit. A refusal or storage error leaves
 * before the commit, so the target keeps nothing of a move that failed halfway.
 */
#include "databasemove.h"

#include "schema.h"
#include "sqlitefile.h"
#include "sqlstatement.h"
#include "storage.h"
#include "tablerowcopy.h"
#include "transaction.h"

#include <QFileInfo>

#include <algorithm>

namespace server {

namespace {

// The schema's version is written by the migrations; sessions and the function locks they hold
// belong to the clients of one running server.
const QStringList unmovedTables = {QStringLiteral("schema_version"), QStringLiteral("sessions"),
                                   QStringLiteral("function_locks")};

// The tables whose rows move.
QStringList movedTables(const QSqlDatabase &connection)
{
    QStringList tables = connection.tables();
    // SQLite keeps its own bookkeeping, such as sqlite_sequence, in tables with this prefix.
    tables.removeIf(
        [](const QString &table) { return table.startsWith(u"sqlite_") || unmovedTables.contains(table); });
    // Sorted so that locking and copying follow the same order whatever order the driver lists the
    // tables in.
    std::sort(tables.begin(), tables.end());
    return tables;
}

bool holdsRows(const Transaction &transaction, const QString &table)
{
    // A table with rows yields the constant 1; an empty one yields no row and so an invalid value.
    return Statement(transaction.connection(), QStringLiteral("SELECT 1 FROM \"%1\" LIMIT 1").arg(table),
                     Effect::Reads)
        .scalar()
        .isValid();
}

// Refuses a target that holds anything, and gives an empty one the schema of that version.
void prepareTarget(const Transaction &target, const QString &location, int version)
{
    const QStringList tables = target.connection().tables();
    if (!tables.isEmpty()) {
        const int found = Schema::version(target);
        // Tables without a schema version belong to something else. The name in the message is cut
        // to 64 characters because it comes from that foreign database.
        if (found == 0)
            refuseDatabaseFile(
                QStringLiteral("the database %1 is not empty (it holds the table %2); migrate needs a "
                               "database without tables")
                    .arg(location, tables.first().left(64)));
        // Nothing may be written beside the move.
        for (const QString &table : movedTables(target.connection()))
            target.lockTable(table);
        // Asked ahead of the loop below so that a database already in use gets the plainer
        // message.
        if (holdsRows(target, QStringLiteral("projects")))
            refuseDatabaseFile(
                QStringLiteral("the database %1 holds projects already; migrate moves into a database "
                               "without projects")
                    .arg(location));
        // Rows in the unmoved tables do not count against the target, because movedTables leaves
        // those tables out.
        for (const QString &table : movedTables(target.connection())) {
            if (holdsRows(target, table))
                refuseDatabaseFile(
                    QStringLiteral("the database %1 holds rows in its table %2 already; migrate moves into "
                                   "a database without them")
                        .arg(location, table));
        }
        // An older target is fine, as the upgrade below raises it: with a file at version 5, a
        // target at 3 goes up to 5, while one at 7 is refused.
        if (found > version)
            refuseDatabaseFile(
                QStringLiteral("the database %1 has schema version %2, newer than the source's %3; open the "
                               "source with this program first to bring it up to date")
                    .arg(location)
                    .arg(found)
                    .arg(version));
    }
    // Stops at the source's version rather than the latest, so that the copied rows meet the
    // tables they were written for.
    Schema::upgrade(target, version);
}

// The tables in an order in which each comes after the tables it references.
QStringList inWritingOrder(const QStringList &tables, const Transaction &target)
{
    // Maps each table to the tables it references, one entry for each foreign key row.
    QMultiHash<QString, QString> references;
    {
        Statement keys(target.connection(), target.storage().foreignKeysQuery(), Effect::Reads);
        keys.exec();
        while (keys.next())
            references.insert(keys.value(0).toString(), keys.value(1).toString());
    }
    QStringList ordered;
    QStringList waiting = tables;
    while (!waiting.isEmpty()) {
        // A table is ready once nothing it references is still waiting. A reference to itself is
        // ignored, or it would never become ready. If field_rows references projects, the sorted
        // list field_rows, projects comes out as projects, field_rows.
        const auto ready = std::find_if(waiting.begin(), waiting.end(), [&](const QString &table) {
            const QList<QString> needed = references.values(table);
            return std::all_of(needed.begin(), needed.end(), [&](const QString &other) {
                return other == table || !waiting.contains(other);
            });
        });
        // Each pass takes one table out, so the loop ends; when none is ready, those left wait on
        // a circle.
        if (ready == waiting.end())
            raiseStorageError(
                QStringLiteral("The tables %1 reference each other in a circle and cannot be moved")
                    .arg(waiting.join(QStringLiteral(", "))));
        // The name is copied out first, because the erase invalidates the iterator.
        ordered.append(*ready);
        waiting.erase(ready);
    }
    return ordered;
}

qint64 rowCount(const Transaction &transaction, const QString &table)
{
    return Statement(transaction.connection(), QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table),
                     Effect::Reads)
        .scalar()
        .toLongLong();
}

// Every table counted on both sides once all are written: a move that read fewer rows than the
// file holds, or wrote fewer than it read, fails rather than reports a part as the whole.
void requireEveryRow(const Transaction &source, const Transaction &target, const QList<MovedTable> &moved)
{
    for (const MovedTable &table : moved) {
        const qint64 held = rowCount(source, table.name);
        const qint64 written = rowCount(target, table.name);
        // Comparing both counts with the rows read covers all three numbers: 300 held, 300 read
        // and 299 written fails on the second test.
        if (held != table.rows || written != table.rows)
            raiseStorageError(
                QStringLiteral("The table %1 did not move whole: the file holds %2 rows, %3 were "
                               "read and the target holds %4")
                    .arg(table.name)
                    .arg(held)
                    .arg(table.rows)
                    .arg(written));
    }
}

// Checks both directions: a table only the source has would lose its rows, and one only the target
// has would stay empty without notice.
void requireSameTables(const QStringList &source, const QStringList &target)
{
    for (const QString &table : source) {
        if (!target.contains(table))
            refuseDatabaseFile(
                QStringLiteral("the source holds the table %1, which the project schema does not have")
                    .arg(table.left(64)));
    }
    for (const QString &table : target) {
        if (!source.contains(table))
            refuseDatabaseFile(
                QStringLiteral("the source lacks the table %1 of the project schema").arg(table));
    }
}

} // namespace

QList<MovedTable> moveDatabase(const QString &sourcePath, const DatabaseSettings &target)
{
    if (!QFileInfo(sourcePath).isFile())
        refuseDatabaseFile(QStringLiteral("there is no database file \"%1\"").arg(sourcePath));
    const auto source = Database::connect(readOnlyFile(sourcePath));
    // Held open until the end, so that the copying and the final count see the same state of the
    // file.
    const Transaction snapshot(*source, Transaction::Mode::Read);
    const int version = projectFileVersion(snapshot, sourcePath);

    const auto into = Database::connect(target);
    // Declared after its connection and so destroyed before it, which ends the transaction while
    // the connection still exists.
    Transaction transaction(*into, Transaction::Mode::Write);
    prepareTarget(transaction, target.location(), version);
    const QStringList tables = movedTables(snapshot.connection());
    // The target's tables can only be listed now, since an empty target got them from
    // prepareTarget.
    requireSameTables(tables, movedTables(transaction.connection()));
    QList<MovedTable> moved;
    for (const QString &table : inWritingOrder(tables, transaction))
        moved.append({table, copyTableRows(snapshot.connection(), transaction, table)});
    // Counted before the last migrations, which may change rows or tables and make the two sides
    // incomparable.
    requireEveryRow(snapshot, transaction, moved);
    Schema::upgrade(transaction, Schema::latestVersion());
    // The copied rows bring their own keys, which does not advance a PostgreSQL sequence: after
    // keys up to 41 it could still hand out 1.
    transaction.storage().restartGeneratedKeys(transaction.connection());
    transaction.commit();
    return moved;
}

} // namespace server
