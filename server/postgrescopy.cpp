/*
 * Loads rows into a PostgreSQL table with COPY FROM STDIN in its text format, going past the Qt
 * driver to its libpq connection. The constructor starts the copy; then the add methods are called
 * once per column, in the order of the column list, with endRow() after each row and finish() at
 * the end. Rows gather in m_buffer and go out in batches. Until finish() or the destructor ends
 * the copy, the connection can run no other statement.
 */
#include "postgrescopy.h"

#include "postgresstorage.h"
#include "sqlstatement.h"

#include <libpq-fe.h>

namespace server {

namespace {

// 1,048,576 bytes: endRow() sends the buffer once it has reached this size.
constexpr qsizetype sendBytes = 1 << 20;

// The storage type is checked before the cast, because the native handle is a PGconn only for
// PostgreSQL.
pg_conn *connectionOf(const Transaction &transaction)
{
    if (!dynamic_cast<const PostgresStorage *>(&transaction.storage()))
        raiseStorageError(QStringLiteral("The database %1 is no PostgreSQL database")
                              .arg(transaction.connection().databaseName()));
    // PostgresStorage keeps the connection's PGconn beside it.
    auto *raw = static_cast<pg_conn *>(Database::nativeHandle(transaction.connection()));
    // The rows are sent as the UTF-8 they are stored in (the driver asks for it as "UNICODE").
    const char *encoding = PQparameterStatus(raw, "client_encoding");
    // qstrcmp accepts a null pointer, so a connection that reports no encoding is refused as well.
    if (qstrcmp(encoding, "UTF8") != 0 && qstrcmp(encoding, "UNICODE") != 0)
        raiseStorageError(QStringLiteral("The PostgreSQL connection does not speak UTF-8"));
    return raw;
}

// With a null result the connection's own message is used. Only the first line is kept.
QString reasonOf(const PGresult *result, pg_conn *connection)
{
    // Only the primary message: the details and context of a refused row quote its values.
    const char *primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    return QString::fromUtf8(primary ? primary : PQerrorMessage(connection)).section(u'\n', 0, 0).trimmed();
}

} // namespace

PostgresCopy::PostgresCopy(const Transaction &transaction, const QString &table, const QStringList &columns)
    : m_connection(connectionOf(transaction)), m_table(table)
{
    QStringList quoted;
    for (const QString &column : columns)
        quoted << u'"' + column + u'"';
    const QByteArray sql =
        QStringLiteral("COPY \"%1\" (%2) FROM STDIN").arg(table, quoted.join(QStringLiteral(", "))).toUtf8();
    PGresult *result = PQexec(m_connection, sql.constData());
    const bool started = PQresultStatus(result) == PGRES_COPY_IN;
    // The message belongs to the result, so it must be copied before PQclear frees it.
    const QString reason = started ? QString() : reasonOf(result, m_connection);
    PQclear(result);
    if (!started)
        raiseStorageError(QStringLiteral("The rows of %1 cannot be copied: %2").arg(table, reason));
    m_open = true;
    m_buffer.reserve(sendBytes + 64 * 1024);
}

PostgresCopy::~PostgresCopy()
{
    if (!m_open)
        return;
    // An error text instead of nullptr makes the server fail the copy, so no rows of it are
    // stored. The results are then read to the end, since the connection takes no new command
    // before that.
    PQputCopyEnd(m_connection, "abandoned");
    while (PGresult *result = PQgetResult(m_connection))
        PQclear(result);
}

// Puts a tab before every value but the first of its row; endRow() resets the flag.
void PostgresCopy::beginValue()
{
    if (m_rowStarted)
        m_buffer.append('\t');
    m_rowStarted = true;
}

void PostgresCopy::addNull()
{
    beginValue();
    // A bare \N is the null of the text format. addText doubles backslashes, so a text that reads
    // \N stays a text.
    m_buffer.append("\\N");
}

void PostgresCopy::addInteger(qint64 value)
{
    beginValue();
    m_buffer.append(QByteArray::number(value));
}

void PostgresCopy::addText(QByteArrayView utf8)
{
    beginValue();
    // Only the backslash and the separators of values and rows need an escape.
    qsizetype plain = 0;
    // plain marks the first byte not yet copied. For a, tab, b the tab at 1 appends "a", a
    // backslash and "t" and sets plain to 2; the last append adds "b". Going byte by byte is
    // correct in UTF-8, as the bytes of longer characters are all 0x80 or above.
    for (qsizetype at = 0; at < utf8.size(); ++at) {
        const char escaped = utf8[at] == '\\'   ? '\\'
                             : utf8[at] == '\t' ? 't'
                             : utf8[at] == '\n' ? 'n'
                             : utf8[at] == '\r' ? 'r'
                                                : 0;
        if (!escaped)
            continue;
        m_buffer.append(utf8.sliced(plain, at - plain)).append('\\').append(escaped);
        plain = at + 1;
    }
    m_buffer.append(utf8.sliced(plain));
}

void PostgresCopy::endRow()
{
    m_buffer.append('\n');
    m_rowStarted = false;
    // Checked only between rows, so a batch holds whole rows and may exceed sendBytes by part of
    // the last one.
    if (m_buffer.size() >= sendBytes)
        send();
}

void PostgresCopy::send()
{
    if (!m_buffer.isEmpty() && PQputCopyData(m_connection, m_buffer.constData(), int(m_buffer.size())) != 1)
        raiseStorageError(QStringLiteral("The rows of %1 cannot be sent: %2")
                              .arg(m_table, reasonOf(nullptr, m_connection)));
    m_buffer.clear();
}

void PostgresCopy::finish()
{
    send();
    // Cleared before the copy is ended, so that the destructor does not end it again if an error
    // is raised below.
    m_open = false;
    if (PQputCopyEnd(m_connection, nullptr) != 1)
        raiseStorageError(QStringLiteral("The rows of %1 cannot be sent: %2")
                              .arg(m_table, reasonOf(nullptr, m_connection)));
    QString failure;
    // The server's verdict on the rows arrives here, not when they are sent. The first failure is
    // kept, and the loop still runs until PQgetResult answers null, so the connection is free
    // again when the error is raised.
    while (PGresult *result = PQgetResult(m_connection)) {
        if (PQresultStatus(result) != PGRES_COMMAND_OK && failure.isEmpty())
            failure = reasonOf(result, m_connection);
        PQclear(result);
    }
    if (!failure.isEmpty())
        raiseStorageError(QStringLiteral("The rows of %1 were refused: %2").arg(m_table, failure));
}

} // namespace server
