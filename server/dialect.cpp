/*
 * Maps a QtSql driver name to its dialect. The comparison is exact, so "qsqlite" is refused like
 * any unknown driver.
 */
#include "dialect.h"

#include "sqlstatement.h"

namespace server {

Dialect dialectOf(const QString &driver)
{
    if (driver == QLatin1String("QSQLITE"))
        return Dialect::Sqlite;
    if (driver == QLatin1String("QPSQL"))
        return Dialect::Postgres;
    raiseStorageError(
        QStringLiteral("The database driver %1 is not supported (use QSQLITE or QPSQL)").arg(driver));
}

} // namespace server
