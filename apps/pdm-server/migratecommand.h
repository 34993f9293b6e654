#pragma once

#include <QStringList>

namespace pdmserver {

// "migrate --from FILE --to URL": moves the project database of an SQLite file into an empty
// PostgreSQL database in one transaction (server/databasemove.h), printing each table and the
// rows it moved. Answers the exit status: 2 for a wrong command line or a source or target that
// cannot be taken (nothing is changed), 1 when the move fails (the target is left as it was).
int runMigrate(const QStringList &arguments);

} // namespace pdmserver
