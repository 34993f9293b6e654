/*
 * Builds and upgrades the server's tables by replaying numbered migrations on the connection of a
 * transaction the caller supplies. The upgrade compares the version stored in schema_version with
 * the migration list, runs the steps in between and then rewrites the stored number, so the number
 * is written only after the statements it stands for. The step list is built on first use and
 * stays read-only; its order decides both the latest version and the order of execution.
 */
#include "schema.h"

#include "sqlstatement.h"
#include "storage.h"

#include <QStringList>

#include <algorithm>
#include <vector>

namespace server {

namespace {

// One step of the schema: the statements that bring version - 1 to version, in the form
// Storage::schemaStatement writes out for each database.
struct Migration
{
    // Rises by one through the list: a database at version 2 still needs the steps numbered 3 and
    // 4.
    int version;
    // Run in list order, so a table comes before an index or a REFERENCES clause that names it, as
    // sessions does before sessions_user.
    QStringList statements;
};

// The steps in ascending order of version. The last one defines the latest version and upgrade
// walks them front to back, so a new step belongs at the end with the next number. An edit to an
// older step does not reach databases already past it, because upgrade skips that step for them.
const std::vector<Migration> &migrations()
{
    // Initialised once, on the first call, even when several threads arrive together. Marks in
    // braces such as {identity}, {uniqueName} and {rowStorage} are not SQL and stay in the text
    // until upgrade has each statement translated.
    static const std::vector<Migration> steps = {
        {1,
         {
             QStringLiteral("CREATE TABLE schema_version (version INTEGER NOT NULL)"),
             QStringLiteral("CREATE TABLE projects ("
                            " id {identity},"
                            " name TEXT NOT NULL,"
                            " description TEXT NOT NULL,"
                            " project_type INTEGER NOT NULL,"
                            " template_path TEXT NOT NULL,"
                            " source TEXT NOT NULL,"
                            " {uniqueName})"),
             QStringLiteral("CREATE TABLE field_rows ("
                            " project_id INTEGER NOT NULL REFERENCES projects (id) ON DELETE CASCADE,"
                            " ordinal INTEGER NOT NULL,"
                            " row_json TEXT NOT NULL,"
                            " PRIMARY KEY (project_id, ordinal)){rowStorage}"),
             QStringLiteral("CREATE TABLE import_fields ("
                            " project_type INTEGER NOT NULL,"
                            " ordinal INTEGER NOT NULL,"
                            " field_key TEXT NOT NULL,"
                            " caption TEXT NOT NULL,"
                            " page INTEGER NOT NULL,"
                            " need_save INTEGER NOT NULL,"
                            " value_type TEXT NOT NULL,"
                            " source_table TEXT NOT NULL,"
                            " source_field TEXT NOT NULL,"
                            " search TEXT NOT NULL,"
                            " PRIMARY KEY (project_type, ordinal),"
                            " UNIQUE (project_type, field_key))"),
             QStringLiteral("CREATE TABLE item_custom_fields ("
                            " id {identity},"
                            " field_key TEXT NOT NULL UNIQUE,"
                            " caption TEXT NOT NULL,"
                            " value_type TEXT NOT NULL)"),
             QStringLiteral("CREATE TABLE base_data ("
                            " id {identity},"
                            " kind TEXT NOT NULL,"
                            " class_id INTEGER NOT NULL,"
                            " number TEXT NOT NULL,"
                            " name TEXT NOT NULL,"
                            " UNIQUE (kind, class_id, number))"),
         }},
        {2,
         {
             QStringLiteral("CREATE TABLE users ("
                            " id {identity},"
                            " name TEXT NOT NULL UNIQUE,"
                            " password_hash TEXT,"
                            " rights INTEGER NOT NULL)"),
             QStringLiteral("CREATE TABLE sessions ("
                            " token_hash TEXT PRIMARY KEY,"
                            " user_id INTEGER NOT NULL REFERENCES users (id) ON DELETE CASCADE,"
                            " machine TEXT NOT NULL,"
                            " created TEXT NOT NULL,"
                            " last_seen TEXT NOT NULL)"),
             QStringLiteral("CREATE INDEX sessions_user ON sessions (user_id)"),
         }},
        {3,
         {
             QStringLiteral("CREATE TABLE function_locks ("
                            " id {identity},"
                            " session_hash TEXT NOT NULL REFERENCES sessions (token_hash) ON DELETE CASCADE,"
                            " function_code INTEGER NOT NULL,"
                            " function_id TEXT NOT NULL,"
                            " locked_object TEXT NOT NULL,"
                            " machine TEXT NOT NULL,"
                            " taken TEXT NOT NULL,"
                            " UNIQUE (function_code, function_id, locked_object))"),
             QStringLiteral("CREATE INDEX function_locks_session ON function_locks (session_hash)"),
             QStringLiteral("CREATE TABLE operation_log ("
                            " id {identity},"
                            " user_id INTEGER NOT NULL,"
                            " user_name TEXT NOT NULL,"
                            " machine TEXT NOT NULL,"
                            " logged TEXT NOT NULL,"
                            " function_code TEXT NOT NULL,"
                            " kind INTEGER NOT NULL)"),
         }},
        {4,
         {
             // The process of this machine that holds an embedded session (sessionprocess.h); empty
             // or none for a session opened over the network.
             QStringLiteral("ALTER TABLE sessions ADD COLUMN process TEXT"),
         }},
    };
    return steps;
}

} // namespace

int Schema::latestVersion()
{
    // Taken from the last step, here 4, so adding a step raises the version without a second
    // constant to keep in line. The list must not be empty for back() to be valid.
    return migrations().back().version;
}

int Schema::version(const Transaction &transaction)
{
    // Checked first because selecting from a missing table is an SQL error; a new database is
    // answered without running the query.
    if (!transaction.connection().tables().contains(QStringLiteral("schema_version")))
        return 0;
    Statement query(transaction.connection(), QStringLiteral("SELECT version FROM schema_version"),
                    Effect::Reads);
    query.exec();
    // A table without a row counts as version 0, just as a missing table does.
    return query.next() ? query.value(0).toInt() : 0;
}

// The version answered is the one before the upgrade, so a caller can tell a new database from an
// existing one. With found 2 and target 4, steps 3 and 4 run, 4 is stored and 2 is returned. With
// a target at or below found, no step runs and the stored version stays.
int Schema::upgrade(const Transaction &transaction, int target)
{
    // A target beyond the last step is cut down to it, so the version stored below always has a
    // step behind it.
    target = std::min(target, latestVersion());
    // Programs opening the database at once migrate it one after the other.
    if (transaction.connection().tables().contains(QStringLiteral("schema_version")))
        transaction.lockTable(QStringLiteral("schema_version"));
    // Read after the lock: another program may have finished migrating while this one waited, and
    // an earlier reading would run its steps a second time.
    const int found = version(transaction);
    // Compared with the latest version, not with target: a database at 3 is accepted when target
    // is 2, while one at 5 is refused before any migration statement runs.
    if (found > latestVersion())
        raiseStorageError(QStringLiteral("The project database has schema version %1, but this program knows "
                                         "versions up to %2 only; use a newer program to open it")
                              .arg(found)
                              .arg(latestVersion()));
    for (const Migration &step : migrations()) {
        // The lower bound is exclusive and the upper inclusive: the version found is already
        // applied, the target still has to be.
        if (step.version <= found || step.version > target)
            continue;
        for (const QString &statement : step.statements)
            Statement::run(transaction.connection(), transaction.storage().schemaStatement(statement));
    }
    // Without this condition a target below found would overwrite the stored version with a lower
    // number.
    if (target > found) {
        // Delete and insert work whether or not a row exists; an UPDATE would change nothing in
        // the table that step 1 has just created empty.
        Statement::run(transaction.connection(), QStringLiteral("DELETE FROM schema_version"));
        Statement(transaction.connection(), QStringLiteral("INSERT INTO schema_version (version) VALUES (?)"))
            .exec({target});
    }
    return found;
}

} // namespace server
