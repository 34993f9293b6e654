#include "postgresrows.h"

#include "database.h"
#include "libpqwrite.h"
#include "lostconnection.h"
#include "sqlstatement.h"

#include <QSqlDriver>
#include <QtEndian>

namespace server::postgresrows {

namespace {

// PostgreSQL's type numbers (pg_type.oid) of the parameters.
constexpr unsigned integerType = 23;
constexpr unsigned textArrayType = 1009;
constexpr quint32 textType = 25;

// All rows in one statement, whatever their number: the texts go as one array, each row's
// ordinal its place in it.
const QString mergeRows = QStringLiteral(
    "MERGE INTO field_rows AS stored USING unnest($2::text[]) WITH ORDINALITY AS saved (row_json, ordinal) "
    "ON stored.project_id = $1 AND stored.ordinal = saved.ordinal "
    "WHEN MATCHED AND stored.row_json <> saved.row_json THEN UPDATE SET row_json = saved.row_json "
    "WHEN NOT MATCHED THEN INSERT (project_id, ordinal, row_json) VALUES ($1, saved.ordinal, saved.row_json)");

void appendWord(QByteArray &out, quint32 word)
{
    const quint32 big = qToBigEndian(word);
    out.append(reinterpret_cast<const char *>(&big), sizeof big);
}

QByteArray binaryInteger(qint32 value)
{
    QByteArray bytes;
    appendWord(bytes, quint32(value));
    return bytes;
}

// The texts as a one-dimensional text[] in PostgreSQL's binary form: no element needs quoting
// or escaping, and none is converted on the way but to UTF-8.
QByteArray binaryTextArray(const QStringList &texts)
{
    QByteArray array;
    array.reserve(20 + texts.size() * 4);
    appendWord(array, 1);        // dimensions
    appendWord(array, 0);        // no element is NULL
    appendWord(array, textType); // of the elements
    appendWord(array, quint32(texts.size()));
    appendWord(array, 1); // the first index
    for (const QString &text : texts) {
        const QByteArray utf8 = text.toUtf8();
        appendWord(array, quint32(utf8.size()));
        array.append(utf8);
    }
    return array;
}

} // namespace

void write(const QSqlDatabase &connection, qint32 projectId, const QStringList &rowTexts)
{
    if (rowTexts.isEmpty())
        return;
    static const QByteArray numberedSql = mergeRows.toUtf8();
    const LibpqBinaryParameter parameters[] = {{binaryInteger(projectId), integerType},
                                               {binaryTextArray(rowTexts), textArrayType}};
    PreparedStatements *kept = Database::preparedStatements(connection);
    QByteArray unkept;
    StorageAttempt::sent(connection.driver(), mergeRows);
    const LibpqOutcome outcome =
        runBinaryThroughLibpq(connection, numberedSql, parameters, kept ? kept->libpqName(mergeRows) : unkept);
    if (!outcome.succeeded)
        raiseFailure(connection, outcome.error, QStringLiteral("The project database cannot store the field rows: "));
}

} // namespace server::postgresrows
