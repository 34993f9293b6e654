#pragma once

#include "server/database.h"

#include <memory>

namespace pdmserver {

// The database of --db LOCATION, the same for every command: an SQLite file path, or
// a PostgreSQL database as libpq names it (server/databaselocation.h; the password from
// PGPASSWORD or ~/.pgpass). Raises CommandError for a location that cannot be taken, naming why.
server::DatabaseSettings databaseOption(const QString &location);

// The database of any command but init: an SQLite file that exists, or a PostgreSQL database
// that holds the project schema, brought up to this program's schema (an older SQLite file
// copied first, which standard error says with the migration). Raises CommandError
// ("create it with init") for any other and for a schema newer than this program's, and the
// storage error when it cannot be reached.
std::shared_ptr<server::Database> openExistingDatabase(const server::DatabaseSettings &settings);

// The database of init, created with the schema and the seed data: a new SQLite file, or a
// PostgreSQL database without tables, which its administrator made (createdb). Raises
// CommandError for a file that exists or a database that holds tables, and the storage error
// when it cannot be reached.
std::shared_ptr<server::Database> createDatabase(const server::DatabaseSettings &settings);

} // namespace pdmserver
