/*
 * Runs SQL through SQLite's C interface on the handle a Database keeps beside its QtSql
 * connection. A run goes through binding, stepping until no row is left, and reset; column values
 * are read between steps. The kept form moves a prepared statement out of a per-connection slot
 * and puts it back reset, so the slot is empty while the statement is in use. Failures leave as
 * storage errors carrying SQLite's own message.
 */
#include "sqlitestatement.h"

#include "database.h"
#include "sqlstatement.h"

#include <sqlite3.h>

namespace server {

sqlite3 *sqliteHandleOf(const QSqlDatabase &connection)
{
    // SqliteStorage keeps the connection's sqlite3 handle beside it.
    return static_cast<sqlite3 *>(Database::nativeHandle(connection));
}

SqliteStatement::SqliteStatement(sqlite3 *connection, const char *sql, const char *subject)
    : m_connection(connection), m_sql(sql), m_subject(subject)
{
    if (sqlite3_prepare_v2(connection, sql, -1, &m_statement, nullptr) != SQLITE_OK)
        fail("prepared");
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

void SqliteStatement::bind(int position, qint32 value)
{
    if (sqlite3_bind_int(m_statement, position, value) != SQLITE_OK)
        fail("given its values");
}

void SqliteStatement::bind(int position, QByteArrayView utf8)
{
    // SQLite binds a null pointer as NULL whatever the length, so a null view is given "" to be
    // stored as empty text. SQLITE_STATIC means SQLite keeps the pointer and makes no copy.
    if (sqlite3_bind_text64(m_statement, position, utf8.data() ? utf8.data() : "",
                            sqlite3_uint64(utf8.size()), SQLITE_STATIC, SQLITE_UTF8) != SQLITE_OK)
        fail("given its values");
}

void SqliteStatement::bind(int position, QStringView text)
{
    // The error helper counts from 0 and adds 1 again: position 2 passes 1 and is reported as
    // value 2.
    if (text.contains(QChar(0)))
        raiseUnstorableText(position - 1, QString::fromUtf8(m_sql));
    // Growing the vector moves the QByteArrays but not their heap data, so pointers bound earlier
    // stay valid.
    m_boundTexts.push_back(text.toUtf8());
    bind(position, QByteArrayView(m_boundTexts.back()));
}

bool SqliteStatement::step()
{
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW)
        return true;
    if (result != SQLITE_DONE)
        fail("run");
    return false;
}

qint32 SqliteStatement::integer(int column) const
{
    return sqlite3_column_int(m_statement, column);
}

QString SqliteStatement::text(int column) const
{
    const QByteArrayView bytes = utf8(column);
    // QString::fromUtf8 drops the U+FEFF that begins a text, that one only; QStringDecoder, which
    // can keep it, decodes at a fraction of the speed.
    if (bytes.startsWith("\xef\xbb\xbf"))
        return QChar(0xFEFF) + QString::fromUtf8(bytes);
    return QString::fromUtf8(bytes);
}

QByteArrayView SqliteStatement::utf8(int column) const
{
    const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    // The length is asked for after the text, because fetching the text may convert the value and
    // change its byte count. A NULL column gives an empty view.
    return QByteArrayView(bytes, sqlite3_column_bytes(m_statement, column));
}

void SqliteStatement::reset()
{
    sqlite3_reset(m_statement);
    // sqlite3_reset leaves bindings in place, so they are cleared before the texts they point to
    // are freed.
    sqlite3_clear_bindings(m_statement);
    m_boundTexts.clear();
}

void SqliteStatement::fail(const char *what) const
{
    // One arg() call fills all three places in a single pass, so a "%1" inside SQLite's message
    // stays as it is.
    raiseStorageError(QStringLiteral("%1 could not be %2: %3")
                          .arg(QLatin1StringView(m_subject), QLatin1StringView(what),
                               QString::fromUtf8(sqlite3_errmsg(m_connection))));
}

KeptSqliteStatement::KeptSqliteStatement(const QSqlDatabase &connection, const char *sql, const char *subject)
{
    sqlite3 *handle = sqliteHandleOf(connection);
    PreparedStatements *kept = Database::preparedStatements(connection);
    m_place = kept ? &kept->sqliteStatement(sql) : nullptr;
    if (m_place && *m_place)
        m_statement = std::move(*m_place);
    else
        m_statement = std::make_unique<SqliteStatement>(handle, sql, subject);
}

KeptSqliteStatement::~KeptSqliteStatement()
{
    m_statement->reset();
    // If a nested use of the same text ended first, its statement already fills the slot; this one
    // is then finalized with its owner instead of replacing it.
    if (m_place && !*m_place)
        *m_place = std::move(m_statement);
}

} // namespace server
