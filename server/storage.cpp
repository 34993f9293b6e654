/*
 * Creates the storage object for a dialect and hands its ownership to the caller; any dialect but
 * Postgres gets SQLite.
 */
#include "storage.h"

#include "dialect.h"
#include "postgresstorage.h"
#include "sqlitestorage.h"

namespace server {

std::unique_ptr<Storage> storageFor(Dialect dialect)
{
    if (dialect == Dialect::Postgres)
        return std::make_unique<PostgresStorage>();
    return std::make_unique<SqliteStorage>();
}

} // namespace server
