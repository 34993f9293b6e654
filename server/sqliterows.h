#pragma once

#include <QSqlDatabase>
#include <QStringList>

#include <utility>

namespace server::sqliterows {

// The field rows of a project on an SQLite connection of QtSql, read and written through SQLite's
// own interface: binding and fetching a save's few hundred row texts value by value through QtSql
// (and converting each between UTF-16 and UTF-8 inside SQLite) costs several times the writing
// itself, and a save does that while it holds the database's only write lock. The texts are the
// rows' stored text, escaped JSON, so they hold neither U+0000 nor lone surrogates and pass to
// UTF-8 and back exactly. Failures raise storage errors.

// The stored texts of the project's rows, in ordinal order.
QStringList read(const QSqlDatabase &connection, qint32 projectId);

// Stores each text as the project's row of that 1-based ordinal, inserted or replacing the
// stored one. Runs inside the caller's write transaction.
void write(const QSqlDatabase &connection, qint32 projectId, const QList<std::pair<qint32, QString>> &rows);

} // namespace server::sqliterows
