#pragma once

#include "database.h"

namespace server {

// The database a command names with --db. PostgreSQL's are named as libpq names them: a URI
// "postgresql://USER@HOST:PORT/DBNAME?KEY=VALUE&..." (or "postgres://..."), or a keyword string
// "host=/var/run/postgresql dbname=pdm ..." that starts with one of libpq's keywords and "=".
// Anything else is a path to an SQLite file (a file whose name starts so is named "./NAME").
// USER, HOST and PORT may be left out (libpq's defaults: the system user, the Unix socket, 5432);
// HOST may be a socket folder (given as ?host=/var/run/postgresql in a URI). A password is never
// part of the location: libpq takes it from PGPASSWORD or ~/.pgpass. Raises error 5 naming what
// is wrong.
DatabaseSettings databaseAt(const QString &location);

// True when the location names a PostgreSQL database rather than a file.
bool isServerLocation(const QString &location);

} // namespace server
