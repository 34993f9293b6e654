#include "postgresrows.h"

#include "libpqstatement.h"
#include "sqlstatement.h"

#include <algorithm>

namespace server::postgresrows {

namespace {

// A row's place (ctid) in binary form: its page (4 bytes) and its item on the page (2 bytes).
constexpr qsizetype placeBytes = 6;

const LibpqStatement selectRows{
    QStringLiteral("SELECT row_json FROM field_rows WHERE project_id = $1 ORDER BY ordinal")};
const LibpqStatement selectRowsAndPlaces{
    QStringLiteral("SELECT ctid, row_json FROM field_rows WHERE project_id = $1 ORDER BY ordinal")};
// Changed rows are found by their place, which takes the database straight to the row's current
// version instead of through the key's index and the chain of the row's earlier versions. The
// project is named too, so that no place can reach a row of another project.
const LibpqStatement replaceRows{
    QStringLiteral("UPDATE field_rows AS stored SET row_json = saved.row_json "
                   "FROM unnest($2::tid[], $3::text[]) AS saved (place, row_json) "
                   "WHERE stored.ctid = saved.place AND stored.project_id = $1")};
// The new rows go as two arrays of the same length, their ordinals and their texts.
const LibpqStatement insertRows{
    QStringLiteral("INSERT INTO field_rows (project_id, ordinal, row_json) SELECT $1, saved.ordinal, "
                   "saved.row_json FROM unnest($2::integer[], $3::text[]) AS saved (ordinal, row_json)")};

const QString readingFailed = QStringLiteral("The project database cannot read the field rows: ");
const QString writingFailed = QStringLiteral("The project database cannot store the field rows: ");

using Rows = std::span<const std::pair<qint32, QString>>;

// A one-dimensional array without NULLs in PostgreSQL's binary form: a head, then each element
// as its length and its bytes.
class BinaryArray
{
public:
    BinaryArray(quint32 elementType, quint32 arrayType, qsizetype elements, qsizetype bytes)
        : m_array{{}, arrayType}
    {
        m_array.bytes.reserve(20 + elements * 4 + bytes);
        appendBinaryWord(m_array.bytes, 1); // dimensions
        appendBinaryWord(m_array.bytes, 0); // no element is NULL
        appendBinaryWord(m_array.bytes, elementType);
        appendBinaryWord(m_array.bytes, quint32(elements));
        appendBinaryWord(m_array.bytes, 1); // the first index
    }
    void append(QByteArrayView element)
    {
        appendBinaryWord(m_array.bytes, quint32(element.size()));
        m_array.bytes.append(element);
    }
    void append(qint32 element)
    {
        appendBinaryWord(m_array.bytes, 4);
        appendBinaryWord(m_array.bytes, quint32(element));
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
    BinaryArray texts(libpqtype::text, libpqtype::textArray, qsizetype(rows.size()), characters);
    for (const auto &row : rows)
        texts.append(row.second.toUtf8());
    return texts.take();
}

void replaceStored(const QSqlDatabase &connection, qint32 projectId, Rows rows,
                   const QByteArray &storedPlaces)
{
    BinaryArray places(libpqtype::place, libpqtype::placeArray, qsizetype(rows.size()),
                       placeBytes * qsizetype(rows.size()));
    for (const auto &row : rows)
        places.append(QByteArrayView(storedPlaces).sliced((row.first - 1) * placeBytes, placeBytes));
    const LibpqBinaryParameter parameters[] = {binaryInteger(projectId), places.take(), textArray(rows)};
    // The save holds its project's row, so no other save can have moved the project's rows.
    if (runThroughLibpq(connection, replaceRows, parameters, writingFailed, Effect::Changes) !=
        qsizetype(rows.size()))
        raiseStorageError(QStringLiteral("The project's field rows changed while it was being saved"));
}

void insertNew(const QSqlDatabase &connection, qint32 projectId, Rows rows)
{
    BinaryArray ordinals(libpqtype::integer, libpqtype::integerArray, qsizetype(rows.size()),
                         4 * qsizetype(rows.size()));
    for (const auto &row : rows)
        ordinals.append(row.first);
    const LibpqBinaryParameter parameters[] = {binaryInteger(projectId), ordinals.take(), textArray(rows)};
    runThroughLibpq(connection, insertRows, parameters, writingFailed, Effect::Changes);
}

} // namespace

QStringList read(const QSqlDatabase &connection, qint32 projectId)
{
    const LibpqBinaryParameter parameters[] = {binaryInteger(projectId)};
    QStringList texts;
    runThroughLibpq(connection, selectRows, parameters, readingFailed, Effect::Reads,
                    [&](std::span<const QByteArrayView> row) { texts.append(QString::fromUtf8(row[0])); });
    return texts;
}

StoredRows readForSave(const QSqlDatabase &connection, qint32 projectId)
{
    const LibpqBinaryParameter parameters[] = {binaryInteger(projectId)};
    StoredRows stored;
    runThroughLibpq(connection, selectRowsAndPlaces, parameters, readingFailed, Effect::Reads,
                    [&](std::span<const QByteArrayView> row) {
                        if (row[0].size() != placeBytes)
                            raiseStorageError(QStringLiteral(
                                "The project database gave a field row's place in an unknown form"));
                        stored.places.append(row[0]);
                        stored.texts.append(QString::fromUtf8(row[1]));
                    });
    return stored;
}

void write(const QSqlDatabase &connection, qint32 projectId, const QList<std::pair<qint32, QString>> &rows,
           const QByteArray &storedPlaces)
{
    const qsizetype storedCount = storedPlaces.size() / placeBytes;
    const auto firstNew = std::partition_point(rows.begin(), rows.end(),
                                               [&](const auto &row) { return row.first <= storedCount; });
    const Rows stored(rows.begin(), firstNew);
    const Rows added(firstNew, rows.end());
    if (!stored.empty())
        replaceStored(connection, projectId, stored, storedPlaces);
    if (!added.empty())
        insertNew(connection, projectId, added);
}

} // namespace server::postgresrows
