#pragma once

#include <QSqlDatabase>
#include <QStringList>

namespace server::postgresrows {

// Stores the texts as the project's rows 1..n on a PostgreSQL connection, merged into the stored
// rows by the database itself in one statement through libpq: a new ordinal is inserted, a
// stored row whose text differs is replaced, and a row left as it was is neither written nor
// locked. Unlike reading the stored rows first to find the changed ones, no row text comes back
// over the connection. The texts are the rows' stored text, escaped JSON, so they hold no
// U+0000. Rows past n are the caller's to remove. Runs inside the caller's write transaction;
// failures raise storage errors (a lost connection as LostConnection).
void write(const QSqlDatabase &connection, qint32 projectId, const QStringList &rowTexts);

} // namespace server::postgresrows
