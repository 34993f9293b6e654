#pragma once

#include "server/database.h"

#include <QStringList>

namespace pdmserver {

// Runs one of PostgreSQL's client programs (pg_dump, pg_restore) on the database of the
// settings and waits for its end, its messages passed through to standard error. The
// connection values go through the environment (PGHOST, PGPORT, PGUSER, PGDATABASE), the
// password as libpq finds it (PGPASSWORD or ~/.pgpass), never on the command line. Raises
// CommandError when the program is not on PATH or cannot be run; answers whether it succeeded.
bool runPostgresTool(const QString &program, const QStringList &arguments,
                     const server::DatabaseSettings &settings);

} // namespace pdmserver
