#pragma once

#include "database.h"

namespace server {

// The database a command names with --db: "postgresql://USER@HOST:PORT/DBNAME" (or
// "postgres://...") for PostgreSQL, anything else a path to an SQLite file. USER and PORT may be
// left out (libpq's defaults: the system user, 5432). A password is never part of the location:
// libpq takes it from PGPASSWORD or ~/.pgpass. Raises error 5 naming what is wrong.
DatabaseSettings databaseAt(const QString &location);

// True when the location names a PostgreSQL database rather than a file.
bool isServerLocation(const QString &location);

} // namespace server
