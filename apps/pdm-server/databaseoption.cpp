/*
 * Turns the text of a database option into settings, and settings into an open database. Commands
 * that need existing data and the one that creates it share the same pattern: look at what is
 * there, refuse with CommandError if it does not fit, and only then call Database::open, which
 * creates or migrates. The inspection therefore has to stay ahead of the open.
 */
#include "databaseoption.h"

#include "automation/automationerror.h"
#include "commanderror.h"
#include "server/databaselocation.h"
#include "server/schema.h"
#include "server/transaction.h"

#include <QFileInfo>

#include <iostream>

namespace pdmserver {

namespace {

bool isFile(const server::DatabaseSettings &settings)
{
    return server::dialectOf(settings.driver) == server::Dialect::Sqlite;
}

// The tables of a PostgreSQL database and the version of the project schema among them (0 when
// there is none).
struct ServerContents
{
    QStringList tables;
    int schemaVersion = 0;
};

ServerContents contentsOf(const server::DatabaseSettings &settings)
{
    // Uses connect rather than open, since this is a look before any migration has been agreed to.
    // The transaction is declared after the database and so ends before it, and both are gone when
    // the result is returned.
    const auto database = server::Database::connect(settings);
    const server::Transaction transaction(*database, server::Transaction::Mode::Read);
    return {transaction.connection().tables(), server::Schema::version(transaction)};
}

} // namespace

server::DatabaseSettings databaseOption(const QString &location)
{
    try {
        return server::databaseAt(location);
    } catch (const automation::AutomationError &refused) {
        throw CommandError{refused.description()};
    }
}

std::shared_ptr<server::Database> openExistingDatabase(const server::DatabaseSettings &settings)
{
    // The file is looked for before anything connects, so a mistyped path ends in a refusal here
    // and not in an attempt to open it.
    if (isFile(settings) && !QFileInfo::exists(settings.databaseName))
        throw CommandError{
            QStringLiteral("there is no database \"%1\"; create it with init").arg(settings.location())};
    const int version = contentsOf(settings).schemaVersion;
    // Version 0 is refused here just for a PostgreSQL database. An SQLite file without a schema
    // version passes this check and is left to Database::open.
    if (version == 0 && !isFile(settings))
        throw CommandError{QStringLiteral("the database %1 holds no project schema; create it with init")
                               .arg(settings.location())};
    // A newer schema must be stopped before the open, as this program has no knowledge of its
    // layout. With a latest version of 7, a database at 8 is refused, one at 7 goes on, and one at
    // 5 is migrated with the notice below.
    if (version > server::Schema::latestVersion())
        throw CommandError{
            QStringLiteral("the database %1 has schema version %2, newer than the %3 this program "
                           "knows; use a newer pdm-server")
                .arg(settings.location())
                .arg(version)
                .arg(server::Schema::latestVersion())};
    return server::Database::open(settings, [](const server::SchemaMigration &migration) {
        std::cerr << "pdm-server: migrating the database from version " << migration.from << " to "
                  << migration.to;
        if (!migration.copy.isEmpty())
            std::cerr << "; a copy of it is kept in " << migration.copy.toStdString();
        std::cerr << '\n';
    });
}

std::shared_ptr<server::Database> createDatabase(const server::DatabaseSettings &settings)
{
    if (isFile(settings)) {
        if (QFileInfo::exists(settings.databaseName))
            throw CommandError{QStringLiteral("\"%1\" exists already").arg(settings.databaseName)};
    } else if (const ServerContents found = contentsOf(settings); found.schemaVersion > 0) {
        throw CommandError{QStringLiteral("the database %1 holds the project schema already (version %2)")
                               .arg(settings.location())
                               .arg(found.schemaVersion)};
    } else if (!found.tables.isEmpty()) {
        // The schema version is tested before the tables because a project database has tables as
        // well, and would otherwise be reported merely as not empty. The variable found belongs to
        // the whole if chain, so this branch reuses the one inspection.
        throw CommandError{
            QStringLiteral("the database %1 is not empty (it holds the table %2); init needs a "
                           "database without tables")
                .arg(settings.location(), found.tables.first().left(64))};
    }
    return server::Database::open(settings);
}

} // namespace pdmserver
