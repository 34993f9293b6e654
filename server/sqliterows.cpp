/*
 * Reads and writes a project's field rows as JSON texts, one per ordinal. read returns the texts
 * in ordinal order but without the ordinals, so a gap in the numbering does not show.
 */
#include "sqliterows.h"

#include "sqlitestatement.h"

namespace server::sqliterows {

namespace {

constexpr char selectRows[] = "SELECT row_json FROM field_rows WHERE project_id = ? ORDER BY ordinal";
// The last condition skips a row whose text is unchanged, which spares the write.
constexpr char upsertRow[] = "INSERT INTO field_rows (project_id, ordinal, row_json) VALUES (?, ?, ?) "
                             "ON CONFLICT (project_id, ordinal) DO UPDATE SET row_json = excluded.row_json "
                             "WHERE field_rows.row_json <> excluded.row_json";

constexpr char subject[] = "The field rows";

} // namespace

QStringList read(const QSqlDatabase &connection, qint32 projectId)
{
    SqliteStatement query(sqliteHandleOf(connection), selectRows, subject);
    query.bind(1, projectId);
    QStringList texts;
    while (query.step())
        texts.append(query.text(0));
    return texts;
}

// Rows whose ordinals are not in the list stay as they are.
void write(const QSqlDatabase &connection, qint32 projectId, const QList<std::pair<qint32, QString>> &rows)
{
    SqliteStatement statement(sqliteHandleOf(connection), upsertRow, subject);
    for (const auto &[ordinal, text] : rows) {
        const QByteArray utf8 = text.toUtf8();
        statement.bind(1, projectId);
        statement.bind(2, ordinal);
        statement.bind(3, utf8);
        statement.step();
        // SQLite refuses new bindings on a stepped statement until it is reset.
        statement.reset();
    }
}

} // namespace server::sqliterows
