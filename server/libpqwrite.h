#pragma once

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlError>
#include <QVariant>

#include <functional>
#include <span>

namespace server {

// QtSql's PostgreSQL driver runs a prepared statement by writing every bound value into the
// text of an EXECUTE as a quoted literal, which the database server then reads back character by
// character: for a save's row inserts (300 values of JSON text) most of the work on both sides.
// Writes that answer no rows therefore go to libpq itself, with the values sent apart from the
// text, on the same connection (and so in the same transaction), and so do the field rows'
// reads and writes (postgresrows.h) with their values in binary form.

// True for a statement that goes to libpq: on a QPSQL connection, an INSERT, UPDATE or DELETE
// without RETURNING.
bool writesThroughLibpq(const QSqlDatabase &connection, const QString &sql);

// The statement's text as libpq takes it: each "?" placeholder numbered ($1, $2, ...). The texts
// are the program's own, with no "?" but the placeholders.
QByteArray numberedPlaceholders(const QString &sql);

struct LibpqOutcome
{
    bool succeeded = false;
    int rowsAffected = 0;
    // On failure the database's reason and SQLSTATE, as QtSql would give them.
    QSqlError error;
};

// Runs the numbered text with the values bound in order: a null value as NULL, a Boolean as 1
// or 0, any other as its text. With `prepare`, the statement runs as the one prepared on the
// connection under preparedName, prepared first when preparedName is empty (which is then set
// to the new name); without, it is parsed for this run only.
LibpqOutcome runThroughLibpq(const QSqlDatabase &connection, const QByteArray &numberedSql,
                             std::span<const QVariant> values, QByteArray &preparedName, bool prepare);

// A parameter as it goes to libpq: its bytes in the binary form of its type (typeOid, which the
// statement is prepared with).
struct LibpqBinaryParameter
{
    QByteArray bytes;
    unsigned typeOid = 0;
};

// Runs the numbered text with binary parameters, prepared on the connection under preparedName
// first when that is empty (which is then set to the new name). A query hands each answered row's
// columns, in the binary form of their types (for text, its UTF-8 bytes), to eachRow, in order.
LibpqOutcome runBinaryThroughLibpq(const QSqlDatabase &connection, const QByteArray &numberedSql,
                                   std::span<const LibpqBinaryParameter> parameters, QByteArray &preparedName,
                                   const std::function<void(std::span<const QByteArrayView>)> &eachRow = {});

} // namespace server
