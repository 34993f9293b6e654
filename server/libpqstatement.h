#pragma once

#include "lostconnection.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <span>

namespace server {

// Statements that PostgresStorage runs through libpq itself, on the connection QtSql opened
// (and so in the same transaction), with their values in binary form sent apart from the text:
// QtSql's PostgreSQL driver writes every bound value into the text of an EXECUTE as a quoted
// literal, which the database server then reads back character by character, and answers each
// value through a QVariant.

// A parameter as it goes to libpq: its bytes in the binary form of its type (typeOid, which the
// statement is prepared with).
struct LibpqBinaryParameter
{
    QByteArray bytes;
    unsigned typeOid = 0;
};

// PostgreSQL's type numbers (pg_type.oid) of the parameters the server sends.
namespace libpqtype {
inline constexpr unsigned integer = 23;
inline constexpr unsigned text = 25;
inline constexpr unsigned place = 27;
inline constexpr unsigned integerArray = 1007;
inline constexpr unsigned textArray = 1009;
inline constexpr unsigned placeArray = 1010;
} // namespace libpqtype

// Appends a 32-bit word in network order, as every binary form is written.
void appendBinaryWord(QByteArray &out, quint32 word);
LibpqBinaryParameter binaryInteger(qint32 value);
// A text as its UTF-8 bytes; raises as Statement does for one holding U+0000 (`position` is its
// 0-based place in `sql`, for the error).
LibpqBinaryParameter binaryText(QStringView text, qsizetype position, const QString &sql);

// One of the program's statements with "$1", "$2" ... placeholders, as libpq takes its text.
struct LibpqStatement
{
    explicit LibpqStatement(const QString &text) : sql(text), utf8(text.toUtf8()) {}
    QString sql;
    QByteArray utf8;
};

// Runs the statement on the connection (opened through a Database, whose PGconn it uses),
// prepared once per connection and then run by name. A query hands each answered row's columns,
// in the binary form of their types (for text, its UTF-8 bytes), to eachRow, in order. Answers
// the number of rows the statement affected or answered. Raises on failure, the description
// starting with `doing`; a lost connection as LostConnection. `effect` says what it may change,
// for retryOnceOnLostConnection.
int runThroughLibpq(const QSqlDatabase &connection, const LibpqStatement &statement,
                    std::span<const LibpqBinaryParameter> parameters, const QString &doing, Effect effect,
                    const std::function<void(std::span<const QByteArrayView>)> &eachRow = {});

} // namespace server
