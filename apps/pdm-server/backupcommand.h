#pragma once

#include "server/database.h"

#include <QStringList>

namespace pdmserver {

// "backup --db LOCATION [--force] FILE": a consistent copy of the database while servers go on
// serving it: of an SQLite file a checked copy (server/sqlitebackup.h), of a PostgreSQL
// database pg_dump's custom format; FILE is written under a temporary name and renamed into
// place when complete, and an existing FILE is refused unless --force. Answers the exit status.
int backUp(const server::DatabaseSettings &location, const QStringList &arguments);

// "restore --db LOCATION BACKUP": the database becomes the backup's. An SQLite file is replaced
// by the checked copy and kept as LOCATION.before-restore; a PostgreSQL database is given the
// dump by pg_restore --clean --if-exists in one transaction. The servers of the database must
// be stopped. Answers the exit status.
int restore(const server::DatabaseSettings &location, const QStringList &arguments);

} // namespace pdmserver
