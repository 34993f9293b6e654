#include "postgresrows.h"

#include "database.h"
#include "libpqwrite.h"
#include "lostconnection.h"
#include "sqlstatement.h"

#include <QSqlDriver>
#include <QtEndian>

#include <algorithm>

namespace server::postgresrows {

namespace {

// PostgreSQL's type numbers (pg_type.oid) of the parameters and of the arrays' elements.
constexpr quint32 integerType = 23;
constexpr quint32 textType = 25;
constexpr quint32 placeType = 27;
constexpr quint32 integerArrayType = 1007;
constexpr quint32 textArrayType = 1009;
constexpr quint32 placeArrayType = 1010;
// A row's place (ctid) in binary form: its page (4 bytes) and its item on the page (2 bytes).
constexpr qsizetype placeBytes = 6;

// A statement with its text as libpq takes it.
struct RowStatement
{
    explicit RowStatement(const QString &text) : sql(text), utf8(text.toUtf8()) {}
    QString sql;
    QByteArray utf8;
};

const RowStatement selectRows{
    QStringLiteral("SELECT row_json FROM field_rows WHERE project_id = $1 ORDER BY ordinal")};
const RowStatement selectRowsAndPlaces{
    QStringLiteral("SELECT ctid, row_json FROM field_rows WHERE project_id = $1 ORDER BY ordinal")};
// Changed rows are found by their place, which takes the database straight to the row's current
// version instead of through the key's index and the chain of the row's earlier versions. The
// project is named too, so that no place can reach a row of another project.
const RowStatement replaceRows{QStringLiteral("UPDATE field_rows AS stored SET row_json = saved.row_json "
                                              "FROM unnest($2::tid[], $3::text[]) AS saved (place, row_json) "
                                              "WHERE stored.ctid = saved.place AND stored.project_id = $1")};
// The new rows go as two arrays of the same length, their ordinals and their texts.
const RowStatement insertRows{
    QStringLiteral("INSERT INTO field_rows (project_id, ordinal, row_json) SELECT $1, saved.ordinal, "
                   "saved.row_json FROM unnest($2::integer[], $3::text[]) AS saved (ordinal, row_json)")};

const QString readingFailed = QStringLiteral("The project database cannot read the field rows: ");
const QString writingFailed = QStringLiteral("The project database cannot store the field rows: ");

using Rows = std::span<const std::pair<qint32, QString>>;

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

// A one-dimensional array without NULLs in PostgreSQL's binary form: a head, then each element
// as its length and its bytes.
class BinaryArray
{
public:
    BinaryArray(quint32 elementType, quint32 arrayType, qsizetype elements, qsizetype bytes)
        : m_array{{}, arrayType}
    {
        m_array.bytes.reserve(20 + elements * 4 + bytes);
        appendWord(m_array.bytes, 1); // dimensions
        appendWord(m_array.bytes, 0); // no element is NULL
        appendWord(m_array.bytes, elementType);
        appendWord(m_array.bytes, quint32(elements));
        appendWord(m_array.bytes, 1); // the first index
    }
    void append(QByteArrayView element)
    {
        appendWord(m_array.bytes, quint32(element.size()));
        m_array.bytes.append(element);
    }
    void append(qint32 element)
    {
        appendWord(m_array.bytes, 4);
        appendWord(m_array.bytes, quint32(element));
    }
    LibpqBinaryParameter take() { return std::move(m_array); }

private:
    LibpqBinaryParameter m_array;
};

// The rows' texts as a text array, in UTF-8.
LibpqBinaryParameter textArray(Rows rows)
{
    qsizetype characters = 0;
    for (const auto &row : rows)
        characters += row.second.size();
    BinaryArray texts(textType, textArrayType, qsizetype(rows.size()), characters);
    for (const auto &row : rows)
        texts.append(row.second.toUtf8());
    return texts.take();
}

// The name the statement is prepared under on the connection, or a place for a statement
// prepared for this run only when the connection keeps none.
QByteArray &preparedName(const QSqlDatabase &connection, const QString &sql, QByteArray &unkept)
{
    PreparedStatements *kept = Database::preparedStatements(connection);
    return kept ? kept->libpqName(sql) : unkept;
}

// Runs the statement, prepared once per connection; raises when it fails.
LibpqOutcome run(const QSqlDatabase &connection, const RowStatement &statement,
                 std::span<const LibpqBinaryParameter> parameters, const QString &doing,
                 const std::function<void(std::span<const QByteArrayView>)> &eachRow = {})
{
    QByteArray unkept;
    StorageAttempt::sent(connection.driver(), statement.sql);
    const LibpqOutcome outcome = runBinaryThroughLibpq(connection, statement.utf8, parameters,
                                                       preparedName(connection, statement.sql, unkept), eachRow);
    if (!outcome.succeeded)
        raiseFailure(connection, outcome.error, doing);
    return outcome;
}

void replaceStored(const QSqlDatabase &connection, qint32 projectId, Rows rows, const QByteArray &storedPlaces)
{
    BinaryArray places(placeType, placeArrayType, qsizetype(rows.size()), placeBytes * qsizetype(rows.size()));
    for (const auto &row : rows)
        places.append(QByteArrayView(storedPlaces).sliced((row.first - 1) * placeBytes, placeBytes));
    const LibpqBinaryParameter parameters[] = {binaryInteger(projectId), places.take(), textArray(rows)};
    // The save holds its project's row, so no other save can have moved the project's rows.
    if (run(connection, replaceRows, parameters, writingFailed).rowsAffected != qsizetype(rows.size()))
        raiseStorageError(QStringLiteral("The project's field rows changed while it was being saved"));
}

void insertNew(const QSqlDatabase &connection, qint32 projectId, Rows rows)
{
    BinaryArray ordinals(integerType, integerArrayType, qsizetype(rows.size()), 4 * qsizetype(rows.size()));
    for (const auto &row : rows)
        ordinals.append(row.first);
    const LibpqBinaryParameter parameters[] = {binaryInteger(projectId), ordinals.take(), textArray(rows)};
    run(connection, insertRows, parameters, writingFailed);
}

} // namespace

QStringList read(const QSqlDatabase &connection, qint32 projectId)
{
    const LibpqBinaryParameter parameters[] = {binaryInteger(projectId)};
    QStringList texts;
    run(connection, selectRows, parameters, readingFailed,
        [&](std::span<const QByteArrayView> row) { texts.append(QString::fromUtf8(row[0])); });
    return texts;
}

StoredRows readForSave(const QSqlDatabase &connection, qint32 projectId)
{
    const LibpqBinaryParameter parameters[] = {binaryInteger(projectId)};
    StoredRows stored;
    run(connection, selectRowsAndPlaces, parameters, readingFailed, [&](std::span<const QByteArrayView> row) {
        if (row[0].size() != placeBytes)
            raiseStorageError(QStringLiteral("The project database gave a field row's place in an unknown form"));
        stored.places.append(row[0]);
        stored.texts.append(QString::fromUtf8(row[1]));
    });
    return stored;
}

void write(const QSqlDatabase &connection, qint32 projectId, const QList<std::pair<qint32, QString>> &rows,
           const QByteArray &storedPlaces)
{
    const qsizetype storedCount = storedPlaces.size() / placeBytes;
    const auto firstNew =
        std::partition_point(rows.begin(), rows.end(), [&](const auto &row) { return row.first <= storedCount; });
    const Rows stored(rows.begin(), firstNew);
    const Rows added(firstNew, rows.end());
    if (!stored.empty())
        replaceStored(connection, projectId, stored, storedPlaces);
    if (!added.empty())
        insertNew(connection, projectId, added);
}

} // namespace server::postgresrows
