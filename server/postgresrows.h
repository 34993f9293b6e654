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

// The stored rows of a project as a save meets them: their texts in ordinal order and where
// each is stored (its ctid in binary form, six bytes a row), so that the save can replace a row
// without looking for it again. Read inside the save's transaction, after its project's row was
// locked, so that the places hold until it commits.
struct StoredRows
{
    QStringList texts;
    QByteArray places;
};
StoredRows readForSave(const QSqlDatabase &connection, qint32 projectId);

// Stores each text as the project's row of that 1-based ordinal, the rows in ascending ordinal
// order: a row among the stored ones replaced at its place (storedPlaces from readForSave), the
// others inserted; one statement for each of the two whatever their number. Runs inside the
// caller's write transaction.
void write(const QSqlDatabase &connection, qint32 projectId, const QList<std::pair<qint32, QString>> &rows,
           const QByteArray &storedPlaces);

} // namespace server::postgresrows
