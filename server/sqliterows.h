#pragma once

#include <QSqlDatabase>
#include <QStringList>

namespace server::sqliterows {

// The field rows of a project on an SQLite connection of QtSql, read and written through SQLite's
// own interface: binding and fetching a save's few hundred row texts value by value through QtSql
// (and converting each between UTF-16 and UTF-8 inside SQLite) costs several times the writing
// itself, and a save does that while it holds the database's only write lock. The texts are the
// rows' stored text, escaped JSON, so they hold neither U+0000 nor lone surrogates and pass to
// UTF-8 and back exactly. Failures raise storage errors.

// The stored texts of the project's rows, in ordinal order.
QStringList read(const QSqlDatabase &connection, qint32 projectId);

// Stores the texts as the project's rows 1..n: a row whose ordinal is new is inserted, a stored
// row whose text differs is replaced, a row left as it was is not written. Runs inside the
// caller's write transaction.
void upsert(const QSqlDatabase &connection, qint32 projectId, const QStringList &rowTexts);

} // namespace server::sqliterows
