/*
 * Moves an SQLite database into PostgreSQL and translates the outcome into an exit status. Options
 * are parsed and the target is resolved before the move starts. Two nested try blocks sort the
 * errors: refusals end as CommandError with status 2, other automation errors with status 1.
 */
#include "migratecommand.h"

#include "automation/automationerror.h"
#include "commanderror.h"
#include "databaseoption.h"
#include "server/databasemove.h"

#include <iostream>

namespace pdmserver {

namespace {

const QString usage =
    QStringLiteral("usage: pdm-server migrate --from FILE.sqlite --to postgresql://USER@HOST:PORT/DBNAME");

struct MigrateOptions
{
    QString from;
    server::DatabaseSettings to;
};

MigrateOptions migrateOptions(const QStringList &arguments)
{
    QString from;
    QString to;
    for (qsizetype at = 0; at < arguments.size(); at += 2) {
        const QString &option = arguments.at(at);
        QString *value = option == u"--from" ? &from : option == u"--to" ? &to : nullptr;
        // A value that is no longer null was set by an earlier pair, so "--from a --from b" is
        // refused, as are an unknown option and a last option without a value.
        if (!value || at + 1 >= arguments.size() || !value->isNull())
            throw CommandError{usage};
        *value = arguments.at(at + 1);
    }
    if (from.isEmpty() || to.isEmpty())
        throw CommandError{usage};
    MigrateOptions options{from, databaseOption(to)};
    // The shared location parser also accepts an SQLite path, which is no target for this command.
    if (server::dialectOf(options.to.driver) != server::Dialect::Postgres)
        throw CommandError{
            QStringLiteral("--to takes a PostgreSQL database, postgresql://USER@HOST:PORT/DBNAME")};
    return options;
}

} // namespace

int runMigrate(const QStringList &arguments)
{
    try {
        const MigrateOptions options = migrateOptions(arguments);
        try {
            // The move is called once, before the first line is printed, so a move that throws
            // prints no table as moved.
            for (const server::MovedTable &table : server::moveDatabase(options.from, options.to))
                std::cout << "moved " << table.rows << " rows of " << table.name.toStdString() << '\n';
        } catch (const automation::AutomationError &refused) {
            // Error 5 marks a source or target that was refused. Anything else is rethrown out of
            // the inner try and caught by the outer AutomationError handler below.
            if (refused.number() != automation::error::InvalidProcedureCall)
                throw;
            throw CommandError{refused.description()};
        }
        std::cout << "moved " << options.from.toStdString() << " into " << options.to.location().toStdString()
                  << '\n';
        return 0;
    } catch (const CommandError &wrong) {
        std::cerr << "pdm-server migrate: " << wrong.text.toStdString() << '\n';
        return 2;
    } catch (const automation::AutomationError &failure) {
        std::cerr << "pdm-server migrate: " << failure.description().toStdString() << "; nothing was moved\n";
        return 1;
    }
}

} // namespace pdmserver
