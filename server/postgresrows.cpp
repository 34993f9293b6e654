#include "postgresrows.h"

#include "sqlstatement.h"

#include <bit>
#include <map>

namespace server::postgresrows {

namespace {

// Rows go in batches of this many, two values each (well within PostgreSQL's 65535); what
// remains after the last full batch goes in batches of falling powers of two, so that a
// connection keeps few statements prepared.
constexpr qsizetype rowsPerBatch = 100;

// The merge of that many rows: (ordinal, text) pairs, then the project id twice.
const QString &rowMerge(qsizetype rows)
{
    static const std::map<qsizetype, QString> merges = [] {
        std::map<qsizetype, QString> made;
        for (qsizetype size = rowsPerBatch; size > 0; size = qsizetype(std::bit_floor(size_t(size - 1)))) {
            QString sql = QStringLiteral("MERGE INTO field_rows AS stored USING (VALUES (?::integer, ?)");
            for (qsizetype row = 1; row < size; ++row)
                sql += QStringLiteral(", (?, ?)");
            made[size] =
                sql + QStringLiteral(
                          ") AS saved (ordinal, row_json) ON stored.project_id = ? AND stored.ordinal = "
                          "saved.ordinal WHEN MATCHED AND stored.row_json <> saved.row_json THEN UPDATE SET "
                          "row_json = saved.row_json WHEN NOT MATCHED THEN INSERT (project_id, ordinal, "
                          "row_json) VALUES (?, saved.ordinal, saved.row_json)");
        }
        return made;
    }();
    return merges.at(rows);
}

} // namespace

void write(const QSqlDatabase &connection, qint32 projectId, const QStringList &rowTexts)
{
    QList<QVariant> values;
    for (qsizetype first = 0; first < rowTexts.size();) {
        const qsizetype remaining = rowTexts.size() - first;
        const qsizetype batch =
            remaining >= rowsPerBatch ? rowsPerBatch : qsizetype(std::bit_floor(size_t(remaining)));
        values.clear();
        for (qsizetype row = first; row < first + batch; ++row)
            values << qint32(row + 1) << rowTexts.at(row);
        values << projectId << projectId;
        Statement(connection, rowMerge(batch)).exec(values);
        first += batch;
    }
}

} // namespace server::postgresrows
