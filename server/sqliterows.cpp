#include "sqliterows.h"

#include "sqlstatement.h"

#include <QSqlDriver>

#include <sqlite3.h>

namespace server::sqliterows {

namespace {

constexpr char selectRows[] = "SELECT row_json FROM field_rows WHERE project_id = ? ORDER BY ordinal";
constexpr char upsertRow[] = "INSERT INTO field_rows (project_id, ordinal, row_json) VALUES (?, ?, ?) "
                             "ON CONFLICT (project_id, ordinal) DO UPDATE SET row_json = excluded.row_json "
                             "WHERE field_rows.row_json <> excluded.row_json";

sqlite3 *handleOf(const QSqlDatabase &connection)
{
    const QVariant handle = connection.driver() ? connection.driver()->handle() : QVariant();
    sqlite3 *native = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
                          ? *static_cast<sqlite3 *const *>(handle.constData())
                          : nullptr;
    if (!native)
        raiseStorageError(QStringLiteral("The project database's connection is not open"));
    return native;
}

// One statement prepared on the connection, finalized when it ends.
class NativeStatement
{
public:
    NativeStatement(sqlite3 *connection, const char *sql) : m_connection(connection)
    {
        if (sqlite3_prepare_v2(connection, sql, -1, &m_statement, nullptr) != SQLITE_OK)
            fail("prepared");
    }
    ~NativeStatement() { sqlite3_finalize(m_statement); }
    NativeStatement(const NativeStatement &) = delete;
    NativeStatement &operator=(const NativeStatement &) = delete;

    void bind(int position, qint32 value)
    {
        if (sqlite3_bind_int(m_statement, position, value) != SQLITE_OK)
            fail("given its values");
    }
    void bind(int position, const QByteArray &utf8)
    {
        if (sqlite3_bind_text(m_statement, position, utf8.constData(), int(utf8.size()), SQLITE_STATIC) != SQLITE_OK)
            fail("given its values");
    }
    // Steps once: True while a row is there, False when the statement is done.
    bool step()
    {
        const int result = sqlite3_step(m_statement);
        if (result == SQLITE_ROW)
            return true;
        if (result != SQLITE_DONE)
            fail("run");
        return false;
    }
    QString text(int column) const
    {
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        return QString::fromUtf8(bytes, sqlite3_column_bytes(m_statement, column));
    }
    void reset()
    {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }

private:
    [[noreturn]] void fail(const char *what) const
    {
        raiseStorageError(QStringLiteral("The field rows could not be %1: %2")
                              .arg(QLatin1String(what), QString::fromUtf8(sqlite3_errmsg(m_connection))));
    }

    sqlite3 *m_connection;
    sqlite3_stmt *m_statement = nullptr;
};

} // namespace

QStringList read(const QSqlDatabase &connection, qint32 projectId)
{
    NativeStatement query(handleOf(connection), selectRows);
    query.bind(1, projectId);
    QStringList texts;
    while (query.step())
        texts.append(query.text(0));
    return texts;
}

void write(const QSqlDatabase &connection, qint32 projectId, const QList<std::pair<qint32, QString>> &rows)
{
    NativeStatement statement(handleOf(connection), upsertRow);
    for (const auto &[ordinal, text] : rows) {
        const QByteArray utf8 = text.toUtf8();
        statement.bind(1, projectId);
        statement.bind(2, ordinal);
        statement.bind(3, utf8);
        statement.step();
        statement.reset();
    }
}

} // namespace server::sqliterows
