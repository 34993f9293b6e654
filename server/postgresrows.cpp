#include "postgresrows.h"

#include "database.h"
#include "libpqwrite.h"
#include "lostconnection.h"
#include "sqlstatement.h"

#include <QSqlDriver>
#include <QtEndian>

namespace server::postgresrows {

namespace {

// PostgreSQL's type numbers (pg_type.oid) of the parameters and of the arrays' elements.
constexpr quint32 integerType = 23;
constexpr quint32 textType = 25;
constexpr quint32 integerArrayType = 1007;
constexpr quint32 textArrayType = 1009;

const QString selectRows = QStringLiteral("SELECT row_json FROM field_rows WHERE project_id = $1 ORDER BY ordinal");
// The rows go as two arrays of the same length, their ordinals and their texts.
const QString mergeRows = QStringLiteral(
    "MERGE INTO field_rows AS stored USING unnest($2::integer[], $3::text[]) AS saved (ordinal, row_json) "
    "ON stored.project_id = $1 AND stored.ordinal = saved.ordinal "
    "WHEN MATCHED THEN UPDATE SET row_json = saved.row_json "
    "WHEN NOT MATCHED THEN INSERT (project_id, ordinal, row_json) VALUES ($1, saved.ordinal, saved.row_json)");

void appendWord(QByteArray &out, quint32 word)
{
    const quint32 big = qToBigEndian(word);
    out.append(reinterpret_cast<const char *>(&big), sizeof big);
}

LibpqBinaryParameter binaryInteger(qint32 value)
{
    LibpqBinaryParameter parameter{{}, integerType};
    appendWord(parameter.bytes, quint32(value));
    return parameter;
}

// The head of a one-dimensional array without NULLs in PostgreSQL's binary form; each element
// follows as its length and its bytes.
QByteArray binaryArrayHead(quint32 elementType, qsizetype elements, qsizetype bytes)
{
    QByteArray array;
    array.reserve(20 + elements * 4 + bytes);
    appendWord(array, 1); // dimensions
    appendWord(array, 0); // no element is NULL
    appendWord(array, elementType);
    appendWord(array, quint32(elements));
    appendWord(array, 1); // the first index
    return array;
}

void raiseIfFailed(const QSqlDatabase &connection, const LibpqOutcome &outcome, const QString &doing)
{
    if (!outcome.succeeded)
        raiseFailure(connection, outcome.error, doing);
}

// The name the statement of that text is prepared under on the connection, or a place for a
// statement prepared for this run only when the connection keeps none.
QByteArray &preparedName(const QSqlDatabase &connection, const QString &sql, QByteArray &unkept)
{
    PreparedStatements *kept = Database::preparedStatements(connection);
    return kept ? kept->libpqName(sql) : unkept;
}

} // namespace

QStringList read(const QSqlDatabase &connection, qint32 projectId)
{
    static const QByteArray numberedSql = selectRows.toUtf8();
    const LibpqBinaryParameter parameters[] = {binaryInteger(projectId)};
    QStringList texts;
    QByteArray unkept;
    StorageAttempt::sent(connection.driver(), selectRows);
    raiseIfFailed(connection,
                  runBinaryThroughLibpq(connection, numberedSql, parameters,
                                        preparedName(connection, selectRows, unkept),
                                        [&](QByteArrayView text) { texts.append(QString::fromUtf8(text)); }),
                  QStringLiteral("The project database cannot read the field rows: "));
    return texts;
}

void write(const QSqlDatabase &connection, qint32 projectId, const QList<std::pair<qint32, QString>> &rows)
{
    if (rows.isEmpty())
        return;
    static const QByteArray numberedSql = mergeRows.toUtf8();
    QList<QByteArray> utf8;
    utf8.reserve(rows.size());
    qsizetype textBytes = 0;
    for (const auto &row : rows) {
        utf8.append(row.second.toUtf8());
        textBytes += utf8.back().size();
    }
    LibpqBinaryParameter ordinals{binaryArrayHead(integerType, rows.size(), 4 * rows.size()), integerArrayType};
    LibpqBinaryParameter texts{binaryArrayHead(textType, rows.size(), textBytes), textArrayType};
    for (qsizetype row = 0; row < rows.size(); ++row) {
        appendWord(ordinals.bytes, 4);
        appendWord(ordinals.bytes, quint32(rows.at(row).first));
        appendWord(texts.bytes, quint32(utf8.at(row).size()));
        texts.bytes.append(utf8.at(row));
    }
    const LibpqBinaryParameter parameters[] = {binaryInteger(projectId), std::move(ordinals), std::move(texts)};
    QByteArray unkept;
    StorageAttempt::sent(connection.driver(), mergeRows);
    raiseIfFailed(connection,
                  runBinaryThroughLibpq(connection, numberedSql, parameters,
                                        preparedName(connection, mergeRows, unkept)),
                  QStringLiteral("The project database cannot store the field rows: "));
}

} // namespace server::postgresrows
