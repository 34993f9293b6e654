#pragma once

#include <QSqlDatabase>
#include <QStringList>

#include <utility>

namespace server::postgresrows {

// The field rows of a project on a PostgreSQL connection of QtSql, read and written through
// libpq with the values in their binary form: QtSql's driver writes every bound value into the
// statement's text, which the database then parses back, and answers each value through a
// QVariant. The texts are the rows' stored text, escaped JSON, so they hold no U+0000. Failures
// raise storage errors (a lost connection as LostConnection).

// The stored texts of the project's rows, in ordinal order.
QStringList read(const QSqlDatabase &connection, qint32 projectId);

// Stores each text as the project's row of that 1-based ordinal, inserted or replacing the
// stored one, all in one statement whatever their number. Runs inside the caller's write
// transaction.
void write(const QSqlDatabase &connection, qint32 projectId, const QList<std::pair<qint32, QString>> &rows);

} // namespace server::postgresrows
