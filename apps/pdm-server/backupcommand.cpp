/*
 * Copies a database to a backup file and back, choosing the way by the driver of the settings. An
 * SQLite database goes through the server library's own copy functions, which report a schema
 * version and project count to print. Any other is handed to pg_dump or pg_restore as a child
 * process, whose result is just success or failure. A refusal leaves as CommandError and a failed
 * tool as a storage error, so a return from either command means success with status 0.
 */
#include "backupcommand.h"

#include "automation/automationerror.h"
#include "commanderror.h"
#include "postgrestool.h"
#include "server/fileplacement.h"
#include "server/sqlitebackup.h"
#include "server/sqlstatement.h"

#include <QFileInfo>

#include <functional>
#include <iostream>

namespace pdmserver {

namespace {

bool isFile(const server::DatabaseSettings &location)
{
    return server::dialectOf(location.driver) == server::Dialect::Sqlite;
}

// Runs one of the SQLite copies, its refusals (error 5) as the command's.
server::SqliteCopy refusedAsCommandError(const std::function<server::SqliteCopy()> &copy)
{
    // The copy runs at once inside this try, so the callers' lambdas may capture their locals by
    // reference. The bare throw passes other errors on unchanged, which keeps a failure midway
    // apart from a refusal.
    try {
        return copy();
    } catch (const automation::AutomationError &refused) {
        if (refused.number() != automation::error::InvalidProcedureCall)
            throw;
        throw CommandError{refused.description()};
    }
}

void printCopied(const char *done, const QString &from, const QString &to, const server::SqliteCopy &copy)
{
    std::cout << done << ' ' << from.toStdString() << " (schema version " << copy.schemaVersion << ", "
              << copy.projects << " projects) into " << to.toStdString() << '\n';
}

// Marked noreturn because the callers rely on it: after a failed dump, control must not go on to
// moving the file or printing success. The tool shares this program's output channels, so its own
// messages have been printed by then.
[[noreturn]] void failed(const char *program)
{
    server::raiseStorageError(
        QStringLiteral("%1 failed (its messages are above)").arg(QLatin1String(program)));
}

} // namespace

int backUp(const server::DatabaseSettings &location, const QStringList &arguments)
{
    QStringList rest = arguments;
    // The flag may stand before or after the file name: "--force out.dump" and "out.dump --force"
    // both leave the one entry "out.dump". The --db option must have been taken out by the caller,
    // as two more entries would be a usage error. A name that begins with "--" has to be given as
    // "./--name".
    const bool replace = rest.removeAll(QStringLiteral("--force")) > 0;
    if (rest.size() != 1 || rest.first().startsWith(u"--"))
        throw CommandError{QStringLiteral("usage: pdm-server backup --db LOCATION [--force] FILE")};
    const QString target = rest.first();
    if (!replace && QFileInfo::exists(target))
        throw CommandError{QStringLiteral("\"%1\" exists already; give --force to replace it").arg(target)};
    if (isFile(location)) {
        const server::SqliteCopy copy = refusedAsCommandError(
            [&] { return server::backUpSqliteDatabase(location.databaseName, target, replace); });
        printCopied("backed up", location.databaseName, target, copy);
        return 0;
    }
    // pg_dump writes to the partial name, so a failed dump throws before moveIntoPlace and the
    // target is not touched. The replace choice is passed on again there because a file can appear
    // under the target's name while a long dump runs.
    server::PartialFile partial(target);
    if (!runPostgresTool(QStringLiteral("pg_dump"),
                         {QStringLiteral("--format=custom"), QStringLiteral("--file=") + partial.fileName()},
                         location))
        failed("pg_dump");
    partial.moveIntoPlace(replace);
    std::cout << "backed up " << location.location().toStdString() << " into " << target.toStdString()
              << '\n';
    return 0;
}

int restore(const server::DatabaseSettings &location, const QStringList &arguments)
{
    if (arguments.size() != 1 || arguments.first().startsWith(u"--"))
        throw CommandError{QStringLiteral("usage: pdm-server restore --db LOCATION BACKUP")};
    const QString backup = arguments.first();
    if (isFile(location)) {
        const server::SqliteCopy copy = refusedAsCommandError(
            [&] { return server::restoreSqliteDatabase(backup, location.databaseName); });
        printCopied("restored", backup, location.databaseName, copy);
        return 0;
    }
    if (!QFileInfo(backup).isFile())
        throw CommandError{QStringLiteral("there is no backup file \"%1\"").arg(backup)};
    // A single transaction with exit-on-error makes the first failing statement undo the whole
    // restore instead of leaving half of it. With no-owner the restored objects belong to the
    // connecting user, so the roles of the dumped database need not exist here.
    if (!runPostgresTool(QStringLiteral("pg_restore"),
                         {QStringLiteral("--clean"), QStringLiteral("--if-exists"),
                          QStringLiteral("--single-transaction"), QStringLiteral("--exit-on-error"),
                          QStringLiteral("--no-owner"), QStringLiteral("--dbname=") + location.databaseName,
                          backup},
                         location))
        failed("pg_restore");
    std::cout << "restored " << backup.toStdString() << " into " << location.location().toStdString() << '\n';
    return 0;
}

} // namespace pdmserver
